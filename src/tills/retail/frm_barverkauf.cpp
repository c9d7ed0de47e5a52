/*
 * Runs the main window of the retail till: start, settings, receipt totals and closing. The first
 * show loads the stored settings into the controls and then runs the start sequence; closing saves
 * them and shuts the devices down. The controls hold the live settings, and Einstellungen() reads
 * them afresh for each use. Totals are computed, written into the payment panel and read back from
 * there for the change, the customer display and the monitor, so the total must be set first.
 * m_laden, m_gezeigt and m_geschlossen keep changes from being saved outside normal operation.
 */
#include "tills/retail/frm_barverkauf.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/report_format.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formresizer.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "tills/rules/bonsummen.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_drucker.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/einstellungen_geraete.h"
#include "tills/retail/frm_groessenwahl.h"
#include "tills/retail/frm_seriennummerwahl.h"
#include "tills/retail/kasseneinstellungenbindung.h"
#include "tills/retail/kassenfelder.h"
#include "tills/rules/kassengeraete.h"
#include "tills/retail/kassenspeicher.h"
#include "tills/retail/kassenstartablauf.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_knoepfe.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/rules/parken.h"
#include "tills/retail/seite_artikeljournal.h"
#include "tills/retail/seite_topseller.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_einstellungen.h"
#include "tills/retail/seite_lagerzugang.h"
#include "tills/retail/seite_tagesabrechnung.h"
#include "tills/rules/waagedatei.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

RV_INSTANZ(Tfrm_barverkauf, frm_barverkauf);

namespace {
// The part before the semicolon is for positive amounts, the part after it for negative ones.
const QString kBetragsformat = QStringLiteral(",0.00;-,0.00");

// Help topics of the pages; the other pages have none.
int Hilfethema(const QWidget* seite, const Tfrm_barverkauf& k) {
    if (seite == k.ts_barverkauf)
        return 360;
    if (seite == k.ts_tagesabrechnung)
        return 370;
    if (seite == k.ts_einstellungen)
        return 380;
    // 0 means no topic; btn_hilfeClick relies on it.
    return 0;
}
} // namespace

Tfrm_barverkauf::Tfrm_barverkauf(QWidget* parent) : QDialog(parent) {
    // The order matters: FormCreate already uses fs_comport, so the controls and helpers have to
    // exist before it runs.
    Aufbau();
    Verbinden();
    FormCreate();
    frm_barverkauf = this;
    Groessenwahl = [this](const QString& artikel) {
        // The preset is what the caller gets when the dialog closes without setting a choice;
        // otherwise the choice of an earlier dialog would be returned.
        Session().DialogChoice = -17;
        Tfrm_groessenwahl dialog(this);
        dialog.ed_artikel->setText(artikel);
        dialog.exec();
        return Session().DialogChoice;
    };
    Seriennummernwahl = [this](const QString& artikel, const QString& name) {
        // Cleared first, so a cancelled dialog does not return the serial number picked for an
        // earlier article.
        Session().SelectedCode.clear();
        std::unique_ptr<Tfrm_seriennummerwahl> eigener;
        // A selection window that already exists is reused and stays with its owner. Only when
        // there is none does the call make its own, which is destroyed on return.
        Tfrm_seriennummerwahl* dialog = frm_seriennummerwahl;
        if (!dialog) {
            eigener = std::make_unique<Tfrm_seriennummerwahl>(this);
            dialog = eigener.get();
        }
        dialog->ed_artikel->setText(artikel);
        dialog->lbl_artikel->setText(QStringLiteral("Seriennummern zu Artikel ") + name);
        dialog->exec();
        return Session().SelectedCode;
    };
}

Tfrm_barverkauf::~Tfrm_barverkauf() = default;

void Tfrm_barverkauf::FormCreate() {
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    // The design layout is taken when the till first shows, with every control and stored font in place.
    fr_kasse = new TFormResizer(this, QSize(1002, 729));
    // The scale's exchange file lies in the program folder in every mode.
    fs_comport->Dateiname = ProgramPath(QStringLiteral("Waage.txt"));
}

// ---- Showing and closing ----------------------------------------------------------------------------------

void Tfrm_barverkauf::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event each time the window appears again. Only the first one may load and
    // start, or stored values would overwrite what the user has changed since.
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    EinstellungenLaden();
    FormShow();
}

