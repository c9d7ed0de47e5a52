#pragma once

#include "exchange/importassistent_quellen.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class QSettings;

// The column mappings of the import wizards, kept by name for the next import: the source's format and
// options and which file column feeds which column of the master. Each wizard (articles, customers) has its
// own list. They live in the program's settings store, so a workstation keeps its own, as the wizards' other
// settings do.
//
// A mapping names the file's columns by their titles ("Feld1" .. "FeldN" for a file without a title row),
// never by their place: loaded onto a file that lacks one of them, it is refused with a German message that
// names the column, rather than feeding a column from the wrong one.

enum class TImportArt { Artikel, Kunden };

struct TImportVorlage {
    QString Name;
    TImportQuellformat Format = TImportQuellformat::Csv;
    TImportQuellOptionen Optionen;
    TImportZahlformat Zahlformat = TImportZahlformat::Automatisch;  // a mapping stored before it knew this: Automatisch
    QList<QPair<QString, QString>> Spalten;  // file column, target column
};

// The names of the stored mappings of one wizard, sorted.
QStringList ImportVorlagenNamen(TImportArt art, QSettings& speicher);
std::optional<TImportVorlage> ImportVorlageLesen(TImportArt art, const QString& name, QSettings& speicher);
// Stores the mapping under its trimmed name, replacing one of that name (ETestException for an empty name or
// a mapping without columns).
void ImportVorlageSpeichern(TImportArt art, const TImportVorlage& vorlage, QSettings& speicher);
// False when there was none of that name.
bool ImportVorlageLoeschen(TImportArt art, const QString& name, QSettings& speicher);

// The mapping onto a file with the columns `dateiSpalten`, for the wizard's run. A file column the mapping
// names and the file lacks, or a target column the master lacks (`zielSpalten`), is refused with
// ETestException naming it.
QList<TImportZuordnung> ImportVorlageAnwenden(const TImportVorlage& vorlage, const QStringList& dateiSpalten,
                                              const QStringList& zielSpalten);

// The mapping applied to a source of the format `format` (the one chosen for the file, which loading a mapping
// never changes): the mapping's settings where its own format had them too, the form's `jetzt` for what only
// `format` has (the table of a Word document for a mapping saved with a text file).
TImportVorlage ImportVorlageFuerFormat(const TImportVorlage& vorlage, TImportQuellformat format, const TImportQuellOptionen& jetzt);
