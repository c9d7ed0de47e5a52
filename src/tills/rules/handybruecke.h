#pragma once

#include "core/data/database.h"
#include "core/paths.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QProcess;

// The waiter phones reach the database through an outside Java server, the bridge, which runs on the
// restaurant PC and executes the phones' named statements. This file holds what the program gives it: its
// settings file "config.properties", its start command, and the positions of the tables on the phones'
// screens. Nothing here shows a window.

// ---- config.properties -----------------------------------------------------------------------------------

inline const QString kConfigProperties = QStringLiteral("config.properties");
inline const QString kBrueckeBrauchtServer = QStringLiteral(
    "Die mobilen Kellnerkassen brauchen eine Server-Datenbank (PostgreSQL oder MariaDB).\r"
    "Mit der eingebetteten Datenbank kann die Datenbankbrücke der Kellnerhandys nicht arbeiten.");
inline const QString kBrueckeZugangUngueltig = QStringLiteral(
    "Servername, Datenbank, Benutzer und Passwort für die Kellnerhandys dürfen kein Semikolon und keinen Zeilenumbruch enthalten!");
inline const QString kBrueckePortUngueltig = QStringLiteral("Der Port der Datenbankbrücke muß eine Zahl von 1 bis 65535 sein!");

// Where the bridge finds the database: the configured server, its database and login, the bridge's own port.
struct TBrueckenZugang {
    int Servertyp = 1;    // as the settings form: 0 MySQL/MariaDB, 1 PostgreSQL
    QString Servername;   // ed_servername: host, "host:port" or "host\instance"
    QString Datenbank;    // SqlDatabaseName
    QString Benutzer;     // ed_benutzer
    QString Passwort;     // from the secret store
    QString Port = QStringLiteral("17178");  // ed_port of the floor plan
    int Firma = 1;        // the firm whose name, VAT number and rates the phones read
};

// The server text split: the host before the first backslash, the instance after it (empty without one);
// a ":port" after the host names the database server's port, else the server kind's own.
struct TBrueckenServer {
    QString Server;
    QString Instanz;
    int Port = 0;
};
TBrueckenServer TrenneServername(const QString& servername, int servertyp);

// Why the values cannot go into the file (a semicolon or a line break would change the URL or add lines to
// the file, a port that is no number), nothing when they can.
std::optional<QString> PruefeBrueckenZugang(const TBrueckenZugang& z);
QString BrueckenTreiberKlasse(int servertyp);
// The JDBC URL of the configured server with database, user and password (the last three percent-encoded).
QString BrueckenJdbcUrl(const TBrueckenZugang& z);
// The phones' statements as the bridge gets them, from the settings form's statement lines ("name=statement"):
// the names and their order stay; the PIN list of the waiters returns an empty PIN, the firm's name, VAT
// number and rates are read for `firma`, and the settings texts are read in the server's dialect.
// The login statement calls the server's login check that counts wrong PINs (HandyPinSperrAbfrage) with
// `pinSperre`, else it checks the PIN alone (HandyPinAnmeldeAbfrage).
QStringList BrueckenAbfragen(const QStringList& abfragestrings, int servertyp, int firma, bool pinSperre = true);
// The whole file: driver, URL, an empty line, the port, an empty line and the statements, each line ended by
// CR LF. Throws ETestException with the refusal of PruefeBrueckenZugang.
QByteArray ConfigPropertiesText(const TBrueckenZugang& z, const QStringList& abfragestrings, bool pinSperre = true);
// Writes "config.properties" into `ordner`, replacing it, readable by this user only (it holds the password).
// Errors of the file raise ETestException.
void WriteConfigProperties(const TBrueckenZugang& z, const QStringList& abfragestrings, const QString& ordner = ProgramFolder(),
                           bool pinSperre = true);

