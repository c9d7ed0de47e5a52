// The floor plan's start-up and shut-down, the markers of the tables on the mobile tills' screens and the
// start of the phones' database bridge. The steps and their rules are widget-free (tischplanstart.h,
// handybruecke.h); here they meet the plan's controls, the till and the messages.

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/programmordner.h"
#include "core/prompts.h"
#include "core/rules/handyabfragen.h"
#include "core/rules/utils.h"
#include "tills/fiscal/tse_journal.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_mobil.h"
#include "tills/floorplan/seite_schankverkauf.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "tills/floorplan/tischplanstart_kasse.h"
#include "tills/rules/dm_tischeverwaltung.h"
#include "tills/fiscal/fiskalidentitaet.h"
#include "tills/fiscal/fiskalpruefung.h"
#include "tills/rules/handybruecke.h"
#include "tills/fiscal/rksvkarte.h"
#include "tills/rules/tischplan.h"
#include "tills/rules/tischplanstart.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/panel_g_zahlung.h"

#include <QTimer>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>

std::array<QPointer<QWidget>, 1001> MobilMarken;
std::array<QPointer<QWidget>, 1001> AndroidMarken;
std::unique_ptr<TKassenTse> GastroTSE;

using namespace tischmarken;

namespace {

// An ETestException whose first line goes to the activity log when the start-up stops on it.
[[noreturn]] void Abbruch(const QString& meldung) { throw ETestException(meldung); }

// The pictures of the buttons from "BilderArchiv" of the program folder, each where the form has the button and
// the folder the picture; a missing one leaves its button as it is.
void LadeSchaltflaechenbilder(QWidget* form, const QString& programmordner) {
    static const char* const kBilder[][2] = {
        {"btn_transfer", "pfeilrechtsorange24.png"}, {"btn_loeschen", "loeschen24.png"}, {"btn_hilfe", "hilfe36.png"},
        {"btn_abrminus", "minus24.png"},              {"btn_abrplus", "plus24.png"},     {"btn_uebernehmen", "minus24.png"},
        {"btn_allesabrechnen", "plus24.png"},        {"btn_kuecheninfo", "kuecheninfo36.png"}, {"btn_artikel", "weizen.png"},
        {"btn_nurspeichern", "speichern.png"},       {"btn_kreditkarte", "creditcard.png"}, {"btn_bankomat", "bankomat.png"},
        {"btn_speichern_bon", "money.png"},          {"btn_rfid", "rfid.png"},          {"btn_rechnung", "invoice.png"},
        {"btn_sonstiges", "sonstiges.png"},          {"btn_kellnerzettel", "hilfszettel.png"}, {"btn_schliessen", "loeschen24.png"},
        {"btn_help", "hilfe36.png"},                 {"btnWebserver2", "refresh.png"},  {"btn_shutdown", "shutdown.png"},
        {"btn_erzeugen", "plus24.png"},
    };
    for (const auto& b : kBilder) {
        auto* knopf = form->findChild<QPushButton*>(QLatin1String(b[0]));
        const QString datei = programmordner + QStringLiteral("BilderArchiv/") + QLatin1String(b[1]);
        if (knopf && QFileInfo::exists(datei))
            knopf->setIcon(QIcon(datei));
    }
}

void ProtokolliereErsteZeile(const QString& meldung) {
    try {
        WriteProtokoll(ProtokollText(meldung.section(QLatin1Char('\r'), 0, 0)));
    } catch (const std::exception&) {
        // the log's own failure does not stop anything
    }
}

// What a failed fiscal step of the start-up tells the waiter: which device failed, why, and what still works.
QString FiskalStartMeldung(const QString& schritt, const QString& fehler) {
    QString was = QStringLiteral("Die Signaturkarte (RKSV) ist nicht bereit:");
    if (schritt == QLatin1String("TSE"))
        was = QStringLiteral("Die TSE konnte nicht gestartet werden:");
    else if (schritt == QLatin1String("RKSV"))
        was = QStringLiteral("Die RKSV-Prüfung beim Start ist fehlgeschlagen:");
    else if (schritt == QLatin1String("Kasseneinstellungen speichern"))
        was = QStringLiteral("Die Daten der Signaturkarte konnten nicht gespeichert werden:");
    return was + QStringLiteral("\r") + fehler +
           QStringLiteral("\r\rBis die Tischverwaltung mit bereitem Gerät neu geöffnet wird, wird nicht abgerechnet. "
                          "Druck-Server, Handys, Schankanlage und Online-Bestellungen laufen weiter.");
}


// The TSE's start as the plan's start-up runs it and as the till asks for it when its TSE is switched on while
// the plan runs: the day's rates checked, GastroTSE created, started, handed to the till, the orders left open
// finished and the timers armed. A start that did not go through leaves no TSE and throws why.
TAblaufSchritt TseStartSchritt(const TTischplanStartDaten& d) {
    return TAblaufSchritt{QStringLiteral("TSE"), [d] {
            // nothing signs until the start went through
            if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g) {
                kasse->RundenOptionen.TseStatus = TseStatusText(TTseStatus::NichtOk);
                kasse->ZeigeKartenleser();
            }
            // no receipt may leave an amount out of its signed process data
            if (const auto falsch = PruefeTseSaetzeAm(Session().CurrentFirma, Now()))
                Abbruch(*falsch);
            // never under another till's client id
            if (const QString vergeben = TseNameVergeben(TKassenart::Gastro, d.Kassa, d.ed_kassenID2); !vergeben.isEmpty())
                Abbruch(vergeben);
            GastroTSE = d.TseFabrik ? d.TseFabrik() : CreateKassenTse();
            if (!GastroTSE)
                Abbruch(kKeinTseTreiber);
            // whoever uses the TSE (the till, the print-job server, the table menu), the till's label follows it
            GastroTSE->SetZustandsmeldung([] {
                if (Tfrm_barverkauf_g* k = frm_barverkauf_g)
                    k->TseStatusAktualisieren(false);
            });
            try {
                GastroTSE->SetTime(Now());
            } catch (const std::exception&) {
                // the start-up sets the clock again
            }
            TTseStartDaten sd;
            sd.ClientID = d.ed_kassenID2;
            sd.Pin = d.TsePin;
            sd.Laufwerk = d.TseLaufwerk;
            const TTseStartErgebnis start = GastroTSE->Starten(sd);
            Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
            if (kasse) {
                kasse->GastroTSE = GastroTSE.get();
                kasse->RundenOptionen.GastroTSE = GastroTSE.get();
                kasse->RundenOptionen.sw_kassensichv = true;
                kasse->RundenOptionen.ed_kassenID2 = d.ed_kassenID2;
                kasse->RundenOptionen.TseStatus = TseStatusText(start.Bereit ? TTseStatus::Ok : TTseStatus::NichtOk);
                // a TSE found under another mount path is the one the till uses from now on
                if (!start.Laufwerk.isEmpty())
                    if (auto* laufwerk = kasse->findChild<QLineEdit*>(QStringLiteral("ed_laufwerk")))
                        laufwerk->setText(start.Laufwerk);
                // the exports need a folder: empty ones get the program's own
                for (const auto& [feld, ordner] : {std::pair{"ed_tar", "Sicherungen"}, std::pair{"ed_dsfinv", "Finanzpruefung"}}) {
                    auto* e = kasse->findChild<QLineEdit*>(QLatin1String(feld));
                    if (e && e->text().trimmed().isEmpty())
                        e->setText(ProgramFolder() + QLatin1String(ordner));
                    // the export refuses a missing folder: the program's own is made
                    if (e)
                        ProgrammordnerAnlegen(e->text(), {QLatin1String(ordner)});
                }
            }
            if (!start.Bereit) {
                // the TSE stays off until the next start: the till refuses every settlement
                if (kasse) {
                    kasse->GastroTSE = nullptr;
                    kasse->RundenOptionen.GastroTSE = nullptr;
                }
                GastroTSE.reset();
                if (kasse)
                    kasse->TseZustandZeigen();
                Abbruch(start.Meldung.isEmpty() ? TseStatusText(TTseStatus::NichtOk) : start.Meldung);
            }
            // nor with another till's TSE
            if (const QString vergeben = TseNameVergeben(TKassenart::Gastro, d.Kassa, QString(), GastroTSE->Zustand().Seriennummer);
                !vergeben.isEmpty()) {
                if (kasse) {
                    kasse->GastroTSE = nullptr;
                    kasse->RundenOptionen.GastroTSE = nullptr;
                    kasse->RundenOptionen.TseStatus = TseStatusText(TTseStatus::NichtOk);
                }
                GastroTSE.reset();
                if (kasse)
                    kasse->TseZustandZeigen();
                Abbruch(vergeben);
            }
            if (d.Kassa > 0)
                MerkeTseSeriennummer(TKassenart::Gastro, d.Kassa, GastroTSE->Zustand().Seriennummer);
            // every receipt prints the serial of the TSE that runs, as the DSFinV-K export writes it
            GastroDruckOptionen.ed_seriennummer = GastroTSE->Zustand().Seriennummer;
            if (kasse)
                kasse->TseZustandZeigen();
            if (d.TseGestartet)
                d.TseGestartet(*GastroTSE);
            // what an older version's till killed between the start and the finish of an order left open; the
            // notes that cannot be read now stay for the next start
            try {
                for (const QString& zeile : BeendeOffeneTseTransaktionen(*GastroTSE, d.ed_kassenID2).Protokoll)
                    ProtokolliereErsteZeile(zeile);
            } catch (const std::exception& e) {
                ProtokolliereErsteZeile(QStringLiteral("Offene TSE-Transaktionen nicht abgeschlossen: ") + ExceptionMessage(e));
            }
            // ... what an order round, settlement or storno killed or failed during its TSE recording left noted (a
            // round becomes its order), and what the TSE holds open for this till that no note explains
            try {
                KlaereTseBeimStart(*GastroTSE, d.ed_kassenID2);
            } catch (const std::exception& e) {
                ProtokolliereErsteZeile(QStringLiteral("TSE-Journal nicht geklärt: ") + ExceptionMessage(e));
            }
            if (d.TseTimerStarten)
                d.TseTimerStarten(ZeitAktualisierenIntervall(d.ed_zeitaktualisieren), d.cb_zeitaktualisieren);
        },
        [d] {
            if (d.TseTimerStoppen)
                d.TseTimerStoppen();
            if (frm_barverkauf_g) {
                frm_barverkauf_g->GastroTSE = nullptr;
                frm_barverkauf_g->RundenOptionen.GastroTSE = nullptr;
                frm_barverkauf_g->TseZustandZeigen();
            }
            GastroTSE.reset();
        },
        false};
}
} // namespace

