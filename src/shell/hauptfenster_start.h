#pragma once

#include <QString>
#include <functional>

class Tfrm_hauptfenster;

// How a start-up ended.
enum class TStartErgebnis {
    Fertig,      // connected, logged in, menus by rights
    Gestoppt,    // stopped early (folder missing, no connection, other version): the window stays, no database
    Schliessen,  // the login was cancelled or a till asked to shut down: the main window closes
};

// What the start-up takes from the machine; tests replace it.
struct TStartUmgebung {
    // The default printer's name; empty when none is set.
    std::function<QString()> StandardDrucker;
    static TStartUmgebung System();
};

// The first showing of the main window: options, connections, version check, housekeeping, login and
// firm, first run, rights. Messages go through the prompt service.
TStartErgebnis RunHauptfensterStart(Tfrm_hauptfenster* w, const TStartUmgebung& umgebung = TStartUmgebung::System());

// The housekeeping of the start-up on the main connection: log rows older than 3650 days, print jobs
// from before yesterday, reservations older than seven days, stale temporary offer rows.
void StartHousekeeping();

// Closes the main window when a command or the start-up ended with a shut-down request or a cancelled login.
void ApplyStartErgebnis(Tfrm_hauptfenster* w, TStartErgebnis ergebnis);

// The commands of the main window that need a working database are disabled while it has none.
void SetDatenbankBefehleAktiv(Tfrm_hauptfenster* w, bool aktiv);
