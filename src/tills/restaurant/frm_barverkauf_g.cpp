#include "tills/restaurant/frm_barverkauf_g.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/data/protokoll.h"
#include "core/rules/belege.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/report_format.h"
#include "core/ui/controls.h"
#include "core/ui/mausrad.h"
#include "core/ui/formresizer.h"
#include "core/ui/formstorage.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/einstellungen_g_angestellte.h"
#include "tills/restaurant/gastroformstorage.h"
#include "tills/rules/gastrorechnung.h"
#include "tills/restaurant/panel_g_artikel.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/retail/frm_preismanuell.h"
#include "tills/retail/glasknopf.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_barverkauf_g, frm_barverkauf_g);

namespace {
constexpr double kKeineEingabe = -99999999;
const QSize kEntwurf(1024, 700);
Tdm_barverkaeufe_g& Dm() {
    if (!dm_barverkaeufe_g)
        dm_barverkaeufe_g = new Tdm_barverkaeufe_g(QCoreApplication::instance());
    return *dm_barverkaeufe_g;
}

// The discount field is read-only for a waiter whose level gives no discount: what he types there is
// refused with the till's message instead of vanishing unseen.
class TRabattSperre : public QObject {
public:
    TRabattSperre(Tfrm_barverkauf_g& kasse, QLineEdit* feld) : QObject(feld), m_kasse(kasse), m_feld(feld) {}
    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        if (objekt == m_feld && ereignis->type() == QEvent::KeyPress && m_feld->isReadOnly()) {
            const auto* k = static_cast<QKeyEvent*>(ereignis);
            const bool aendert = k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete ||
                                 (!k->text().isEmpty() && k->text().at(0).isPrint());
            if (aendert && !k->isAutoRepeat()) {
                m_kasse.Darf(TGastroAktion::Rabatt);
                return true;
            }
        }
        return QObject::eventFilter(objekt, ereignis);
    }

private:
    Tfrm_barverkauf_g& m_kasse;
    QLineEdit* m_feld;
};
}  // namespace

