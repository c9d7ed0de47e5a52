#include "shell/frm_hauptfenster.h"
#include "shell/datenbankreparatur.h"
#include "shell/erststart.h"
#include "shell/hauptfenster_start.h"
#include "shell/kassenstart.h"
#include "shell/login.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/rules/utils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QTimer>
#include <QToolButton>

RV_INSTANZ(Tfrm_hauptfenster, frm_hauptfenster);

QString NichtVerfuegbarText() {
    return QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar.");
}

namespace {
const char* const kLagerchronologieMeldung =
    "Bei Verwendung der Lagerchronologie (Stammdaten/Artikelstamm/Lasche Lagerchronologie)\r"
    "kann hier kein Lagerbestand geändert werden sondern nur in der Lagerchronologie!";
const char* const kEditorOffenMitBestellung = "Erfassungsfenster (Lieferschein,Rechnung,Auftrag,Angebot,Bestellung) zuerst schließen!";
const char* const kEditorOffen = "Erfassungsfenster (Lieferschein,Rechnung,Auftrag,Angebot) zuerst schließen!";
} // namespace

void Tfrm_hauptfenster::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Button pictures; a missing file only leaves the button without its picture.
    const QString bilder = ProgramPath(QStringLiteral("BilderArchiv/"));
    btn_hilfe->setIcon(QIcon(bilder + QStringLiteral("hilfe36.png")));
    btn_finanzen->setIcon(QIcon(bilder + QStringLiteral("money.png")));
    btn_ende->setIcon(QIcon(bilder + QStringLiteral("loeschen24.png")));
    // The start-up runs once the window has painted, so the user sees the program while it connects.
    if (OnFirstShow)
        QTimer::singleShot(0, this, [this] { Run([this] { OnFirstShow(this); }); });
}

