// What the restaurant till reads of its option pages: the records the rules read (`Optionen`,
// `AbrechnungsOptionen`, `RundenOptionen`, `Drucker`, the print options), filled at each change of a control
// and at each restore, and the effects of all options at once. Besides, the handlers the pages leave to the
// till because they act on the sale (the table's title, the kitchen note, article creation, the save hook),
// the service key combinations and the function barcode. The pages themselves are built in
// frm_barverkauf_g_optionen_aufbau.cpp and own their controls and handlers (einstellungen_g_*.h).

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "masterdata/stammdaten.h"
#include "tills/fiscal/fiskalidentitaet.h"
#include "tills/rules/bonkopf.h"
#include "tills/rules/tischmenue.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/einstellungen_g_display.h"
#include "tills/restaurant/einstellungen_g_drucker.h"
#include "tills/restaurant/einstellungen_g_happyhour.h"
#include "tills/restaurant/einstellungen_g_kassensichv.h"
#include "tills/restaurant/einstellungen_g_rksv.h"
#include "tills/restaurant/einstellungen_g_scanner.h"
#include "tills/restaurant/einstellungen_g_schank.h"
#include "tills/restaurant/einstellungen_g_seite1.h"
#include "tills/restaurant/einstellungen_g_seite2.h"
#include "tills/restaurant/einstellungen_g_seite3.h"
#include "tills/restaurant/einstellungen_g_sonstiges.h"
#include "tills/restaurant/einstellungen_g_zahlungsterminal.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/rules/gastrooptionen.h"
#include "tills/restaurant/panel_g_artikel.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/restaurant/panel_g_zahlung.h"
#include "tills/rules/bonzeilen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <initializer_list>

namespace {

// The service key combinations: Ctrl+Shift with F9 (the hidden fiscal and day-closing settings; its key up
// the hidden sale options), F11 (the restaurant cash book's switch) and F12 (full access or locked).
int Kombination(int key, Qt::KeyboardModifiers m) {
    if ((m & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) != (Qt::ControlModifier | Qt::ShiftModifier))
        return 0;
    switch (key) {
    case Qt::Key_F9: return 1;
    case Qt::Key_F11: return 2;
    case Qt::Key_F12: return 3;
    default: return 0;
    }
}

// Keys of the till's own window (the service keys, the function barcode's next key) and the mouse release
// on the table's title. Keys of other windows are left alone.
class TOptionenFilter : public QObject {
public:
    TOptionenFilter(Tfrm_barverkauf_g* kasse, QLineEdit* barcode) : QObject(kasse), m_kasse(kasse), m_barcode(barcode) {}

protected:
    bool eventFilter(QObject* ziel, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::WindowBlocked && ziel == m_kasse) {
            m_kasse->FreigabefensterGeoeffnet();
            return false;
        }
        if (t == QEvent::MouseButtonRelease && (ziel == m_kasse->lbl_tischbez || ziel == m_kasse->lbl_tischbez2)) {
            m_kasse->lbl_tischbezClick();
            return false;
        }
        if ((t != QEvent::KeyPress && t != QEvent::KeyRelease) || !ziel->isWidgetType())
            return false;
        if (t == QEvent::KeyRelease && !static_cast<QKeyEvent*>(e)->isAutoRepeat())
            m_kasse->ServicetasteLosgelassen(static_cast<QKeyEvent*>(e)->key());
        auto* w = static_cast<QWidget*>(ziel);
        if (w->window() != m_kasse || w != QApplication::focusWidget() || !m_kasse->isActiveWindow())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->isAutoRepeat())
            return Kombination(k->key(), k->modifiers()) != 0;
        if (m_kasse->Servicetaste(k->key(), k->modifiers(), t == QEvent::KeyPress))
            return true;
        // a complete function barcode: the next key in the field settles, whichever key it is (a modifier alone
        // is no key of its own)
        const bool modifikator = k->key() == Qt::Key_Shift || k->key() == Qt::Key_Control || k->key() == Qt::Key_Alt ||
                                 k->key() == Qt::Key_Meta || k->key() == Qt::Key_AltGr;
        if (t == QEvent::KeyPress && w == m_barcode && !modifikator && m_kasse->IstFunktionsbarcode()) {
            m_kasse->ed_barcodeKeyDown(k->key());
            return true;
        }
        return false;
    }

