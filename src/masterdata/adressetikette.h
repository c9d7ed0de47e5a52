#pragma once

#include "core/data/database.h"

#include <QSqlDatabase>
#include <functional>

class TReport;

// Prints the address label of one customer ("Reports/Adressetikette.rtm") on the label printer, paper and
// bin chosen in the settings form, one copy. False, without a message, when the customer is not found.
// `ausgabe` may change the output after the settings were applied (tests write a PDF instead).
bool PrintAdressetikette(int firma, int kunde, const QSqlDatabase& db = MainDb(),
                         const std::function<void(TReport&)>& ausgabe = {});
