#pragma once

#include "core/rules/stock.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// A receipt line of either till keeps what its booking took from each collective article of its article
// (`SammelLagerMengen`, beside `LagerMenge` for the article itself): one line per collective article that was
// booked, its number and the figure that left it (the double as it was, negative for what came back),
// separated by a tab; empty when none was booked. Without negative stock that figure can be less than the
// line's quantity times the factor, and its storno gives back exactly that. A line of an older program has
// none (NULL): its storno gives back through the article's links, as it did.
QString SammelLagerText(const QList<TSammelAbgang>& sammel);
// The figures a line keeps; empty for a line that keeps none (NULL, or a table without the column).
std::optional<QList<TSammelAbgang>> SammelLagerAusWert(const QVariant& wert);
