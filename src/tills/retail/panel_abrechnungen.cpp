/*
 * Builds the closings panel of a till and keeps its two lists in step. A date and till range
 * becomes one filter that lists the closings and sums them; the row selected there decides which
 * receipts the second list reads and sums. Both models get their table once in the constructor and
 * are later opened and closed through their filter. m_offen tells whether rows may be used, and
 * the filter of the last opening is kept, so that the DEP export covers the closings listed and
 * not what the fields say later. Setzen() fills the fields, Oeffnen() reads them, Schliessen()
 * empties both lists.
 */
#include "tills/retail/panel_abrechnungen.h"

#include "core/data/database.h"
#include "core/data/protokoll.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/frm_datumsuebergabe.h"
#include "tills/fiscal/abrechnungslisten.h"
#include "tills/fiscal/depexport.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/kassengrid.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The columns that identify a row in the list of receipts. GewaehlterAbrechnungsBon() reads three
// of them back from the selected row, so the list's table has to keep them.
const QStringList kBelegSchluessel = {QStringLiteral("Firma"), QStringLiteral("Kassa"), QStringLiteral("Periode_bv"),
                                      QStringLiteral("Barverkauf_nr")};
// Groups the receipts by payment kind and puts the newest first within each kind.
const QString kBelegSortierung = QStringLiteral("Zahlungsart  ASC,Erfassung DESC");
// A list that is not open shows no row.
const QString kGeschlossen = QStringLiteral("1 = 2");

} // namespace

// The dialog hands its result over through Session().SelectedDate, so that is cleared first: a day
// left there by an earlier choice would otherwise pass for the answer when the dialog is closed
// without one. With `wahl` set, neither the dialog nor the session's date is used here.
std::optional<QDate> AbrechnungsdatumWaehlen(QWidget* parent, const std::function<std::optional<QDate>()>& wahl) {
    if (wahl)
        return wahl();
    Session().SelectedDate = QDate();
    auto* dialog = new Tfrm_datumsuebergabe(parent);
    dialog->exec();
    if (Session().SelectedDate.isValid())
        return Session().SelectedDate;
    return std::nullopt;
}

