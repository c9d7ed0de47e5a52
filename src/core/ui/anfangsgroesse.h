#pragma once

class QWidget;

// Gives a form the size it opens at, no larger than the work area of its screen: on a 1024 × 768 screen a
// form laid out for a wider one opens as wide as the screen, its buttons in view.
void Anfangsgroesse(QWidget* form, int breite, int hoehe);

// Places a window inside the work area of its screen (the screen less its task bars and panels): no larger than
// the work area with the window's frame, and centred in it (`zentrieren`) or only moved as far as it must to
// lie inside it. Every place the program centres or places a window uses this.
void ImArbeitsbereich(QWidget* fenster, bool zentrieren = true);