TTischplanStartDaten Tfrm_tischeverwaltung::LiesStartDaten() {
    TTischplanStartDaten d;
    if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g) {
        d.sw_rksv2017 = kasse->AbrechnungsOptionen.sw_rksv2017;
        d.sw_kassensichv = kasse->AbrechnungsOptionen.sw_kassensichv;
        // an empty client id stays empty: the TSE's start says so, the till never signs as another till
        d.ed_kassenID2 = kasse->AbrechnungsOptionen.ed_kassenID2.trimmed();
        d.Kassa = kasse->AbrechnungsOptionen.Kassennummer.trimmed().toInt();
        d.cb_schankverwenden = kasse->Optionen.cb_schankverwenden;
        d.Schank = kasse->Optionen.Schank;
        d.Karte.ZdaID = kasse->AbrechnungsOptionen.ZdaID;
        d.Karte.Benutzerschluessel = kasse->AbrechnungsOptionen.ed_benutzerschluessel;
        d.Karte.ZertifikatSeriennummerHex = kasse->AbrechnungsOptionen.ZertifikatSeriennummerHex;
        d.Karte.KassenID = kasse->AbrechnungsOptionen.ed_kassenID.trimmed();
        // the TSE's admin PIN (kept in the secret store, shown masked on the page) and its drive
        if (const auto* pin = kasse->findChild<QLineEdit*>(QStringLiteral("ed_pin")))
            d.TsePin = pin->text();
        if (const auto* laufwerk = kasse->findChild<QLineEdit*>(QStringLiteral("ed_laufwerk")))
            d.TseLaufwerk = laufwerk->text();
        d.ed_zeitaktualisieren = kasse->Optionen.ed_zeitaktualisieren;
        d.cb_zeitaktualisieren = kasse->Optionen.cb_zeitaktualisieren;
    }
    d.Karte.Firma = Session().CurrentFirma;
    if (dm_datenbank) {
        const TServerEinstellungen& s = dm_datenbank->Server;
        d.Servertyp = s.Servertyp;
        d.Servername = ServerMitPort(s);
        d.Benutzer = s.Benutzer;
        d.Passwort = s.Passwort;
        d.ServerDatenbank = MainDb().driverName() != QLatin1String("QSQLITE");
    }
    d.Datenbank = Session().SqlDatabaseName;
    d.Abfragestrings = HandyAbfragen();
    d.Programmordner = ProgramFolder();
    d.TseFabrik = [] { return CreateKassenTse(); };
    d.Kartenpruefung = [](const TRksvKartendaten& bisher) {
        return PruefeRksvKarte(TRksvWerkzeug(), bisher, TBonTabelle::BarverkaeufeGastro);
    };
    // The TSE's time and self-test timers need the TSE this start-up creates; the key lock and the automation
    // clock start with the tiles, before it.
    d.TseTimerStarten = [this](int, bool) { TseTimerStarten(); };
    d.TseTimerStoppen = [this] {
        ti_zeitaktualisieren->stop();
        ti_SelfTest->stop();
    };
    // online orders
    d.rg_mergeport = Anbindung();
    d.OnlineVerbinden = [this] { OnlineVerbinden(); };
    d.OnlineTrennen = [this] { OnlineTrennen(); };
    d.DruckserverStarten = [this] { DruckserverStarten(); };  // print-job server of the mobile tills
    d.DruckserverStoppen = [this] { DruckserverStoppen(); };
    if (StartDatenAnpassen)
        StartDatenAnpassen(d);
    return d;
}