private:
    Tfrm_barverkauf_g* m_kasse;
    QLineEdit* m_barcode;
};

}  // namespace

void Tfrm_barverkauf_g::TastenfilterAufbauen() { qApp->installEventFilter(new TOptionenFilter(this, m_eingabe->ed_barcode)); }

QWidget* Tfrm_barverkauf_g::Kontrolle(const char* name) const { return findChild<QWidget*>(QLatin1String(name)); }

void Tfrm_barverkauf_g::BonKopfAusFirmendaten() {
    const TGastroSeiteBonDrucker& bd = *m_bondrucker;
    QLineEdit* const felder[] = {bd.ed_firma, bd.ed_strasse, bd.ed_ort, bd.ed_telefon, bd.ed_firmennummer};
    if (!MainDb().isOpen())
        return;
    TBonKopf kopf{felder[0]->text(), felder[1]->text(), felder[2]->text(), felder[3]->text(), felder[4]->text()};
    try {
        if (!UebernimmFirmaInBonKopf(kopf, BonKopfDerFirma()))
            return;
    } catch (const std::exception& e) {
        // the header keeps what it holds; the next opening tries again
        WriteProtokoll(ProtokollText(QStringLiteral("Bonkopf nicht aus den Firmendaten übernommen: ") + ExceptionMessage(e)));
        return;
    }
    const QString werte[] = {kopf.Firma, kopf.Strasse, kopf.Ort, kopf.Telefon, kopf.Firmennummer};
    // only these fields change: the other option records stay as they are
    for (int i = 0; i < 5; ++i) {
        const QSignalBlocker still(felder[i]);
        felder[i]->setText(werte[i]);
    }
    // what the receipt, the closings and the journals read of the header
    TGastroBonOptionen& b = GastroDruckOptionen;
    b.ed_firma = kopf.Firma;
    b.ed_strasse = kopf.Strasse;
    b.ed_ort = kopf.Ort;
    b.ed_telefon = kopf.Telefon;
    b.ed_firmennummer = kopf.Firmennummer;
    BerichtsOptionen.ed_firma = kopf.Firma;
}

