/*
 * Builds the till page that shows the receipts not yet closed beside a panel of day closings, and
 * reloads both lists when the payment kinds change. The constructor creates the widgets, borrows
 * those of the closings panel and leaves both lists closed; Aktivieren fills them and Schliessen
 * empties them again. The open receipts are loaded through OffeneBonsOeffnen, which takes the
 * session's firm, the till number from the settings and the ticked payment kinds, then sums by the
 * same three values. m_offen says whether that list is loaded and guards the selection methods,
 * while the panel tracks its own state. Closing, reprint and backup are passed on to the till
 * form.
 */
#include "tills/retail/seite_tagesabrechnung.h"

#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "masterdata/kundenhistorie.h"
#include "tills/fiscal/abrechnungslisten.h"
#include "tills/retail/barverkaufstornolage.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/kassengrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Key columns of the open receipts. GewaehlterOffenerBon reads Firma, Periode_bv and Barverkauf_nr
// back from the row by these names, so the table must go on delivering them.
const QStringList kBelegSchluessel = {QStringLiteral("Firma"), QStringLiteral("Kassa"), QStringLiteral("Periode_bv"),
                                      QStringLiteral("Barverkauf_nr")};

// The customer of the receipt under the cursor: a reprint asks for A4 only for a named one.
int GewaehlterKunde(const TSqlWindowModel* m, const TFensterGrid* g) {
    // A negative row means nothing is selected and gives customer 0, the same result as an empty
    // Kunde field, since toInt turns a null value into 0.
    const int row = g->CurrentRow();
    return row < 0 ? 0 : m->Value(row, QStringLiteral("Kunde")).toInt();
}

// Groups by payment kind first, so the latest receipt stands at the top of its group and not
// necessarily at the top of the list.
const QString kBelegSortierung = QStringLiteral("Zahlungsart  ASC,Erfassung DESC");

// A list that is not open shows no row.
const QString kGeschlossen = QStringLiteral("1 = 2");

} // namespace

