#pragma once

#include <QString>
#include <QStringList>

// The folders the program proposes for its exports and PDF files ("Tagesabrechnungen", "Sicherungen",
// "Finanzpruefung", "Sonstiges", "Rechnungen_PDF" below the program folder) are made when they are first used. Any other folder is the user's
// choice and is never made (a typo must not become a folder). True when `ordner` (quotes around it allowed)
// exists afterwards.
bool ProgrammordnerAnlegen(const QString& ordner, const QStringList& vorschlaege);