void Tfrm_barverkauf_g::UebernimmOptionen() {
    if (!pc_einstellungen)
        return;
    const TGastroSeiteEinstellungen1& e1 = *m_einstellungen1;
    const TGastroSeiteEinstellungen2& e2 = *m_einstellungen2;
    const TGastroSeiteEinstellungen3& e3 = *m_einstellungen3;
    const TGastroSeiteBonDrucker& bd = *m_bondrucker;
    const TGastroSeiteKassenSichV& tse = *m_kassensichv;
    const TGastroSeiteRksv& rk = *m_rksv;
    const TGastroSeiteZahlungsterminal& zt = *m_zahlungsterminal;
    const TGastroSeiteKundendisplay& kd = *m_kundendisplay;
    const TGastroSeiteHappyhour& hh = *m_happyhour;
    const TGastroSeiteSchankanlage& sa = *m_schankanlage;
    const TGastroSeiteScanner& sc = *m_scanner;

    TGastroOptionen& o = Optionen;
    o.cb_nurneueloeschbar = e3.cb_nurneueloeschbar->isChecked();
    o.cb_schankverwenden = sa.cb_schankverwenden->isChecked();
    o.cb_kreditstueckzahl = sa.cb_kreditstueckzahl->isChecked();
    o.cb_ausserhausverkauf = e3.cb_ausserhausverkauf->isChecked();
    o.cb_mwstausserhaus = e3.cb_mwstausserhaus->currentIndex();
    o.sw_display = kd.sw_display->isChecked();
    o.cb_glancetronkundendisplayverwenden = kd.cb_glancetronkundendisplayverwenden->isChecked();
    o.cb_glancetroncomport = kd.cb_glancetroncomport->currentIndex();
    o.cb_kassenladeoeffnen = e2.cb_kassenladeoeffnen->isChecked();
    o.ed_signalkassenlade = e2.ed_signalkassenlade->text();
    o.cb_comport = e2.cb_comport->currentIndex();
    for (int n = 1; n <= 20; ++n)
        o.ed_nra[n - 1] = e1.ed_nra.at(n - 1)->text();
    o.cb_pinfordern = e2.cb_pinfordern->isChecked();
    o.cb_man_angestellten_wechsel_sperren = e1.cb_man_angestellten_wechsel_sperren->isChecked();
    o.cb_angestellteerzwingen = e1.cb_angestellteerzwingen->isChecked();
    o.rg_angestelltenmerken = e1.rg_angestelltenmerken->ItemIndex();
    o.sw_happyhour = hh.sw_happyhour->isChecked();
    o.happyhour = hh.Angehakt();
    o.ed_schriftgroesse = e3.ed_schriftgroesse->value();
    o.cb_drucker_kd = kd.cb_drucker_kd->currentText();
    o.cb_papier_kd = kd.cb_papier_kd->currentText();
    o.cb_zufuhr_kd = kd.cb_zufuhr_kd->currentText();
    o.cb_artikelverschieben = e3.cb_artikelverschieben->isChecked();
    o.sw_scanner = sc.sw_scanner->isChecked();
    o.cb_tischbezlang = e3.cb_tischbezlang->isChecked();
    o.cb_kellnereinkommen = e3.cb_kellnereinkommen->isChecked();
    o.cb_kundeneingabe = e3.cb_kundeneingabe->isChecked();
    o.cb_datennichtangridbinden = e3.cb_datennichtangridbinden->isChecked();
    o.Schank.Port = sa.ed_com->currentIndex();
    o.Schank.Baud = sa.ed_baude->currentIndex();
    o.Schank.Stopbits = sa.ed_stopbits->currentIndex();
    o.Schank.Datenbits = sa.ed_databits->currentIndex();  // the items are the numbers 0 .. 12
    o.Schank.Paritaet = sa.ed_parity->currentIndex();
    o.Schank.Fluss = sa.ed_flowcontrol->currentIndex();

    TGastroAbrechnungsOptionen& a = AbrechnungsOptionen;
    a.Kassennummer = e1.ed_kassanummer->text();
    a.ed_lagerort = e1.ed_lagerort->text();
    a.A4Abfragen = bd.cb_abfragen->isChecked();
    a.cb_angestellteerzwingen = o.cb_angestellteerzwingen;
    a.KassenladeOhneDruck = e2.cb_leerdruck->isChecked();
    a.cb_statistik = e1.cb_statistik->isChecked();
    a.GuthabenAbbuchen = e3.cb_guthaben->isChecked();
    a.sw_kassenbuchg = e2.sw_kassenbuchg->isChecked();
    a.cb_kassenladeoeffnen = o.cb_kassenladeoeffnen;
    a.KellnerzettelNichtZulassen = e3.cb_kellnerzettelnichtzulassen->isChecked();
    a.Trinkgeld = e3.cb_trinkgeld->isChecked();
    a.cb_ausserhausverkauf = o.cb_ausserhausverkauf;
    a.cb_mwstausserhaus = o.cb_mwstausserhaus;
    a.rg_positionssortierung = e3.rg_positionssortierung->ItemIndex();
    a.AufschlagBankomatkarte = e3.ed_AufschlagBankomatkarte->value();
    a.AufschlagKreditkarte = e3.ed_AufschlagKreditkarte->value();
    a.TerminalZvt = zt.sw_terminal_zvt->isChecked();
    a.TerminalAnschluss = zt.rg_zahlterminalsetting->ItemIndex();
    a.TerminalIP = zt.ed_IPTerminal->text();
    a.TerminalPort = zt.ed_PortTerminal->text();
    a.TerminalComport = zt.cb_zahlterminalcom->currentIndex();
    a.TerminalOhneRechnung = zt.cb_zusaetzlicherTerminaldruck->isChecked();
    a.sw_rksv2017 = rk.sw_rksv2017->isChecked();
    a.ed_kassenID = rk.ed_kassenID->text();
    a.ZdaID = rk.ed_zda->text();
    a.ed_benutzerschluessel = rk.ed_benutzerschluessel->text();
    a.ZertifikatSeriennummerHex = rk.ed_zertifikatseriennummerhex->text();
    a.sw_kassensichv = tse.sw_kassensichv->isChecked();
    a.ed_kassenID2 = tse.ed_kassenID2->text();
    a.SchankKuechenGebaeckBeiAbrechnung = e3.cb_schankkuechengebaeckbeiabrechnung->isChecked();
    a.EinzelKuechenbon = e1.cb_einzelkuechenbon->isChecked();
    a.EinzelSchankbon = e1.cb_einzelschankbon->isChecked();
    a.EinzelGebaeckbon = e1.cb_einzelgebaeckbon->isChecked();

    TRundenEinstellungen& r = RundenOptionen;
    r.sw_kassensichv = a.sw_kassensichv;
    r.ed_kassenID2 = a.ed_kassenID2;
    r.Kuechenbon = e1.cb_kuechenbon->isChecked();
    r.Schankbon = e1.cb_schankbon->isChecked();
    r.Gebaeckbon = e1.cb_gebaeckbon->isChecked();
    r.EinzelKuechenbon = a.EinzelKuechenbon;
    r.EinzelSchankbon = a.EinzelSchankbon;
    r.EinzelGebaeckbon = a.EinzelGebaeckbon;
    r.KuechenbonJeGruppe = e1.cb_fuerjedegruppeeineneigenenkuechenbon->isChecked();
    r.BonSortierung = e3.rg_sortkuechenschankbon->ItemIndex();

    for (int slot = 1; slot <= 5; ++slot) {
        TDruckerSlot& d = Drucker.Slots[slot - 1];
        d.Drucker = bd.Drucker(slot)->currentText();
        d.Papier = bd.Papier(slot)->currentText();
        d.Zufuhr = bd.Zufuhr(slot)->currentText();
        d.Anzahl = bd.Anzahl(slot)->value();
    }
    const QComboBox* const rollen[] = {bd.cb_ansteuerungR, bd.cb_ansteuerungK, bd.cb_ansteuerungS, bd.cb_ansteuerungGK, bd.cb_ansteuerungJ};
    for (int i = 0; i < 5; ++i)
        Drucker.Rollen[i] = rollen[i]->currentIndex();
    m_artikel->cb_artikelbilder = e3.cb_artikelbilder->isChecked();

    // What the receipt, the tickets and the closing prints read of these pages. The card's state, the TSE's
    // serial number, the phones' switch and the festival counter mode come from the floor plan and the
    // fiscal start, not from here, and stay as they are.
    TGastroBonOptionen& b = GastroDruckOptionen;
    b.cb_firma = bd.cb_firma->isChecked();
    b.cb_strasse = bd.cb_strasse->isChecked();
    b.cb_ort = bd.cb_ort->isChecked();
    b.cb_telefon = bd.cb_telefon->isChecked();
    b.cb_firmennummer = bd.cb_firmennummer->isChecked();
    b.ed_firma = bd.ed_firma->text();
    b.ed_strasse = bd.ed_strasse->text();
    b.ed_ort = bd.ed_ort->text();
    b.ed_telefon = bd.ed_telefon->text();
    b.ed_firmennummer = bd.ed_firmennummer->text();
    b.cb_floskel = bd.cb_floskel->isChecked();
    b.ed_floskel1 = bd.ed_floskel1->text();
    b.ed_floskel2 = bd.ed_floskel2->text();
    b.cb_abschneiden = bd.cb_abschneiden->isChecked();
    b.cb_registrierkassa = bd.cb_registrierkassa->isChecked();
    b.cb_zweitwaehrung = bd.cb_zweitwaehrung->isChecked();
    b.ed_umrechnungzw = bd.ed_umrechnungzw->value();
    b.ed_kuerzelzw = bd.ed_kuerzelzw->text();
    b.cb_kundeunterschrift = e3.cb_kundeunterschrift->isChecked();
    b.cb_belegkeinefirmendaten = bd.cb_belegkeinefirmendaten->isChecked();
    b.cb_kuecheninfo = e2.cb_kuecheninfo->isChecked();
    b.cb_druckera4 = bd.Drucker(0)->currentText();
    b.cb_papiera4 = bd.Papier(0)->currentText();
    b.cb_zufuhra4 = bd.Zufuhr(0)->currentText();
    b.sw_rksv2017 = a.sw_rksv2017;
    b.rg_qrcodetext = rk.rg_qrcodetext->ItemIndex();
    b.tb_qrcode = rk.tb_qrcode->value();
    b.ed_kassenID = a.ed_kassenID;
    b.ed_zertifikatseriennummer = rk.ed_zertifikatseriennummer->text();
    b.ed_benutzerschluessel = a.ed_benutzerschluessel;
    b.sw_kassensichv = a.sw_kassensichv;
    b.cb_fehlfunktionaufrechnung = tse.cb_fehlfunktionaufrechnung->isChecked();
    b.cb_errorlevel = tse.cb_errorlevel->currentIndex();
    b.lbl_tickettextmerken = bd.lbl_tickettextmerken->text();

    TGastroBerichtsOptionen& bo = BerichtsOptionen;
    bo.ed_firma = b.ed_firma;
    bo.sw_kassenbuchg = a.sw_kassenbuchg;
    bo.cb_bondrucktagesabrechnungen = e2.cb_bondrucktagesabrechnungen->isChecked();
    bo.cb_artikeljournalnurgruppensumme = e2.cb_artikeljournalnurgruppensumme->isChecked();
    bo.ed_tagesabrechnungen_pdf = e2.ed_tagesabrechnungen_pdf->text();
}

