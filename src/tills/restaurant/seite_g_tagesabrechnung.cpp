#include "tills/restaurant/seite_g_tagesabrechnung.h"

#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "documents/rules/belegmail.h"
#include "tills/fiscal/abrechnungslisten.h"
#include "tills/restaurant/einstellungen_g_seite2.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/panel_g_tagesbons.h"
#include "tills/retail/frm_reportzielauswahl.h"
#include "tills/retail/kassenfelder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kKeineAbrechnung = QStringLiteral("keine Tagesabrechnung!");

// "Ausdrucken", "Vorschau" or the file the report writes ("als RTF", the A4 list "als PDF"); nothing when
// cancelled.
std::optional<TKassenDruck::TZiel> ZielDialog(QWidget* parent, bool pdf) {
    Session().ReportZielWahl = rzAbbrechen;
    auto* d = new Tfrm_reportzielauswahl(parent);
    d->btn_pdf->setVisible(pdf);
    d->btn_rtf->setVisible(!pdf);
    d->exec();
    switch (Session().ReportZielWahl) {
    case rzDrucken:
        return TKassenDruck::TZiel::Drucker;
    case rzVorschau:
        return TKassenDruck::TZiel::Vorschau;
    case rzDatei:
        return pdf ? TKassenDruck::TZiel::Pdf : TKassenDruck::TZiel::Rtf;
    default:
        return std::nullopt;
    }
}

// A plain voucher ("Beleg", SatzTyp 1) under the cursor of a list.
bool IstBeleg(const TSqlWindowModel* m, const TFensterGrid* g) {
    const int row = g->CurrentRow();
    return row >= 0 && row < m->RowCount() && m->Value(row, QStringLiteral("SatzTyp")).toInt() == 1;
}

} // namespace

