#pragma once

#include <QString>
#include <optional>

// A number period (stored as the eight digits year, month, day of the day it was begun: 20240303) as the user
// reads and types it, the day it was begun ("03.03.2024"). A number that is no day shows as it is stored.
QString PeriodeText(int periode);
// The period of a typed day ("3.3.2024", "03.03.2024") or of the stored eight digits ("20240303"); nullopt
// for anything else.
std::optional<int> PeriodeAusText(const QString& text);