// Sets up the widgets, then both models with a closed filter, and only then follows the row
// changes. No closing is listed until Oeffnen() runs.
TAbrechnungenPanel::TAbrechnungenPanel(TAbrechnungsKasse kasse, QWidget* parent)
    : QWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("pnl_rechtsaussen"));
    // Takes in all payment kinds until the page sets its own choice. Zahlarten must not be left
    // empty, as calling an empty std::function throws.
    Zahlarten = [] { return TZahlartFilter::Alle(); };
    auto* rv = new QVBoxLayout(this);
    rv->setContentsMargins(0, 0, 0, 0);
    auto* filter = new QHBoxLayout;
    ed_vondatum = Named<QDateEdit>(this, "ed_vondatum");
    ed_bisdatum = Named<QDateEdit>(this, "ed_bisdatum");
    for (QDateEdit* d : {ed_vondatum, ed_bisdatum}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    rg_kassa = new TRadioGroup(kasse == TAbrechnungsKasse::Shop ? QStringLiteral("Kasse") : QStringLiteral("Kassa"),
                               {QStringLiteral("alle Kassen"), QStringLiteral("Kassa Nr.")}, this);
    rg_kassa->setObjectName(QStringLiteral("rg_kassa"));
    ed_kassafilter = MakeEdit(this, "ed_kassafilter");
    ed_kassafilter->setMaximumWidth(60);
    btn_neuanzeigen = MakeButton(this, "btn_neuanzeigen", QStringLiteral("anzeigen"));
    auto* zeitraum = new QGridLayout;
    zeitraum->addWidget(new QLabel(QStringLiteral("Zeitraum von:"), this), 0, 0);
    zeitraum->addWidget(ed_vondatum, 0, 1);
    zeitraum->addWidget(new QLabel(QStringLiteral("bis:"), this), 1, 0);
    zeitraum->addWidget(ed_bisdatum, 1, 1);
    filter->addLayout(zeitraum);
    filter->addWidget(rg_kassa);
    filter->addWidget(ed_kassafilter);
    filter->addWidget(btn_neuanzeigen);
    filter->addStretch(1);
    rv->addLayout(filter);

    // The closings with their sums beside them, their buttons, and below them the receipts of the selected
    // one: stacked, so the two lists of receipts keep room for every column on a small screen.
    auto* unten = new QVBoxLayout;
    rv->addLayout(unten, 1);
    auto* abrechnungen = new QHBoxLayout;
    unten->addLayout(abrechnungen, 1);
    qry_tagesabrechnungen = new TSqlWindowModel(MainDb(), this);
    qry_tagesabrechnungen->setObjectName(QStringLiteral("qry_tagesabrechnungen"));
    qry_tagesabrechnungen->SetSpalten({{QStringLiteral("Kassa"), QStringLiteral("Kasse")},
                                       {QStringLiteral("TagesabrechnungNummer"), QStringLiteral("Nr")},
                                       {QStringLiteral("Tagesabrechnung"), QString()}});
    auto* abrechnungsliste = Named<TKassenGrid>(this, "gr_tagesabrechnungen");
    gr_tagesabrechnungen = abrechnungsliste;
    abrechnungen->addWidget(gr_tagesabrechnungen, 1);
    auto* summen = new QFormLayout;
    ed_gesamt_tagesabrechnungen = new TBetragsFeld(this, "ed_gesamt_tagesabrechnungen");
    ed_mwsta_ue = new TBetragsFeld(this, "ed_mwsta_ue");
    ed_mwstb_ue = new TBetragsFeld(this, "ed_mwstb_ue");
    ed_mwstc_ue = new TBetragsFeld(this, "ed_mwstc_ue");
    ed_mwstd_ue = new TBetragsFeld(this, "ed_mwstd_ue");
    summen->addRow(QStringLiteral("Gesamt"), ed_gesamt_tagesabrechnungen);
    summen->addRow(QStringLiteral("USt A"), ed_mwsta_ue);
    summen->addRow(QStringLiteral("USt B"), ed_mwstb_ue);
    summen->addRow(QStringLiteral("USt C"), ed_mwstc_ue);
    summen->addRow(QStringLiteral("USt D"), ed_mwstd_ue);
    auto* summenSpalte = new QVBoxLayout;
    summenSpalte->addLayout(summen);
    summenSpalte->addStretch(1);
    abrechnungen->addLayout(summenSpalte);
    AbrechnungsKnoepfe = new QHBoxLayout;
    unten->addLayout(AbrechnungsKnoepfe);

    auto* details = Named<QGroupBox>(this, "gb_tagesabrechnung_details", QStringLiteral("BON's zu Tagesabrechnung"));
    auto* dv = new QVBoxLayout(details);
    qry_tagesabrechnung_details = new TSqlWindowModel(MainDb(), this);
    qry_tagesabrechnung_details->setObjectName(QStringLiteral("qry_tagesabrechnung_details"));
    auto* belege = Named<TKassenGrid>(details, "gr_tagesabrechnung_details");
    gr_tagesabrechnung_details = belege;
    dv->addWidget(gr_tagesabrechnung_details, 1);
    ed_gesamt_tagesabrechnung = new TBetragsFeld(details, "ed_gesamt_tagesabrechnung");
    auto* ds = new QFormLayout;
    ds->addRow(QStringLiteral("Gesamt"), ed_gesamt_tagesabrechnung);
    dv->addLayout(ds);
    DetailKnoepfe = new QHBoxLayout;
    dv->addLayout(DetailKnoepfe);
    unten->addWidget(details, 1);

    // A closed list still names its parameters: the values of no firm and no payment kind.
    const TAbrechnungsListe bons = AbrechnungsBonsListe(0, 0, 0, TZahlartFilter::Keine(), kasse);
    // The table is set once, here. DetailsOeffnen() exchanges only the parameters, so it relies on
    // AbrechnungsBonsListe() giving the same table for every closing of this till.
    qry_tagesabrechnung_details->SetTable(bons.Tabelle, kBelegSchluessel);
    m_leerDetails = bons.Parameter;
    KassenBelegliste(qry_tagesabrechnung_details, belege, kasse == TAbrechnungsKasse::Gastro);
    TAbrechnungsListenFilter keine;
    // The day itself has no meaning; the closed list shows no row whatever the range.
    keine.Von = keine.Bis = QDate(2000, 1, 1);
    keine.Zahlarten = TZahlartFilter::Keine();
    const TAbrechnungsListe liste = AbrechnungenListe(keine, kasse);
    qry_tagesabrechnungen->SetTable(liste.Tabelle, {QStringLiteral("Firma"), QStringLiteral("Kassa"), QStringLiteral("TagesabrechnungNummer"),
                                                    QStringLiteral("Tagesabrechnung")});
    m_leerListe = liste.Parameter;
    gr_tagesabrechnungen->SetFenster(qry_tagesabrechnungen);
    // One pattern for each column in the order of SetSpalten() above: till, number, time of the
    // closing. A column added there needs its pattern here.
    abrechnungsliste->SetSpaltenMuster({QStringLiteral("9999"), kNummernmuster, kZeitmuster});
    // Needs both tables and both sets of empty parameters, so it cannot move further up.
    Schliessen();
    // Connected last, so that setting up the models above reads no receipts. From here on a change
    // of the selected row reloads them.
    connect(gr_tagesabrechnungen, &TFensterGrid::ZeileGewechselt, this, [this](int) { DetailsOeffnen(); });
}