void Tfrm_hauptfenster::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ShiftModifier && event->key() == Qt::Key_F2) {
        for (const char* name : {"mnu_kundenimport", "mnu_artikelimport"})
            if (QAction* a = Action(QString::fromLatin1(name)))
                a->setVisible(!a->isVisible());
        cb_fehlerhandling->setChecked(!cb_fehlerhandling->isChecked());
        FormStorage1->Save();
        return;
    }
    if (mods == Qt::ShiftModifier && event->key() == Qt::Key_F5) {
        cb_neueaccessversion->setChecked(!cb_neueaccessversion->isChecked());
        FormStorage1->Save();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

namespace {
// A database error that found the main connection broken under the program (network, server restarted),
// not one the program closed itself: a statement on a closed connection fails with the query helper's own
// text before it reaches any server.
bool VerbindungVerloren(const QString& text) {
    QSqlDatabase db = MainDb();
    if (!db.isValid())
        return false;
    if (!db.isOpen())
        return text != QLatin1String("Die Datenbankverbindung ist nicht geöffnet.");
    try {
        TQuery(db, QStringLiteral("select 1")).Open();
        return false;
    } catch (const std::exception&) {
        return true;
    }
}
} // namespace

void Tfrm_hauptfenster::HandleApplicationError(const std::exception* e, const QString& text) {
    // Every error leaves a trace and a message, whoever switched the program's own handling off.
    const QString protokoll = ProtokollText(QStringLiteral("Fehler: ") + text);
    const auto* datenbankFehler = dynamic_cast<const EDatenbankFehler*>(e);
    if (cb_fehlerhandling->isChecked()) {
        if (text.toUpper().contains(QLatin1String("CANVAS"))) {
            // A drawing that found no printer: the printer hint of the start, once per run.
            WriteProtokoll(protokoll);
            DruckerHinweisZeigen();
            return;
        }
        if (datenbankFehler && VerbindungVerloren(text)) {
            VerbindungWiederherstellen(text);
            WriteProtokoll(protokoll);
            return;
        }
        if (datenbankFehler) {
            WriteProtokoll(protokoll);
            ShowMessage(text);
            return;
        }
    }
    // The user reads the error's German text; the name of the error's kind tells him nothing.
    WriteProtokoll(protokoll);
    ShowMessage(text);
}

namespace {
// How a connection is reached, for the text log: never its password.
QString VerbindungsText(const QSqlDatabase& db) {
    if (!db.isValid())
        return QStringLiteral("keine Verbindung");
    QStringList teile{QStringLiteral("Treiber=") + db.driverName(), QStringLiteral("Datenbank=") + db.databaseName()};
    if (!db.hostName().isEmpty())
        teile << QStringLiteral("Server=") + db.hostName();
    if (db.port() > 0)
        teile << QStringLiteral("Port=") + QString::number(db.port());
    if (!db.userName().isEmpty())
        teile << QStringLiteral("Benutzer=") + db.userName();
    return teile.join(QLatin1Char(';'));
}

// Opens a connection again with the settings it had; an embedded database gets its per-connection rules back.
bool WiederOeffnen(QSqlDatabase db, QString& fehler) {
    db.close();
    if (!db.open()) {
        fehler = db.lastError().text();
        return false;
    }
    if (DialectOf(db) == TSqlDialect::SQLite) {
        try {
            TQuery(db, QStringLiteral("PRAGMA foreign_keys=ON")).ExecSQL();
            TQuery(db, QStringLiteral("PRAGMA synchronous=FULL")).ExecSQL();
        } catch (const std::exception& e) {
            fehler = ExceptionMessage(e);
            return false;
        }
    }
    return true;
}
} // namespace

void Tfrm_hauptfenster::VerbindungWiederherstellen(const QString& text) {
    const QString zeit = Now().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")) + QLatin1Char(':');
    // Each line on its own: a line that cannot be written does not keep the next from the log.
    WriteMergePortLog(zeit + QStringLiteral("EO.ErrorCode = -2147467259: ") + text);
    WriteMergePortLog(zeit + VerbindungsText(MainDb()));
    WriteMergePortLog(zeit + VerbindungsText(LocalDb()));
    QString fehler;
    if (!WiederOeffnen(MainDb(), fehler)) {
        WriteMergePortLog(zeit + QStringLiteral("Datenbank_Verbindung.connected := True: ") + fehler);
        ShowMessage(QStringLiteral("Datenbankverbindung konnte nicht wieder aufgebaut werden!\rSuchen sie bitte die Ursache "
                                   "(Netzwerkfehler,SQL-SERVER inaktiv,usw.) und\rversuchen sie es dann nochmals.\rFehler: ") +
                    fehler);
    }
    QString egal;
    if (LocalDb().isValid())
        WiederOeffnen(LocalDb(), egal);
}

void Tfrm_hauptfenster::Run(const std::function<void()>& command) { RunGuarded(command); }

void Tfrm_hauptfenster::OpenForm(const QString& formClass, const QString& page) {
    Run([&] {
        if (!OpenRegisteredForm(formClass, page))
            ShowMessage(NichtVerfuegbarText());
    });
}

bool Tfrm_hauptfenster::DocumentEditorVisible() const {
    auto* editor = qobject_cast<QWidget*>(Instance(QStringLiteral("frm_artikelpositionen")));
    return editor && editor->isVisible();
}

// Document pages of the editor. The editor may be open on one document only.
void Tfrm_hauptfenster::mnu_lieferscheinClick() {
    if (DocumentEditorVisible())
        return ShowMessage(QString::fromUtf8(kEditorOffenMitBestellung));
    OpenForm(QStringLiteral("Tfrm_artikelpositionen"), QStringLiteral("btn_lieferschein"));
}
void Tfrm_hauptfenster::mnu_rechnungClick() {
    if (DocumentEditorVisible())
        return ShowMessage(QString::fromUtf8(kEditorOffen));
    OpenForm(QStringLiteral("Tfrm_artikelpositionen"), QStringLiteral("btn_rechnung"));
}
void Tfrm_hauptfenster::mnu_auftragClick() {
    if (DocumentEditorVisible())
        return ShowMessage(QString::fromUtf8(kEditorOffen));
    OpenForm(QStringLiteral("Tfrm_artikelpositionen"), QStringLiteral("btn_auftrag"));
}
void Tfrm_hauptfenster::mnu_angebotClick() {
    if (DocumentEditorVisible())
        return ShowMessage(QString::fromUtf8(kEditorOffen));
    OpenForm(QStringLiteral("Tfrm_artikelpositionen"), QStringLiteral("btn_angebot"));
}
void Tfrm_hauptfenster::mnu_bestellungClick() {
    if (DocumentEditorVisible())
        return ShowMessage(QString::fromUtf8(kEditorOffenMitBestellung));
    OpenForm(QStringLiteral("Tfrm_artikelpositionen"), QStringLiteral("btn_bestellungen"));
}

void Tfrm_hauptfenster::mnu_KundenbriefeClick() { OpenForm(QStringLiteral("Tfrm_kundenbriefe")); }
void Tfrm_hauptfenster::mnu_ausgabenClick() { OpenForm(QStringLiteral("Tfrm_finanzuebersicht"), QStringLiteral("ts_ausgaben")); }
void Tfrm_hauptfenster::mnu_inventurClick() { OpenForm(QStringLiteral("Tfrm_inventur")); }

void Tfrm_hauptfenster::Lagerbestanderfassen1Click() {
    if (Session().LagerchronologieEnabled)
        ShowMessage(QString::fromUtf8(kLagerchronologieMeldung));
    OpenForm(QStringLiteral("Tfrm_lagerbestanderfassung"));
}

void Tfrm_hauptfenster::mnu_barverkaufClick() {
    if (!Session().UserRights[brBV_Erfassung])
        return;
    Run([this] { KasseOeffnen(this, TKassenArt::Shop); });
    if (Session().ShutdownRequested)
        close();
}

void Tfrm_hauptfenster::mnu_gastrokassaClick() {
    if (!Session().UserRights[brBV_Erfassung])
        return;
    Run([this] { KasseOeffnen(this, TKassenArt::Gastro); });
    if (Session().ShutdownRequested)
        close();
}

void Tfrm_hauptfenster::ob_mainPages1Buttons2Click() {
    if (!Session().UserRights[brBV_Erfassung] || !Session().UserRights[brKassenArtikelmodul])
        return;
    OpenForm(QStringLiteral("Tfrm_kassaartikel"));
}

void Tfrm_hauptfenster::mnu_kundenClick() {
    Session().AufrufKontext = akKeiner;
    OpenForm(QStringLiteral("Tfrm_kundenstammdaten"));
}
void Tfrm_hauptfenster::mnu_artikelClick() {
    Session().AufrufKontext = akKeiner;
    OpenForm(QStringLiteral("Tfrm_artikelstammdaten"));
}
void Tfrm_hauptfenster::mnu_lieferantenClick() {
    Session().AufrufKontext = akKeiner;
    OpenForm(QStringLiteral("Tfrm_lieferanten"));
}
void Tfrm_hauptfenster::mnu_firmenClick() { OpenForm(QStringLiteral("Tfrm_einstellungen"), QStringLiteral("ts_subfirma")); }
void Tfrm_hauptfenster::mnu_AngestellteClick() {
    if (!Session().UserRights[brAngestelltendaten])
        return;
    OpenForm(QStringLiteral("Tfrm_angestellte"));
}

void Tfrm_hauptfenster::mnu_LagerorteClick() {
    if (Session().LagerchronologieEnabled)
        return ShowMessage(QString::fromUtf8(kLagerchronologieMeldung));
    OpenForm(QStringLiteral("Tfrm_lagerorte"));
}
void Tfrm_hauptfenster::mnu_seriennummernClick() { OpenForm(QStringLiteral("Tfrm_seriennummern")); }

void Tfrm_hauptfenster::mnu_KundenstatistikClick() {
    if (Session().UserRights[brStatistiken])
        OpenForm(QStringLiteral("Tfrm_statistiken"), QStringLiteral("ts_kundenstatistik"));
}
void Tfrm_hauptfenster::mnu_ArtikelstatistikClick() {
    if (Session().UserRights[brStatistiken])
        OpenForm(QStringLiteral("Tfrm_statistiken"), QStringLiteral("ts_artikelstatistik"));
}

void Tfrm_hauptfenster::mnu_datenbanksichernClick() {
    if (Session().UserRights[brDatenbank_Sichern])
        OpenForm(QStringLiteral("Tfrm_wartungen"), QStringLiteral("ts_datenbank_sichern"));
}
void Tfrm_hauptfenster::mnu_altedatenClick() {
    if (Session().UserRights[brDatenLoeschen])
        OpenForm(QStringLiteral("Tfrm_wartungen"), QStringLiteral("ts_datenwartung"));
}
void Tfrm_hauptfenster::mnu_protokollClick() { OpenForm(QStringLiteral("Tfrm_wartungen"), QStringLiteral("ts_protokoll")); }
void Tfrm_hauptfenster::mnu_SQLAbfragenClick() {
    if (Session().UserRights[brSQL_Ausfuehren])
        OpenForm(QStringLiteral("Tfrm_wartungen"), QStringLiteral("ts_sql"));
}
void Tfrm_hauptfenster::mnu_DruckbildeinrichtenClick() {
    if (Session().UserRights[brReports_Aendern])
        OpenForm(QStringLiteral("Tfrm_wartungen"), QStringLiteral("ts_reports"));
}
void Tfrm_hauptfenster::mnu_datenbankleerenClick() {
    if (!Session().UserRights[brDatenLoeschen])
        return;
    // Nothing can be deleted before a copy of the data exists.
    if (!HasFormOpener(QStringLiteral("Tfrm_datenbankinitialisieren")))
        return ShowMessage(NichtVerfuegbarText());
    bool gesichert = false;
    Run([&] { gesichert = SicherungVorDemLeeren(); });
    if (gesichert)
        OpenForm(QStringLiteral("Tfrm_datenbankinitialisieren"));
}
void Tfrm_hauptfenster::mnu_DatenbankupgradenClick() {
    if (Session().UserRights[brDatenLoeschen])
        OpenForm(QStringLiteral("Tfrm_datenbankupgrade"));
}
void Tfrm_hauptfenster::mnu_datenbankreparierenClick() {
    if (!Session().UserRights[brDatenLoeschen])
        return;
    TReparaturVerbindung verbindung;
    verbindung.Schliessen = [] { MainDb().close(); };
    verbindung.Oeffnen = [] {
        if (dm_datenbank)
            dm_datenbank->ConnectMain(TVerbindungsAnlass::Start);
        else
            MainDb().open();
    };
    Run([&] { DatenbankReparieren(verbindung); });
}
void Tfrm_hauptfenster::mnu_datenbankbeschleunigenClick() {
    if (Session().UserRights[brDatenLoeschen])
        OpenForm(QStringLiteral("Tfrm_wartungen"), QStringLiteral("ts_kassenbeschleunigen"));
}

void Tfrm_hauptfenster::mnu_firmawechselnClick() {
    Run([this] {
        TLoginHooks hooks;
        hooks.SetCaption = [this](const QString& caption) { setWindowTitle(caption); };
        hooks.ShowSessionLabels = ShowSessionLabels;
        FirmaWechseln(hooks);
    });
}
void Tfrm_hauptfenster::mnu_nummernkreisClick() {
    if (Session().UserRights[brPerioden_Setzen])
        OpenForm(QStringLiteral("Tfrm_einstellungen"), QStringLiteral("ts_neue_perioden"));
}
void Tfrm_hauptfenster::mnu_benutzerverwaltungClick() {
    if (Session().UserRights[brBenutzerrechte])
        OpenForm(QStringLiteral("Tfrm_benutzerrechte"));
}
void Tfrm_hauptfenster::mnu_clientserverClick() {
    if (Session().UserRights[brClient_Server])
        OpenForm(QStringLiteral("Tfrm_einstellungen"), QStringLiteral("ts_mehrbenutzer"));
}
void Tfrm_hauptfenster::mnu_datenbankenClick() { OpenForm(QStringLiteral("Tfrm_einstellungen"), QStringLiteral("ts_datenbanken")); }
void Tfrm_hauptfenster::mnu_DiversesClick() { OpenForm(QStringLiteral("Tfrm_einstellungen"), QStringLiteral("ts_sonstiges")); }

void Tfrm_hauptfenster::mnu_kundenimporteinfachClick() {
    if (Session().UserRights[brKundendaten])
        OpenForm(QStringLiteral("Tfrm_kundenimporteinfach"));
}
void Tfrm_hauptfenster::mnu_kundenimportClick() {
    if (Session().UserRights[brKundendaten])
        OpenForm(QStringLiteral("Tfrm_kundenimport"));
}
void Tfrm_hauptfenster::mnu_artikelimporteinfachClick() {
    if (Session().UserRights[brArtikeldaten])
        OpenForm(QStringLiteral("Tfrm_artikelimporteinfach"));
}
void Tfrm_hauptfenster::mnu_artikelimportClick() {
    if (Session().UserRights[brArtikeldaten])
        OpenForm(QStringLiteral("Tfrm_artikelimport"));
}
void Tfrm_hauptfenster::mnu_exportweinbauClick() { OpenForm(QStringLiteral("Tfrm_exportweinbau")); }
void Tfrm_hauptfenster::mnu_artikelverteilenClick() {
    if (Session().UserRights[brArtikeldaten])
        OpenForm(QStringLiteral("Tfrm_artikelverteilung"));
}
void Tfrm_hauptfenster::mnu_artikelverteilensqlserverClick() {
    if (Session().UserRights[brArtikeldaten])
        OpenForm(QStringLiteral("Tfrm_artikelverteilensqlserver"));
}

void Tfrm_hauptfenster::mnu_datenbankfirmaClick(int slot) {
    Run([this, slot] { ApplyStartErgebnis(this, RunDatenbankwechsel(this, slot)); });
}

void Tfrm_hauptfenster::mnu_artikellisteClick() { OpenForm(QStringLiteral("Tfrm_artikel_report")); }
void Tfrm_hauptfenster::mnu_agerbestandslisteClick() { OpenForm(QStringLiteral("Tfrm_artikel_report_lager")); }
void Tfrm_hauptfenster::mnu_artikeletikettenClick() {
    auto* w = qobject_cast<QWidget*>(Instance(QStringLiteral("frm_ArtikelEtiketten")));
    if (w)
        w->show();
    else
        ShowMessage(NichtVerfuegbarText());
}
void Tfrm_hauptfenster::mnu_kundenlisteClick() { OpenForm(QStringLiteral("Tfrm_kundenliste")); }
void Tfrm_hauptfenster::mnu_AbfragenundAuswertungenClick() { OpenForm(QStringLiteral("Tfrm_auswertungen")); }

void Tfrm_hauptfenster::mnu_hilfeClick() { OpenHelpContext(10); }

void Tfrm_hauptfenster::mnu_videoClick() { ShowMessage(NichtVerfuegbarText()); }

void Tfrm_hauptfenster::Schliessen1Click() { close(); }

void Tfrm_hauptfenster::closeEvent(QCloseEvent* event) {
    FormClose();
    QMainWindow::closeEvent(event);
}

void Tfrm_hauptfenster::FormClose() {
    if (m_beendet)
        return;
    m_beendet = true;
    RunGuarded([this] { RunHauptfensterEnde(Ende); });
    Q_EMIT ProgrammEnde();
}

// --- Menus by rights -------------------------------------------------------------------------------------

void ApplyUserRightsToMenus() {
    Tfrm_hauptfenster* w = frm_hauptfenster;
    if (!w)
        return;
    const auto& r = Session().UserRights;
    auto set = [w](const char* action, const char* page, const char* button, bool on) {
        if (action)
            if (QAction* a = w->Action(QString::fromLatin1(action)))
                a->setEnabled(on);
        if (page)
            if (QToolButton* b = w->ObButton(QString::fromUtf8(page), QString::fromUtf8(button)))
                b->setEnabled(on);
    };
    set("mnu_angebot", "Erfassungen", "Angebot", r[brAN_Erfassung]);
    set("mnu_bestellung", "Erfassungen", "Bestellung", r[brBE_Erfassung]);
    set("mnu_Kundenbriefe", "Erfassungen", "Kunden-Briefe", r[brKundenbriefe]);
    set("mnu_barverkauf", "Kassen", "SHOP-KASSE", r[brBV_Erfassung]);
    set("mnu_gastrokassa", "Kassen", "GASTRO-KASSE", r[brBV_Erfassung]);
    set("mnu_kassenartikel", "Kassen", "Kassen-Artikel", r[brBV_Erfassung] && r[brKassenArtikelmodul]);
    set("mnu_lieferschein", "Erfassungen", "Lieferschein", r[brLS_Erfassung]);
    set("mnu_rechnung", "Erfassungen", "Rechnung", r[brRE_Erfassung]);
    set("mnu_ausgaben", "Erfassungen", "Einnahmen/Ausgaben", r[brRE_Erfassung]);
    w->btn_finanzen->setEnabled(r[brRE_Erfassung]);
    set("mnu_auftrag", "Erfassungen", "Auftrag", r[brAU_Erfassung]);
    set("mnu_Kundenstatistik", "Statistiken", "Kundenstatistik", r[brStatistiken]);
    set("mnu_Artikelstatistik", "Statistiken", "Artikelstatistik", r[brStatistiken]);
    set("mnu_datenbanksichern", "Wartung", "Datenbank sichern", r[brDatenbank_Sichern]);
    set("mnu_altedaten", "Wartung", "Datenwartung", r[brDatenLoeschen]);
    set("mnu_datenbankleeren", "Wartung", "Datenbank leeren", r[brDatenLoeschen]);
    set("mnu_Datenbankupgraden", nullptr, nullptr, r[brDatenLoeschen]);
    set("mnu_datenbankreparieren", nullptr, nullptr, r[brDatenLoeschen]);
    set("mnu_datenbankbeschleunigen", nullptr, nullptr, r[brDatenLoeschen]);
    set("mnu_SQLAbfragen", "Wartung", "SQL-Abfragen", r[brSQL_Ausfuehren]);
    set("mnu_Druckbildeinrichten", "Wartung", "Druckbilder einrichten", r[brReports_Aendern]);
    set("mnu_nummernkreis", "Einstellungen", "neues Geschäftsjahr", r[brPerioden_Setzen]);
    set("mnu_benutzerverwaltung", "Einstellungen", "Benutzerverwaltung", r[brBenutzerrechte]);
    set("mnu_clientserver", "Einstellungen", "Client/Server Einstellungen", r[brClient_Server]);
    set("mnu_kundenimporteinfach", "Datenaustausch", "Kundenimport", r[brKundendaten]);
    set("mnu_artikelimporteinfach", "Datenaustausch", "Artikelimport", r[brArtikeldaten]);
    set("mnu_artikelverteilen", nullptr, nullptr, r[brArtikeldaten]);
    set("mnu_artikelverteilensqlserver", nullptr, nullptr, r[brArtikeldaten]);
    set("mnu_Angestellte", "Stammdaten", "Angestellte", r[brAngestelltendaten]);
}

void EnableDatenbankMenus(const QList<TDatenbankSlot>& slots) {
    Tfrm_hauptfenster* w = frm_hauptfenster;
    if (!w)
        return;
    for (int n = 1; n <= 10; ++n) {
        QAction* a = w->Action(QStringLiteral("mnu_datenbankfirma%1").arg(n));
        if (a)
            a->setEnabled(n <= slots.size() && !slots.at(n - 1).Datenbankname.trimmed().isEmpty());
    }
    for (int n = 1; n <= 10 && n <= slots.size(); ++n) {
        QAction* a = w->Action(QStringLiteral("mnu_datenbankfirma%1").arg(n));
        if (a)
            a->setText(slots.at(n - 1).Menuetext.trimmed());
    }
}

void ShowSessionLabels(const QString& datenbank, const QString& firma, const QString& benutzer) {
    Tfrm_hauptfenster* w = frm_hauptfenster;
    if (!w)
        return;
    w->lbl_datenbank2->setText(datenbank);
    w->lbl_firma2->setText(firma);
    w->lbl_benutzer2->setText(benutzer);
}

void ShowFirmaLabel(const QString& firma) {
    if (Tfrm_hauptfenster* w = frm_hauptfenster)
        w->lbl_firma2->setText(firma);
}
