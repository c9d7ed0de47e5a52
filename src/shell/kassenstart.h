#pragma once

class Tfrm_hauptfenster;

enum class TKassenArt { Shop, Gastro };

// The main window's till commands ("Shop-Kasse", "Gastro-Kasse") and the tills the start-up opens by
// themselves. The tills and their employee login belong to later subsystems, which register themselves:
//   the employee login as the form opener "Tfrm_kellnerlogin" with page "Shop" or "Gastro", "ShopStart" or
//       "GastroStart" when the start-up opens the till (shown modally;
//       on success it sets EmployeeLoggedIn, fills CurrentAngestellter and puts the employee's rights into
//       UserRights);
//   the retail till (set up for CurrentAngestellter when EmployeeLoggedIn) and the restaurant floor plan
//       (which creates the restaurant till) as till launchers (`RegisterKassenStarter`, core/startup.h),
//       told whether the start-up opened them.
// A till ends the run by setting ShutdownRequested before it closes.
//
// With EmployeeLoginRequired the employee logs in first (no till without a login); the menus then follow
// the employee's rights, and the settings are closed to a restricted employee. When the till closes,
// however it ends, the user's own rights, login state and menus are back. A retail till in full-screen
// mode has the background window behind it. Returns Session().ShutdownRequested.
bool KasseOeffnen(Tfrm_hauptfenster* w, TKassenArt art, bool automatisch = false);

// The settings page of the navigation bar and the settings menu together.
void EinstellungenFreigeben(Tfrm_hauptfenster* w, bool frei);