// Checks the till number before it touches the remembered range, so a refused entry leaves
// m_vonKassa and m_bisKassa as they were. "alle Kassen" gives 0 to 32767, "Kassa Nr." with 3 gives
// 3 to 3. The dates are taken as they stand; a start after the end is not turned round.
TAbrechnungsListenFilter TAbrechnungenPanel::ListenFilter() {
    if (rg_kassa->ItemIndex() == 0) {
        m_vonKassa = 0;
        m_bisKassa = 32767;
    } else if (rg_kassa->ItemIndex() == 1) {
        int kassa = 0;
        if (!ToInteger(ed_kassafilter->text().trimmed(), kassa))
            throw ETestException(QStringLiteral("'%1' ist keine gültige Kassennummer!").arg(ed_kassafilter->text()));
        m_vonKassa = m_bisKassa = kassa;
    }
    TAbrechnungsListenFilter f;
    f.Firma = Session().CurrentFirma;
    f.VonKassa = m_vonKassa;
    f.BisKassa = m_bisKassa;
    f.Von = ed_vondatum->date();
    f.Bis = ed_bisdatum->date();
    f.Zahlarten = Zahlarten();
    return f;
}

// Only fills the fields; the list changes with the next Oeffnen(). With 31 March as today the
// first field gets 1 March. Item 1 is chosen because ListenFilter() reads ed_kassafilter for that
// item alone.
void TAbrechnungenPanel::Setzen(const QDate& heute, const QString& kassa) {
    ed_vondatum->setDate(heute.addDays(-30));
    ed_bisdatum->setDate(heute);
    rg_kassa->SetItemIndex(1);
    ed_kassafilter->setText(kassa);
}

// One filter serves the rows and the sums, so the totals belong to the closings shown.
void TAbrechnungenPanel::Oeffnen() {
    // Comes first because it throws on a bad till number; the list shown before, its totals and
    // m_liste then stay untouched.
    const TAbrechnungsListenFilter f = ListenFilter();
    qry_tagesabrechnungen->SetDatabase(MainDb());
    qry_tagesabrechnungen->SetFilter(QString(), AbrechnungenListe(f, m_kasse).Parameter);
    qry_tagesabrechnungen->SetSort(QStringLiteral("Tagesabrechnung DESC,Kassa  ASC"));
    // Set before the grid is refreshed: a change of row during the refresh runs DetailsOeffnen(),
    // which finds no closing while m_offen is false.
    m_offen = true;
    m_liste = f;
    gr_tagesabrechnungen->Aktualisieren({}, 0);
    // Called outright, so the receipts are read whether or not the refresh reported a change of
    // row.
    DetailsOeffnen();
    const TAbrechnungSummen s = SumTagesabrechnungen(f, m_kasse);
    ed_gesamt_tagesabrechnungen->SetWert(s.Gesamtbetrag);
    ed_mwsta_ue->SetWert(s.MwstA);
    ed_mwstb_ue->SetWert(s.MwstB);
    ed_mwstc_ue->SetWert(s.MwstC);
    ed_mwstd_ue->SetWert(s.MwstD);
}

// Firm, till and number of the selected closing pick its receipts. Without a selected closing the
// list is closed by its filter and its total set to 0.
void TAbrechnungenPanel::DetailsOeffnen() {
    qry_tagesabrechnung_details->SetDatabase(MainDb());
    const std::optional<TGewaehlteAbrechnung> a = GewaehlteAbrechnung();
    if (!a) {
        qry_tagesabrechnung_details->SetFilter(kGeschlossen, m_leerDetails);
        qry_tagesabrechnung_details->Refresh();
        ed_gesamt_tagesabrechnung->SetWert(0);
    } else {
        // Taken once for both the list and the sum, so the total counts the same payment kinds as
        // the rows.
        const TZahlartFilter zahlarten = Zahlarten();
        qry_tagesabrechnung_details->SetFilter(QString(), AbrechnungsBonsListe(a->Firma, a->Kassa, a->Nummer, zahlarten, m_kasse).Parameter);
        qry_tagesabrechnung_details->SetSort(kBelegSortierung);
        gr_tagesabrechnung_details->Aktualisieren({}, 0);
        ed_gesamt_tagesabrechnung->SetWert(SumTagesabrechnung(a->Firma, a->Kassa, a->Nummer, zahlarten, m_kasse).Gesamtbetrag);
    }
    // Sent in both cases, so a receiver must expect an empty list too.
    Q_EMIT DetailsGeoeffnet();
}

