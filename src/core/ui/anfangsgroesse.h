#pragma once

class QWidget;

// Gives a form the size it opens at, no larger than the work area of its screen: on a 1024 × 768 screen a
// form laid out for a wider one opens as wide as the screen, its buttons in view.
void Anfangsgroesse(QWidget* form, int breite, int hoehe);
