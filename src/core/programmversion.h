#pragma once

#include <QString>

// The version of this build: the project's version, followed by "+g" and the short commit hash when it was
// built from a git checkout ("2023.9.1+g1a2b3c4"), and by ".dirty" when the tree held changes not in that commit
// ("2023.9.1+g1a2b3c4.dirty"). Set by the build (cmake/Programmversion.cmake); the status
// panel shows it and the DSFinV-K export names it as the till software's version. Not the database's
// version stamp, which the start-up compares with the database (lbl_versionsdatum).
QString ProgramVersion();
