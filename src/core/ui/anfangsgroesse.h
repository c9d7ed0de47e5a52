#pragma once

class QWidget;

// Gives a form the size it opens at, no larger than the work area of its screen: on a 1024 × 768 screen a
// form laid out for a wider one opens as wide as the screen, its buttons in view.
void Anfangsgroesse(QWidget* form, int breite, int hoehe);

// Places a window inside the work area of its screen (the screen less its task bars and panels): no larger than
// the work area with the window's frame, and centred in it (`zentrieren`) or only moved as far as it must to
// lie inside it. Every place the program centres or places a window uses this.
// A window not yet shown is placed by what it shows (its frame is not known): once it is shown and framed, it
// is looked at again (ImArbeitsbereichNachDemZeigen).
void ImArbeitsbereich(QWidget* fenster, bool zentrieren = true);

// Once the window is shown and the window manager has framed it (or none did within half a second), a window
// whose frame reaches past its screen's work area is placed inside it as ImArbeitsbereich does; once, at the
// next showing, and not when it was placed or sized meanwhile (by the user, the program, the window manager).
// Windows that a toolkit places by itself (a dialog centred over its parent) use it.
void ImArbeitsbereichNachDemZeigen(QWidget* fenster);