bool Tfrm_tischeverwaltung::StartAblauf() {
    TMobilEinstellungenSeite* m = ts_mobiletischpositionen;
    // the till's own number and identity before its card or TSE starts with them
    if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g)
        kasse->FiskalIdentitaetUebernehmen();
    const TTischplanStartDaten d = LiesStartDaten();
    const bool android = m->sw_android->isChecked();
    // what the activity log gets of a stop when it is not the message's first line
    const auto protokoll = std::make_shared<QString>();
    QList<TAblaufSchritt> schritte;

    schritte << TAblaufSchritt{QStringLiteral("Schaltflächen"), [this, m, android] {
                                   btn_TischeEntsperren2->setVisible(m->cb_tischesperren->isChecked());
                                   btn_shutdown->setVisible(ts_einstellungen->cb_shutdown->isChecked());
                                   btnWebserver2->setVisible(android);
                                   Session().ShutdownRequested = false;
                               }, {}, false};
    schritte << TAblaufSchritt{QStringLiteral("Ticketzähler"), [this] {
                                   TSchankverkaufSeite* s = ts_einstellungen->ts_schankverkauf;
                                   const QDateTime jetzt = Now();
                                   if (TicketzaehlerZuruecksetzen(jetzt, s->dt_merken->value()))
                                       s->ed_zaehlerticket->setValue(1);
                                   s->dt_merken->setValue(DateTimeToSerial(jetzt));
                               }, {}, false};
    if (android)
        // the settings first: the bridge reads them when it starts
        schritte << TAblaufSchritt{QStringLiteral("Datenbankbrücke"), [this, m, d] {
                                       if (!d.ServerDatenbank) {
                                           ShowMessage(kBrueckeBrauchtServer);
                                           return;
                                       }
                                       TBrueckenZugang z;
                                       z.Servertyp = d.Servertyp;
                                       z.Servername = d.Servername;
                                       z.Datenbank = d.Datenbank;
                                       z.Benutzer = d.Benutzer;
                                       z.Passwort = d.Passwort;
                                       z.Port = m->ed_port->text();
                                       z.Firma = Session().CurrentFirma;
                                       try {
                                           // without the server's login check the phones still log in; the owner
                                           // learns that their wrong PINs are not limited and why
                                           const QString ohneSperre = SchreibeBrueckenEinstellungen(z, d.Abfragestrings, d.Programmordner);
                                           if (!ohneSperre.isEmpty())
                                               ShowMessage(ohneSperre);
                                       } catch (const std::exception& e) {
                                           // no bridge on settings it cannot read; the plan goes on without the phones
                                           ProtokolliereErsteZeile(ExceptionMessage(e));
                                           ShowMessage(ExceptionMessage(e));
                                           return;
                                       }
                                       btn_WebServerStartenClick();
                                   }, [] { HandyBruecke().Beenden(); }, false};
    if (m->cb_druckserver->isChecked())
        schritte << TAblaufSchritt{QStringLiteral("Druck-Server"), [d] {
                                       EnableServerFuerMobileKasse();
                                       if (d.DruckserverStarten)
                                           d.DruckserverStarten();
                                   },
                                   [d] {
                                       if (d.DruckserverStoppen)
                                           d.DruckserverStoppen();
                                       DisableServerFuerMobileKasse();
                                   },
                                   true};
    schritte << TAblaufSchritt{QStringLiteral("Automatisation"), d.AutomatisationStarten, d.AutomatisationStoppen, false};
    schritte << TAblaufSchritt{QStringLiteral("Kellnerschloss"), d.KellnerschlossStarten, d.KellnerschlossStoppen, true};
    schritte << TAblaufSchritt{QStringLiteral("Mobile Markierungen"), [this] {
                                   for (const TGastroObjektZeile& z : Tdm_tischeverwaltung().tbl_tische())
                                       BaueMarken(z.Tischnummer, z.Ort, z.XPositionMobile, z.YPositionMobile);
                               }, {}, false};
    schritte << TAblaufSchritt{QStringLiteral("Schaltflächenbilder"), [this, d] { LadeSchaltflaechenbilder(this, d.Programmordner); }, {}, true};
    if (android)
        schritte << TAblaufSchritt{QStringLiteral("IP-Adresse"), [this] {
                                       const QString ip = ComputerIpAdresse();
                                       if (!ip.isEmpty())
                                           setWindowTitle(QStringLiteral("Gastronomiebereiche Computer IP Adresse = ") + ip);
                                   }, {}, true};
    schritte << TAblaufSchritt{QStringLiteral("Menü"), [this] { mnu_Guthabensetzen->setEnabled(mnu_loeschen->isEnabled()); }, {}, false};
    schritte << TAblaufSchritt{QStringLiteral("Faxbilder"), [d] {
                                   // the pictures phones and online orders sent for tickets, after a week
                                   for (const char* maske : {"*.bmp", "*.jpeg", "*.jpg"})
                                       DeleteOldFiles(d.Programmordner + QStringLiteral("GastroFaxe/"), QLatin1String(maske));
                               }, {}, true};
    schritte << TAblaufSchritt{QStringLiteral("Kasse"), [] {
                                   if (!frm_barverkauf_g)
                                       CreateRegisteredInstance(QStringLiteral("frm_barverkauf_g"));
                                   // the closings the automation runs before any table is opened name the firm too
                                   if (frm_barverkauf_g)
                                       frm_barverkauf_g->BonKopfAusFirmendaten();
                               }, {}, false};
    schritte << KassenbuchlistenSchritt();
    schritte << TAblaufSchritt{QStringLiteral("Kassenbilder"), [d] {
                                   if (frm_barverkauf_g)
                                       LadeSchaltflaechenbilder(frm_barverkauf_g, d.Programmordner);
                               }, {}, true};
    if (d.cb_schankverwenden)
        schritte << TAblaufSchritt{QStringLiteral("Schankanlage"), [this, d] {
                                       Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
                                       if (!kasse)
                                           return;
                                       if (kasse->Schankanlage.Oeffnen(d.Schank))
                                           return;
                                       if (!kasse->Schankanlage.IstOffen())
                                           Abbruch(QStringLiteral("Die Schnittstelle der Schankanlage konnte nicht geöffnet werden!"));
                                       // a silent dispenser is said and logged (by the device); the start goes on
                                       ShowMessage(kKeineSchankRueckmeldung +
                                                    QStringLiteral("\rPrüfen Sie die Verbindung (Stecker usw.) oder nehmen Sie\r"
                                                                   "das Hakerl in den Einstellungen im Kassenfenster raus!"));
                                   },
                                   [] {
                                       if (frm_barverkauf_g)
                                           frm_barverkauf_g->Schankanlage.Schliessen();
                                   },
                                   false};
    schritte << TAblaufSchritt{QStringLiteral("Zahlknopf"), [d] {
                                   if (frm_barverkauf_g && frm_barverkauf_g->Zahlung())
                                       frm_barverkauf_g->Zahlung()->rg_schaltknopfwahlClick(d.rg_schaltknopfwahl);
                               }, {}, false};
    if (d.rg_mergeport != 0)
        schritte << TAblaufSchritt{QStringLiteral("Hilfsartikel"), [d] { ErzeugeHilfsartikel(d.rg_mergeport); }, {}, false};
    schritte << TAblaufSchritt{QStringLiteral("KASSENSTART"), [] { WriteProtokoll(QStringLiteral("KASSENSTART")); }, {}, true};
    if (d.rg_mergeport != 0)
        schritte << TAblaufSchritt{QStringLiteral("Online-Bestellungen"), d.OnlineVerbinden, d.OnlineTrennen, true};
    schritte << ExportseiteSchritt();

    // The fiscal steps run on their own: a card or a TSE that fails stops only them. The print-job server, the
    // phones' bridge, the dispenser and the online link keep running; the till signs nothing and says so at
    // every settlement until the plan is opened again with the device ready.
    QList<TAblaufSchritt> fiskal;
    fiskal << TAblaufSchritt{QStringLiteral("Kartenleser"), [] {
                                   // nothing signs until the card or the TSE has answered below, and no receipt
                                   // printed meanwhile claims a working card
                                   GastroDruckOptionen.KartenleserTrust = 0;
                                   if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g)
                                       kasse->KartenleserWarten();
                               }, {}, false};
    // what the card check found, for the storing of the till's settings after it
    const auto karte = std::make_shared<TRksvKartenpruefung>();
    if (d.sw_rksv2017) {
        fiskal << TAblaufSchritt{QStringLiteral("RKSV"), [this] {
                                       lbl_rksv->raise();
                                       lbl_rksv->show();
                                       if (const auto falsch = PruefeRksvStart(Session().CurrentFirma, Now()))
                                           Abbruch(*falsch);
                                   }, {}, false};
        fiskal << TAblaufSchritt{QStringLiteral("Signaturkarte"), [d, protokoll, karte] {
                                       Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
                                       if (kasse)
                                           kasse->KartenleserTrust = 0;
                                       const TRksvKartenpruefung p = d.Kartenpruefung ? d.Kartenpruefung(d.Karte) : CheckRksvKarte(d.Karte);
                                       if (!p.Bereit) {
                                           *protokoll = p.Protokoll;
                                           throw ETestException(p.Meldung);
                                       }
                                       *karte = p;
                                       if (d.KarteBereit)
                                           d.KarteBereit(p, p.Gueltigkeit.toString(QStringLiteral("dd.MM.yyyy")));
                                       // the receipt prints "Sicherheitseinrichtung ausgefallen" by this state
                                       GastroDruckOptionen.KartenleserTrust = 1;
                                       if (kasse)
                                           kasse->RksvKarteBereit(p);
                                   }, {}, false};
        fiskal << KarteGespeichertSchritt(karte, lbl_rksv);
    }
    if (d.sw_kassensichv)
        fiskal << TseStartSchritt(d);

    const TAblaufErgebnis r = FuehreStartAus(schritte);
    m_startGelaufen = true;
    if (!r.Vollstaendig) {
        ProtokolliereErsteZeile(protokoll->isEmpty() ? r.Fehler : *protokoll);
        ShowMessage(r.Fehler);
        return false;
    }
    const TAblaufErgebnis f = FuehreStartAus(fiskal);
    if (f.Vollstaendig)
        return true;
    ProtokolliereErsteZeile(protokoll->isEmpty() ? f.Fehler : *protokoll);
    ShowMessage(FiskalStartMeldung(f.Schritt, f.Fehler));
    return false;
}

