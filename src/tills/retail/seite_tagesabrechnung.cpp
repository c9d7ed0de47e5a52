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
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/frm_depexport.h"
#include "tills/retail/kassenfelder.h"

#include <QCheckBox>
#include <QColor>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QStringList kBelegSchluessel = {QStringLiteral("Firma"), QStringLiteral("Kassa"), QStringLiteral("Periode_bv"),
                                      QStringLiteral("Barverkauf_nr")};
// The column of the payment text: computed from the kind, so it cannot be sorted.
constexpr int kZahlungsartSpalte = 3;

// The grids of receipts: "BON-Nr.", Erfassung, Kunde (hidden), "Zahlungsart" (the payment text), "Betrag";
// rows sold with net prices are yellow.
void Belegliste(TSqlWindowModel* m, TFensterGrid* g, QWidget* seite) {
    m->SetSpalten({{QStringLiteral("Barverkauf_nr"), QStringLiteral("BON-Nr.")},
                   {QStringLiteral("Erfassung"), QString()},
                   {QStringLiteral("Kunde"), QString()},
                   {QStringLiteral("Zahlungsart"), QStringLiteral("Zahlungsart")},
                   {QStringLiteral("BarBetragGesamt"), QStringLiteral("Betrag")}});
    m->SetZusatzfelder({QStringLiteral("KundeBruttoNetto"), QStringLiteral("Periode_bv")});
    m->Rollen = [](const TSqlWindowModel& model, int row, int column, int role) -> QVariant {
        if (role == Qt::DisplayRole && column == kZahlungsartSpalte)
            return ArtZahlungText(model.Value(row, QStringLiteral("Zahlungsart")).toInt());
        if (role == Qt::BackgroundRole && model.Value(row, QStringLiteral("KundeBruttoNetto")).toInt() == 1)
            return QColor(Qt::yellow);
        return {};
    };
    g->SetFenster(m);
    g->setColumnHidden(2, true);
    g->SortierenErlaubt = [seite](int column) {
        if (column != kZahlungsartSpalte)
            return true;
        Q_UNUSED(seite);
        ShowMessage(kNichtSortierbar);
        return false;
    };
}

// The customer of the receipt under the cursor: a reprint asks for A4 only for a named one.
int GewaehlterKunde(const TSqlWindowModel* m, const TFensterGrid* g) {
    const int row = g->CurrentRow();
    return row < 0 ? 0 : m->Value(row, QStringLiteral("Kunde")).toInt();
}

const QString kBelegSortierung = QStringLiteral("Zahlungsart  ASC,Erfassung DESC");