void Tfrm_barverkauf::EinstellungenLaden() {
    // While the fields are being filled, EinstellungGeaendert must not save, because a half-loaded
    // form would overwrite the stored settings.
    m_laden = true;
    QStringList beschaedigt;
    const TKassenEinstellungen e = FormStorage1->Lesen(&beschaedigt);
    ZeigeKassenEinstellungen(this, e);
    // This copy is the state SpeichereKassenGeheimnisse is given next to the new one at the
    // following save.
    m_gespeichert = e;
    FormStorage1->RestorePlacement();
    WaageLaden();
    try {
        const auto store = FormStorage1->Speicher();
        const TParkKunde k = GemerkterParkKunde(*store, ParkKennung());
        Bon().ed_kunde_bv_p->setText(k.Kunde);
        Bon().ed_kunde_bv_name_p->setText(k.Name);
    } catch (const std::exception&) {
        // Without the local database nothing is parked; the sale page says why when the till starts.
    }
    // This comes after all values are in the controls, since it fills only those still empty and
    // applies the restored lock.
    FormStorage1RestorePlacement();
    m_laden = false;
}

void Tfrm_barverkauf::FormShow() {
    m_laden = true;
    try {
        if (dm_barverkaeufe)
            dm_barverkaeufe->BonOeffnen();
    } catch (const std::exception& e) {
        // Without its scratch database the till has no sale page; its other pages stay usable.
        m_laden = false;
        ts_barverkauf->setEnabled(false);
        pc_main->setTabEnabled(pc_main->indexOf(ts_barverkauf), false);
        KassenStopp(QStringLiteral("Die lokale Datenbank der Kasse kann nicht gelesen werden. Es kann nicht verkauft werden.\r\r") +
                    ExceptionMessage(e));
        pc_main->setCurrentWidget(ts_einstellungen);
        return;
    }
    TKassenStartAblauf ablauf(*this);
    // An empty result means the start ran through; a text is the reason the till cannot sell.
    const std::optional<QString> stopp = ablauf.Ausfuehren();
    m_laden = false;
    // A start that stopped before the new sale leaves the lines of the receipt left open when the till was
    // closed: they show with their own total, never beside a total of 0.
    BonAktualisieren();
    if (stopp)
        KassenStopp(*stopp);
    // What the start-up brought back or filled in (switches, till ids, folders) is kept at once.
    EinstellungenSpeichern();
    AutomatisationsberichtZeigen();
}

// Puts the till out of service for selling: the reason is stored, the payment buttons are disabled
// and the reason goes to the sale page, the log and the user. A stored reason also keeps a later
// change of the till number from stopping the till a second time.
void Tfrm_barverkauf::KassenStopp(const QString& grund) {
    m_stoppgrund = grund;
    for (QWidget* knopf : Zahlknoepfe())
        knopf->setEnabled(false);
    QLabel* status = ts_barverkauf->lbl_kassenstatus;
    status->setText(DisplayText(grund));
    status->show();
    WriteProtokoll(ProtokollText(grund));
    // The message comes last, so the buttons are already disabled while it waits for the user.
    ShowMessage(grund);
}

// Escape ends in reject(), which by default would only hide the dialog; going through close()
// makes sure the settings are saved and the devices released.
void Tfrm_barverkauf::reject() { close(); }

void Tfrm_barverkauf::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_geschlossen)
        return;
    // Set before anything else, so a further close event does not repeat the steps, and control
    // changes during closing no longer trigger a save.
    m_geschlossen = true;
    FormCloseQuery();
    // Saving sits between the two other steps: FormCloseQuery has just put the window state into a
    // stored check box, and FormClose then takes down the datasets and devices.
    EinstellungenSpeichern();
    FormClose();
    // The base class's closeEvent is not called, so the dialog's result is set here and a running
    // exec() returns.
    QDialog::done(QDialog::Rejected);
}

void Tfrm_barverkauf::FormCloseQuery() { cb_fenster->setChecked(isMaximized()); }