// The order matters: the panel must exist before its widgets are borrowed, and the table and
// m_leer must be set before the closing Schliessen. No receipt is loaded here; that waits for
// Aktivieren.
TSeiteTagesabrechnung::TSeiteTagesabrechnung(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent), m_k(kasse) {
    setObjectName(QStringLiteral("ts_tagesabrechnung"));
    auto* v = new QVBoxLayout(this);
    auto* zahlarten = Named<QGroupBox>(this, "gb_zahlarten", QStringLiteral("Zahlungsarten"));
    auto* h = new QHBoxLayout(zahlarten);
    cbs_bar = MakeCheck(zahlarten, "cbs_bar", QStringLiteral("Bar"), true);
    cbs_bankomat = MakeCheck(zahlarten, "cbs_bankomat", QStringLiteral("EC-CARD"), true);
    cbs_kreditkarte = MakeCheck(zahlarten, "cbs_kreditkarte", QStringLiteral("Kreditkarte"), true);
    cbs_scheck = MakeCheck(zahlarten, "cbs_scheck", QStringLiteral("Scheck"), true);
    cbs_rechnung = MakeCheck(zahlarten, "cbs_rechnung", QStringLiteral("Rechnung"), true);
    cbs_sonstiges = MakeCheck(zahlarten, "cbs_sonstiges", QStringLiteral("Gutschrift"), true);
    cbs_rfid = MakeCheck(zahlarten, "cbs_rfid", QStringLiteral("CHIP"), true);
    for (QCheckBox* c : {cbs_bar, cbs_bankomat, cbs_kreditkarte, cbs_scheck, cbs_rechnung, cbs_sonstiges, cbs_rfid}) {
        h->addWidget(c);
        // clicked fires on the user's click but not on setChecked, so ticks set by code do not
        // reload the lists.
        connect(c, &QCheckBox::clicked, this, &TSeiteTagesabrechnung::cbs_barClick);
    }
    h->addStretch(1);
    v->addWidget(zahlarten);

    auto* listen = new QHBoxLayout;
    v->addLayout(listen, 1);

    // The open receipts of this till.
    // The caption is a label of its own, so the views that hide the day's figures hide it with them.
    auto* heute = Named<QGroupBox>(this, "gb_tagesbons", QString());
    auto* hv = new QVBoxLayout(heute);
    hv->addWidget(MakeLabel(heute, "lbl_bonsheute", QStringLiteral("BON's heute ")));
    qry_tagesbons = new TSqlWindowModel(MainDb(), this);
    qry_tagesbons->setObjectName(QStringLiteral("qry_tagesbons"));
    // Kept in a local of the derived type because KassenBelegliste below is given it, while the
    // member holds it as a TFensterGrid.
    auto* tagesbons = Named<TKassenGrid>(heute, "gr_tagesbons");
    gr_tagesbons = tagesbons;
    hv->addWidget(gr_tagesbons, 1);
    ed_gesamt_heute = new TBetragsFeld(heute, "ed_gesamt_heute");
    auto* hs = new QFormLayout;
    // The caption goes with its amount: a view that hides the amount hides it too.
    hs->addRow(MakeLabel(heute, "lbl_gesamt3", QStringLiteral("Gesamt")), ed_gesamt_heute);
    hv->addLayout(hs);
    auto* hk = new QGridLayout;
    btn_kassa_abrechnen = MakeButton(heute, "btn_kassa_abrechnen", QStringLiteral("KASSE ABRECHNEN"));
    btn_tagesabrechnung = MakeButton(heute, "btn_tagesabrechnung", QStringLiteral("Tagesabrechnung drucken"));
    btn_vorschau_bon_heute = MakeButton(heute, "btn_vorschau_bon_heute", QStringLiteral("BON Vorschau"));
    btn_drucken_bon_heute = MakeButton(heute, "btn_drucken_bon_heute", QStringLiteral("BON drucken"));
    btn_storno_bon_heute = MakeButton(heute, "btn_storno_bon_heute", QStringLiteral("BON-Storno"));
    btn_zahlungsartaendern = MakeButton(heute, "btn_zahlungsartaendern", QStringLiteral("ZAÄ"));
    btn_sichern = MakeButton(heute, "btn_sichern", QStringLiteral("Datenbank sichern [F8]"));
    const QList<QPushButton*> hks = {btn_kassa_abrechnen, btn_tagesabrechnung, btn_vorschau_bon_heute, btn_drucken_bon_heute,
                                     btn_storno_bon_heute, btn_zahlungsartaendern, btn_sichern};
    // Fills two columns row by row: button 5 (ZAÄ) lands in row 2, column 1, and button 6 (the
    // backup) alone in row 3, column 0.
    for (int i = 0; i < hks.size(); ++i)
        hk->addWidget(hks[i], i / 2, i % 2);
    hv->addLayout(hk);
    listen->addWidget(heute, 1);

    // The closings and the receipts of the selected one: for full access only.
    pnl_rechtsaussen = new TAbrechnungenPanel(TAbrechnungsKasse::Shop, this);
    // A callback instead of a copied filter, so the panel gets the ticks as they stand when it
    // asks.
    pnl_rechtsaussen->Zahlarten = [this] { return Zahlarten(); };
    // From here the page's members are second pointers to widgets and models the panel created;
    // changing one through the page changes it in the panel.
    ed_vondatum = pnl_rechtsaussen->ed_vondatum;
    ed_bisdatum = pnl_rechtsaussen->ed_bisdatum;
    rg_kassa = pnl_rechtsaussen->rg_kassa;
    ed_kassafilter = pnl_rechtsaussen->ed_kassafilter;
    btn_neuanzeigen = pnl_rechtsaussen->btn_neuanzeigen;
    gr_tagesabrechnungen = pnl_rechtsaussen->gr_tagesabrechnungen;
    qry_tagesabrechnungen = pnl_rechtsaussen->qry_tagesabrechnungen;
    ed_gesamt_tagesabrechnungen = pnl_rechtsaussen->ed_gesamt_tagesabrechnungen;
    ed_mwsta_ue = pnl_rechtsaussen->ed_mwsta_ue;
    ed_mwstb_ue = pnl_rechtsaussen->ed_mwstb_ue;
    ed_mwstc_ue = pnl_rechtsaussen->ed_mwstc_ue;
    ed_mwstd_ue = pnl_rechtsaussen->ed_mwstd_ue;
    gr_tagesabrechnung_details = pnl_rechtsaussen->gr_tagesabrechnung_details;
    qry_tagesabrechnung_details = pnl_rechtsaussen->qry_tagesabrechnung_details;
    ed_gesamt_tagesabrechnung = pnl_rechtsaussen->ed_gesamt_tagesabrechnung;
    btn_tagesabrechnungen = MakeButton(pnl_rechtsaussen, "btn_tagesabrechnungen", QStringLiteral("Tagesabrechnungen drucken"));
    btn_finanzamt = MakeButton(pnl_rechtsaussen, "btn_finanzamt", QStringLiteral("FA"));
    btn_storno_bon = MakeButton(pnl_rechtsaussen, "btn_storno_bon", QStringLiteral("BON-Storno"));
    btn_storno_bon->setVisible(false);
    btn_storno_bon->setEnabled(false);
    for (QPushButton* b : {btn_tagesabrechnungen, btn_finanzamt, btn_storno_bon})
        pnl_rechtsaussen->AbrechnungsKnoepfe->addWidget(b);
    btn_tagesabrechnung_w = MakeButton(pnl_rechtsaussen, "btn_tagesabrechnung_w", QStringLiteral("Tagesabrechnung drucken"));
    btn_vorschau_bon = MakeButton(pnl_rechtsaussen, "btn_vorschau_bon", QStringLiteral("BON Vorschau"));
    btn_drucken_bon = MakeButton(pnl_rechtsaussen, "btn_drucken_bon", QStringLiteral("BON druck"));
    for (QPushButton* b : {btn_tagesabrechnung_w, btn_vorschau_bon, btn_drucken_bon})
        pnl_rechtsaussen->DetailKnoepfe->addWidget(b);
    listen->addWidget(pnl_rechtsaussen, 1);

    pnl_sollist = Named<QGroupBox>(this, "pnl_sollist", QStringLiteral("Soll/Ist Abgleich"));
    v->addWidget(pnl_sollist);
    btn_zaehlhilfe = MakeButton(pnl_sollist, "btn_zaehlhilfe", QStringLiteral("Zählhilfe"));
    (new QVBoxLayout(pnl_sollist))->addWidget(btn_zaehlhilfe);

    // A closed list still names its parameters: the values of no firm and no payment kind.
    const TAbrechnungsListe offen = OffeneBonsListe(0, 0, TZahlartFilter::Keine());
    // The table text is set this once. Later openings exchange only the parameters, so the text
    // must not depend on firm, till or payment kinds.
    qry_tagesbons->SetTable(offen.Tabelle, kBelegSchluessel);
    // Schliessen binds these values again each time it closes the list.
    m_leer = offen.Parameter;
    KassenBelegliste(qry_tagesbons, tagesbons, false);
    Schliessen();

    connect(btn_zaehlhilfe, &QPushButton::clicked, &kasse, &Tfrm_barverkauf::btn_zaehlhilfeClick);
    connect(btn_neuanzeigen, &QPushButton::clicked, this, &TSeiteTagesabrechnung::btn_neuanzeigenClick);
    connect(btn_kassa_abrechnen, &QPushButton::clicked, &kasse, &Tfrm_barverkauf::btn_kassa_abrechnenClick);
    // kasse is also the context object, so the connection ends with it and the captured reference
    // is not used afterwards.
    connect(btn_tagesabrechnung, &QPushButton::clicked, &kasse, [&kasse] { kasse.btn_tagesabrechnungClick(false); });
    connect(btn_tagesabrechnungen, &QPushButton::clicked, &kasse, &Tfrm_barverkauf::btn_tagesabrechnungenClick);
    connect(btn_tagesabrechnung_w, &QPushButton::clicked, &kasse, &Tfrm_barverkauf::btn_tagesabrechnung_wClick);
    connect(btn_storno_bon_heute, &QPushButton::clicked, this, &TSeiteTagesabrechnung::btn_storno_bon_heuteClick);
    connect(btn_zahlungsartaendern, &QPushButton::clicked, &kasse, &Tfrm_barverkauf::btn_zahlungsartaendernClick);
    connect(btn_sichern, &QPushButton::clicked, this, &TSeiteTagesabrechnung::btn_sichernClick);
    // Preview and print differ only in the third argument, true for the preview. Without a
    // selected receipt the click does nothing.
    connect(btn_vorschau_bon_heute, &QPushButton::clicked, this, [this] {
        if (const auto q = GewaehlterOffenerBon())
            m_k.BonNachdruck(q->Periode, q->Nummer, true, GewaehlterKunde(qry_tagesbons, gr_tagesbons));
    });
    connect(btn_drucken_bon_heute, &QPushButton::clicked, this, [this] {
        if (const auto q = GewaehlterOffenerBon())
            m_k.BonNachdruck(q->Periode, q->Nummer, false, GewaehlterKunde(qry_tagesbons, gr_tagesbons));
    });
    // The same pair for receipts already closed; selection and customer both come from the panel's
    // detail list.
    connect(btn_vorschau_bon, &QPushButton::clicked, this, [this] {
        if (const auto q = GewaehlterAbrechnungsBon())
            m_k.BonNachdruck(q->Periode, q->Nummer, true, GewaehlterKunde(qry_tagesabrechnung_details, gr_tagesabrechnung_details));
    });
    connect(btn_drucken_bon, &QPushButton::clicked, this, [this] {
        if (const auto q = GewaehlterAbrechnungsBon())
            m_k.BonNachdruck(q->Periode, q->Nummer, false, GewaehlterKunde(qry_tagesabrechnung_details, gr_tagesabrechnung_details));
    });
}

