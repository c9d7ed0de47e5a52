/*
 * Builds a grid dialog on a details query and hands the grid to the shared table helpers. The
 * query comes from the caller or, failing that, from the data module found by name; with neither,
 * the window still opens and its grid stays unbound. One table of field names and titles sets both
 * the visible columns and their captions, so the two cannot drift apart. The global pointer is set
 * last and clears itself when the closed dialog is destroyed.
 */
#include "documents/entry/frm_artikelpositionen_details.h"

#include "core/data/dataset.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/formstorage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Made with the overview's details query, never at start-up.
QPointer<Tfrm_artikelpositionen_details> frm_artikelpositionen_details;

Tfrm_artikelpositionen_details::Tfrm_artikelpositionen_details(TDataSet* details, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_artikelpositionen_details"));
    setWindowTitle(QStringLiteral("Lieferscheinpositionen"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1100, 480);
    // Both steps of the search may come back empty: no module of that name, or no query inside it.
    // `details` then stays null, and the binding block below is skipped.
    if (!details)
        if (QObject* dm = Instance(QStringLiteral("dm_lieferscheine")))
            details = dm->findChild<TDataSet*>(QStringLiteral("qry_lieferscheine_uebersicht_details"));
    auto* layout = new QVBoxLayout(this);
    gr_details = Named<QTableView>(this, "gr_details");
    gr_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every second row on the info background, so long rows stay readable.
    gr_details->setAlternatingRowColors(true);
    // palette() gives a copy, so the changed colour only takes effect through setPalette below.
    QPalette farben = gr_details->palette();
    farben.setColor(QPalette::AlternateBase, farben.color(QPalette::ToolTipBase));
    gr_details->setPalette(farben);
    layout->addWidget(gr_details, 1);
    if (details) {
        // A null title leaves the caption alone: "Lieferschein_nr" is shown as "LS Nr.", while
        // "Menge" gets no title here.
        const std::pair<const char*, const char*> spalten[] = {
            {"Periode_ls", "Periode"}, {"Lieferschein_nr", "LS Nr."}, {"Auftrag_nr", "Auftrag Nr."},
            {"Rechnung_nr", "Rechnung Nr."}, {"Position_X", "Pos"}, {"Lieferdatum", nullptr}, {"Artikel", nullptr},
            {"Name_AR", "Artikelname"}, {"Kunde", nullptr}, {"Kundenname", nullptr}, {"Menge", nullptr},
            {"Einheit", "EH"}, {"Preis", nullptr}, {"Rabatt", nullptr}, {"Einkaufspreis", nullptr}, {"Text", nullptr},
            {"Erfassungzeit", nullptr}, {"Status", nullptr}, {"Aktionen", nullptr}, {"Name_EKU", nullptr},
            {"PLZ_EKU", nullptr}, {"Ort_EKU", nullptr}, {"Benutzer", nullptr}, {"Benutzerdatum", nullptr}};
        auto* ansicht = new TDataSetAnsicht(details, this);
        QStringList sichtbar;
        for (const auto& [feld, titel] : spalten) {
            sichtbar << QString::fromLatin1(feld);
            if (titel)
                ansicht->Titel(QString::fromLatin1(feld), QString::fromUtf8(titel));
        }
        ansicht->Datum(QStringLiteral("Lieferdatum"));
        VerbindeTabelle(gr_details, ansicht, details, sichtbar);
    }
    auto* knoepfe = new QHBoxLayout;
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Schliessen"));
    knoepfe->addStretch(1);
    knoepfe->addWidget(BitBtn1);
    layout->addLayout(knoepfe);
    FormPlacement1 = new TFormPlacement(this, QStringLiteral("FormPlacement1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    frm_artikelpositionen_details = this;
}
