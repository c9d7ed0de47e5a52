#pragma once

// Files the program makes hold the shop's customers and its fiscal data: exports, PDFs, order files, mail
// attachments, the database's scratch copies and dumps. From the start of a run every new file and folder is
// its user's alone (umask 077), also those that started programs (the dump tools) write. A folder the user
// gave a default ACL keeps deciding the rights of what is made in it; files that exist keep theirs.
void SchuetzeNeueDateien();
