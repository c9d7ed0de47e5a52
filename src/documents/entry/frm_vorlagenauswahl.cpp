/*
 * Lets the user pick a stored template and copies its rows into a table supplied by the caller.
 * The dialog knows the target page only through the TVorlagenZiel it is given: a confirmation
 * callback, the table, a header callback and a focus callback. FormShow fills the list during
 * construction; the hand-over then runs confirmation, table check, row copy, focus and close in
 * that order. Leaving early at one of the first checks keeps the dialog open and copies nothing.
 */
#include "documents/entry/frm_vorlagenauswahl.h"

#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "documents/rules/angebotspeichern.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_vorlagenauswahl, frm_vorlagenauswahl);

namespace {
// The 43 columns a position takes over: 3 leading ones, Menge1 to Menge30 and 10 more. A column
// missing here is not copied, so a new position column has to be added to this list as well.
QStringList KopierteSpalten() {
    QStringList s{QStringLiteral("Artikel"), QStringLiteral("Artikelname"), QStringLiteral("Menge")};
    for (int i = 1; i <= 30; ++i)
        s << QStringLiteral("Menge%1").arg(i);
    s << QStringLiteral("Preis") << QStringLiteral("Rabatt") << QStringLiteral("Text") << QStringLiteral("Gesamt")
      << QStringLiteral("Einheit") << QStringLiteral("Einkaufspreis") << QStringLiteral("Baustein") << QStringLiteral("Formel")
      << QStringLiteral("FormelDrucken") << QStringLiteral("Zusatztext1");
    return s;
}
} // namespace

Tfrm_vorlagenauswahl::Tfrm_vorlagenauswahl(TVorlagenZiel ziel, QWidget* parent, const QSqlDatabase& db)
    : QDialog(parent), m_ziel(std::move(ziel)), m_db(db) {
    setObjectName(QStringLiteral("frm_vorlagenauswahl"));
    setWindowTitle(QStringLiteral("Angebot Vorlagenauswahl"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeLabel(this, "lbl_hinweis", QStringLiteral("Vorlage auswählen (anklicken) und Übergeben Knopf klicken")));
    gr_angebotvorlage = new QTableWidget(0, 1, this);
    gr_angebotvorlage->setObjectName(QStringLiteral("gr_angebotvorlage"));
    gr_angebotvorlage->setHorizontalHeaderLabels({QStringLiteral("Vorlagentitel")});
    gr_angebotvorlage->horizontalHeader()->setStretchLastSection(true);
    gr_angebotvorlage->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_angebotvorlage->setSelectionMode(QAbstractItemView::SingleSelection);
    gr_angebotvorlage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(gr_angebotvorlage, 1);
    auto* knoepfe = new QHBoxLayout;
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("Vorlage übergeben"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    knoepfe->addWidget(btn_uebergeben, 1);
    knoepfe->addWidget(btn_schliessen);
    layout->addLayout(knoepfe);
    new TFormPlacement(this, QStringLiteral("FormPlacement1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_vorlagenauswahl::btn_uebergebenClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &Tfrm_vorlagenauswahl::btn_schliessenClick);
    EnterWechseltFeld(this);
    frm_vorlagenauswahl = this;
    // An ordinary method, not an event handler, so it is called here; the grid must exist by now.
    FormShow();
}

// Clears the grid first, so a repeated call does not double the titles. A template is a set of
// rows sharing one title, hence the distinct: five positions under one title give one line.
void Tfrm_vorlagenauswahl::FormShow() {
    gr_angebotvorlage->setRowCount(0);
    TQuery q(m_db, QStringLiteral("select distinct VorlagenTitel from AngeboteVorlagen order by VorlagenTitel"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const int r = gr_angebotvorlage->rowCount();
        gr_angebotvorlage->insertRow(r);
        gr_angebotvorlage->setItem(r, 0, new QTableWidgetItem(q.AsString(QStringLiteral("VorlagenTitel"))));
    }
    // Preselecting makes the first row current, so the hand-over button works without a prior
    // click.
    if (gr_angebotvorlage->rowCount() > 0)
        gr_angebotvorlage->selectRow(0);
}

void Tfrm_vorlagenauswahl::btn_uebergebenClick() {
    const int zeile = gr_angebotvorlage->currentRow();
    if (gr_angebotvorlage->rowCount() == 0 || zeile < 0)
        return;
    const QString titel = gr_angebotvorlage->item(zeile, 0)->text();
    // Asked after a template is known to be selected, because confirming already changes the entry
    // table. A missing callback counts as a refusal.
    if (!m_ziel.KopfOk || !m_ziel.KopfOk())
        return;
    // Tested after the confirmation, so the check sees the table in the state the confirmation
    // left it in.
    TDataSet* t = m_ziel.Tabelle;
    if (!t || !t->Active())
        return;

    const QStringList spalten = KopierteSpalten();
    // The order by keeps the positions in their stored sequence, since the rows are appended as
    // they are read.
    TQuery q(m_db, QStringLiteral("select * from AngeboteVorlagen where Vorlagentitel = :Vorlagentitel order by ID_Artikelposition"));
    q.Param(QStringLiteral("Vorlagentitel"), titel);
    // Marks the first row that is copied, not the first one read: if row 1 is skipped for an
    // unknown article, row 2 supplies the header and fills the blank row.
    bool erste = true;
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString artikel = q.AsString(QStringLiteral("Artikel"));
        // Declared inside the loop, so Gefunden starts fresh for each row. The lookup serves as an
        // existence check; prices and names come from the template row, not from the article.
        TArtikelDaten a;
        ReadArtikelDaten(artikel, a, m_db);
        // Layout rows of an offer, not articles: copied although no article has their number.
        if (!a.Gefunden && PseudoArtikel(artikel).isEmpty()) {
            // One message per skipped row; the loop then goes on with the next.
            ShowMessage(QStringLiteral("Artikel: ") + artikel + QStringLiteral(" existiert nicht und") + QStringLiteral("\r") +
                        QStringLiteral("wird deshalb ausgelassen!"));
            continue;
        }
        if (erste) {
            erste = false;
            if (m_ziel.Kopf)
                m_ziel.Kopf(q.AsString(QStringLiteral("VorlagenTitel")), q.AsString(QStringLiteral("Kopftext")),
                            q.AsString(QStringLiteral("Fusstext")), q.AsString(QStringLiteral("AngebotsTitel")));
            // The blank row of the header confirmation takes the first position.
            if (t->IsEmpty())
                t->Append();
            else if (t->State() != dsEdit && t->State() != dsInsert)
                t->Edit();
        } else {
            t->Append();
        }
        // Copies a column when both sides have it, so the two tables may differ in structure.
        // Gesamt is taken over as stored and not calculated here.
        for (const QString& s : spalten)
            if (t->HasField(s) && q.HasField(s))
                t->SetValue(s, q.Field(s));
        // Posts inside the loop, so the next Append starts from a finished row.
        t->Post();
    }
    // The rows are posted by now, so a failure here must not keep the dialog from closing.
    try {
        t->First();
        if (m_ziel.FokusArtikel)
            m_ziel.FokusArtikel();
    } catch (const std::exception&) {
        // Only where the cursor and the focus go.
    }
    // Reached even if all rows were skipped. Closing also frees the dialog, so this stays the last
    // statement.
    close();
}

void Tfrm_vorlagenauswahl::btn_schliessenClick() { close(); }