TGastroSeiteTagesabrechnung::TGastroSeiteTagesabrechnung(Tfrm_barverkauf_g& kasse, TGastroTagesbonsPanel* tagesbons, QWidget* parent)
    : QWidget(parent), m_k(kasse), m_tagesbons(tagesbons) {
    setObjectName(QStringLiteral("pnl_tagesabrechnung"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* zahlarten = Named<QGroupBox>(this, "gb_zahlarten", QStringLiteral("Zahlungsarten"));
    auto* h = new QHBoxLayout(zahlarten);
    cbs_bar = MakeCheck(zahlarten, "cbs_bar", QStringLiteral("Bar"), true);
    cbs_bankomat = MakeCheck(zahlarten, "cbs_bankomat", QStringLiteral("EC-CARD"), true);
    cbs_kreditkarte = MakeCheck(zahlarten, "cbs_kreditkarte", QStringLiteral("Kreditkarte"), true);
    cbs_scheck = MakeCheck(zahlarten, "cbs_scheck", QStringLiteral("Scheck"), true);
    cbs_rechnung = MakeCheck(zahlarten, "cbs_rechnung", QStringLiteral("Rechnung"), true);
    cbs_sonstiges = MakeCheck(zahlarten, "cbs_sonstiges", QStringLiteral("Sonstiges"), true);
    for (QCheckBox* c : {cbs_bar, cbs_bankomat, cbs_kreditkarte, cbs_scheck, cbs_rechnung, cbs_sonstiges}) {
        h->addWidget(c);
        connect(c, &QCheckBox::clicked, this, &TGastroSeiteTagesabrechnung::cbs_barClick);
    }
    h->addStretch(1);
    v->addWidget(zahlarten);

    auto* listen = new QHBoxLayout;
    v->addLayout(listen, 1);

    // The open receipts of this till: the panel with its storno, and the buttons of the open day.
    auto* heute = new QVBoxLayout;
    heute->addWidget(m_tagesbons, 1);
    auto* hk = new QGridLayout;
    btn_kassa_abrechnen = MakeButton(this, "btn_kassa_abrechnen", QStringLiteral("KASSE ABRECHNEN"));
    btn_tagesabrechnung = MakeButton(this, "btn_tagesabrechnung", QStringLiteral("X-BON"));
    btn_drucken_bon_heute_beleg = MakeButton(this, "btn_drucken_bon_heute_beleg", QStringLiteral("Beleg"));
    btn_umsatzangestellte = MakeButton(this, "btn_umsatzangestellte", QStringLiteral("Ein. Ang."));
    const QList<QPushButton*> hks = {btn_kassa_abrechnen, btn_tagesabrechnung, btn_drucken_bon_heute_beleg, btn_umsatzangestellte};
    for (int i = 0; i < hks.size(); ++i)
        hk->addWidget(hks[i], i / 2, i % 2);
    heute->addLayout(hk);
    listen->addLayout(heute, 1);

    // The closings and the receipts of the selected one: for full access only.
    pnl_rechtsaussen = new TAbrechnungenPanel(TAbrechnungsKasse::Gastro, this);
    pnl_rechtsaussen->Zahlarten = [this] { return Zahlarten(); };
    btn_tagesabrechnungen = MakeButton(pnl_rechtsaussen, "btn_tagesabrechnungen", QStringLiteral("Liste"));
    btn_tagesabrechnungen_w = MakeButton(pnl_rechtsaussen, "btn_tagesabrechnungen_w", QStringLiteral("Z-BON Zeitraum"));
    btn_finanzamt = MakeButton(pnl_rechtsaussen, "btn_finanzamt", QStringLiteral("FA"));
    btn_finanzamt->hide();
    for (QPushButton* b : {btn_tagesabrechnungen, btn_tagesabrechnungen_w, btn_finanzamt})
        pnl_rechtsaussen->AbrechnungsKnoepfe->addWidget(b);
    btn_tagesabrechnung_w = MakeButton(pnl_rechtsaussen, "btn_tagesabrechnung_w", QStringLiteral("Z-BON"));
    btn_umsatzangestelltetagesabrechnung = MakeButton(pnl_rechtsaussen, "btn_umsatzangestelltetagesabrechnung", QStringLiteral("Ein. Ang."));
    btn_drucken_bon_beleg = MakeButton(pnl_rechtsaussen, "btn_drucken_bon_beleg", QStringLiteral("Beleg"));
    btn_vorschau_bon = MakeButton(pnl_rechtsaussen, "btn_vorschau_bon", QStringLiteral("Vorschau"));
    btn_drucken_bon = MakeButton(pnl_rechtsaussen, "btn_drucken_bon", QStringLiteral("Rechnung"));
    btn_pdf_bon = MakeButton(pnl_rechtsaussen, "btn_pdf_bon", QStringLiteral("Email-Re."));
    for (QPushButton* b : {btn_tagesabrechnung_w, btn_umsatzangestelltetagesabrechnung, btn_drucken_bon_beleg, btn_vorschau_bon,
                           btn_drucken_bon, btn_pdf_bon})
        pnl_rechtsaussen->DetailKnoepfe->addWidget(b);
    listen->addWidget(pnl_rechtsaussen, 1);
    Schliessen();

    Zielwahl = [this](bool pdf) { return ZielDialog(this, pdf); };
    connect(pnl_rechtsaussen->btn_neuanzeigen, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_neuanzeigenClick);
    connect(pnl_rechtsaussen, &TAbrechnungenPanel::DetailsGeoeffnet, this, &TGastroSeiteTagesabrechnung::BelegKnoepfe);
    connect(m_tagesbons->gr_tagesbons, &TFensterGrid::ZeileGewechselt, this, [this](int) { BelegKnoepfe(); });
    connect(pnl_rechtsaussen->gr_tagesabrechnung_details, &TFensterGrid::ZeileGewechselt, this, [this](int) { BelegKnoepfe(); });
    connect(btn_kassa_abrechnen, &QPushButton::clicked, &kasse, &Tfrm_barverkauf_g::btn_kassa_abrechnenClick);
    connect(btn_tagesabrechnung, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_tagesabrechnungClick);
    connect(btn_tagesabrechnung_w, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_tagesabrechnung_wClick);
    connect(btn_tagesabrechnungen, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_tagesabrechnungenClick);
    connect(btn_tagesabrechnungen_w, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_tagesabrechnungen_wClick);
    connect(btn_finanzamt, &QPushButton::clicked, &m_k, &Tfrm_barverkauf_g::btn_finanzamtClick);
    connect(btn_drucken_bon_heute_beleg, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_drucken_bon_heute_belegClick);
    connect(btn_drucken_bon_beleg, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_drucken_bon_belegClick);
    connect(m_tagesbons->btn_vorschau_bon_heute, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_vorschau_bon_heuteClick);
    connect(m_tagesbons->btn_drucken_bon_heute, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_drucken_bon_heuteClick);
    connect(m_tagesbons->btn_zahlungsartaendern, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_zahlungsartaendernClick);
    connect(btn_vorschau_bon, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_vorschau_bonClick);
    connect(btn_drucken_bon, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_drucken_bonClick);
    connect(btn_pdf_bon, &QPushButton::clicked, this, &TGastroSeiteTagesabrechnung::btn_pdf_bonClick);
    connect(btn_umsatzangestellte, &QPushButton::clicked, &kasse, &Tfrm_barverkauf_g::btn_umsatzangestellteClick);
    connect(btn_umsatzangestelltetagesabrechnung, &QPushButton::clicked, this, [this] {
        const std::optional<TGewaehlteAbrechnung> a = GewaehlteAbrechnung();
        m_k.btn_umsatzangestelltetagesabrechnungClick(a ? std::optional<int>(a->Kassa) : std::nullopt,
                                                      a ? std::optional<int>(a->Nummer) : std::nullopt);
    });
}

TZahlartFilter TGastroSeiteTagesabrechnung::Zahlarten() const {
    TZahlartFilter f;  // kind 6 stays ticked: it has no box here
    const QCheckBox* boxen[] = {cbs_bar, cbs_bankomat, cbs_kreditkarte, cbs_scheck, cbs_rechnung, cbs_sonstiges};
    for (std::size_t i = 0; i < 6; ++i)
        f.Angehakt[i] = boxen[i]->isChecked();
    return f;
}

int TGastroSeiteTagesabrechnung::Kassennummer() const {
    int kassa = 0;
    if (!ToInteger(m_k.AbrechnungsOptionen.Kassennummer.trimmed(), kassa))
        throw ETestException(QStringLiteral("Kassennummer muß eine Zahl sein!"));
    return kassa;
}

void TGastroSeiteTagesabrechnung::OffeneBonsOeffnen() {
    // The reports print what the page shows.
    m_k.BerichtsZahlarten = Zahlarten();
    m_tagesbons->Oeffnen(Session().CurrentFirma, Kassennummer(), MainDb(), Zahlarten());
    m_offen = true;
    BelegKnoepfe();
}

void TGastroSeiteTagesabrechnung::Aktivieren() {
    pnl_rechtsaussen->Nullen();
    pnl_rechtsaussen->Setzen(Now().date(), m_k.AbrechnungsOptionen.Kassennummer.trimmed());
    OffeneBonsOeffnen();
    // the option page is built after this page
    const TGastroSeiteEinstellungen2* e2 = m_k.Einstellungen2();
    if (!e2 || e2->cb_alletagesabrechnungenanzeigen->isChecked())
        pnl_rechtsaussen->Oeffnen();
}

void TGastroSeiteTagesabrechnung::Schliessen() {
    m_tagesbons->Schliessen();
    pnl_rechtsaussen->Schliessen();
    m_offen = false;
    BelegKnoepfe();
}

void TGastroSeiteTagesabrechnung::btn_neuanzeigenClick() {
    pnl_rechtsaussen->ed_gesamt_tagesabrechnung->SetWert(0);
    pnl_rechtsaussen->Oeffnen();
}

void TGastroSeiteTagesabrechnung::cbs_barClick() {
    pnl_rechtsaussen->Nullen();
    OffeneBonsOeffnen();
    pnl_rechtsaussen->Oeffnen();
}

void TGastroSeiteTagesabrechnung::NachAbrechnung() {
    if (!m_offen)
        return;
    OffeneBonsOeffnen();
    if (pnl_rechtsaussen->IstOffen())
        pnl_rechtsaussen->Oeffnen();
}

void TGastroSeiteTagesabrechnung::BelegKnoepfe() {
    btn_drucken_bon_heute_beleg->setEnabled(m_offen && IstBeleg(m_tagesbons->qry_tagesbons, m_tagesbons->gr_tagesbons));
    btn_drucken_bon_beleg->setEnabled(pnl_rechtsaussen->IstOffen() && IstBeleg(pnl_rechtsaussen->qry_tagesabrechnung_details, pnl_rechtsaussen->gr_tagesabrechnung_details));
}

std::optional<TKassenDruck::TZiel> TGastroSeiteTagesabrechnung::Ziel(bool pdf) {
    m_k.BerichtsZahlarten = Zahlarten();
    return Zielwahl ? Zielwahl(pdf) : std::nullopt;
}

void TGastroSeiteTagesabrechnung::btn_tagesabrechnungClick() {
    // The right first: a waiter without it is not asked where the report should go.
    if (!m_k.Darf(TGastroAktion::Zwischenbericht))
        return;
    if (const auto ziel = Ziel(false))
        m_k.DruckeXBon(*ziel);
}

void TGastroSeiteTagesabrechnung::btn_tagesabrechnung_wClick() {
    if (!m_k.Darf(TGastroAktion::Tagesabschluss))
        return;
    const std::optional<TGewaehlteAbrechnung> a = GewaehlteAbrechnung();
    if (!a) {
        ShowMessage(kKeineAbrechnung);
        return;
    }
    if (const auto ziel = Ziel(false))
        m_k.DruckeZBon(a->Kassa, a->Nummer, *ziel);
}

void TGastroSeiteTagesabrechnung::btn_tagesabrechnungenClick() {
    if (!m_k.Darf(TGastroAktion::Tagesabschluss))
        return;
    const TAbrechnungsListenFilter f = ListenFilter();
    if (const auto ziel = Ziel(true))
        m_k.DruckeTagesabrechnungsliste(f, *ziel);
}

void TGastroSeiteTagesabrechnung::btn_tagesabrechnungen_wClick() {
    if (!m_k.Darf(TGastroAktion::Tagesabschluss))
        return;
    const TAbrechnungsListenFilter f = ListenFilter();
    if (const auto ziel = Ziel(false))
        m_k.DruckeZBonBereich(f, *ziel);
}

void TGastroSeiteTagesabrechnung::DruckeBeleg(const std::optional<TStornoQuelle>& bon) {
    if (!bon)
        return;
    TGastroBonDruck b;
    b.Firma = bon->Firma;
    b.Periode = bon->Periode;
    b.Nummer = bon->Nummer;
    b.Format = QStringLiteral("BON");
    try {
        m_k.DruckeGastroBeleg(b);
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
}

void TGastroSeiteTagesabrechnung::btn_drucken_bon_heute_belegClick() {
    if (IstBeleg(m_tagesbons->qry_tagesbons, m_tagesbons->gr_tagesbons))
        DruckeBeleg(m_tagesbons->GewaehlterBon());
}

void TGastroSeiteTagesabrechnung::btn_drucken_bon_belegClick() {
    if (IstBeleg(pnl_rechtsaussen->qry_tagesabrechnung_details, pnl_rechtsaussen->gr_tagesabrechnung_details))
        DruckeBeleg(GewaehlterAbrechnungsBon());
}

void TGastroSeiteTagesabrechnung::btn_vorschau_bon_heuteClick() {
    if (const std::optional<TStornoQuelle> bon = m_tagesbons->GewaehlterBon())
        m_k.BonNachdruck(*bon, m_tagesbons->GewaehlterWert(QStringLiteral("Kunde")).toInt(), true);
}

void TGastroSeiteTagesabrechnung::btn_drucken_bon_heuteClick() {
    const std::optional<TStornoQuelle> bon = m_tagesbons->GewaehlterBon();
    if (!bon || !m_k.BonNachdruck(*bon, m_tagesbons->GewaehlterWert(QStringLiteral("Kunde")).toInt(), false))
        return;
    NachAbrechnung();
    m_tagesbons->WaehleBon(bon->Nummer);
}

std::optional<TStornoQuelle> TGastroSeiteTagesabrechnung::AbrechnungsBonMitRecht(int& kunde) {
    const std::optional<TStornoQuelle> bon = GewaehlterAbrechnungsBon();
    if (!bon || !m_k.Darf(TGastroAktion::Abrechnungsbelege))
        return std::nullopt;
    const TSqlWindowModel* m = pnl_rechtsaussen->qry_tagesabrechnung_details;
    kunde = m->Value(pnl_rechtsaussen->gr_tagesabrechnung_details->CurrentRow(), QStringLiteral("Kunde")).toInt();
    // The mail folder holds only what this print writes.
    try {
        DeleteMailAnhaenge(baBarverkaufGastro);
    } catch (const std::exception&) {
    }
    return bon;
}

void TGastroSeiteTagesabrechnung::btn_vorschau_bonClick() {
    int kunde = 0;
    if (const std::optional<TStornoQuelle> bon = AbrechnungsBonMitRecht(kunde))
        m_k.BonNachdruck(*bon, kunde, true);
}

void TGastroSeiteTagesabrechnung::btn_drucken_bonClick() {
    int kunde = 0;
    const std::optional<TStornoQuelle> bon = AbrechnungsBonMitRecht(kunde);
    if (!bon || !m_k.BonNachdruck(*bon, kunde, false))
        return;
    WaehleAbrechnungsBon(bon->Nummer);
}

void TGastroSeiteTagesabrechnung::btn_pdf_bonClick() {
    int kunde = 0;
    const std::optional<TStornoQuelle> bon = AbrechnungsBonMitRecht(kunde);
    if (!bon)
        return;
    m_k.BonMailen(*bon, kunde);
    WaehleAbrechnungsBon(bon->Nummer);
}

void TGastroSeiteTagesabrechnung::WaehleAbrechnungsBon(int nummer) {
    // The closing stays chosen: only its receipts are read anew.
    const std::optional<TGewaehlteAbrechnung> a = GewaehlteAbrechnung();
    if (!a)
        return;
    pnl_rechtsaussen->DetailsOeffnen();
    TSqlWindowModel* m = pnl_rechtsaussen->qry_tagesabrechnung_details;
    const int row = m->RowOfValue(QStringLiteral("Barverkauf_nr"), nummer);
    if (row >= 0)
        pnl_rechtsaussen->gr_tagesabrechnung_details->SelectRow(row);
}

void TGastroSeiteTagesabrechnung::btn_zahlungsartaendernClick() {
    const int bon = m_k.btn_zahlungsartaendernClick();
    NachAbrechnung();
    // the receipt that stands for the changed one, wherever its payment kind lists it
    if (bon > 0)
        m_tagesbons->WaehleBon(bon);
}
