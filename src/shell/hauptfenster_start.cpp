#include "shell/hauptfenster_start.h"

#include "core/clock.h"
#include "core/data/dm_datenbank.h"
#include "core/data/einstellungen.h"
#include "core/exceptions.h"
#include "core/ordnerspeicher.h"
#include "core/ui/formstorage.h"
#include "core/rules/backup.h"
#include "core/rules/lookups.h"
#include "core/rules/mail.h"
#include "core/report/druckerwahl.h"
#include "core/ui/frm_wartefenster.h"
#include "core/prompts.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/rules/stock.h"
#include "shell/erststart.h"
#include "shell/frm_einstellungen.h"
#include "shell/frm_ersteeinstellungen.h"
#include "shell/hauptfenster_ende.h"
#include "shell/frm_hauptfenster.h"
#include "shell/kassenstart.h"
#include "shell/login.h"
#include "shell/optionen.h"
#include "shell/ordnereinstellungen.h"
#include "shell/wartung.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QSettings>
#include <QStatusBar>
#include <QToolBox>
#include <QToolButton>

namespace {

const char* const kServerEinstellungFehlt =
    "Einstellung: Einzelplatz oder Mehrbenutzer konnte nicht gelesen werden!\r\rDas Programm arbeitet ohne Datenbank weiter, "
    "damit es nicht auf einer anderen Datenbank arbeitet.";
const char* const kEinstellungsdateiUnbrauchbar = "Die Einstellungsdatei des Programmordners ist nicht verwendbar.";
const char* const kNetzordnerFehlt =
    "Netzlaufwerkordner für Datenbank exisitiert nicht oder kann nicht gefunden werden!\r\r"
    "Überprüfen sie ob der Server mit der Datenbank gestartet wurde und\r"
    "überprüfen sie in den Einstellungen/Mehrbenutzer die Einstellungen.";

// The values the session starts a run with, before options are read.
void SessionVorgaben(Tfrm_hauptfenster* w) {
    TSession& s = Session();
    s.LastArtikelstammChange = QDateTime();
    s.LastStuecklistenChange = QDateTime();
    s.ShutdownRequested = false;
    s.AutoOpenShopTill = false;
    s.AutoOpenGastroTill = false;
    // Rights come only with the login decision; until then nobody holds any.
    s.UserRights.fill(false);
    s.EmployeeLoggedIn = false;
    s.CurrentRappenRundung = 0;
    s.CurrentSessionId = MakeSessionId();
    w->mc_hauptfenster->setSelectedDate(Date());
    w->ob_main->setCurrentIndex(0);
    s.SqlDatabaseName = QStringLiteral("RudadaVidezad");
    s.JetDatabaseName = QStringLiteral("RudadaVidezad");
    s.NetworkDatabaseFolder.clear();
    s.NetworkDatabase = false;
    s.KleinunternehmerMode = false;
    s.HideZeroAmounts = false;
    s.PrintPeriodeBeforeNumber = false;
    s.ShowMwstSymbol = false;
    s.KundennummerAmEnde = false;
    s.ReportTwoPass = false;
    s.AutoBackupEnabled = false;
    s.MwstLabel = QStringLiteral("MwSt.");
    DeriveMwstSymbols(s);
    s.HelpInBrowser = true;
}

// Options that the maintenance form and the store form keep in their stored settings. Until the maintenance
// form stored its values, the switch it shows is in force (a blank folder is "Sicherungen" to the backup).
void GespeicherteFormularOptionen() {
    auto store = OpenProgramSettings();
    TSession& s = Session();
    s.BackupFolder = OhneAnfuehrungszeichen(store->value(QStringLiteral("Tfrm_wartungen/ed_sicherungsort.text")).toString());
    s.AutoBackupEnabled =
        store->value(QStringLiteral("Tfrm_wartungen/cb_automatischsichern.checked"), kAutomatischSichernVorgabe).toBool();
    s.LagerorteAktiv = false;
    s.LagerorteSynchron = false;
    s.LagerorteAktiv = store->value(QStringLiteral("Tfrm_lagerorte/cb_lageraktivieren.checked")).toBool();
    s.LagerorteSynchron = store->value(QStringLiteral("Tfrm_lagerorte/cb_lagerSynchronisieren.checked")).toBool();
}

QList<TDatenbankSlot> DatenbankSlots(Tfrm_einstellungen* e) {
    QList<TDatenbankSlot> slots;
    for (int n = 1; n <= 10; ++n)
        slots.append({e->DatenbankEdit(n)->text(), e->MenueEdit(n)->text()});
    return slots;
}

// The client/server fields into the session and the database module. False when they cannot be read: the
// folder then works on no database at all rather than on another one (the embedded file beside the program).
bool ServerEinstellungen(Tfrm_einstellungen* e) {
    TSession& s = Session();
    if (!e->sw_client_server->isChecked()) {
        s.ClientServerMode = false;
        return true;
    }
    try {
        s.ClientServerMode = true;
        TServerEinstellungen& server = dm_datenbank->Server;
        server.Servername = e->ed_servername->text().trimmed();
        bool portOk = false;
        const int port = e->ed_port->text().trimmed().toInt(&portOk);
        server.Port = portOk && port > 0 ? port : -1;
        server.Benutzer = e->ed_benutzer->text().trimmed();
        server.Passwort = ReadSecret(ServerPasswortKey()).trimmed();
        server.Servertyp = e->rg_servertyp->ItemIndex();
        server.Authentifizierung = e->rg_sqlserverauthentifizierung->ItemIndex();
        server.Verbindungszeichenfolge = e->ed_connection->text().trimmed();
        server.Verbindungspasswort = ReadSecret(VerbindungsPasswortKey());
        RegisterSecretValue(server.Passwort);
        // A MariaDB server is reached at start through the database the installation names ("Installation.ini",
        // key System/MySqlStartDatenbank), else through the database of the settings (slot 1).
        const QSettings konfiguration(InstallationsKonfiguration(), QSettings::IniFormat);
        const QString start = konfiguration.value(QStringLiteral("System/MySqlStartDatenbank")).toString().trimmed();
        const QString slot = s.SqlDatabaseName.trimmed();
        server.MySqlStartDatenbank = !start.isEmpty() ? start : !slot.isEmpty() ? slot : QStringLiteral("RudadaVidezad");
    } catch (const std::exception& fehler) {
        ShowMessage(QString::fromUtf8(kServerEinstellungFehlt) + QStringLiteral("\r\r") + RedactSecrets(ExceptionMessage(fehler)));
        s.ClientServerMode = false;
        return false;
    }
    return true;
}

// The article lists behind the wait window: the change stamps first, so that the lists loaded now count as
// current, then the lists the subsystems registered (the editor's only without SkipArtikelListen).
void ArtikellistenVorbereiten() {
    auto* wait = new Tfrm_wartefenster();
    wait->ShowAndPaint();
    try {
        dm_datenbank->HasArtikelstammChanged();
        dm_datenbank->HasStuecklistenChanged();
    } catch (const std::exception&) {
    }
    try {
        RunArtikellistenLader(Session().SkipArtikelListen);
    } catch (...) {
        wait->close();
        throw;
    }
    wait->close();
}

// A till the settings open at the end of the start-up, for a user who may use the tills. What goes wrong
// inside it stays there: the start-up is done either way.
void KasseAutomatischOeffnen(Tfrm_hauptfenster* w, TKassenArt art) {
    try {
        KasseOeffnen(w, art, true);
    } catch (...) {
    }
}

// A till whose receipts are signed must not see its database change under it.
bool SignaturKasseOffen(const char* instanz, const char* protokoll) {
    try {
        const QObject* kasse = Instance(QString::fromLatin1(instanz));
        if (!kasse)
            return false;
        const auto* schalter = kasse->findChild<QAbstractButton*>(QStringLiteral("sw_rksv2017"));
        return schalter && schalter->isChecked();
    } catch (const std::exception&) {
        WriteProtokoll(QString::fromLatin1(protokoll));
        return false;
    }
}

void SlotAnzeigen(Tfrm_hauptfenster* w, int slot) {
    if (QAction* a = w->Action(QStringLiteral("mnu_datenbankfirma%1").arg(slot)))
        a->setChecked(true);
}

// A start-up or database switch that cannot finish leaves nobody logged in and nothing usable that
// needs the database or a right; the window says why.
void OhneAnmeldung(Tfrm_hauptfenster* w, const QString& grund) {
    TSession& s = Session();
    s.UserRights.fill(false);
    s.EmployeeLoggedIn = false;
    s.CurrentUser = QStringLiteral("lokaler Benutzer");
    SetDatenbankBefehleAktiv(w, false);
    ApplyUserRightsToMenus();
    w->lbl_benutzer2->clear();
    w->statusBar()->showMessage(QStringLiteral("Keine Datenbank in Verwendung: ") + QString(grund).replace(QLatin1Char('\r'), QLatin1Char(' ')));
}

// The reason of a connection that did not come about, for the status line.
QString VerbindungsGrundText() {
    if (!dm_datenbank)
        return QStringLiteral("kein Datenbankmodul");
    const QString fehler = dm_datenbank->LastError();
    return fehler.isEmpty() ? QStringLiteral("die Verbindung wurde nicht hergestellt") : fehler;
}

bool DatenbankBefehlOhneDatenbank(const QString& name) {
    static const QStringList frei = {
        QStringLiteral("mnu_clientserver"), QStringLiteral("mnu_datenbanken"), QStringLiteral("mnu_Diverses"),
        QStringLiteral("mnu_Datenbankupgraden"), QStringLiteral("mnu_hilfe"), QStringLiteral("mnu_video"),
        QStringLiteral("Schliessen1")};
    return frei.contains(name) || name.startsWith(QLatin1String("mnu_datenbankfirma"));
}

} // namespace