void Tfrm_barverkauf::FormClose() {
    if (dm_barverkaeufe)
        dm_barverkaeufe->AllesSchliessen();
    Einstellungen1().qry_lagerorte->Close();
    // Stock intake: its histories close with the till.
    ts_lagerzugang->Schliessen();
    const TKassenEinstellungen e = Einstellungen();
    // Each device has its own try block, so one that fails does not keep the others or the TSE
    // from being closed.
    try {
        if (e.BarcodeScanner.sw_scanner && KassenGeraete().Scanner)
            KassenGeraete().Scanner(false);
    } catch (const std::exception&) {
    }
    try {
        if (e.Kundendisplay.sw_display)
            ShowKundendisplay(QStringLiteral("Kasse geschlossen"), QString());
    } catch (const std::exception&) {
    }
    try {
        if (e.Kundenmonitor.sw_kundenmonitor && KassenGeraete().KundenmonitorSchliessen)
            KassenGeraete().KundenmonitorSchliessen();
    } catch (const std::exception&) {
    }
    try {
        // Destroys the TSE object; pointers handed out earlier by ShopTSE.get() are invalid from
        // here on.
        ShopTSE.reset();
    } catch (const std::exception&) {
    }
    ti_zeitaktualisieren->stop();
    ti_SelfTest->stop();
    cl_automatisation->Scharf(false);
    WriteProtokoll(QStringLiteral("KASSENENDE"));
}

void Tfrm_barverkauf::btn_schliessenClick() { close(); }

void Tfrm_barverkauf::btn_shutdownClick() {
    Session().ShutdownRequested = true;
    close();
}

void Tfrm_barverkauf::btn_hilfeClick() {
    const int thema = Hilfethema(pc_main->currentWidget(), *this);
    // Help in the browser is opened for pages without a topic too, with 0; the other kind opens
    // only for a real topic.
    if (Session().HelpInBrowser)
        OpenHelpContext(thema);
    else if (thema != 0)
        OpenHelpContext(thema);
}