void Tfrm_barverkauf_g::ApplyOptionen() {
    UebernimmOptionen();
    m_einstellungen3->cb_pluClick();
    m_einstellungen3->cb_menge_waehlbarClick();
    m_einstellungen3->cb_keinkellnerzettelClick();
    m_einstellungen3->cb_ausserhausverkaufClick();
    cb_trinkgeldClick();
    m_zahlung->rg_schaltknopfwahlClick(m_einstellungen3->rg_schaltknopfwahl->ItemIndex());
    m_einstellungen1->KopiereButtonTexte();
    btn_transfer->setEnabled(Optionen.cb_artikelverschieben);
    ApplyVerkaufsOptionen();
    RksvKnoepfe();
    m_kassensichv->SchalterTextZeigen();
}

void Tfrm_barverkauf_g::FormShowOptionen() {
    if (m_sonstiges->cb_fenster->isChecked())
        setWindowState(windowState() | Qt::WindowMaximized);
    m_einstellungen3->cb_menge_waehlbarClick();
    m_zahlung->btn_kellnerzettel->setVisible(!m_einstellungen3->cb_keinkellnerzettel->isChecked());
    m_einstellungen1->ZeigeLagerort(Session().LagerorteAktiv);
    FormShowVerkaufsOptionen();
    RksvKnoepfe();
    // the closing's PDF files go to the program's own folder until another is chosen (made when first used)
    if (QLineEdit* pdf = m_einstellungen2->ed_tagesabrechnungen_pdf; pdf->text().trimmed().isEmpty()) {
        const QSignalBlocker still(pdf);
        pdf->setText(ProgramFolder() + QStringLiteral("Tagesabrechnungen"));
        BerichtsOptionen.ed_tagesabrechnungen_pdf = pdf->text();
    }
}