TStartUmgebung TStartUmgebung::System() {
    TStartUmgebung u;
    u.StandardDrucker = [] { return QPrinterInfo::defaultPrinterName(); };
    return u;
}

void DruckerHinweisZeigen() {
    TSession& s = Session();
    if (s.DruckerHinweisGezeigt)
        return;
    s.DruckerHinweisGezeigt = true;
    ShowNotice(kKeinDruckerHinweis);
}

void SetDatenbankBefehleAktiv(Tfrm_hauptfenster* w, bool aktiv) {
    for (QAction* a : w->Actions())
        if (!DatenbankBefehlOhneDatenbank(a->objectName()))
            a->setEnabled(aktiv);
    for (QToolButton* b : w->ObButtons()) {
        const QString page = b->property("page").toString();
        const bool frei = page == QLatin1String("Einstellungen") &&
                          (b->text() == QLatin1String("Client/Server Einstellungen") ||
                           b->text() == QLatin1String("Datenbanken") || b->text() == QLatin1String("Diverses"));
        if (!frei)
            b->setEnabled(aktiv);
    }
    w->btn_finanzen->setEnabled(aktiv);
}

void StartHousekeeping() {
    const QSqlDatabase db = dm_datenbank->Datenbank_Verbindung();
    const QDate heute = Date();
    auto loesche = [&](const char* query, const char* param, int tage) {
        TQuery q(db, dm_datenbank->Sql(QString::fromLatin1(query)));
        q.Param(QString::fromLatin1(param), QDateTime(heute.addDays(-tage), QTime(0, 0))).ExecSQL();
    };
    loesche("qry_protokoll_loeschen", "pdatum", 3650);
    loesche("qry_druckauftraegeloeschen", "pDatum", 1);
    loesche("qry_reservierungen_aelter_loeschen", "pdatum", 7);
    TemporaereAngeboteLoeschen(db, heute);
    // The mail commands write their PDFs there. The client a mail was handed to read its PDF later, so the
    // PDFs of earlier runs go only now.
    MailOrdnerAnlegen();
    MailPdfsAufraeumen();
    // With synchronised stores the article totals are rebuilt from the store rows at every start.
    if (Session().LagerorteAktiv && Session().LagerorteSynchron)
        RebuildLagerbestand();
    if (Session().GroessenLagerSynchron)
        TQuery(db, dm_datenbank->Sql(QStringLiteral("qry_lagerabgleich"))).ExecSQL();
}