// The position in the array is the link between box and filter: with only Kreditkarte ticked,
// Angehakt[2] is true and the other six are false. Reordering the boxes here would filter by the
// wrong payment kind.
TZahlartFilter TSeiteTagesabrechnung::Zahlarten() const {
    TZahlartFilter f;
    const QCheckBox* boxen[] = {cbs_bar, cbs_bankomat, cbs_kreditkarte, cbs_scheck, cbs_rechnung, cbs_sonstiges, cbs_rfid};
    for (std::size_t i = 0; i < 7; ++i)
        f.Angehakt[i] = boxen[i]->isChecked();
    return f;
}

// Reads the setting anew on each call, so a changed till number counts from the next load. In
// OffeneBonsOeffnen the exception comes before the model is touched, so the list and m_offen stay
// as they were.
int TSeiteTagesabrechnung::Kassennummer() const {
    int kassa = 0;
    if (!ToInteger(m_k.Einstellungen1().ed_kassanummer->text(), kassa))
        throw ETestException(QStringLiteral("Kassennummer muß eine Zahl sein!"));
    return kassa;
}

void TSeiteTagesabrechnung::OffeneBonsOeffnen() {
    const TAbrechnungsListe l = OffeneBonsListe(Session().CurrentFirma, Kassennummer(), Zahlarten());
    // The empty filter lifts the "1 = 2" of the closed list; the parameters alone now narrow the
    // rows.
    qry_tagesbons->SetFilter(QString(), l.Parameter);
    qry_tagesbons->SetSort(kBelegSortierung);
    gr_tagesbons->Aktualisieren({}, 0);
    // Set once the list is loaded and before the sum, so a failing sum still leaves the list
    // marked as open.
    m_offen = true;
    SummenOffen();
}

