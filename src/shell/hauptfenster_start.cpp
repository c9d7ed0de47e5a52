#include "shell/hauptfenster_start.h"

#include "core/clock.h"
#include "core/data/dm_datenbank.h"
#include "core/data/einstellungen.h"
#include "core/ui/formstorage.h"
#include "core/rules/lookups.h"
#include "core/ui/frm_wartefenster.h"
#include "core/prompts.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/rules/stock.h"
#include "shell/frm_einstellungen.h"
#include "shell/frm_ersteeinstellungen.h"
#include "shell/frm_hauptfenster.h"
#include "shell/login.h"
#include "shell/optionen.h"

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
#include <QToolBox>
#include <QToolButton>

namespace {

const char* const kDruckerHinweis =
    "Bitte einen Standarddrucker unter Windows festlegen da Sie ansonsten Fehlermeldungen bekommen!\r\r"
    "Please set a standardprinter under windows otherwise you get errormessages!";
const char* const kServerEinstellungFehlt =
    "Einstellung: Einzelplatz oder Mehrbenutzer konnte nicht gelesen werden!\r\rProgramm wird im Einzelplatzmodus gestartet.";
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
    GrantAllRights();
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

// Options that the maintenance form and the store form keep in their stored settings.
void GespeicherteFormularOptionen() {
    auto store = OpenProgramSettings();
    TSession& s = Session();
    s.BackupFolder = OhneAnfuehrungszeichen(store->value(QStringLiteral("Tfrm_wartungen/ed_sicherungsort.text")).toString());
    s.AutoBackupEnabled = store->value(QStringLiteral("Tfrm_wartungen/cb_automatischsichern.checked")).toBool();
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

// The client/server fields into the session and the database module.
void ServerEinstellungen(Tfrm_einstellungen* e) {
    TSession& s = Session();
    if (!e->sw_client_server->isChecked()) {
        s.ClientServerMode = false;
        return;
    }
    try {
        s.ClientServerMode = true;
        TServerEinstellungen& server = dm_datenbank->Server;
        server.Servername = e->ed_servername->text().trimmed();
        server.Benutzer = e->ed_benutzer->text().trimmed();
        server.Passwort = ReadSecret(kServerPasswortKey).trimmed();
        server.Servertyp = e->rg_servertyp->ItemIndex();
        server.Authentifizierung = e->rg_sqlserverauthentifizierung->ItemIndex();
        server.Verbindungszeichenfolge = e->ed_connection->text().trimmed();
        RegisterSecretValue(server.Passwort);
    } catch (const std::exception&) {
        ShowMessage(QString::fromUtf8(kServerEinstellungFehlt));
        s.ClientServerMode = false;
    }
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
void KasseAutomatischOeffnen(TKasse kasse) {
    try {
        StarteKasse(kasse, TKassenAufruf{true});
    } catch (...) {
    }
}

// Temporary offer rows (previews) left behind by a run that ended without cleaning up.
void TemporaereAngeboteLoeschen(const QSqlDatabase& db, const QDate& heute) {
    TQuery(db, QStringLiteral("delete from Angebotspositionen where Status = -1 and Angebotsdatum <:pdatum"))
        .Param(QStringLiteral("pdatum"), QDateTime(heute.addDays(-7), QTime(0, 0)))
        .ExecSQL();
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
    // With synchronised stores the article totals are rebuilt from the store rows at every start.
    if (Session().LagerorteAktiv && Session().LagerorteSynchron)
        RebuildLagerbestand();
    if (Session().GroessenLagerSynchron)
        TQuery(db, dm_datenbank->Sql(QStringLiteral("qry_lagerabgleich"))).ExecSQL();
}

TStartErgebnis RunHauptfensterStart(Tfrm_hauptfenster* w, const TStartUmgebung& umgebung) {
    TSession& s = Session();

    // Without a default printer every print fails later; say so once, then go on.
    try {
        if (umgebung.StandardDrucker && umgebung.StandardDrucker().trimmed().isEmpty())
            ShowMessage(QString::fromUtf8(kDruckerHinweis));
    } catch (...) {
    }

    // The embedded database has one file format; the newer-format switch only names the provider.
    s.DatabaseFileExt = QStringLiteral(".db");
    s.JetProvider = w->cb_neueaccessversion->isChecked() ? QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;")
                                                         : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;");

    SessionVorgaben(w);
    GespeicherteFormularOptionen();

    // The program options from the settings form's stored values.
    auto* einstellungen = qobject_cast<Tfrm_einstellungen*>(Instance(QStringLiteral("frm_einstellungen")));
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
        ServerEinstellungen(einstellungen);
    } else {
        s.ClientServerMode = false;
    }

    s.CurrentWaehrungskuerzel = QStringLiteral("EUR");
    s.CurrentUser = QStringLiteral("lokaler Benutzer");
    s.MinDatum = BuildMinDatum();
    s.MaxDatum = BuildMaxDatum();

    // Connections. Until they work, the commands that need a database stay disabled.
    SetDatenbankBefehleAktiv(w, false);
    if (!s.ClientServerMode && s.NetworkDatabase && !QDir(s.NetworkDatabaseFolder).exists()) {
        ShowMessage(QString::fromUtf8(kNetzordnerFehlt));
        return TStartErgebnis::Gestoppt;
    }
    if (!dm_datenbank || !dm_datenbank->ConnectMain(TVerbindungsAnlass::Start))
        return TStartErgebnis::Gestoppt;
    if (!dm_datenbank->ConnectLocal())
        return TStartErgebnis::Gestoppt;

    // A database of another program version is not touched at all.
    if (!CheckVersionStamp(w->lbl_versionsdatum->text()))
        return TStartErgebnis::Gestoppt;
    SetDatenbankBefehleAktiv(w, true);

    StartHousekeeping();
    ArtikellistenVorbereiten();

    // Who works for which firm.
    TLoginHooks hooks;
    hooks.SetCaption = [w](const QString& caption) { w->setWindowTitle(caption); };
    hooks.ShowSessionLabels = ShowSessionLabels;
    if (RunLoginDecision(hooks))
        return TStartErgebnis::Schliessen;

    // The firm's currency.
    TFirmenDaten firma;
    ReadFirmenDaten(s.CurrentFirma, firma);
    s.CurrentWaehrungskuerzel = firma.Waehrungskuerzel;

    // First run of the installation.
    RunFirstRunStep(w, [] { dm_datenbank->Datenbank_Verbindung().close(); },
                    [] { dm_datenbank->ConnectMain(TVerbindungsAnlass::Start); });

    // Menus by rights, then the shared settings row.
    ApplyUserRightsToMenus();
    LoadEinstellungen();

    // Tills that open by themselves, for users who may use them: the retail till first, the restaurant
    // floor plan once it is closed.
    if (s.AutoOpenShopTill && s.UserRights[brBV_Erfassung]) {
        KasseAutomatischOeffnen(TKasse::Shop);
        if (s.ShutdownRequested)
            return TStartErgebnis::Schliessen;
    }
    if (s.AutoOpenGastroTill && s.UserRights[brBV_Erfassung]) {
        KasseAutomatischOeffnen(TKasse::Gastro);
        if (s.ShutdownRequested)
            return TStartErgebnis::Schliessen;
    }
    return TStartErgebnis::Fertig;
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

    const QString name = einstellungen->DatenbankEdit(slot)->text().trimmed();
    s.JetDatabaseName = name;
    s.SqlDatabaseName = name;
    ServerEinstellungen(einstellungen);
    if (!s.ClientServerMode && s.NetworkDatabase && !QDir(s.NetworkDatabaseFolder).exists()) {
        ShowMessage(QString::fromUtf8(kNetzordnerFehlt));
        return abbrechen();
    }
    // From here on the previous database is gone: without a new one the commands that need it stay off.
    if (!dm_datenbank->ConnectMain(TVerbindungsAnlass::Wechsel)) {
        SetDatenbankBefehleAktiv(w, false);
        return abbrechen();
    }
    // A database of another program version is left untouched here as at start-up: its log rows and
    // temporary offers are not purged and nobody logs in to it.
    if (!CheckVersionStamp(w->lbl_versionsdatum->text())) {
        SetDatenbankBefehleAktiv(w, false);
        return abbrechen();
    }
    SetDatenbankBefehleAktiv(w, true);

    GrantAllRights();
    const QSqlDatabase db = dm_datenbank->Datenbank_Verbindung();
    TQuery(db, dm_datenbank->Sql(QStringLiteral("qry_protokoll_loeschen")))
        .Param(QStringLiteral("pdatum"), QDateTime(Date().addDays(-120), QTime(0, 0)))
        .ExecSQL();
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
    ApplyUserRightsToMenus();
    LoadEinstellungen();
    w->setProperty("rv_datenbankslot", slot);
    SlotAnzeigen(w, slot);
    return TStartErgebnis::Fertig;
}

void ApplyStartErgebnis(Tfrm_hauptfenster* w, TStartErgebnis ergebnis) {
    if (ergebnis == TStartErgebnis::Schliessen)
        w->close();
}
