#pragma once

#include <QStringList>

// Files the program makes hold the shop's customers and its fiscal data: exports, PDFs, order files, mail
// attachments, the database's scratch copies and dumps. From the start of a run every new file and folder is
// its user's alone (umask 077), also those that started programs (the dump tools) write. A folder the user
// gave a default ACL keeps deciding the rights of what is made in it; files that exist keep theirs.
void SchuetzeNeueDateien();

// Files an older version left readable to others (a database of 0644, its backups) are narrowed to their
// owner: every path of `pfade` that exists, belongs to this user and gives the group or others any right
// loses those rights (a folder with `rekursiv` also everything in it). Links are not followed, and what
// belongs to another user is left as it is. Returns the paths narrowed.
QStringList NurFuerDenBesitzer(const QStringList& pfade, bool rekursiv = false);
