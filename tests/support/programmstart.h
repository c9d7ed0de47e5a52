#pragma once

// Ends what a test started through the program's own start-up: the data module's connections first (its
// queries must not outlive them), then every instance the registry made, the registry itself and the
// program's two named connections, so the next test starts from an empty program.

#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/startup.h"

#include <QSqlDatabase>

inline void ProgrammStartAbbauen() {
    if (dm_datenbank)
        dm_datenbank->CloseConnections();
    DestroyInstances();
    ClearInstances(true);
    for (const QString& n : {kMainConnection, kLocalConnection})
        QSqlDatabase::removeDatabase(n);
}
