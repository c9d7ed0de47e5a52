#pragma once

#include <QString>
#include <functional>

// "Datenbank reparieren": compacts the embedded database file with the outside compaction program and puts
// the compacted copy in its place.
//
// The compaction program "JETCOMP" is looked for in the program folder, then beside the program. Its
// command line: "-v3" (first attempt only), "-src:" + the database file, "-dest:" + the copy to write; the
// database password goes in the environment (JETCOMP_PASSWORT), never on the command line. Exit code 0
// means the copy was written.

inline const QString kReparaturFrage = QStringLiteral(
    "Achtung Datenbank muß vorher unbedingt gesichert werden!\rAnsonsten können alle ihre Daten verloren gehen.\r\r"
    "Warten Sie nach dem Start bis eine\rErfolgs- oder Fehlermeldung kommt!\r\r"
    "Ja = Starten\rNein = Abbruch");
inline const QString kReparaturFehler = QStringLiteral("Fehler bei Datenbankreparatur:");

// The compaction program to run: the first that exists of the program folder's and the program's own
// folder's "JETCOMP", else the program folder's (which then fails to start).
QString KomprimierProgramm();

// How the repair reaches the main connection: it closes it before the file is touched and opens it again
// when it ends, whatever happened.
struct TReparaturVerbindung {
    std::function<void()> Schliessen;
    std::function<void()> Oeffnen;
};

// The command after the right check: logs "Datenbankreparatur wurde gestartet!", asks kReparaturFrage, then
// works on the file the main connection has open (for every database slot and the network folder):
// closes the connection, backs the database up into "Sicherungen" (no repair without a backup), runs the
// compaction into "<name>R<ext>" beside the file (twice at most), keeps the old file as "<name>OOO<ext>" and
// puts the copy in place in one step, so the working name always names a whole database. Every outcome is
// told: "Fehler bei Datenbankreparatur:Fehlercode <code>", the rename messages or "Datenbank wurde repariert!".
// A server database has no file to repair.
void DatenbankReparieren(const TReparaturVerbindung& verbindung);

// The compaction behind the repair and the till speed-up, without question or success message: closes the
// connection, backs up, compacts and swaps as above, and opens the connection again whatever happened.
// Every failure is thrown as ETestException with the message the repair shows.
void KomprimiereDatenbank(const TReparaturVerbindung& verbindung);
