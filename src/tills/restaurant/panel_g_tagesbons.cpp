/*
 * Lists the open receipts of one till, with their total, and hands out the one under the cursor.
 * Oeffnen takes the query from OffeneBonsListe, binds it to the database and sets m_offen;
 * Schliessen empties the list and clears the flag. The methods that read or move the cursor test
 * that flag first, so they do nothing useful before the first Oeffnen. The buttons are only
 * created here, and their clicks have to be connected from outside.
 */
#include "tills/restaurant/panel_g_tagesbons.h"

#include "core/data/sqlwindowmodel.h"
#include "core/prompts.h"
#include "core/rules/report_format.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "masterdata/kundenhistorie.h"
#include "tills/fiscal/abrechnungslisten.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/kassengrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The columns that together identify a receipt in the list. Both SetTable calls must use the same
// key.
const QStringList kBelegSchluessel = {QStringLiteral("Firma"), QStringLiteral("Kassa"), QStringLiteral("Periode_bv"),
                                      QStringLiteral("Barverkauf_nr")};
} // namespace

TGastroTagesbonsPanel::TGastroTagesbonsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_tagesbons"));
    auto* v = new QVBoxLayout(this);
    // Named, so the access levels hide it with the day's closing buttons it stands for.
    v->addWidget(MakeLabel(this, "lbl_xbons", QStringLiteral("BON's heute \nX-BON")));
    // The local pointer keeps the derived type, which is passed to KassenBelegliste below; the
    // member knows the grid only by its base class.
    auto* tagesbons = new TKassenGrid(this);
    tagesbons->setObjectName(QStringLiteral("gr_tagesbons"));
    gr_tagesbons = tagesbons;
    v->addWidget(gr_tagesbons, 1);
    // Starts with an empty QSqlDatabase, so there is no connection to query until Oeffnen supplies
    // one.
    qry_tagesbons = new TSqlWindowModel(QSqlDatabase(), this);
    qry_tagesbons->setObjectName(QStringLiteral("qry_tagesbons"));
    // A closed list still names its parameters: the values of no firm and no payment kind.
    const TAbrechnungsListe leer = OffeneBonsListe(0, 0, TZahlartFilter::Keine(), TAbrechnungsKasse::Gastro);
    qry_tagesbons->SetTable(leer.Tabelle, kBelegSchluessel);
    KassenBelegliste(qry_tagesbons, tagesbons, true);
    auto* unten = new QHBoxLayout;
    // The caption goes with its amount: a view that hides the amount hides it too.
    unten->addWidget(MakeLabel(this, "lbl_gesamt3", QStringLiteral("Gesamt")));
    ed_gesamt_heute = MakeEdit(this, "ed_gesamt_heute", QString());
    ed_gesamt_heute->setReadOnly(true);
    unten->addWidget(ed_gesamt_heute);
    btn_storno_bon_heute = MakeButton(this, "btn_storno_bon_heute", QStringLiteral("Storno"));
    unten->addWidget(btn_storno_bon_heute);
    btn_storno_bon = MakeButton(this, "btn_storno_bon", QStringLiteral("Storno"));
    btn_storno_bon->setEnabled(false);
    unten->addWidget(btn_storno_bon);
    v->addLayout(unten);
    auto* bon = new QHBoxLayout;
    btn_vorschau_bon_heute = MakeButton(this, "btn_vorschau_bon_heute", QStringLiteral("Vorschau"));
    btn_drucken_bon_heute = MakeButton(this, "btn_drucken_bon_heute", QStringLiteral("Rechnung"));
    btn_zahlungsartaendern = MakeButton(this, "btn_zahlungsartaendern", QStringLiteral("ZAÄ"));
    for (QPushButton* b : {btn_vorschau_bon_heute, btn_drucken_bon_heute, btn_zahlungsartaendern})
        bon->addWidget(b);
    v->addLayout(bon);
}

// Query, parameters, database and sort order are all set before the grid is refreshed, so it does
// not load with leftovers of an earlier opening. It may be called again while open, for example
// with other payment kinds.
void TGastroTagesbonsPanel::Oeffnen(int firma, int kassa, const QSqlDatabase& db, const TZahlartFilter& zahlarten) {
    const TAbrechnungsListe l = OffeneBonsListe(firma, kassa, zahlarten, TAbrechnungsKasse::Gastro);
    qry_tagesbons->SetTable(l.Tabelle, kBelegSchluessel);
    // The empty filter also lifts the "1 = 2" that Schliessen leaves behind; without this a
    // reopened list would stay empty.
    qry_tagesbons->SetFilter(QString(), l.Parameter);
    qry_tagesbons->SetDatabase(db);
    // Keeps receipts of one payment kind together, the latest Erfassung first within each.
    qry_tagesbons->SetSort(QStringLiteral("Zahlungsart  ASC,Erfassung DESC"));
    gr_tagesbons->Aktualisieren({}, 0);
    m_offen = true;
    // The total is not added up from the rows but asked for separately. It matches the list only
    // while both calls get the same firm, till and payment kinds.
    ed_gesamt_heute->setText(FormatFloat(QStringLiteral(",0.00"), SumOffeneBons(firma, kassa, zahlarten, TAbrechnungsKasse::Gastro, db)));
}

// The condition "1 = 2" is never true, so the refresh brings no rows. The parameters go along
// because the query still names them. A list that was never opened is not refreshed, as its model
// has no connection yet; a second call in a row just sets the same filter again.
void TGastroTagesbonsPanel::Schliessen() {
    const TAbrechnungsListe leer = OffeneBonsListe(0, 0, TZahlartFilter::Keine(), TAbrechnungsKasse::Gastro);
    qry_tagesbons->SetFilter(QStringLiteral("1 = 2"), leer.Parameter);
    if (m_offen)
        qry_tagesbons->Refresh();
    m_offen = false;
}

// The row is negative without a cursor and may lie past the end once the list has shrunk; both
// give an invalid QVariant. Its toInt() would be 0, so callers should test isValid() where 0 is a
// possible value.
QVariant TGastroTagesbonsPanel::GewaehlterWert(const QString& feld) const {
    const int row = gr_tagesbons->CurrentRow();
    if (!m_offen || row < 0 || row >= qry_tagesbons->RowCount())
        return {};
    return qry_tagesbons->Value(row, feld);
}

// When the list is closed or the number is not in it, the cursor stays where it was.
void TGastroTagesbonsPanel::WaehleBon(int nummer) {
    if (!m_offen)
        return;
    const int row = qry_tagesbons->RowOfValue(QStringLiteral("Barverkauf_nr"), nummer);
    if (row >= 0)
        gr_tagesbons->SelectRow(row);
}

// Uses the same guard as GewaehlterWert. The three values are filled in by position, so their
// order must follow the fields of TStornoQuelle. Kassa, the fourth key column, is not passed on:
// the list was opened for a single till, which the caller of Oeffnen knows.
std::optional<TStornoQuelle> TGastroTagesbonsPanel::GewaehlterBon() const {
    const int row = gr_tagesbons->CurrentRow();
    if (!m_offen || row < 0 || row >= qry_tagesbons->RowCount())
        return std::nullopt;
    return TStornoQuelle{qry_tagesbons->Value(row, QStringLiteral("Firma")).toInt(), qry_tagesbons->Value(row, QStringLiteral("Periode_bv")).toInt(),
                         qry_tagesbons->Value(row, QStringLiteral("Barverkauf_nr")).toInt()};
}
