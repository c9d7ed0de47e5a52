#pragma once

#include <QString>

// The name a workstation goes by in the rows it shares with others (table locks, print jobs, wrong PINs):
// the machine's name, at most 100 characters as the columns keep it.
QString Arbeitsplatzname();