void TSeiteTagesabrechnung::SummenOffen() {
    // Asks for the sum separately instead of adding up the grid, which holds only a window of the
    // rows. It must use the same firm, till and payment kinds as the list, or total and rows would
    // disagree.
    ed_gesamt_heute->SetWert(SumOffeneBons(Session().CurrentFirma, Kassennummer(), Zahlarten()));
}

// Date and till number go to the panel before it may open, because its list filter depends on
// them. With the setting unticked the closings stay unread and their totals at 0.
void TSeiteTagesabrechnung::Aktivieren() {
    ed_gesamt_heute->SetWert(0);
    pnl_rechtsaussen->Nullen();
    pnl_rechtsaussen->Setzen(Now().date(), m_k.Einstellungen1().ed_kassanummer->text());
    OffeneBonsOeffnen();
    if (m_k.Einstellungen3().cb_alletagesabrechnungenanzeigen->isChecked())
        pnl_rechtsaussen->Oeffnen();
}

// The model keeps its table and merely gets a condition no row meets. The total of the open
// receipts is left alone; Aktivieren resets it.
void TSeiteTagesabrechnung::Schliessen() {
    qry_tagesbons->SetFilter(kGeschlossen, m_leer);
    qry_tagesbons->Refresh();
    pnl_rechtsaussen->Schliessen();
    m_offen = false;
}