// ---- What "Einstellungen 3" shows or hides on the sale page

void Tfrm_barverkauf_g::ZeigeAusserhaus(bool sichtbar) {
    m_kopf->sw_ausserhaus->setVisible(sichtbar);
    if (QWidget* l2 = Kontrolle("l2"))
        l2->setVisible(sichtbar);
}

void Tfrm_barverkauf_g::ZeigeMengenschalter(bool sichtbar) {
    for (QWidget* w : {static_cast<QWidget*>(m_kopf->M1), static_cast<QWidget*>(m_kopf->M2), static_cast<QWidget*>(m_kopf->M3),
                       static_cast<QWidget*>(m_kopf->M4), static_cast<QWidget*>(m_kopf->MMinus)})
        w->setVisible(sichtbar);
    for (const char* name : {"lbl_menge", "pnl_menge"})
        if (QWidget* w = Kontrolle(name))
            w->setVisible(sichtbar);
}

void Tfrm_barverkauf_g::ZeigeKellnerzettel(bool sichtbar) {
    m_zahlung->btn_kellnerzettel->setVisible(sichtbar);
    if (QWidget* p = Kontrolle("pnl_kellnerzettel"))
        p->setVisible(sichtbar);
}

// ---- Out-of-house sale

void Tfrm_barverkauf_g::sw_ausserhausOn() {
    // the totals follow the switch already (RefreshSummen); the display shows them only for a table with lines
    if (!dm_barverkaeufe_g || !dm_barverkaeufe_g->tbl_barverkauferfassen->Offen() || dm_barverkaeufe_g->tbl_barverkauferfassen->rowCount() == 0)
        return;
    ShowGesamtAufDisplay();
}