Tfrm_barverkauf_g::Tfrm_barverkauf_g(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_barverkauf_g"));
    setWindowTitle(QStringLiteral("Gastro-Kasse"));
    auto* layout = new QHBoxLayout(BaueSeiten());
    auto* links = new QVBoxLayout;
    links->setSpacing(4);  // the column of panels must fit a laptop's screen
    auto* tisch = new QHBoxLayout;
    // top left: the signature device's state, which the settlement's refusal points to
    lbl_kartenleseratrust = MakeLabel(this, "lbl_kartenleseratrust", QStringLiteral("auf Kartenleser warten"));
    lbl_kartenleseratrust->hide();
    tisch->addWidget(lbl_kartenleseratrust);
    ed_tischnummer = MakeEdit(this, "ed_tischnummer");
    ed_tischnummer->setReadOnly(true);
    lbl_tischbez = MakeLabel(this, "lbl_tischbez", QString());
    lbl_tischbez->setTextFormat(Qt::PlainText);
    tisch->addWidget(ed_tischnummer);
    tisch->addWidget(lbl_tischbez, 1);
    links->addLayout(tisch);
    m_kellner = new TGastroKellnerPanel(this);
    links->addWidget(m_kellner);
    m_positionen = new TGastroPositionenPanel(Dm().tbl_barverkauferfassen, this);
    links->addWidget(m_positionen, 1);
    // the bill's split keys in the row of the grid's buttons, so the grid keeps its room
    m_positionen->Knopfzeile()->addWidget(RundeVerbinden(), 1);
    m_kopf = new TGastroKopfPanel(this);
    links->addWidget(m_kopf);
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Ende Bonieren"));
    links->addWidget(btn_schliessen);
    ZahlungAufbauen(links);  // settlement
    BondruckVerbinden();     // receipt and ticket prints of the settlement
    layout->addLayout(links, 2);
    m_artikel = new TGastroArtikelPanel(this);
    layout->addWidget(m_artikel, 3);

    connect(m_artikel, &TGastroArtikelPanel::ArtikelGetippt, this, &Tfrm_barverkauf_g::b_1Click);
    connect(m_positionen->btn_loeschen, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_loeschenClick);
    connect(m_kopf->ed_rabatt, &QLineEdit::textEdited, this, &Tfrm_barverkauf_g::ed_rabattChange);
    m_kopf->ed_rabatt->installEventFilter(new TRabattSperre(*this, m_kopf->ed_rabatt));
    connect(m_kopf->ed_kunde_bv, &QLineEdit::editingFinished, this, &Tfrm_barverkauf_g::ed_kunde_bvExit);
    connect(m_kopf->rg_bruttonetto, &TRadioGroup::Click, this, &Tfrm_barverkauf_g::rg_bruttonettoClick);
    connect(m_kopf->sw_ausserhaus, &QCheckBox::toggled, this, &Tfrm_barverkauf_g::RefreshSummen);
    connect(btn_schliessen, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_schliessenClick);
    connect(&Dm(), &Tdm_barverkaeufe_g::Geaendert, this, &Tfrm_barverkauf_g::RefreshSummen);
    // waiters: employee buttons, their assignment, the page guard and the price keys
    connect(m_kellner, &TGastroKellnerPanel::AngestelltenButton, this, &Tfrm_barverkauf_g::A1Click);
    connect(m_angestelltenwahl, &TGastroAngestelltenEinstellungen::CloseUp, this, &Tfrm_barverkauf_g::ed_a1CloseUp);
    connect(pc_main, &QTabWidget::currentChanged, this, &Tfrm_barverkauf_g::pc_mainChange);
    connect(m_kopf->P2, &QPushButton::clicked, this, [this] { P2Click(2); });
    connect(m_kopf->P3, &QPushButton::clicked, this, [this] { P2Click(3); });
    Mengenwahl = [this] {
        Session().EnteredAmount = kKeineEingabe;
        Tfrm_preismanuell dialog(this);
        dialog.setWindowTitle(QStringLiteral("Menge auswählen"));
        dialog.btn_10->hide();
        dialog.btn_100->hide();
        dialog.exec();
        return Session().EnteredAmount == kKeineEingabe ? 0 : int(Session().EnteredAmount);
    };
    EingabeAufbauen();
    TransferVerbinden();
    StornoAufbauen();  // cancelling receipts
    // headless checkout: it reads this till's settings and signing devices, also while the till is hidden
    GastroRechnungLage = [till = QPointer<Tfrm_barverkauf_g>(this)] { return till ? till->StornoLage() : TGastroStornoLage{}; };
    TagesabrechnungAufbauen();  // the page "Tagesabrechnungen", before the storage restores its payment boxes
    JournalAufbauen();  // the page "Artikeljournal"
    OptionenAufbauen();  // option pages and their storage
    RksvAufbauen();  // "0 Belege" and "FA"
    TseAufbauen();
    KassenbuchAufbauen();  // cash-book lists and export pages, before the storage restores them
    // the option pages scroll: their numbers and lists keep their values under the wheel
    MausradNurMitFokus(ts_einstellungen);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    // Every receipt names customer 0 unless a customer is typed: a new database has none until a till makes it.
    if (MainDb().isOpen()) {
        try {
            EnsureEinmalkunde(Session().CurrentFirma);
        } catch (const std::exception& e) {
            // the message is shown already; the settlement refuses the missing customer by name
            WriteProtokoll(ProtokollText(QStringLiteral("Einmalkunde nicht angelegt: ") + ExceptionMessage(e)));
        }
    }
    VerbindeKern();
    FormStorage1->Load();
    // the design layout, once every control and stored font is in place: a 1024 x 768 screen's work area
    resize(kEntwurf);
    fr_kasse = new TFormResizer(this, kEntwurf);
}

Tfrm_barverkauf_g::~Tfrm_barverkauf_g() = default;