void TSeiteTagesabrechnung::btn_neuanzeigenClick() {
    // This total belongs to the closing selected before the reload. The open receipts are not read
    // again here.
    ed_gesamt_tagesabrechnung->SetWert(0);
    pnl_rechtsaussen->Oeffnen();
}

// Serves all seven boxes. It opens the closings even if Aktivieren had left them closed, unlike
// NachAbrechnung, which rereads them only when already open.
void TSeiteTagesabrechnung::cbs_barClick() {
    ed_gesamt_heute->SetWert(0);
    pnl_rechtsaussen->Nullen();
    OffeneBonsOeffnen();
    pnl_rechtsaussen->Oeffnen();
}

void TSeiteTagesabrechnung::NachAbrechnung() {
    // On a closed page a reload would open the list behind another page; the next Aktivieren reads
    // fresh data anyway.
    if (!m_offen)
        return;
    OffeneBonsOeffnen();
    if (pnl_rechtsaussen->IstOffen())
        pnl_rechtsaussen->Oeffnen();
}

// Any answer but Yes ends it. An error in the numbering is shown and skips both the completion
// message and the reload; after success NachAbrechnung brings the new numbers into the lists.
void TSeiteTagesabrechnung::btn_TagesabrechnungenNummernVergabeClick() {
    if (MessageDlg(QStringLiteral("Tagesabrechnungen Nummernvergabe starten?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    try {
        NummeriereTagesabrechnungen(Session().CurrentFirma);
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
        return;
    }
    ShowMessage(kNummervergabeFertig);
    NachAbrechnung();
}

// Firm, period and number come from the row itself, not from the session. An empty result covers
// both a closed list and a missing cursor, so callers need only one test.
std::optional<TStornoQuelle> TSeiteTagesabrechnung::GewaehlterOffenerBon() const {
    const int row = gr_tagesbons->CurrentRow();
    if (!m_offen || row < 0)
        return std::nullopt;
    return TStornoQuelle{qry_tagesbons->Value(row, QStringLiteral("Firma")).toInt(), qry_tagesbons->Value(row, QStringLiteral("Periode_bv")).toInt(),
                         qry_tagesbons->Value(row, QStringLiteral("Barverkauf_nr")).toInt()};
}

void TSeiteTagesabrechnung::WaehleOffenenBon(int nummer) {
    if (!m_offen)
        return;
    // Searches by receipt number alone, without the period. A negative result leaves the cursor
    // where it was.
    const int row = qry_tagesbons->RowOfValue(QStringLiteral("Barverkauf_nr"), nummer);
    if (row >= 0)
        gr_tagesbons->SelectRow(row);
}

void TSeiteTagesabrechnung::btn_storno_bon_heuteClick() {
    // The receipt is copied out of the row first, so the storno works on fixed values whatever
    // happens to the list.
    const std::optional<TStornoQuelle> q = GewaehlterOffenerBon();
    if (!q)
        return;
    StorniereAnKasse(m_k, *q);
    // Stored or not, the list shows what is open now.
    OffeneBonsOeffnen();
}

void TSeiteTagesabrechnung::btn_sichernClick() { m_k.btn_sichernClick(); }