// ---- Table title

void Tfrm_barverkauf_g::lbl_tischbezClick() {
    const QString fehler = TischnummerFehler(ed_tischnummer->text());
    if (!fehler.isEmpty()) {
        ShowMessage(fehler);
        return;
    }
    const int tisch = ed_tischnummer->text().trimmed().toInt();
    std::optional<QString> alt;
    try {
        alt = LeseTischTitel(tisch);
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
        return;
    }
    if (!alt) {
        ShowMessage(TischmenueMeldung(TTischmenueErgebnis::NichtGefunden));
        return;
    }
    const QString neu = Titeleingabe ? Titeleingabe() : QStringLiteral("-1");
    if (neu == QLatin1String("-1"))
        return;
    TTischmenueErgebnis e = TTischmenueErgebnis::Unveraendert;
    try {
        e = AendereTischTitel(tisch, *alt, neu);
    } catch (const std::exception& x) {
        ShowMessage(ExceptionMessage(x));
        return;
    }
    if (e == TTischmenueErgebnis::Unveraendert)
        return;
    if (e != TTischmenueErgebnis::Erledigt) {
        ShowMessage(TischmenueMeldung(e));
        return;
    }
    lbl_tischbez->setText(neu);
    if (lbl_tischbez2)
        lbl_tischbez2->setText(neu);
    if (TischTitelGeaendert)
        TischTitelGeaendert(tisch, neu);
}

// ---- Article creation

void Tfrm_barverkauf_g::btn_artikelClick() {
    if (!OpenRegisteredForm(QStringLiteral("Tfrm_kassaartikel"), QStringLiteral("modal"))) {
        ShowMessage(kNichtVerfuegbar);
        return;
    }
    // new or moved articles show at once
    m_artikel->LoadGruppenButtons(1);
    m_artikel->bg_alleClick();
}

QVariantMap Tfrm_barverkauf_g::tbl_artikelnNewRecord() const {
    return KassenArtikelNeuWerte(ErsteArtikelgruppe(), Session().KleinunternehmerMode, Now());
}

// ---- Save hook: the till's fiscal identity, its copy in the database

void Tfrm_barverkauf_g::FormStorage1SavePlacement() {
    KassennummerUebernehmen();
    const int kassa = m_rksvKassa > 0 ? m_rksvKassa : RksvEingestellteKassa();
    if (kassa < 1) {
        // no till number, no copy of its own: logged as a failed save, never written as another till's
        WriteProtokoll(ProtokollText(kRksvSetzenFehler));
        return;
    }
    try {
        // a number another workstation runs keeps that workstation's copy
        if (!BelegeKassenplatz(TKassenart::Gastro, kassa).Eigener)
            return;
        WriteFiskalIdentitaet(TKassenart::Gastro, kassa, FiskalIdentitaetDerFelder());
    } catch (const std::exception&) {
        WriteProtokoll(ProtokollText(kRksvSetzenFehler));
    }
}

// ---- Kitchen note of the selected line

void Tfrm_barverkauf_g::btn_kuecheninfoClick() {
    const int tisch = Tischnummer();
    const int position = m_positionen->AktuellePosition();
    if (tisch <= 0 || position <= 0)
        return;
    QStringList texte;
    for (QLineEdit* e : m_einstellungen1->ed_btext)
        texte << e->text();
    Session().SelectedCode.clear();
    if (Kuecheninfo)
        Kuecheninfo(tisch, position, texte);
    const QString code = Session().SelectedCode;
    if (!code.isEmpty()) {
        m_sonstiges->cb_mit->setChecked(code.at(0) == QLatin1Char('1'));
        m_sonstiges->cb_ohne->setChecked(code.size() > 1 && code.at(1) == QLatin1Char('1'));
    }
    if (dm_barverkaeufe_g)
        dm_barverkaeufe_g->Aktualisieren();
}

