#pragma once

#include <QString>

class QTableView;

// The columns of a grid as wide as their titles and the values in view need, so a name or a log entry
// reads whole and short columns (a mark, a group number) take no more than they show. The text column titled
// `dehnbar` takes the room that is left (name one only where the columns fit). Applies anew whenever the
// grid's model gets other rows or columns; only the rows in view are measured.
void SpaltenNachInhalt(QTableView* grid, const QString& dehnbar = QString());
