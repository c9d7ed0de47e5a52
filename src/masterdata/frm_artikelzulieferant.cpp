#include "masterdata/frm_artikelzulieferant.h"
#include "core/ui/spaltenbreiten.h"

#include "core/rules/report_format.h"
#include "core/data/database.h"
#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "masterdata/lieferanten.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_artikelzulieferant, frm_artikelzulieferant);

namespace {
QString F(const char* name) { return QString::fromLatin1(name); }
// ",0.00;-,0.00": thousands separators and two decimals.
QString Betrag(double wert) { return ZahlMitStellen(wert); }
} // namespace

Tfrm_artikelzulieferant::Tfrm_artikelzulieferant(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_artikelzulieferant"));
    setWindowTitle(QStringLiteral("Artikel von Lieferant"));
    resize(900, 600);
    frm_artikelzulieferant = this;

    ed_lieferant = MakeEdit(this, "ed_lieferant", QStringLiteral("-1"));
    ed_lieferant->hide();
    qry_artikeln_lieferant = new TSqlWindowModel(MainDb(), this);
    qry_artikeln_lieferant->SetTable(F("Artikelstamm"), {F("Artikel")});
    qry_artikeln_lieferant->SetSpalten({{F("Artikelgruppe"), QStringLiteral("AGR")},
                                        {F("Artikel"), QString()},
                                        {F("Name_AR"), QStringLiteral("Name")},
                                        {F("Lagerbestand"), QStringLiteral("Lagerbest.")},
                                        {F("Mindestbestand"), QStringLiteral("Mindestbest.")},
                                        {F("Lieferant1Einkaufspreis"), QStringLiteral("Lieferantenpreis")},
                                        {F("Einheit"), QStringLiteral("EH")},
                                        {F("Lagerort"), QString()}});
    qry_artikeln_lieferant->SetZusatzfelder(
        {F("Lagerfuehrung"), F("Lieferant1"), F("Lieferant2"), F("Lieferant2Einkaufspreis")});
    qry_artikeln_lieferant->Rollen = [this](const TSqlWindowModel& m, int row, int column, int role) -> QVariant {
        auto zahl = [&](const char* feld) { return m.Value(row, F(feld)).toDouble(); };
        if (role == Qt::DisplayRole && column == kPreisSpalte)
            return Betrag(LieferantenPreis(ed_lieferant->text().toInt(), m.Value(row, F("Lieferant1")).toInt(),
                                           zahl("Lieferant1Einkaufspreis"), m.Value(row, F("Lieferant2")).toInt(),
                                           zahl("Lieferant2Einkaufspreis")));
        if (role == Qt::DisplayRole && (column == 3 || column == 4))
            return Betrag(zahl(column == 3 ? "Lagerbestand" : "Mindestbestand"));
        if (role == Qt::TextAlignmentRole && column >= 3 && column <= 5)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // Below its minimum, a stock-kept article's stock is yellow.
        if (role == Qt::BackgroundRole && column == 3 && m.Value(row, F("Lagerfuehrung")).toInt() == 1 &&
            zahl("Mindestbestand") > 0 && zahl("Lagerbestand") < zahl("Mindestbestand"))
            return QColor(Qt::yellow);
        return {};
    };

    gr_artikel = Named<TFensterGrid>(this, "gr_artikel");
    gr_artikel->SetFenster(qry_artikeln_lieferant);
    SpaltenNachInhalt(gr_artikel);
    gr_artikel->SortierenErlaubt = [](int spalte) { return spalte != kPreisSpalte; };

    auto* root = new QVBoxLayout(this);
    root->addWidget(gr_artikel, 1);
    root->addWidget(MakeLabel(this, "lbl_hinweis",
                              QStringLiteral("Falls der Lagerbestand gelb in der Übersicht angezeigt\n"
                                             "wird dann wurde der Mindestbestand unterschritten\n"
                                             "sofern die Lagerführung für den Artikel aktiviert ist.")));
    btn_help = MakeButton(this, "btn_help", QStringLiteral("Hilfe"));
    btn_help->hide();
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btn_help);
    knoepfe->addStretch();
    knoepfe->addWidget(btn_schliessen);
    root->addLayout(knoepfe);
    connect(btn_help, &QPushButton::clicked, this, &Tfrm_artikelzulieferant::btn_helpClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::accept);

    new TFormPlacement(this, QStringLiteral("fp_artikelzulieferant"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_artikelzulieferant::~Tfrm_artikelzulieferant() = default;

void Tfrm_artikelzulieferant::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void Tfrm_artikelzulieferant::FormShow() {
    QVariantMap params;
    const QString filter = ArtikelVonLieferantFilter(ed_lieferant->text().trimmed().toInt(), params);
    qry_artikeln_lieferant->SetFilter(filter, params);
    qry_artikeln_lieferant->SetSort(F("Name_AR"));
    gr_artikel->Aktualisieren({}, 0);
}

void Tfrm_artikelzulieferant::btn_helpClick() { OpenHelpContext(420); }
