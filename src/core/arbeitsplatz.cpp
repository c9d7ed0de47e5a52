/*
 * Cuts the host name that Qt reports to its first 100 characters.
 */
#include "core/arbeitsplatz.h"

#include <QSysInfo>

QString Arbeitsplatzname() { return QSysInfo::machineHostName().left(100); }