int Tfrm_barverkauf_g::Tischnummer() const {
    bool ok = false;
    const int n = ed_tischnummer->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

TTischSummenArt Tfrm_barverkauf_g::SummenArt() const {
    TTischSummenArt a;
    a.MitMwst = m_kopf->rg_bruttonetto->ItemIndex() == 0;
    a.Ausserhaus = Optionen.cb_ausserhausverkauf && m_kopf->sw_ausserhaus->isChecked();
    a.AusserhausIndex = Optionen.cb_mwstausserhaus;
    a.RappenRundung = GastroRappenRundung();
    a.Bruttopreise = Session().CurrentPreisart == 1;
    return a;
}

void Tfrm_barverkauf_g::OeffneTisch(int tischnummer, const QString& titel) {
    ed_tischnummer->setText(QString::number(tischnummer));
    lbl_tischbez->setText(titel);
    FormShow();
}

void Tfrm_barverkauf_g::FormShow() {
    FiskalIdentitaetUebernehmen();
    RundenZeitStempel = Now();
    BonKopfAusFirmendaten();
    m_kopf->M1->setChecked(true);
    m_kopf->P1->setChecked(true);
    FormShowKellner();
    FormShowOptionen();
    btn_transfer->setEnabled(Optionen.cb_artikelverschieben);
    const int tisch = Tischnummer();
    if (tisch <= 0)
        return;
    // every opening ticks all lines for billing again and re-applies the discount the table carries
    UpdateAbrechnungsmenge(tisch);
    const double rabatt = GespeicherterTischRabatt(tisch);
    m_kopf->ed_rabatt->setText(QLocale().toString(rabatt));
    if (rabatt != 0)
        ::ApplyTischRabatt(tisch, rabatt);
    Dm().Oeffnen(tisch, GastroRappenRundung());
    ShowGesamtAufDisplay();
    // the groups and favourites as the layout stands now: a group made since the last opening shows at once
    m_artikel->ErsteSeiten();
}

void Tfrm_barverkauf_g::RefreshSummen() {
    const int tisch = Dm().tbl_barverkauferfassen->Tischnummer();
    TBelegSummen s;
    const TTischSummenArt art = SummenArt();
    if (art.MitMwst && art.Bruttopreise)
        ComputeTischSummeFast(tisch, art.RappenRundung, true, s);
    else
        ComputeTischSummen(tisch, art, s);
    m_kopf->ZeigeSummen(s.Gesamtbetrag, s.MwstA, s.MwstB, s.MwstC, s.MwstD);
}

void Tfrm_barverkauf_g::b_1Click(TGlasKnopf* knopf) {
    const int tisch = Tischnummer();
    if (tisch <= 0 || !knopf || knopf->Leer() || !Dm().tbl_barverkauferfassen->Offen())
        return;
    if (Dm().tbl_barverkauferfassen->rowCount() == 0)
        ResetVerkaufskopf(1);
    TGastroTipp t;
    t.Tischnummer = tisch;
    t.Knopf = knopf->Artikeldaten;
    t.Knopf.Artikel = knopf->Hint;
    t.Angestellter = m_kellner->lbl_angestelltename->text();
    t.Runde = RundenZeitStempel;
    t.TischRabatt = m_kopf->Rabatt();
    t.Preisstufe = m_kopf->P3->isChecked() ? 3 : m_kopf->P2->isChecked() ? 2 : 1;
    t.Taste = m_kopf->MMinus->isChecked() ? TMengenTaste::MMinus
              : m_kopf->M4->isChecked()   ? TMengenTaste::M4
              : m_kopf->M3->isChecked()   ? TMengenTaste::M3
              : m_kopf->M2->isChecked()   ? TMengenTaste::M2
                                          : TMengenTaste::M1;
    if (t.Taste == TMengenTaste::M4)
        t.Anzahl = Mengenwahl();
    m_kopf->M1->setChecked(true);  // a quantity choice holds for one tap
    TGastroTippErgebnis e;
    try {
        e = BucheArtikelTipp(t);
    } catch (const ETestException& x) {
        ShowMessage(QString::fromUtf8(x.what()));
        return;
    }
    Dm().Aktualisieren();
    if (e.Anzahl == 0)
        return;
    if (Optionen.cb_schankverwenden && t.Knopf.PLU > 0) {
        if (Optionen.cb_kreditstueckzahl)
            SendeSchank(t.Knopf.PLU, e.Anzahl * e.Vorzeichen, true);
        else
            for (int i = 0; i < e.Anzahl; ++i)
                SendeSchank(t.Knopf.PLU, e.Vorzeichen, false);
    }
    if (Optionen.sw_display && !e.Zeilen.isEmpty())
        ShowKundendisplay(QStringLiteral("+"), FormatFloat(QStringLiteral(",0.00;-,0.00"), e.Zeilen.last().Preis), QStringLiteral("Gesamt:"),
                          m_kopf->ed_gesamtbetrag->text(), Optionen.cb_glancetronkundendisplayverwenden, Optionen.cb_glancetroncomport);
}

void Tfrm_barverkauf_g::SendeSchank(int plu, int menge, bool mitMenge) {
    // the lines are booked already: a dispenser that refuses costs its message, never the order
    try {
        Schankanlage.SendSchankanlage(QString::number(plu), menge, mitMenge);
    } catch (const ETestException& x) {
        ShowMessage(QString::fromUtf8(x.what()));
    }
}

void Tfrm_barverkauf_g::btn_loeschenClick() {
    const int tisch = Tischnummer();
    const int position = m_positionen->AktuellePosition();
    if (tisch <= 0 || position <= 0)
        return;
    TAngestellteDaten kellner;
    try {
        ReadAngestellteDaten(m_kellner->KellnerNummer(), kellner);
    } catch (const std::exception&) {
        // the delete rule then treats the waiter as without restrictions of the till's employee list
    }
    kellner.Name = m_kellner->lbl_angestelltename->text();
    // the level decides: a till locked after a failed PIN has no employee, and is restricted all the same
    kellner.KassaEingeschraenkt = kellner.KassaEingeschraenkt || Zugang() != TGastroZugang::Voll;
    TGeloeschteZeile g;
    try {
        g = LoescheGastroZeile(tisch, position, kellner, Optionen.cb_nurneueloeschbar);
    } catch (const ETestException& x) {
        ShowMessage(QString::fromUtf8(x.what()));
        return;
    } catch (const std::exception& x) {
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler Gastrokasse löschen: ") + ExceptionMessage(x)));
        return;
    }
    Dm().Aktualisieren();
    ShowGesamtAufDisplay();
    if (g.Geloescht && Optionen.cb_schankverwenden && g.PLU > 0)
        SendeSchank(g.PLU, -1, Optionen.cb_kreditstueckzahl);
}

void Tfrm_barverkauf_g::ed_rabattChange() {
    if (!Darf(TGastroAktion::Rabatt)) {
        m_kopf->ed_rabatt->setText(QLocale().toString(GespeicherterTischRabatt(Tischnummer())));
        return;
    }
    bool ok = false;
    const double r = QLocale().toDouble(m_kopf->ed_rabatt->text().trimmed(), &ok);
    if (!ok)
        return;
    try {
        ApplyTischRabatt(Tischnummer(), r);
    } catch (const std::exception&) {
        // the discount is applied again with the next tap
    }
}

void Tfrm_barverkauf_g::ApplyTischRabatt(int tischnummer, double rabatt) {
    if (!Dm().tbl_barverkauferfassen->Offen() || Dm().tbl_barverkauferfassen->rowCount() == 0)
        return;
    ::ApplyTischRabatt(tischnummer, rabatt);
    Dm().Aktualisieren();
    ShowGesamtAufDisplay();
}

int Tfrm_barverkauf_g::NextPositionsNummer(int tischnummer) { return ::NextPositionsNummer(tischnummer); }

void Tfrm_barverkauf_g::AddTrinkgeldPosition(int tischnummer, double basisbetrag, double prozent) {
    if (!Dm().tbl_barverkauferfassen->Offen())
        return;
    ::AddTrinkgeldPosition(tischnummer, basisbetrag, prozent, RundenZeitStempel);
    Dm().Aktualisieren();
}

void Tfrm_barverkauf_g::ResetVerkaufskopf(int modus) {
    m_kopf->ResetVerkaufskopf(modus);
    if (modus != 2 && Optionen.sw_display)
        ShowKundendisplay(QStringLiteral("neuer Barverkauf"), QString(), QString(), QString(), Optionen.cb_glancetronkundendisplayverwenden,
                          Optionen.cb_glancetroncomport);
}

void Tfrm_barverkauf_g::ShowGesamtAufDisplay() {
    if (!Optionen.sw_display)
        return;
    ShowKundendisplay(QString(), QString(), QStringLiteral("Gesamt:"), m_kopf->ed_gesamtbetrag->text(), Optionen.cb_glancetronkundendisplayverwenden,
                      Optionen.cb_glancetroncomport);
}

bool Tfrm_barverkauf_g::OpenKassenladeDrucker() {
    if (!Drucker.HatDrucker(TDruckerRolle::Rechnung))
        return false;
    m_peripherie.OpenKassenladeEscape(BuildKassenladeSequenz(Optionen.ed_esc), Drucker.GetDruckerRechnung());
    return true;
}

void Tfrm_barverkauf_g::OpenKassenladeSignal() {
    if (Optionen.cb_kassenladeoeffnen)
        m_peripherie.OpenKassenladeSignal(Optionen.ed_signalkassenlade, Optionen.cb_comport);
}

void Tfrm_barverkauf_g::ed_kunde_bvExit() {
    QLineEdit* ed = m_kopf->ed_kunde_bv;
    if (ed->text().trimmed().isEmpty()) {
        ed->setText(QStringLiteral("0"));
        m_kopf->ed_kunde_bv_name->setText(QStringLiteral("Einmalkunde"));
    }
    const QString firma = QString::number(Session().CurrentFirma);
    const QString nummer = SearchMatchcode(mcKunde, ed->text(), firma, QString(), QStringLiteral("%"), false);
    bool ok = false;
    nummer.trimmed().toInt(&ok);
    if (!ok) {
        ShowMessage(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff"));
        ed->setText(QStringLiteral("0"));
        m_kopf->ed_kunde_bv_name->setText(QStringLiteral("Einmalkunde"));
        return;
    }
    ed->setText(nummer.trimmed());
    TKundenDaten k;
    ReadKundenDaten(firma, nummer.trimmed(), k);
    m_kopf->ed_kunde_bv_name->setText(k.Gefunden ? k.Name_KU : QStringLiteral("kein Kunde angeführt"));
}

void Tfrm_barverkauf_g::btn_schliessenClick() { accept(); }