namespace {
TStartErgebnis StartAblauf(Tfrm_hauptfenster* w) {
    TSession& s = Session();

    // The embedded database has one file format; the newer-format switch only names the provider.
    s.DatabaseFileExt = QStringLiteral(".db");
    s.JetProvider = w->cb_neueaccessversion->isChecked() ? QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;")
                                                         : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;");

    // Which database the folder works on is in its settings file: one that cannot be read, is not whole, is
    // another folder's or lost the folder's connection stops the start before any database is made or opened.
    // A folder an older version worked in takes over the connection the user's store kept for every folder.
    auto* einstellungen = qobject_cast<Tfrm_einstellungen*>(Instance(QStringLiteral("frm_einstellungen")));
    SetDatenbankBefehleAktiv(w, false);
    switch (OrdnerdateiBeimStart()) {
    case TOrdnerdateiWahl::Weiter:
        break;
    case TOrdnerdateiWahl::VerbindungEingeben:
        OhneAnmeldung(w, QString::fromUtf8(kEinstellungsdateiUnbrauchbar));
        if (einstellungen) {
            einstellungen->RestoreSettings();
            einstellungen->VerbindungNeuEingeben();
        }
        return TStartErgebnis::Gestoppt;
    case TOrdnerdateiWahl::Gestoppt:
        OhneAnmeldung(w, QString::fromUtf8(kEinstellungsdateiUnbrauchbar));
        return TStartErgebnis::Gestoppt;
    }
    SessionVorgaben(w);
    GespeicherteFormularOptionen();
    // What a backup cut off by the end of the last run left behind.
    RemoveBackupLeftovers({s.BackupFolder});

    // The program options from the settings form's stored values.
    if (einstellungen) {
        einstellungen->RestoreSettings();
        einstellungen->CopyOptionsAtStart([einstellungen] { EnableDatenbankMenus(DatenbankSlots(einstellungen)); });
        DeriveMwstSymbols(s);
        const QString name = einstellungen->DatenbankEdit(1)->text().trimmed();
        s.SqlDatabaseName = name.isEmpty() ? QStringLiteral("RudadaVidezad") : name;
        if (s.JetDatabaseName.isEmpty())
            s.JetDatabaseName = QStringLiteral("RudadaVidezad");
        // When the settings form closes, the menus follow its database slots and the rights again.
        if (!einstellungen->property("rv_menues_verbunden").toBool()) {
            einstellungen->setProperty("rv_menues_verbunden", true);
            QObject::connect(einstellungen, &Tfrm_einstellungen::Geschlossen, w, [einstellungen] {
                EnableDatenbankMenus(DatenbankSlots(einstellungen));
                ApplyUserRightsToMenus();
            });
        }
        if (!ServerEinstellungen(einstellungen)) {
            OhneAnmeldung(w, QString::fromUtf8(kServerEinstellungFehlt).section(QLatin1Char('\r'), 0, 0));
            return TStartErgebnis::Gestoppt;
        }
    } else {
        s.ClientServerMode = false;
    }

    s.CurrentWaehrungskuerzel = QStringLiteral("EUR");
    s.CurrentUser = QStringLiteral("lokaler Benutzer");
    s.MinDatum = BuildMinDatum();
    s.MaxDatum = BuildMaxDatum();

    // Connections. Until the login decision has run, the commands that need a database or a right stay
    // disabled.
    SetDatenbankBefehleAktiv(w, false);
    if (!s.ClientServerMode && s.NetworkDatabase && !QDir(s.NetworkDatabaseFolder).exists()) {
        ShowMessage(QString::fromUtf8(kNetzordnerFehlt));
        OhneAnmeldung(w, QStringLiteral("Der Netzlaufwerkordner der Datenbank fehlt."));
        return TStartErgebnis::Gestoppt;
    }
    // The connection checks the database before it changes anything: an empty, foreign or damaged file
    // and a database of another program version stay untouched. A missing database is made silently only
    // on the first start of the installation; later the user is asked, since all numbering begins anew.
    const TNeueDatenbank neu = IsFirstStart() ? TNeueDatenbank::Anlegen : TNeueDatenbank::Fragen;
    if (!dm_datenbank || !dm_datenbank->ConnectMain(TVerbindungsAnlass::Start, neu)) {
        OhneAnmeldung(w, VerbindungsGrundText());
        return TStartErgebnis::Gestoppt;
    }
    if (!dm_datenbank->ConnectLocal()) {
        OhneAnmeldung(w, kLokaleVerbindungFehlt);
        return TStartErgebnis::Gestoppt;
    }

    StartHousekeeping();
    ArtikellistenVorbereiten();

    // Who works for which firm; only now are rights held and the database's commands usable.
    TLoginHooks hooks;
    hooks.SetCaption = [w](const QString& caption) { w->setWindowTitle(caption); };
    hooks.ShowSessionLabels = ShowSessionLabels;
    if (RunLoginDecision(hooks))
        return TStartErgebnis::Schliessen;
    SetDatenbankBefehleAktiv(w, true);
    w->statusBar()->clearMessage();

    // The firm's currency.
    TFirmenDaten firma;
    ReadFirmenDaten(s.CurrentFirma, firma);
    s.CurrentWaehrungskuerzel = firma.Waehrungskuerzel;

    // First run: a database without its first-run choices, embedded or on a server, gets them now.
    RunFirstRunStep(w, [] { dm_datenbank->Datenbank_Verbindung().close(); },
                    [] { dm_datenbank->ConnectMain(TVerbindungsAnlass::Start); }, dm_datenbank->NeuAngelegt());

    // Menus by rights, then the shared settings row.
    ApplyUserRightsToMenus();
    LoadEinstellungen();

    // Tills that open by themselves, for users who may use them: the retail till first, the restaurant
    // floor plan once it is closed.
    if (s.AutoOpenShopTill && s.UserRights[brBV_Erfassung]) {
        KasseAutomatischOeffnen(w, TKassenArt::Shop);
        if (s.ShutdownRequested)
            return TStartErgebnis::Schliessen;
    }
    if (s.AutoOpenGastroTill && s.UserRights[brBV_Erfassung]) {
        KasseAutomatischOeffnen(w, TKassenArt::Gastro);
        if (s.ShutdownRequested)
            return TStartErgebnis::Schliessen;
    }
    return TStartErgebnis::Fertig;
}

bool KeinStandardDrucker(const TStartUmgebung& umgebung) {
    try {
        return umgebung.StandardDrucker && umgebung.StandardDrucker().trimmed().isEmpty();
    } catch (...) {
        return false;
    }
}
} // namespace