// ---- Service key combinations, each approved by the PIN of a full-access employee

void Tfrm_barverkauf_g::ServicetasteLosgelassen(int key) {
    if (m_freigabeTaste != 0 && key == m_freigabeTaste)
        m_freigabeLosgelassen = true;
}

void Tfrm_barverkauf_g::FreigabefensterGeoeffnet() {
    if (m_freigabeTaste != 0)
        m_freigabeFenster = true;
}

bool Tfrm_barverkauf_g::Servicetaste(int key, Qt::KeyboardModifiers modifiers, bool gedrueckt) {
    const int k = Kombination(key, modifiers);
    if (k == 0)
        return false;
    // the first combination acts on key down and on key up: one approval for both
    if (gedrueckt) {
        m_servicetaste = 0;
        m_freigabeTaste = key;
        m_freigabeLosgelassen = false;
        m_freigabeFenster = false;
        const bool darf = Darf(TGastroAktion::Servicefunktionen);
        m_freigabeTaste = 0;
        if (!darf)
            return true;
        m_servicetaste = k;
        if (k == 1) {
            if (QWidget* f = Kontrolle("pnl_filter"))
                f->setEnabled(!f->isEnabled());
            for (QWidget* w : std::initializer_list<QWidget*>{m_kassensichv->sw_kassensichv, m_kassensichv->pnl_tseeinstellungen,
                                                             m_rksv->sw_rksv2017, m_zahlungsterminal->sw_terminal_zvt})
                w->setEnabled(true);
            m_kassensichv->DienstzeilenZeigen();
        }
        // The key's release went to the PIN's window, or to the till while that window blocked it (where it is
        // dropped unseen, as it is when the key is tapped faster than the window takes the keyboard): either
        // way it never comes to the till, so the key-up part follows at once. A release that still comes
        // later finds no combination waiting and does nothing.
        if (m_freigabeLosgelassen || m_freigabeFenster)
            return Servicetaste(key, modifiers, false);
        return true;
    }
    if (m_servicetaste != k)
        return true;
    m_servicetaste = 0;
    auto sichtbarUmschalten = [](QWidget* w) {
        if (w)
            w->setVisible(w->isHidden());
    };
    auto aktivUmschalten = [](QWidget* w) {
        if (w)
            w->setEnabled(!w->isEnabled());
    };
    switch (k) {
    case 1: {
        aktivUmschalten(Kontrolle("rg_bruttonetto"));
        sichtbarUmschalten(m_einstellungen3->cb_proformarechnung);
        QCheckBox* erzwingen = m_einstellungen1->cb_angestellteerzwingen;
        erzwingen->setChecked(!erzwingen->isChecked());
        sichtbarUmschalten(Kontrolle("btn_TagesabrechnungenNummernVergabe"));
        sichtbarUmschalten(m_rksv->btn_rksvfuellen);
        if (QWidget* w = Kontrolle("gb_epson"))
            w->show();
        // the key also switched the waiter choice: the owner reads what that means and how to go on
        ShowMessage(AngestelltenwahlHinweis());
        break;
    }
    case 2: aktivUmschalten(m_einstellungen2->sw_kassenbuchg); break;
    case 3: {
        // the visible day-closing panel is the sign of full access
        QWidget* p = Kontrolle("pnl_rechtsaussen");
        const bool voll = p ? p->isHidden() : Zugang() != TGastroZugang::Voll;
        if (voll)
            ApplyKassaVoll();
        else
            ApplyKassaGesperrt();
        break;
    }
    default: break;
    }
    return true;
}

// ---- Function barcode

bool Tfrm_barverkauf_g::IstFunktionsbarcode() const {
    return m_eingabe->ed_barcode->text().trimmed() == kFunktionsbarcodeBar;
}

void Tfrm_barverkauf_g::FunktionsbarcodeAbrechnen() {
    // emptied first: whatever the settlement does, a second key finds nothing to settle
    m_eingabe->ed_barcode->clear();
    QPushButton* bar = m_zahlung->btn_speichern_bon;
    // as the cash button does, and only where that button could be pressed
    if (!bar->isEnabled())
        return;
    btn_speichernClick(bar);
}
