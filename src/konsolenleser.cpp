// The SQL console's reader of SQLite selects, a process of its own beside the program
// (shell/sqlkonsole_sqlite.cpp): what SQLite computes for a select takes this process's memory, never the
// program's.
#include "shell/sqlkonsole_intern.h"

int main(int argc, char** argv) { return konsole_intern::KonsolenLeser(argc, argv); }