TStartErgebnis RunHauptfensterStart(Tfrm_hauptfenster* w, const TStartUmgebung& umgebung) {
    // Without a default printer printing fails later; say so once and go on. The hint comes when the start
    // is through (login and first-run dialog closed), so that it is not hidden behind them and the main window.
    const bool druckerFehlt = KeinStandardDrucker(umgebung);
    const auto hinweis = [druckerFehlt](TStartErgebnis ergebnis) {
        if (druckerFehlt && ergebnis != TStartErgebnis::Schliessen)
            DruckerHinweisZeigen();
        return ergebnis;
    };
    try {
        return hinweis(StartAblauf(w));
    } catch (const std::exception& e) {
        // Whatever stopped the start (a damaged page, another workstation's lock, any error): nobody is
        // logged in and no right is held; the reason is shown and stays in the status line.
        const QString grund = RedactSecrets(ExceptionMessage(e));
        OhneAnmeldung(w, grund);
        ShowMessage(QStringLiteral("Der Programmstart wurde abgebrochen.\r\r") + grund +
                    QStringLiteral("\r\rEs ist niemand angemeldet; die Funktionen bleiben gesperrt, bis das Programm "
                                   "neu gestartet wird."));
        return hinweis(TStartErgebnis::Gestoppt);
    }
}