// Works by a condition no row can meet, while tables and columns stay in place for the next
// opening. The totals keep their values, as clearing them is left to Nullen(). m_liste is kept
// too, but GelisteterFilter() no longer gives it out once m_offen is false.
void TAbrechnungenPanel::Schliessen() {
    qry_tagesabrechnungen->SetFilter(kGeschlossen, m_leerListe);
    qry_tagesabrechnungen->Refresh();
    qry_tagesabrechnung_details->SetFilter(kGeschlossen, m_leerDetails);
    qry_tagesabrechnung_details->Refresh();
    m_offen = false;
}

// Touches the fields only; the lists keep their rows, and the next Oeffnen() writes all these sums
// again.
void TAbrechnungenPanel::Nullen() {
    for (TBetragsFeld* f : {ed_gesamt_tagesabrechnungen, ed_gesamt_tagesabrechnung, ed_mwsta_ue, ed_mwstb_ue, ed_mwstc_ue, ed_mwstd_ue})
        f->SetWert(0);
}

// The row is checked against the model as well, because the grid's cursor and the model's rows are
// held separately. With 5 rows, 0 to 4 are accepted. The columns are read by name, so their order
// in the grid is free.
std::optional<TGewaehlteAbrechnung> TAbrechnungenPanel::GewaehlteAbrechnung() const {
    const int row = gr_tagesabrechnungen->CurrentRow();
    if (!m_offen || row < 0 || row >= qry_tagesabrechnungen->RowCount())
        return std::nullopt;
    const TSqlWindowModel& m = *qry_tagesabrechnungen;
    return TGewaehlteAbrechnung{m.Value(row, QStringLiteral("Firma")).toInt(), m.Value(row, QStringLiteral("Kassa")).toInt(),
                                m.Value(row, QStringLiteral("TagesabrechnungNummer")).toInt(),
                                DateTimeFromVariant(m.Value(row, QStringLiteral("Tagesabrechnung")))};
}

// m_offen belongs to the closings but covers this list too, since receipts are shown only for an
// open list of closings.
std::optional<TStornoQuelle> TAbrechnungenPanel::GewaehlterAbrechnungsBon() const {
    const int row = gr_tagesabrechnung_details->CurrentRow();
    if (!m_offen || row < 0 || row >= qry_tagesabrechnung_details->RowCount())
        return std::nullopt;
    const TSqlWindowModel& m = *qry_tagesabrechnung_details;
    return TStornoQuelle{m.Value(row, QStringLiteral("Firma")).toInt(), m.Value(row, QStringLiteral("Periode_bv")).toInt(),
                         m.Value(row, QStringLiteral("Barverkauf_nr")).toInt()};
}

void DepExportDerListe(const TAbrechnungenPanel& p, TBonTabelle tabelle) {
    const std::optional<TAbrechnungsListenFilter> liste = p.GelisteterFilter();
    if (!liste)
        return;
    // The name follows the date fields as they read now, the receipts the closings listed.
    const QString datei = DepDatei(p.ed_vondatum->date(), p.ed_bisdatum->date());
    // The protocol entry follows once the export has returned, with the count of receipts and the
    // file name without its folder. An ETestException from either step ends in a message, and the
    // one naming the folder is skipped; other exceptions reach the caller.
    try {
        const TDepExport e = SchreibeDepExport(datei, *liste, tabelle);
        WriteProtokoll(ProtokollText(QStringLiteral("DEP-Export ") + Tabellenname(tabelle) + QStringLiteral(": %1 Belege in ").arg(e.Belege) +
                                     QFileInfo(e.Datei).fileName()));
    } catch (const ETestException& ex) {
        ShowMessage(ex.Message());
        return;
    }
    ShowMessage(QStringLiteral("Exportdatei DEPExport befindet sich im Ordner ") + ProgramFolder() + QStringLiteral("Sicherungen!"));
}
