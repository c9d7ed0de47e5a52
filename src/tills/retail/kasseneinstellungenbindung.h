#pragma once

#include "tills/rules/kasseneinstellungen.h"

#include <QStringList>

class QWidget;

// The form's side of the till's settings: puts the values into the controls of `form` (found by the names of
// the list of stored values) and reads them back. Visibility and enabled state are the controls' own (not their
// pages'), so a value read while a page is hidden is what the page will show.
void ZeigeKassenEinstellungen(QWidget* form, const TKassenEinstellungen& e);
TKassenEinstellungen LiesKassenEinstellungen(const QWidget* form);
// The stored values whose control `form` lacks (a form must have them all).
QStringList FehlendeSteuerelemente(const QWidget* form);