// A list that is not open shows no row.
const QString kGeschlossen = QStringLiteral("1 = 2");

} // namespace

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
        connect(c, &QCheckBox::clicked, this, &TSeiteTagesabrechnung::cbs_barClick);
    }
    h->addStretch(1);
    v->addWidget(zahlarten);

    auto* listen = new QHBoxLayout;
    v->addLayout(listen, 1);

    // The open receipts of this till.
    auto* heute = Named<QGroupBox>(this, "gb_tagesbons", QStringLiteral("BON's heute"));
    auto* hv = new QVBoxLayout(heute);
    qry_tagesbons = new TSqlWindowModel(MainDb(), this);
    qry_tagesbons->setObjectName(QStringLiteral("qry_tagesbons"));
    gr_tagesbons = Named<TFensterGrid>(heute, "gr_tagesbons");
    hv->addWidget(gr_tagesbons, 1);
    ed_gesamt_heute = new TBetragsFeld(heute, "ed_gesamt_heute");
    auto* hs = new QFormLayout;
    hs->addRow(QStringLiteral("Gesamt"), ed_gesamt_heute);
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
    for (int i = 0; i < hks.size(); ++i)
        hk->addWidget(hks[i], i / 2, i % 2);
    hv->addLayout(hk);
    listen->addWidget(heute, 1);

    // The closings and the receipts of the selected one: for full access only.
    pnl_rechtsaussen = Named<QWidget>(this, "pnl_rechtsaussen");
    auto* rv = new QVBoxLayout(pnl_rechtsaussen);
    rv->setContentsMargins(0, 0, 0, 0);
    auto* filter = new QHBoxLayout;
    ed_vondatum = Named<QDateEdit>(pnl_rechtsaussen, "ed_vondatum");
    ed_bisdatum = Named<QDateEdit>(pnl_rechtsaussen, "ed_bisdatum");
    for (QDateEdit* d : {ed_vondatum, ed_bisdatum}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    rg_kassa = new TRadioGroup(QStringLiteral("Kasse"), {QStringLiteral("alle Kassen"), QStringLiteral("Kassa Nr.")}, pnl_rechtsaussen);
    rg_kassa->setObjectName(QStringLiteral("rg_kassa"));
    ed_kassafilter = MakeEdit(pnl_rechtsaussen, "ed_kassafilter");
    ed_kassafilter->setMaximumWidth(60);
    btn_neuanzeigen = MakeButton(pnl_rechtsaussen, "btn_neuanzeigen", QStringLiteral("anzeigen"));
    filter->addWidget(new QLabel(QStringLiteral("Zeitraum von:"), pnl_rechtsaussen));
    filter->addWidget(ed_vondatum);
    filter->addWidget(new QLabel(QStringLiteral("bis:"), pnl_rechtsaussen));
    filter->addWidget(ed_bisdatum);
    filter->addWidget(rg_kassa);
    filter->addWidget(ed_kassafilter);
    filter->addWidget(btn_neuanzeigen);
    filter->addStretch(1);
    rv->addLayout(filter);

    auto* unten = new QHBoxLayout;
    rv->addLayout(unten, 1);
    auto* abrechnungen = new QVBoxLayout;
    unten->addLayout(abrechnungen, 1);
    qry_tagesabrechnungen = new TSqlWindowModel(MainDb(), this);
    qry_tagesabrechnungen->setObjectName(QStringLiteral("qry_tagesabrechnungen"));
    qry_tagesabrechnungen->SetSpalten({{QStringLiteral("Kassa"), QStringLiteral("Kasse")},
                                       {QStringLiteral("TagesabrechnungNummer"), QStringLiteral("Nr")},
                                       {QStringLiteral("Tagesabrechnung"), QString()}});
    gr_tagesabrechnungen = Named<TFensterGrid>(pnl_rechtsaussen, "gr_tagesabrechnungen");
    gr_tagesabrechnungen->SetFenster(qry_tagesabrechnungen);
    abrechnungen->addWidget(gr_tagesabrechnungen, 1);
    auto* summen = new QFormLayout;
    ed_gesamt_tagesabrechnungen = new TBetragsFeld(pnl_rechtsaussen, "ed_gesamt_tagesabrechnungen");
    ed_mwsta_ue = new TBetragsFeld(pnl_rechtsaussen, "ed_mwsta_ue");
    ed_mwstb_ue = new TBetragsFeld(pnl_rechtsaussen, "ed_mwstb_ue");
    ed_mwstc_ue = new TBetragsFeld(pnl_rechtsaussen, "ed_mwstc_ue");
    ed_mwstd_ue = new TBetragsFeld(pnl_rechtsaussen, "ed_mwstd_ue");
    summen->addRow(QStringLiteral("Gesamt"), ed_gesamt_tagesabrechnungen);
    summen->addRow(QStringLiteral("USt A"), ed_mwsta_ue);
    summen->addRow(QStringLiteral("USt B"), ed_mwstb_ue);
    summen->addRow(QStringLiteral("USt C"), ed_mwstc_ue);
    summen->addRow(QStringLiteral("USt D"), ed_mwstd_ue);
    abrechnungen->addLayout(summen);
    auto* ak = new QHBoxLayout;
    btn_tagesabrechnungen = MakeButton(pnl_rechtsaussen, "btn_tagesabrechnungen", QStringLiteral("Tagesabrechnungen drucken"));
    btn_finanzamt = MakeButton(pnl_rechtsaussen, "btn_finanzamt", QStringLiteral("FA"));
    btn_storno_bon = MakeButton(pnl_rechtsaussen, "btn_storno_bon", QStringLiteral("BON-Storno"));
    btn_storno_bon->setVisible(false);
    btn_storno_bon->setEnabled(false);
    ak->addWidget(btn_tagesabrechnungen);
    ak->addWidget(btn_finanzamt);
    ak->addWidget(btn_storno_bon);
    abrechnungen->addLayout(ak);

    auto* details = Named<QGroupBox>(pnl_rechtsaussen, "gb_tagesabrechnung_details", QStringLiteral("BON's zu Tagesabrechnung"));
    auto* dv = new QVBoxLayout(details);
    qry_tagesabrechnung_details = new TSqlWindowModel(MainDb(), this);
    qry_tagesabrechnung_details->setObjectName(QStringLiteral("qry_tagesabrechnung_details"));
    gr_tagesabrechnung_details = Named<TFensterGrid>(details, "gr_tagesabrechnung_details");
    dv->addWidget(gr_tagesabrechnung_details, 1);
    ed_gesamt_tagesabrechnung = new TBetragsFeld(details, "ed_gesamt_tagesabrechnung");
    auto* ds = new QFormLayout;
    ds->addRow(QStringLiteral("Gesamt"), ed_gesamt_tagesabrechnung);
    dv->addLayout(ds);
    auto* dk = new QHBoxLayout;
    btn_tagesabrechnung_w = MakeButton(details, "btn_tagesabrechnung_w", QStringLiteral("Tagesabrechnung drucken"));
    btn_vorschau_bon = MakeButton(details, "btn_vorschau_bon", QStringLiteral("BON Vorschau"));
    btn_drucken_bon = MakeButton(details, "btn_drucken_bon", QStringLiteral("BON druck"));
    for (QPushButton* b : {btn_tagesabrechnung_w, btn_vorschau_bon, btn_drucken_bon})
        dk->addWidget(b);
    dv->addLayout(dk);
    unten->addWidget(details, 1);
    listen->addWidget(pnl_rechtsaussen, 2);

    pnl_sollist = Named<QGroupBox>(this, "pnl_sollist", QStringLiteral("Soll/Ist Abgleich"));
    v->addWidget(pnl_sollist);
    btn_zaehlhilfe = MakeButton(pnl_sollist, "btn_zaehlhilfe", QStringLiteral("Zählhilfe"));
    (new QVBoxLayout(pnl_sollist))->addWidget(btn_zaehlhilfe);

    // A closed list still names its parameters: the values of no firm and no payment kind.
    const TAbrechnungsListe offen = OffeneBonsListe(0, 0, TZahlartFilter::Keine());
    qry_tagesbons->SetTable(offen.Tabelle, kBelegSchluessel);
    m_leer.insert(qry_tagesbons, offen.Parameter);
    Belegliste(qry_tagesbons, gr_tagesbons, this);
    const TAbrechnungsListe bons = AbrechnungsBonsListe(0, 0, 0, TZahlartFilter::Keine());
    qry_tagesabrechnung_details->SetTable(bons.Tabelle, kBelegSchluessel);
    m_leer.insert(qry_tagesabrechnung_details, bons.Parameter);
    Belegliste(qry_tagesabrechnung_details, gr_tagesabrechnung_details, this);
    TAbrechnungsListenFilter keine;
    keine.Von = keine.Bis = QDate(2000, 1, 1);
    keine.Zahlarten = TZahlartFilter::Keine();
    const TAbrechnungsListe liste = AbrechnungenListe(keine);
    qry_tagesabrechnungen->SetTable(liste.Tabelle, {QStringLiteral("Firma"), QStringLiteral("Kassa"),
                                                           QStringLiteral("TagesabrechnungNummer"), QStringLiteral("Tagesabrechnung")});
    m_leer.insert(qry_tagesabrechnungen, liste.Parameter);
    Schliessen();

    connect(btn_zaehlhilfe, &QPushButton::clicked, &kasse, &Tfrm_barverkauf::btn_zaehlhilfeClick);
    connect(btn_neuanzeigen, &QPushButton::clicked, this, &TSeiteTagesabrechnung::btn_neuanzeigenClick);
    connect(gr_tagesabrechnungen, &TFensterGrid::ZeileGewechselt, this, [this](int) { DetailsOeffnen(); });
    connect(btn_kassa_abrechnen, &QPushButton::clicked, &kasse, &Tfrm_barverkauf::btn_kassa_abrechnenClick);
    connect(btn_tagesabrechnung, &QPushButton::clicked, &kasse, [&kasse] { kasse.btn_tagesabrechnungClick(false); });
    connect(btn_tagesabrechnungen, &QPushButton::clicked, &kasse, &Tfrm_barverkauf::btn_tagesabrechnungenClick);
    connect(btn_tagesabrechnung_w, &QPushButton::clicked, &kasse, &Tfrm_barverkauf::btn_tagesabrechnung_wClick);
    connect(btn_storno_bon_heute, &QPushButton::clicked, this, &TSeiteTagesabrechnung::btn_storno_bon_heuteClick);
    connect(btn_zahlungsartaendern, &QPushButton::clicked, &kasse, &Tfrm_barverkauf::btn_zahlungsartaendernClick);
    connect(btn_sichern, &QPushButton::clicked, this, &TSeiteTagesabrechnung::btn_sichernClick);
    connect(btn_finanzamt, &QPushButton::clicked, this, &TSeiteTagesabrechnung::btn_finanzamtClick);
    connect(btn_vorschau_bon_heute, &QPushButton::clicked, this, [this] {
        if (const auto q = GewaehlterOffenerBon())
            m_k.BonNachdruck(q->Periode, q->Nummer, true, GewaehlterKunde(qry_tagesbons, gr_tagesbons));
    });
    connect(btn_drucken_bon_heute, &QPushButton::clicked, this, [this] {
        if (const auto q = GewaehlterOffenerBon())
            m_k.BonNachdruck(q->Periode, q->Nummer, false, GewaehlterKunde(qry_tagesbons, gr_tagesbons));
    });
    connect(btn_vorschau_bon, &QPushButton::clicked, this, [this] {
        if (const auto q = GewaehlterAbrechnungsBon())
            m_k.BonNachdruck(q->Periode, q->Nummer, true, GewaehlterKunde(qry_tagesabrechnung_details, gr_tagesabrechnung_details));
    });
    connect(btn_drucken_bon, &QPushButton::clicked, this, [this] {
        if (const auto q = GewaehlterAbrechnungsBon())
            m_k.BonNachdruck(q->Periode, q->Nummer, false, GewaehlterKunde(qry_tagesabrechnung_details, gr_tagesabrechnung_details));
    });
}