void Tfrm_barverkauf::NichtVerfuegbar() { ShowMessage(QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar.")); }

void Tfrm_barverkauf::btn_artikelClick() {
    if (!OpenRegisteredForm(QStringLiteral("Tfrm_kassaartikel"), QStringLiteral("modal")))
        return NichtVerfuegbar();
    Knoepfe().ErsteSeiten();
}

void Tfrm_barverkauf::pc_mainChange(int index) {
    // The signal names only the new page, so the page being left is remembered from the previous
    // change.
    const int vorher = m_letzteSeite;
    // A locked till keeps its page.
    if (ts_barverkauf->cb_gesperrt->isChecked() && index != vorher) {
        // Without the blocker, going back would emit the change signal again.
        const QSignalBlocker still(pc_main);
        pc_main->setCurrentIndex(vorher);
        return;
    }
    m_letzteSeite = index;
    AngestelltenlisteZeigen(pc_main->widget(index) == ts_einstellungen);
    // Leaving the settings confirms them.
    if (pc_main->widget(vorher) == ts_einstellungen && index != vorher)
        EinstellungenSpeichern();
    // The title is set after the save, because saving can put a refused till number back into the
    // field.
    setWindowTitle(QStringLiteral("KASSE NR.: ") + Einstellungen1().ed_kassanummer->text());
    if (pc_main->widget(index) == ts_tagesabrechnung) {
        try {
            ts_tagesabrechnung->Aktivieren();
        } catch (const std::exception& e) {
            ShowMessage(ExceptionMessage(e));
        }
    } else {
        ts_tagesabrechnung->Schliessen();
    }
    // Article journal and top sellers: open only while their page is.
    ts_journal->Schliessen();
    ts_topseller->Schliessen();
    try {
        if (pc_main->widget(index) == ts_journal)
            ts_journal->Aktivieren(!ts_tagesabrechnung->pnl_rechtsaussen->isHidden());
        else if (pc_main->widget(index) == ts_topseller)
            ts_topseller->Aktivieren();
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
}

// ---- Settings --------------------------------------------------------------------------------------------

TKassenEinstellungen Tfrm_barverkauf::Einstellungen() const { return LiesKassenEinstellungen(this); }

void Tfrm_barverkauf::EinstellungGeaendert() {
    // Saves only in normal operation: not while values are loaded, before the first show or after
    // closing has begun.
    if (m_laden || !m_gezeigt || m_geschlossen)
        return;
    EinstellungenSpeichern();
}

void Tfrm_barverkauf::EinstellungenSpeichern() {
    // Must come before the fields are read, because it may put the old till number back or replace
    // the fiscal names.
    KassennummerUebernehmen();
    const TKassenEinstellungen e = Einstellungen();
    FormStorage1->Schreiben(e);
    FormStorage1->SavePlacement();
    if (!SpeichereKassenGeheimnisse(e, m_gespeichert))
        WriteProtokoll(QStringLiteral("Kasseneinstellungen: ein Geheimnis konnte nicht gespeichert werden"));
    m_gespeichert = e;
    WaageSpeichern();
    // The copy of the fiscal identity goes to the database last, after the local settings are
    // written.
    FormStorage1SavePlacement();
}

void Tfrm_barverkauf::FormStorage1RestorePlacement() {
    for (QComboBox* c : {BonDrucker().cb_drucker, BonDrucker().cb_zufuhr, BonDrucker().cb_druckera4, BonDrucker().cb_zufuhra4,
                         Kundendisplay().cb_drucker_kd, Kundendisplay().cb_zufuhr_kd, Tickets().cb_drucker_ti, Tickets().cb_zufuhr_ti})
        if (c->currentText().isEmpty())
            c->setCurrentText(QStringLiteral("Default"));
    for (QComboBox* c : {BonDrucker().cb_papier, BonDrucker().cb_papiera4, Kundendisplay().cb_papier_kd, Tickets().cb_papier_ti})
        if (c->currentText().isEmpty())
            c->setCurrentText(QStringLiteral("Custom"));
    // The state and click handlers are called directly, because restoring a value is not a click
    // and dependent controls would otherwise keep their old state.
    ApplySperrZustand();
    Einstellungen3().cb_schnellanmeldungClick();
    Einstellungen2().cb_shutdownClick();
    Einstellungen2().rg_schaltknopfwahlClick();
}

// Takes the identity from the controls, so it includes edits that are not saved yet.
// KassennummerUebernehmen compares it and FormStorage1SavePlacement mirrors it.
TFiskalIdentitaet Tfrm_barverkauf::FiskalIdentitaetDerFelder() const {
    const TEinstellungenRksv& r = Rksv();
    const TEinstellungenKassenSichV& t = KassenSichV();
    TFiskalIdentitaet i;
    i.Rksv = r.sw_rksv2017->isChecked();
    i.KassenID = r.ed_kassenID->text();
    i.KassenSichV = t.sw_kassensichv->isChecked();
    i.TseClientID = t.ed_kassenID2->text();
    i.ZertifikatSeriennummer = r.ed_zertifikatseriennummer->text();
    i.ZertifikatSeriennummerHex = r.ed_zertifikatseriennummerhex->text();
    i.ZdaID = r.ed_zda->text();
    return i;
}

void Tfrm_barverkauf::FiskalIdentitaetSetzen(const TFiskalIdentitaet& i) {
    // Equal text is not set again, since setText() resets the cursor and the modified flag, by
    // which PruefeTseClientIdFeld recognises typed ids.
    const auto setzen = [](QLineEdit* feld, const QString& wert) {
        if (feld->text() != wert)
            feld->setText(wert);
    };
    TEinstellungenRksv& r = Rksv();
    TEinstellungenKassenSichV& t = KassenSichV();
    r.sw_rksv2017->setChecked(i.Rksv);
    setzen(r.ed_kassenID, i.KassenID);
    t.sw_kassensichv->setChecked(i.KassenSichV);
    setzen(t.ed_kassenID2, i.TseClientID);
    setzen(r.ed_zertifikatseriennummer, i.ZertifikatSeriennummer);
    setzen(r.ed_zertifikatseriennummerhex, i.ZertifikatSeriennummerHex);
    setzen(r.ed_zda, i.ZdaID);
    // A till whose TSE is on keeps its cash book, as switching the TSE on by hand does.
    if (i.KassenSichV)
        KassenbuchEinschalten();
}

// Moves the till to the number typed in the settings: claim the new number, release the old one,
// then load the fiscal names that go with it. Until the start has taken an identity there is
// nothing to move from.
void Tfrm_barverkauf::KassennummerUebernehmen() {
    if (m_identitaetKassa < 1)
        return;
    QLineEdit* feld = Einstellungen1().ed_kassanummer;
    bool ok = false;
    const int kassa = feld->text().trimmed().toInt(&ok);
    // With till 3 running, the entries "", "abc", "0" and " 3 " all end here and change nothing.
    if (!ok || kassa < 1 || kassa == m_identitaetKassa)
        return;
    // A number another workstation runs is taken over only by the owner's word; else the till keeps its own.
    try {
        const TKassenplatz platz = BelegeKassenplatz(TKassenart::Shop, kassa);
        if (!platz.Eigener) {
            if (!AskYesNo(KassenplatzUebernehmenFrage(TKassenart::Shop, kassa, platz))) {
                // The blocker keeps slots on the field from treating the restored number as a new
                // entry.
                const QSignalBlocker still(feld);
                feld->setText(QString::number(m_identitaetKassa));
                setWindowTitle(QStringLiteral("KASSE NR.: ") + feld->text());
                return;
            }
            UebernimmKassenplatz(TKassenart::Shop, kassa);
        }
        // The old number is released only once the new one is held, so a refusal or an error
        // before this point leaves the till with its own.
        GibKassenplatzFrei(TKassenart::Shop, m_identitaetKassa);
    } catch (const std::exception& e) {
        WriteProtokoll(ProtokollText(QStringLiteral("Kassennummer nicht übernommen: ") + ExceptionMessage(e)));
        const QSignalBlocker still(feld);
        feld->setText(QString::number(m_identitaetKassa));
        setWindowTitle(QStringLiteral("KASSE NR.: ") + feld->text());
        ShowMessage(ExceptionMessage(e));
        return;
    }
    const TFiskalIdentitaet bisher = FiskalIdentitaetDerFelder();
    TFiskalIdentitaet neu;
    try {
        neu = FiskalIdentitaetNachNummernwechsel(TKassenart::Shop, kassa, bisher);
    } catch (const std::exception& e) {
        // the old names stay with the old number until the new till's can be read
        WriteProtokoll(ProtokollText(QStringLiteral("RKSV setzen Fehler: ") + ExceptionMessage(e)));
        // m_identitaetKassa still has the old number, so the next save sees the difference and
        // tries the change again.
        return;
    }
    // Set before the fields are filled: a save set off by their signals then finds the number
    // current and does not start the change again.
    m_identitaetKassa = kassa;
    FiskalIdentitaetSetzen(neu);
    // The TSE and the signature card were started for the old till's names: this till signs nothing until
    // it is started under its own.
    if (neu != bisher && (neu.Rksv || neu.KassenSichV) && m_stoppgrund.isEmpty())
        KassenStopp(kKassennummerGewechselt);
}

void Tfrm_barverkauf::FormStorage1SavePlacement() {
    int kassa = m_identitaetKassa;
    // before the start took an identity, the store's number names the till
    if (kassa < 1)
        kassa = Einstellungen1().ed_kassanummer->text().trimmed().toInt();
    if (kassa < 1)
        return;
    const TFiskalIdentitaet i = FiskalIdentitaetDerFelder();
    // Saves are frequent, so the database is left alone while nothing changed. The number is part
    // of the comparison: the same names under another till number are still written.
    if (m_gespiegelt && m_gespiegelt->first == kassa && m_gespiegelt->second == i)
        return;
    try {
        // a number another workstation runs keeps that workstation's copy
        if (!BelegeKassenplatz(TKassenart::Shop, kassa).Eigener)
            return;
        WriteFiskalIdentitaet(TKassenart::Shop, kassa, i);
        // Remembered only after the write went through, so a failed one is repeated at the next
        // save.
        m_gespiegelt = std::make_pair(kassa, i);
    } catch (const std::exception&) {
        WriteProtokoll(QStringLiteral("RKSV setzen Fehler"));
    }
}

void Tfrm_barverkauf::ApplySperrZustand() {
    const bool gesperrt = ts_barverkauf->cb_gesperrt->isChecked();
    // The panels are found by object name and an unknown name is skipped without a message, so a
    // panel renamed elsewhere has to be renamed here or it stays usable while the till is locked.
    for (const char* name : {"pnl_liste", "pnl_speichern", "pnl_geld", "pnl_zahlen", "bar_artikel", "pnl_fuss", "pnl_fuss2",
                             "pnl_betrag"})
        if (QWidget* w = ts_barverkauf->findChild<QWidget*>(QLatin1String(name)))
            w->setEnabled(!gesperrt);
    // The group bar holds the lock panel: its other controls are locked one by one.
    for (QWidget* w : Knoepfe().pnl_gruppen->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != Knoepfe().pnl_sperre)
            w->setEnabled(!gesperrt);
    // This blocks clicks on the tabs; page changes made by the program are turned back in
    // pc_mainChange.
    pc_main->tabBar()->setEnabled(!gesperrt);
    // The lock panel itself stays usable.
    Knoepfe().pnl_sperre->setEnabled(true);
    Knoepfe().pnl_sperre->setStyleSheet(gesperrt ? QStringLiteral("color: red;") : QString());
    Knoepfe().pnl_sperre->setVisible(Einstellungen2().cb_sperre->isChecked());
}

void Tfrm_barverkauf::WaageLaden() {
    const TWaageWerte w = fs_comport->Lesen();
    TEinstellungenWaagen& s = Waagen();
    // The exchange file holds positions in these lists and not their texts, so reordering the
    // entries of a box would change what a stored value means.
    s.ed_com->setCurrentIndex(w.Com);
    s.ed_baude->setCurrentIndex(w.Baude);
    s.ed_stopbits->setCurrentIndex(w.Stopbits);
    s.ed_databits->setCurrentIndex(w.Databits);
    s.ed_parity->setCurrentIndex(w.Parity);
    s.ed_flowcontrol->setCurrentIndex(w.Flowcontrol);
    // The default of six digits would turn 1234.567 into "1234.57"; fifteen keep the weight as the
    // file gave it.
    s.ed_gewichtwaage->setText(QString::number(w.Gewicht, 'g', 15));
    s.ed_checksumme->setText(w.Checksumme);
}

void Tfrm_barverkauf::WaageSpeichern() {
    TEinstellungenWaagen& s = Waagen();
    TWaageWerte w = fs_comport->Lesen();  // the weight and checksum are the module's
    w.Com = s.ed_com->currentIndex();
    w.Baude = s.ed_baude->currentIndex();
    w.Stopbits = s.ed_stopbits->currentIndex();
    w.Databits = s.ed_databits->currentIndex();
    w.Parity = s.ed_parity->currentIndex();
    w.Flowcontrol = s.ed_flowcontrol->currentIndex();
    if (!fs_comport->Schreiben(w))
        WriteProtokoll(ProtokollText(QStringLiteral("Waage.txt konnte nicht geschrieben werden: ") + fs_comport->Dateiname));
}

// Recomputes the open receipt after a change that affects its totals. It uses the full calculation
// for every price type, unlike BonSummenZeigen, and leaves the shown totals alone when the receipt
// has no lines.
void Tfrm_barverkauf::BonAktualisieren() {
    TDataSet* bon = dm_barverkaeufe ? dm_barverkaeufe->tbl_barverkauferfassen : nullptr;
    if (!bon || !bon->Active() || bon->IsEmpty())
        return;
    TBelegSummen s;
    ComputeBonSummen(Bon().ed_kunde_bv->text().trimmed(), Bon().rg_bruttonetto->ItemIndex() == 0,
                     Einstellungen1().cb_ausserhausverkauf->isChecked() && Bon().sw_ausserhaus->isChecked(),
                     Einstellungen1().cb_mwstausserhaus->currentIndex(), s);
    // SummenAnzeigen has to run first, since the two calls after it read the total back from the
    // payment panel.
    SummenAnzeigen(s);
    ShowGesamtbetragDisplay();
    ShowWechselgeld();
}

void Tfrm_barverkauf::ZeilenbetraegeZeigen(const QHash<qint64, double>& betraege) {
    if (!dm_barverkaeufe)
        return;
    // With gross prices a line charges its own amount; only net prices add VAT to it.
    const bool mitMwst = Session().CurrentPreisart != 1 && Bon().rg_bruttonetto->ItemIndex() == 0;
    // The empty map removes amounts left from an earlier calculation with net prices.
    dm_barverkaeufe->Zeilenbetraege = mitMwst ? betraege : QHash<qint64, double>();
    // Nothing in the dataset changed, so the grid would not repaint by itself.
    Bon().gr_barverkauf->viewport()->update();
}

void Tfrm_barverkauf::SummenAnzeigen(const TBelegSummen& s) {
    Zahlung().ed_gesamtbetrag->SetWert(s.Gesamtbetrag);
    // Sent right after the total is set, because the monitor's amounts are read from the fields.
    KundenmonitorBetraege();
    Zahlung().ed_mwsta->SetWert(s.MwstA);
    Zahlung().ed_mwstb->SetWert(s.MwstB);
    Zahlung().ed_mwstc->SetWert(s.MwstC);
    Zahlung().ed_mwstd->SetWert(s.MwstD);
}

void Tfrm_barverkauf::rg_bruttonettoClick() {
    if (!dm_barverkaeufe || !dm_barverkaeufe->tbl_barverkauferfassen->Active())
        return;
    // A sale without VAT is never a take-away sale.
    if (Bon().rg_bruttonetto->ItemIndex() == 1 && !Bon().sw_ausserhaus->isHidden() && Bon().sw_ausserhaus->isChecked()) {
        Bon().sw_ausserhaus->setChecked(false);
        sw_ausserhausOff();
    }
    BonAktualisieren();
}

void Tfrm_barverkauf::sw_ausserhausOn() {
    if (!dm_barverkaeufe || !dm_barverkaeufe->tbl_barverkauferfassen->Active())
        return;
    BonAktualisieren();
    // A take-away sale is always a sale with VAT.
    if (Bon().rg_bruttonetto->ItemIndex() != 0) {
        Bon().rg_bruttonetto->SetItemIndex(0);
        BonAktualisieren();
    }
}

void Tfrm_barverkauf::sw_ausserhausOff() { BonAktualisieren(); }

void Tfrm_barverkauf::sw_ausserhausClick() {
    // The switch is remembered only when both take-away sales and their remembering are turned on;
    // otherwise the stored value stays as it is.
    if (Einstellungen1().cb_ausserhausverkauf->isChecked() && Einstellungen1().cb_ausserhausmerken->isChecked())
        Einstellungen1().sw_ausserhaus_merken->setChecked(Bon().sw_ausserhaus->isChecked());
}

// Keeps the employee query open only while the settings page is shown. If it cannot be opened, the
// error is logged and the selection boxes keep their contents.
void Tfrm_barverkauf::AngestelltenlisteZeigen(bool offen) {
    TDataSet* liste = dm_barverkaeufe ? dm_barverkaeufe->qry_angestellten : nullptr;
    if (!liste)
        return;
    if (!offen) {
        liste->Close();
        return;
    }
    try {
        liste->SetDatabase(MainDb());
        liste->Open();
    } catch (const std::exception& e) {
        WriteProtokoll(ProtokollText(QStringLiteral("Angestelltenliste: ") + ExceptionMessage(e)));
        return;
    }
    QStringList nummern;
    for (const QLineEdit* nr : Einstellungen3().ed_nra)
        nummern << nr->text();
    FuelleAngestelltenwahl(Einstellungen3().ed_a, *liste, nummern);
}

// ---- Totals -----------------------------------------------------------------------------------------------

void Tfrm_barverkauf::ComputeBonSummen(const QString& kunde, bool mitUst, bool ausserhaus, int ausserhausIndex, TBelegSummen& summen) {
    // Collects the caller's arguments, the price type of the session and the tax option into one
    // input for the rules.
    TBonEingaben e;
    e.Kunde = kunde.trimmed();
    e.MitUst = mitUst;
    e.Ausserhaus = ausserhaus;
    e.AusserhausIndex = ausserhausIndex;
    e.Preisart = Session().CurrentPreisart;
    e.SteuerbefreiteKlasseD = Einstellungen3().cb_steuerbefreiteArtikelBeruecksichtigen->isChecked();
    // The leading :: is needed: without it the name would be looked up in the class and find this
    // method.
    const TBonSummenErgebnis r = ::ComputeBonSummen(e);
    // The rounding of the customer's country is in force for what the till computes next.
    Session().CurrentRappenRundung = r.RappenRundung;
    ZeilenbetraegeZeigen(r.Zeilenbetraege);
    // Whether there are lines is the caller's knowledge. The assignment replaces the whole
    // structure, so the flag is saved and put back.
    const bool positionen = summen.HatPositionen;
    summen = r.Summen;
    summen.HatPositionen = positionen;
}

void Tfrm_barverkauf::ComputeBonSummeFast(TBelegSummen& summen) {
    // The short sum is meant for price type 1 with VAT only. Any other receipt is refused with a
    // message and `summen` stays unchanged.
    if (Session().CurrentPreisart != 1 || Bon().rg_bruttonetto->ItemIndex() != 0) {
        ShowMessage(kFalscheSchnellsumme);
        return;
    }
    const TBonSummenErgebnis r = ::ComputeBonSummeFast(Bon().ed_kunde_bv->text().trimmed());
    Session().CurrentRappenRundung = r.RappenRundung;
    ZeilenbetraegeZeigen({});
    const bool positionen = summen.HatPositionen;
    summen = r.Summen;
    summen.HatPositionen = positionen;
}

void Tfrm_barverkauf::BonSummenZeigen() {
    TBelegSummen s;
    const bool mitUst = Bon().rg_bruttonetto->ItemIndex() == 0;
    // The exact opposite of the check in ComputeBonSummeFast, so its message cannot come from
    // here. Price type 1 with VAT takes the short sum; price type 2, or a sale without VAT, takes
    // the full one.
    if (!mitUst || Session().CurrentPreisart != 1)
        ComputeBonSummen(Bon().ed_kunde_bv->text().trimmed(), mitUst,
                         Einstellungen1().cb_ausserhausverkauf->isChecked() && Bon().sw_ausserhaus->isChecked(),
                         Einstellungen1().cb_mwstausserhaus->currentIndex(), s);
    else
        ComputeBonSummeFast(s);
    SummenAnzeigen(s);
    ShowWechselgeld();
}

void Tfrm_barverkauf::KundenmonitorBetraege() {
    if (!Einstellungen().Kundenmonitor.sw_kundenmonitor || !KassenGeraete().KundenmonitorBetraege)
        return;
    // The sale goes on: a slide show still pending from the last receipt would cover this one.
    ti_kundenmonitor->stop();
    TKundenmonitorBetraege b;
    b.Gesamtbetrag = Zahlung().ed_gesamtbetrag->Wert();
    b.Gegeben = Zahlung().ed_baranzeige->Wert();
    b.Wechselgeld = Zahlung().ed_wechselgeld->Wert();
    try {
        // An error of the monitor is only logged, so it cannot interrupt a sale.
        KassenGeraete().KundenmonitorBetraege(b, Einstellungen());
    } catch (const std::exception& e) {
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler bei Kundenmonitor: ") + ExceptionMessage(e)));
    }
}

void Tfrm_barverkauf::ShowWechselgeld() {
    TZahlungPanel& z = Zahlung();
    // Reset and sent to the monitor first, so the change of an earlier payment disappears even
    // when the method returns below.
    z.ed_wechselgeld->SetWert(0);
    KundenmonitorBetraege();
    // 20.00 given for a total of 12.35 yields 7.65. Rounding removes binary remainders, so an
    // exact payment gives 0 and not a tiny positive change; too little gives a negative value and
    // shows no change.
    const double rueck = RoundToCents(z.ed_baranzeige->Wert() - z.ed_gesamtbetrag->Wert());
    if (rueck <= 0)
        return;
    z.ed_wechselgeld->SetWert(rueck);
    KundenmonitorBetraege();
    if (Kundendisplay().sw_display->isChecked())
        ShowKundendisplay(QStringLiteral("Rueck:"), FormatFloat(kBetragsformat, rueck), QStringLiteral("Gesamt:"),
                          FormatFloat(kBetragsformat, z.ed_gesamtbetrag->Wert()));
}

void Tfrm_barverkauf::ShowGesamtbetragDisplay() {
    if (Kundendisplay().sw_display->isChecked())
        ShowKundendisplay(QString(), QString(), QStringLiteral("Gesamt:"), FormatFloat(kBetragsformat, Zahlung().ed_gesamtbetrag->Wert()));
}

// Shows two lines, each with a left and a right text. Errors of the device are caught and logged
// here, so callers on the sale path need no handling of their own.
void Tfrm_barverkauf::ShowKundendisplay(const QString& links1, const QString& rechts1, const QString& links2, const QString& rechts2) {
    if (!KassenGeraete().Kundendisplay)
        return;
    try {
        KassenGeraete().Kundendisplay(links1, rechts1, links2, rechts2, Einstellungen());
    } catch (const std::exception& e) {
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler bei Kundendisplay: ") + ExceptionMessage(e)));
    }
}

void Tfrm_barverkauf::ti_displayTimer() {
    // Stopped at once, so the idle text is shown once per start of the timer.
    ti_display->stop();
    // Einstellungen() returns a temporary; binding the reference to its member keeps the whole
    // object alive to the end of the method.
    const auto& d = Einstellungen().Kundendisplay;
    if (d.sw_display)
        ShowKundendisplay(d.ed_display1, QString(), d.ed_display2, QString());
}
