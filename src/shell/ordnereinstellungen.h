#pragma once

#include <QString>
#include <QStringList>

// Which database a program folder works on is the folder's own: the settings form keeps the values of its
// connection page and of its database slots in the folder's settings (FolderSettingsFile), not in the user's
// store, and the first-run mark lives there too. A new folder of the same user therefore starts with its own
// first run and its own database.

// The stored values of the settings form that belong to the program folder ("control.property").
const QStringList& OrdnerEinstellungen();

// Older versions kept the connection, the database slots and the first-run mark in the user's store, for
// every folder alike. The first program folder that starts without settings of its own (and without a last
// good copy of them) and already holds a database of the program (its working file or its local scratch
// file) takes them over: they move into its settings and leave the user's store, and the server and
// connection passwords move under its id. A folder that holds no database takes nothing and starts anew.
// Portable folders keep everything in their own file already. Returns whether anything was taken over.
bool UebernimmAlteOrdnerEinstellungen();

// ---- the folder's settings file at the start ---------------------------------------------------------------

enum class TOrdnerdatei {
    Neu,              // no settings yet: a new folder (or one an older version used without any)
    InOrdnung,        // whole, the folder's own, with everything the last good copy holds
    Fehlt,            // gone, while the folder had settings (a last good copy, a database's scratch file)
    Leer,             // empty, while the folder had settings
    Beschaedigt,      // cut off, overwritten or otherwise not whole
    Unlesbar,         // cannot be read
    NichtSchreibbar,  // whole, but the program could not keep it (write-protected)
    Fremd,            // whole, but another folder's (its id is not the one the folder's secrets are stored under)
    OhneVerbindung,   // whole, but without the connection or the id its last good copy holds
};

struct TOrdnerdateiBefund {
    TOrdnerdatei Stand = TOrdnerdatei::Neu;
    QString Datei;               // the settings file
    QString Grund;               // what is wrong with it, for the message
    bool KopieBrauchbar = false; // the last good copy is whole and names the folder's id
};

// Looks at the folder's settings file and its last good copy; changes nothing.
TOrdnerdateiBefund PruefeOrdnerdatei();

// What the start does after looking at the folder's settings.
enum class TOrdnerdateiWahl {
    Weiter,           // the settings are the folder's own and whole: the start goes on
    Gestoppt,         // the start stops without a database; the file and the secrets stay as they were
    VerbindungEingeben,  // the unusable file was kept aside; the user enters the connection on the settings page
};

// The first step of the start: a folder that had settings and whose file cannot be read, is not whole, is
// another folder's or lost the connection or id of its last good copy, stops the start before any database is
// made or opened. The message names the file and what is wrong and offers the last good copy (the unusable
// file is kept aside as "<file>.unbrauchbar-<time>" and the copy takes its place; the start goes on) or the
// page "Client-Server Einstellungen" (the unusable file is kept aside and a new one begun, OrdnerdateiNeuBeginnen;
// the start stops and the user checks or enters the connection). Without an answer nothing changes. A whole
// file is kept as the last good copy; a folder an older version used takes over its settings first.
TOrdnerdateiWahl OrdnerdateiBeimStart();

// The unusable settings file kept aside under "<file>.unbrauchbar-<yyyyMMdd-HHmmss>" and the last good copy
// put in its place. False (and nothing changed) when the copy is not whole and the folder's own.
bool OrdnerdateiAusKopie();
// The unusable settings file kept aside and a new one begun for the connection page: the last good copy where
// there is one (the page shows its connection, and closing it unchanged keeps it), else a file that holds
// only the folder's passed first start when it had a database.
bool OrdnerdateiNeuBeginnen();