TStartErgebnis RunDatenbankwechsel(Tfrm_hauptfenster* w, int slot) {
    TSession& s = Session();
    const int bisher = w->property("rv_datenbankslot").isValid() ? w->property("rv_datenbankslot").toInt() : 1;
    auto abbrechen = [&] {
        SlotAnzeigen(w, bisher);
        return TStartErgebnis::Gestoppt;
    };

    if (SignaturKasseOffen("frm_barverkauf", "Datenbankwechsel Shopkasse") ||
        SignaturKasseOffen("frm_barverkauf_g", "Datenbankwechsel Gastrokasse")) {
        ShowMessage(QStringLiteral("Datenbankwechsel nicht möglich!"));
        return abbrechen();
    }
    if (const QWidget* offen = ErstesOffenesFormular()) {
        ShowMessage(kMeldungFormulareSchliessen + offen->windowTitle());
        return abbrechen();
    }
    auto* einstellungen = qobject_cast<Tfrm_einstellungen*>(Instance(QStringLiteral("frm_einstellungen")));
    if (!einstellungen || !dm_datenbank || slot < 1 || slot > 10)
        return abbrechen();

    // What the switch changes, to go back to when the chosen database cannot be used.
    struct TBisher {
        QString jet, sql, ordner;
        bool clientServer, netz;
        TServerEinstellungen server;
    } const bisherig{s.JetDatabaseName, s.SqlDatabaseName, s.NetworkDatabaseFolder, s.ClientServerMode,
                     s.NetworkDatabase, dm_datenbank->Server};
    auto zurueck = [&] {
        s.JetDatabaseName = bisherig.jet;
        s.SqlDatabaseName = bisherig.sql;
        s.NetworkDatabaseFolder = bisherig.ordner;
        s.ClientServerMode = bisherig.clientServer;
        s.NetworkDatabase = bisherig.netz;
        dm_datenbank->Server = bisherig.server;
        if (!dm_datenbank->Datenbank_Verbindung().isOpen())
            OhneAnmeldung(w, VerbindungsGrundText());
        return abbrechen();
    };

    const QString name = einstellungen->DatenbankEdit(slot)->text().trimmed();
    s.JetDatabaseName = name;
    s.SqlDatabaseName = name;
    if (!ServerEinstellungen(einstellungen))
        return zurueck();
    if (!s.ClientServerMode && s.NetworkDatabase && !QDir(s.NetworkDatabaseFolder).exists()) {
        ShowMessage(QString::fromUtf8(kNetzordnerFehlt));
        return zurueck();
    }
    // The switch never makes a database: a slot naming one that does not exist, one of another version, a
    // damaged or foreign file are reported, and the database in use before stays connected. The chosen one
    // gets the dialect texts and the column upkeep of its kind.
    if (!dm_datenbank->ConnectMain(TVerbindungsAnlass::Wechsel, TNeueDatenbank::Nie))
        return zurueck();

    try {
        // The activity log stays as it is (the start keeps ten years of it); stale temporary offers go.
        const QSqlDatabase db = dm_datenbank->Datenbank_Verbindung();
        TemporaereAngeboteLoeschen(db, Date());

        TLoginHooks hooks;
        hooks.SetCaption = [w](const QString& caption) { w->setWindowTitle(caption); };
        hooks.ShowSessionLabels = ShowSessionLabels;
        if (RunLoginDecision(hooks))
            return TStartErgebnis::Schliessen;

        ShowSessionLabels(SessionDatenbankName(), s.CurrentFirmaName, s.CurrentUser);
        TFirmenDaten firma;
        ReadFirmenDaten(s.CurrentFirma, firma);
        s.CurrentWaehrungskuerzel = firma.Waehrungskuerzel;
        SetDatenbankBefehleAktiv(w, true);
        ApplyUserRightsToMenus();
        LoadEinstellungen();
    } catch (const std::exception& e) {
        // The new database is connected, but who works on it is not settled: nobody keeps a right.
        OhneAnmeldung(w, RedactSecrets(ExceptionMessage(e)));
        throw;
    }
    w->statusBar()->clearMessage();
    w->setProperty("rv_datenbankslot", slot);
    SlotAnzeigen(w, slot);
    return TStartErgebnis::Fertig;
}

void ApplyStartErgebnis(Tfrm_hauptfenster* w, TStartErgebnis ergebnis) {
    if (ergebnis == TStartErgebnis::Schliessen)
        w->close();
}
