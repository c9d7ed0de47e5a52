#pragma once

#include <QStringList>

// Which database a program folder works on is the folder's own: the settings form keeps the values of its
// connection page and of its database slots in the folder's settings (FolderSettingsFile), not in the user's
// store, and the first-run mark lives there too. A new folder of the same user therefore starts with its own
// first run and its own database.

// The stored values of the settings form that belong to the program folder ("control.property").
const QStringList& OrdnerEinstellungen();

// Older versions kept the connection, the database slots and the first-run mark in the user's store, for
// every folder alike. The first program folder that starts without settings of its own and already holds a
// database of the program (its working file or its local scratch file) takes them over: they move into its
// settings and leave the user's store, and the server and connection passwords move under its id. A folder
// that holds no database takes nothing and starts anew. Portable folders keep everything in their own file
// already. Returns whether anything was taken over.
bool UebernimmAlteOrdnerEinstellungen();