void Tfrm_tischeverwaltung::TseStartAnbieten() {
    Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
    if (!kasse)
        return;
    kasse->TseStarten = [plan = QPointer<Tfrm_tischeverwaltung>(this)]() -> QString {
        if (!plan)
            return QStringLiteral("Die Tischverwaltung ist nicht geöffnet.");
        return plan->TseNachstarten();
    };
}

QString Tfrm_tischeverwaltung::TseNachstarten() {
    // a TSE the till does not hold is one an earlier plan left: it is started anew
    if (GastroTSE && frm_barverkauf_g && frm_barverkauf_g->GastroTSE == GastroTSE.get())
        return QString();
    TTischplanStartDaten d = LiesStartDaten();
    d.sw_kassensichv = true;
    const TAblaufErgebnis f = FuehreStartAus({TseStartSchritt(d)});
    if (f.Vollstaendig)
        return QString();
    ProtokolliereErsteZeile(QStringLiteral("Die TSE konnte nicht gestartet werden: ") + f.Fehler);
    return f.Fehler;
}

QStringList Tfrm_tischeverwaltung::EndeAblauf() {
    TMobilEinstellungenSeite* m = ts_mobiletischpositionen;
    const TTischplanStartDaten d = LiesStartDaten();
    QList<TAblaufSchritt> schritte;
    schritte << TAblaufSchritt{QStringLiteral("Druck-Server"), [d, m] {
                                   if (d.DruckserverStoppen)
                                       d.DruckserverStoppen();
                                   if (m->cb_druckserver->isChecked())
                                       DisableServerFuerMobileKasse();
                               }, {}, false};
    schritte << TAblaufSchritt{QStringLiteral("Tischpositionen"), [this] { SpeicherePositionen(); }, {}, false};
    schritte << TAblaufSchritt{QStringLiteral("Einstellungen der Kellnerhandys"), [this, d] {
                                   TEinstellungenFuerHandys e;
                                   for (int r = 0; r < 9; ++r) {
                                       const QColor c = ts_einstellungen->cb_background[size_t(r)]->ColorValue();
                                       e.FarbeLasche[size_t(r)] = PackThreeBytes(c.red(), c.green(), c.blue());
                                   }
                                   for (int i = 0; i < 12 && i < d.Beilagentexte.size(); ++i)
                                       e.Texte[size_t(i)] = d.Beilagentexte.at(i);
                                   e.BeilageMit = d.cb_mit;
                                   e.BeilageOhne = d.cb_ohne;
                                   SpeichereEinstellungenFuerHandys(e);
                               }, {}, false};
    schritte << TAblaufSchritt{QStringLiteral("Kellnerschloss"), d.KellnerschlossStoppen, {}, true};
    schritte << TAblaufSchritt{QStringLiteral("Automatisation"), d.AutomatisationStoppen, {}, true};
    schritte << TAblaufSchritt{QStringLiteral("Datenbankbrücke"), [] { HandyBruecke().Beenden(); }, {}, true};
    schritte << TAblaufSchritt{QStringLiteral("Schankanlage"), [d] {
                                   if (d.cb_schankverwenden && frm_barverkauf_g)
                                       frm_barverkauf_g->Schankanlage.Schliessen();
                               }, {}, true};
    schritte << TAblaufSchritt{QStringLiteral("TSE"), [d] {
                                   if (d.TseTimerStoppen)
                                       d.TseTimerStoppen();
                                   if (frm_barverkauf_g) {
                                       frm_barverkauf_g->TseStarten = nullptr;
                                       frm_barverkauf_g->GastroTSE = nullptr;
                                       frm_barverkauf_g->RundenOptionen.GastroTSE = nullptr;
                                       frm_barverkauf_g->TseZustandZeigen();
                                   }
                                   GastroTSE.reset();
                               }, {}, true};
    schritte << TAblaufSchritt{QStringLiteral("KASSENENDE"), [] { WriteProtokoll(QStringLiteral("KASSENENDE")); }, {}, true};
    if (d.rg_mergeport != 0)
        schritte << TAblaufSchritt{QStringLiteral("Online-Bestellungen"), d.OnlineTrennen, {}, true};
    const TAblaufErgebnis r = FuehreEndeAus(schritte);
    for (const QString& f : r.Fehlgeschlagen)
        ProtokolliereErsteZeile(QStringLiteral("Tischplan schliessen: ") + f);
    MobilMarken.fill(nullptr);
    AndroidMarken.fill(nullptr);
    return r.Fehlgeschlagen;
}