// What the owner is told when the server's login check cannot be made (%1: the server's reason).
inline const QString kBrueckeOhnePinSperre = QStringLiteral(
    "Die Kellnerhandys haben keine Sperre nach falschen PIN-Eingaben: Die Anmeldeprüfung konnte auf dem Datenbankserver "
    "nicht angelegt werden.\r\rGrund: %1\r\rBitte geben Sie dem Datenbank-Benutzer des Programms das Recht, Funktionen "
    "anzulegen (PostgreSQL: CREATE im Schema der Datenbank; MariaDB: CREATE ROUTINE, bei eingeschaltetem Binärlog "
    "außerdem log_bin_trust_function_creators = 1), und starten Sie die Datenbankbrücke neu. Bis dahin prüfen die "
    "Handys die PIN ohne Begrenzung der Versuche.");
// The bridge's settings as the floor plan writes them: makes the server's login check on `db` (the program's
// connection to the server the bridge uses) and writes the file with it. When the check cannot be made the
// file keeps the login statement without a limit, so the phones still log in, and the reason is logged and
// returned as kBrueckeOhnePinSperre for the owner; empty when the limit is in place.
QString SchreibeBrueckenEinstellungen(const TBrueckenZugang& z, const QStringList& abfragestrings, const QString& ordner,
                                      const QSqlDatabase& db = MainDb());

// Einstellungen.ServerFuerMobileKasseAktiv: whether a PC serves the mobile tills (every row; the table has one).
void EnableServerFuerMobileKasse(const QSqlDatabase& db = MainDb());
void DisableServerFuerMobileKasse(const QSqlDatabase& db = MainDb());

// ---- the bridge's start ------------------------------------------------------------------------------------

inline const QString kBrueckenHauptklasse = QStringLiteral("anywheresoftware.b4a.remotedatabase.RemoteServer");

// The java program of the folder `javapfad` (ed_javapfad), or why it must not be started: the folder must be
// absolute, and "java" in it a regular executable file that no one but its owner (this user or root) may
// change, so no other account can put its program in the bridge's place.
struct TJavaProgramm {
    QString Programm;  // the file to start; empty when refused
    QString Fehler;
};
TJavaProgramm PruefeJavaProgramm(const QString& javapfad);
// The bridge's arguments: the memory limit, the class path ".", "<prog>libs/*" and "<prog>jdbc_driver/*"
// joined by ":", and the main class.
QStringList BrueckenArgumente(const QString& programmordner = ProgramFolder());

// The bridge this program started: one process, started without a shell in the program folder. A restart
// ends only that process, never another program's.
class TBrueckenProzess {
public:
    TBrueckenProzess();
    ~TBrueckenProzess();
    TBrueckenProzess(const TBrueckenProzess&) = delete;
    TBrueckenProzess& operator=(const TBrueckenProzess&) = delete;

    // Ends the bridge started before (if any) and starts it anew; false with the reason in `fehler` when the
    // java program is refused or does not start.
    bool Neustarten(const QString& javapfad, const QString& programmordner, QString* fehler);
    // Ends the bridge this object started; nothing when none runs.
    void Beenden();
    bool Laeuft() const;
    qint64 ProzessId() const;

private:
    std::unique_ptr<QProcess> m_prozess;
};
// The bridge of this program run.
TBrueckenProzess& HandyBruecke();

// ---- table positions on the mobile screens ----------------------------------------------------------------

// A stored XPositionMobile / YPositionMobile as the marker's place: only 1..999 count (else 0), halved with
// the fraction dropped for a 480 x 640 handheld (`doppelt`).
int MobilAnzeigePosition(int gespeichert, bool doppelt);
// The marker's place as stored: doubled for a 480 x 640 handheld.
int MobilSpeicherPosition(int position, bool doppelt);
// Where a dragged marker comes to lie: its left and top not below 0, its right and bottom edge inside the page.
QPoint KlemmeMarke(const QPoint& ziel, const QSize& marke, const QSize& seite);
