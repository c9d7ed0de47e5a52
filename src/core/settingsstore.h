#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QByteArray;
class QSettings;

// The per-workstation settings store: the user's native store under the program's name, or the
// given ini file (portable mode: "Einstellungen.ini" in the program folder).
std::unique_ptr<QSettings> OpenSettingsStore(bool useRegistry, const QString& iniFileName);
// The store every form uses in this run, following the session's portable mode.
std::unique_ptr<QSettings> OpenProgramSettings();
// The file of the user's native store (it need not exist).
QString NativeSettingsFile();

// True exactly when the first argument (after the program name) is "TRUE", "True" or "true".
bool IsPortableModeArgument(const QStringList& arguments);

// ---- the settings files of the program folder --------------------------------------------------------------
//
// An ini store ("Datenbank.ini", in portable mode "Einstellungen.ini") says which database the folder works
// on. It is written whole or not at all: the new text goes into a scratch file that is renamed over the old
// one, readable by its owner only. Its last line is a seal, "; Pruefsumme <SHA-256 of every byte before that
// line>", so a file cut off, overwritten or damaged on the disk is told from a whole one; other readers of
// ini files take the seal for a comment. A file without a seal is one an older version wrote.
// The store never writes over a file it cannot read, nor over one whose seal is broken, nor over an empty or
// unsealed one while a sealed copy lies beside it (the folder's settings were sealed before: that file lost
// its content), nor over one the start found to belong to another folder (SperreEinstellungsdatei): what it
// still holds stays there for the user to decide on.

enum class TEinstellungsdatei {
    Fehlt,        // no such file
    Leer,         // no byte, or only blanks
    Ganz,         // sealed, and the seal matches
    OhneSiegel,   // readable text without a seal: an older version's file, or one cut off or overwritten
    Beschaedigt,  // sealed, and the seal does not match
    Unlesbar,     // not a file, not readable by its owner, or the read failed
};

// The state of a settings file; `inhalt` receives its bytes (without the seal) where it could be read.
TEinstellungsdatei PruefeEinstellungsdatei(const QString& datei, QByteArray* inhalt = nullptr);
// A settings file's text with its seal as the last line.
QByteArray Versiegelt(const QByteArray& ini);
// Writes `inhalt` as the whole new content of `datei`, in one step, readable by its owner only. False when it
// could not be written; the old file is then as it was.
bool SchreibeEinstellungsdatei(const QString& datei, const QByteArray& inhalt);
// The copy of the last good settings file kept beside it: "<file>.sicherung".
QString LetzteGuteKopie(const QString& datei);
// Whether the store may write `datei` now (the rules above).
bool DarfEinstellungsdateiSchreiben(const QString& datei);
// The start found that `datei` may not be written until the user decided (another folder's file, a file that
// lost the folder's connection); false lifts it.
void SperreEinstellungsdatei(const QString& datei, bool gesperrt = true);