TZahlartFilter TSeiteTagesabrechnung::Zahlarten() const {
    TZahlartFilter f;
    const QCheckBox* boxen[] = {cbs_bar, cbs_bankomat, cbs_kreditkarte, cbs_scheck, cbs_rechnung, cbs_sonstiges, cbs_rfid};
    for (std::size_t i = 0; i < 7; ++i)
        f.Angehakt[i] = boxen[i]->isChecked();
    return f;
}

int TSeiteTagesabrechnung::Kassennummer() const {
    int kassa = 0;
    if (!ToInteger(m_k.Einstellungen1().ed_kassanummer->text(), kassa))
        throw ETestException(QStringLiteral("Kassennummer muß eine Zahl sein!"));
    return kassa;
}

TAbrechnungsListenFilter TSeiteTagesabrechnung::ListenFilter() {
    if (rg_kassa->ItemIndex() == 0) {
        m_vonKassa = 0;
        m_bisKassa = 32767;
    } else if (rg_kassa->ItemIndex() == 1) {
        int kassa = 0;
        if (!ToInteger(ed_kassafilter->text(), kassa))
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

void TSeiteTagesabrechnung::OffeneBonsOeffnen() {
    const TAbrechnungsListe l = OffeneBonsListe(Session().CurrentFirma, Kassennummer(), Zahlarten());
    qry_tagesbons->SetFilter(QString(), l.Parameter);
    qry_tagesbons->SetSort(kBelegSortierung);
    gr_tagesbons->Aktualisieren({}, 0);
    m_offen = true;
    SummenOffen();
}

void TSeiteTagesabrechnung::SummenOffen() {
    ed_gesamt_heute->SetWert(SumOffeneBons(Session().CurrentFirma, Kassennummer(), Zahlarten()));
}

void TSeiteTagesabrechnung::AbrechnungenOeffnen() {
    const TAbrechnungsListenFilter f = ListenFilter();
    qry_tagesabrechnungen->SetFilter(QString(), AbrechnungenListe(f).Parameter);
    qry_tagesabrechnungen->SetSort(QStringLiteral("Tagesabrechnung DESC,Kassa  ASC"));
    m_abrechnungenOffen = true;
    gr_tagesabrechnungen->Aktualisieren({}, 0);
    DetailsOeffnen();
    const TAbrechnungSummen s = SumTagesabrechnungen(f);
    ed_gesamt_tagesabrechnungen->SetWert(s.Gesamtbetrag);
    ed_mwsta_ue->SetWert(s.MwstA);
    ed_mwstb_ue->SetWert(s.MwstB);
    ed_mwstc_ue->SetWert(s.MwstC);
    ed_mwstd_ue->SetWert(s.MwstD);
}

void TSeiteTagesabrechnung::DetailsOeffnen() {
    const std::optional<TGewaehlteAbrechnung> a = GewaehlteAbrechnung();
    if (!a) {
        qry_tagesabrechnung_details->SetFilter(kGeschlossen, m_leer.value(qry_tagesabrechnung_details));
        qry_tagesabrechnung_details->Refresh();
        ed_gesamt_tagesabrechnung->SetWert(0);
        return;
    }
    const TAbrechnungsListe l = AbrechnungsBonsListe(a->Firma, a->Kassa, a->Nummer, Zahlarten());
    qry_tagesabrechnung_details->SetFilter(QString(), l.Parameter);
    qry_tagesabrechnung_details->SetSort(kBelegSortierung);
    gr_tagesabrechnung_details->Aktualisieren({}, 0);
    ed_gesamt_tagesabrechnung->SetWert(SumTagesabrechnung(a->Firma, a->Kassa, a->Nummer, Zahlarten()).Gesamtbetrag);
}

void TSeiteTagesabrechnung::Aktivieren() {
    for (TBetragsFeld* f : {ed_gesamt_heute, ed_gesamt_tagesabrechnungen, ed_gesamt_tagesabrechnung, ed_mwsta_ue, ed_mwstb_ue,
                            ed_mwstc_ue, ed_mwstd_ue})
        f->SetWert(0);
    const QDate heute = Now().date();
    ed_vondatum->setDate(heute.addDays(-30));
    ed_bisdatum->setDate(heute);
    rg_kassa->SetItemIndex(1);
    ed_kassafilter->setText(m_k.Einstellungen1().ed_kassanummer->text());
    OffeneBonsOeffnen();
    if (m_k.Einstellungen3().cb_alletagesabrechnungenanzeigen->isChecked())
        AbrechnungenOeffnen();
}

void TSeiteTagesabrechnung::Schliessen() {
    for (TSqlWindowModel* m : {qry_tagesbons, qry_tagesabrechnungen, qry_tagesabrechnung_details}) {
        m->SetFilter(kGeschlossen, m_leer.value(m));
        m->Refresh();
    }
    m_offen = false;
    m_abrechnungenOffen = false;
}

void TSeiteTagesabrechnung::btn_neuanzeigenClick() {
    ed_gesamt_tagesabrechnung->SetWert(0);
    AbrechnungenOeffnen();
}

void TSeiteTagesabrechnung::cbs_barClick() {
    for (TBetragsFeld* f : {ed_gesamt_heute, ed_gesamt_tagesabrechnungen, ed_gesamt_tagesabrechnung, ed_mwsta_ue, ed_mwstb_ue,
                            ed_mwstc_ue, ed_mwstd_ue})
        f->SetWert(0);
    OffeneBonsOeffnen();
    AbrechnungenOeffnen();
}

void TSeiteTagesabrechnung::NachAbrechnung() {
    if (!m_offen)
        return;
    OffeneBonsOeffnen();
    if (m_abrechnungenOffen)
        AbrechnungenOeffnen();
}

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

std::optional<TStornoQuelle> TSeiteTagesabrechnung::GewaehlterOffenerBon() const {
    const int row = gr_tagesbons->CurrentRow();
    if (!m_offen || row < 0)
        return std::nullopt;
    return TStornoQuelle{qry_tagesbons->Value(row, QStringLiteral("Firma")).toInt(), qry_tagesbons->Value(row, QStringLiteral("Periode_bv")).toInt(),
                         qry_tagesbons->Value(row, QStringLiteral("Barverkauf_nr")).toInt()};
}

std::optional<TSeiteTagesabrechnung::TGewaehlteAbrechnung> TSeiteTagesabrechnung::GewaehlteAbrechnung() const {
    const int row = gr_tagesabrechnungen->CurrentRow();
    if (!m_abrechnungenOffen || row < 0)
        return std::nullopt;
    const TSqlWindowModel& m = *qry_tagesabrechnungen;
    return TGewaehlteAbrechnung{m.Value(row, QStringLiteral("Firma")).toInt(), m.Value(row, QStringLiteral("Kassa")).toInt(),
                                m.Value(row, QStringLiteral("TagesabrechnungNummer")).toInt(),
                                DateTimeFromVariant(m.Value(row, QStringLiteral("Tagesabrechnung")))};
}

std::optional<TStornoQuelle> TSeiteTagesabrechnung::GewaehlterAbrechnungsBon() const {
    const int row = gr_tagesabrechnung_details->CurrentRow();
    if (!m_abrechnungenOffen || row < 0)
        return std::nullopt;
    const TSqlWindowModel& m = *qry_tagesabrechnung_details;
    return TStornoQuelle{m.Value(row, QStringLiteral("Firma")).toInt(), m.Value(row, QStringLiteral("Periode_bv")).toInt(),
                         m.Value(row, QStringLiteral("Barverkauf_nr")).toInt()};
}

void TSeiteTagesabrechnung::btn_storno_bon_heuteClick() {
    const std::optional<TStornoQuelle> q = GewaehlterOffenerBon();
    if (!q)
        return;
    ::btn_storno_bon_heuteClick(m_k, *q);
    // Stored or not, the list shows what is open now.
    OffeneBonsOeffnen();
}

void TSeiteTagesabrechnung::btn_finanzamtClick() {
    if (!m_abrechnungenOffen)
        return;
    DepExportAusfuehren(Session().CurrentFirma, m_k.Einstellungen().Rksv.ed_kassenID.trimmed(), ed_vondatum->date(), ed_bisdatum->date());
}

void TSeiteTagesabrechnung::btn_sichernClick() { m_k.btn_sichernClick(); }