void Tfrm_tischeverwaltung::FreeMobilMarken(int tischnummer) {
    if (tischnummer < 1 || tischnummer > kHoechsteTischnummer)
        return;
    delete MobilMarken[size_t(tischnummer)].data();
    delete AndroidMarken[size_t(tischnummer)].data();
    MobilMarken[size_t(tischnummer)] = nullptr;
    AndroidMarken[size_t(tischnummer)] = nullptr;
}

bool Tfrm_tischeverwaltung::MarkenEreignis(QObject* watched, QEvent* event) {
    auto* marke = qobject_cast<QWidget*>(watched);
    if (!marke || !marke->property(kMarkenArt).isValid())
        return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove)
        return false;
    auto* maus = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress)
        btn_VorlageMouseDown(marke, maus->position().toPoint());
    else
        btn_VorlageMouseMove(marke, maus->position().toPoint(), maus->buttons(), maus->modifiers());
    return true;
}

void Tfrm_tischeverwaltung::btn_VorlageMouseDown(QWidget*, const QPoint& pos) { m_markenAnker = pos; }

void Tfrm_tischeverwaltung::btn_VorlageMouseMove(QWidget* marke, const QPoint& pos, Qt::MouseButtons knoepfe, Qt::KeyboardModifiers tasten) {
    TMobilEinstellungenSeite* m = ts_mobiletischpositionen;
    const bool android = marke->property(kMarkenArt).toInt() == kAndroid;
    QLineEdit* nummer = android ? m->ed_tablenummerA : m->ed_tablenummerM;
    nummer->setText(QString::number(marke->property("Tag").toInt()));
    marke->setCursor(Qt::PointingHandCursor);
    if (knoepfe != Qt::LeftButton || (tasten & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    const int n = nummer->text().toInt();
    QWidget* ziel = n >= 1 && n <= kHoechsteTischnummer ? (android ? AndroidMarken : MobilMarken)[size_t(n)].data() : nullptr;
    if (!ziel)
        return;
    const QWidget* seite = android ? m->tpA[0] : m->tp[0];
    const QWidget* vorlage = android ? m->btn_VorlageA : m->btn_Vorlage;
    ziel->move(KlemmeMarke(ziel->pos() + pos - m_markenAnker, vorlage->size(), seite->size()));
}

void Tfrm_tischeverwaltung::btn_PositionSpeichernClick() {
    const bool doppelt = ts_mobiletischpositionen->rg_ipaqaufloesung->ItemIndex() == 1;
    try {
        for (const TGastroObjektZeile& z : Tdm_tischeverwaltung().tbl_tische()) {
            const QWidget* marke = z.Tischnummer >= 1 && z.Tischnummer <= kHoechsteTischnummer ? MobilMarken[size_t(z.Tischnummer)].data() : nullptr;
            if (marke)
                SpeichereMobilPosition(z.Tischnummer, MobilSpeicherPosition(marke->x(), doppelt), MobilSpeicherPosition(marke->y(), doppelt));
        }
        ShowMessage(QStringLiteral("Positionen wurden gespeichert"));
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
}

void Tfrm_tischeverwaltung::btn_PositionenSpeichernAndroidClick() {
    try {
        for (const TGastroObjektZeile& z : Tdm_tischeverwaltung().tbl_tische()) {
            if (z.Ort < 1 || z.Ort > 9 || z.Tischnummer < 1 || z.Tischnummer > kHoechsteTischnummer)
                continue;
            if (const QWidget* marke = AndroidMarken[size_t(z.Tischnummer)].data())
                SpeichereMobilPosition(z.Tischnummer, marke->x(), marke->y());
        }
        ShowMessage(QStringLiteral("Positionen wurden gespeichert"));
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
}

void Tfrm_tischeverwaltung::btn_WebServerStartenClick() {
    QString fehler;
    const TTischplanStartDaten d = LiesStartDaten();
    if (!HandyBruecke().Neustarten(ts_mobiletischpositionen->ed_javapfad->text(), d.Programmordner, &fehler)) {
        ProtokolliereErsteZeile(fehler);
        ShowMessage(fehler);
    }
}

void Tfrm_tischeverwaltung::sw_androidOn() {
    if (ts_mobiletischpositionen->cb_druckserver->isChecked())
        return;
    ts_mobiletischpositionen->cb_druckserver->setChecked(true);
    if (!m_startGelaufen)
        return;  // the start-up starts the print-job server itself
    const TTischplanStartDaten d = LiesStartDaten();
    try {
        EnableServerFuerMobileKasse();
        if (d.DruckserverStarten)
            d.DruckserverStarten();
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
}

void Tfrm_tischeverwaltung::btn_TischeEntsperrenClick() {
    // unlocking every table and switching the computer off are the full-access employee's
    if (!Darf(TGastroAktion::Tischmenue))
        return;
    if (!AskYesNo(QStringLiteral("Alle Tische entsperren? Tische, die gerade an einer anderen Kasse oder einem Handy offen sind, werden dabei auch freigegeben.")))
        return;
    try {
        EntsperreAlleTische();
        WriteProtokoll(QStringLiteral("Tische wurden entsperrt"));
        ShowMessage(QStringLiteral("Tische wurden entsperrt"));
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
}

void Tfrm_tischeverwaltung::btn_shutdownClick() {
    if (!Darf(TGastroAktion::Tischmenue))
        return;
    Session().ShutdownRequested = true;
    accept();
}

void Tfrm_tischeverwaltung::cb_shutdownClick() { btn_shutdown->setVisible(ts_einstellungen->cb_shutdown->isChecked()); }
