#pragma once

#include "core/data/database.h"

#include <QSqlDatabase>
#include <QString>

// Bill splitting at the restaurant till: which quantity of a line the next settlement takes (MengeAbrechnen:
// all of Menge when ticked, 0 when not), and the sort of the line grid by a column title.

// Ticks (MengeAbrechnen := Menge) or unticks (0) one line of the table; false when the line is gone
// (another till deleted or settled it).
bool SetzeMengeAbrechnen(int tischnummer, int position, bool anhaken, const QSqlDatabase& db = MainDb());

// The sort after a click on a column title: the field and "  ASC" or " DESC" (the suffix is always five
// characters). The same field again toggles, another field starts ascending, and after a descending sort
// any click sorts ascending. `WirdAbgerechnet` is calculated: it sorts by MengeAbrechnen.
QString NaechsteGastroSortierung(const QString& aktuell, const QString& feld);

// The order clause of a sort text for the line statement. Only the grid's fields are taken; any other text
// (and an empty one) sorts by Position_X, so nothing from a sort text reaches the statement unchecked.
QString GastroSortierungSql(const QString& sortierung);
