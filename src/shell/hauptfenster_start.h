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

// The hint that no printer is set up: once per run, in a window that does not wait for an answer.
void DruckerHinweisZeigen();

// The first showing of the main window: options, connections, version check, housekeeping, login and
// firm, first run, rights. Messages go through the prompt service. Without a default printer the printer
// hint follows once the start is through (after the login and first-run dialogs), unless the window closes.
TStartErgebnis RunHauptfensterStart(Tfrm_hauptfenster* w, const TStartUmgebung& umgebung = TStartUmgebung::System());

// The housekeeping of the start-up on the main connection: log rows older than 3650 days, print jobs
// from before yesterday, reservations older than seven days, stale temporary offer rows; the mail folder
// "EMAILS" is made where it is missing.
void StartHousekeeping();

// The database switch of the slot items "Datenbank Firma 1" .. "10": refused while a till with the
// signature switch on or any other form is open; then the slot's database name, the server settings as at
// start, the main connection anew, all rights, the log and temporary offer clean-up, the login decision,
// the firm's currency, menus by rights and the settings row; the slot's item ends up checked. Returns
// Gestoppt when refused or not connected (the previous item stays checked), Schliessen when the login was
// cancelled.
TStartErgebnis RunDatenbankwechsel(Tfrm_hauptfenster* w, int slot);

// Closes the main window when a command or the start-up ended with a shut-down request or a cancelled login.
void ApplyStartErgebnis(Tfrm_hauptfenster* w, TStartErgebnis ergebnis);

// The commands of the main window that need a working database are disabled while it has none.
void SetDatenbankBefehleAktiv(Tfrm_hauptfenster* w, bool aktiv);
