#pragma once

#include "exchange/importassistent_quellen.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// What the wizards' readers share (importassistent_quellen.cpp and the importquelle_*.cpp of each file
// format): the limits every reader keeps, the collector that turns cells into the rows the wizard reads, the
// decoding of old code pages and the child process that runs a library which cannot be trusted with outside
// files.

// A refused value as it stands, cut short so a cell of a binary file does not flood the message.
QString ImportZitat(const QString& wert);
// Refuses a file bigger than the wizard reads.
void ImportGroessePruefen(qint64 groesse);
// Refuses column `spalte` (from 0) of row `nummer` when a row would hold more fields than the wizard reads.
void ImportSpaltenPruefen(int nummer, int spalte);

// Whether a row holds nothing but blanks.
bool ImportZeileLeer(const QVariantList& zellen);

// Rows of a table source: the first non-blank row names the columns when asked (or the source names them,
// `Spalten`), every further non-blank row is handed over. Counts the cells of the whole source and refuses
// the file beyond kImportassistentMaxZellen.
class TZeilensammler {
public:
    // `formelschutz`: a source the program's own exports write (text, HTML, workbooks, the clipboard), whose
    // text cells a spreadsheet formula guard ("'=SUMME(A1)") is taken off again (FormelschutzEntfernt).
    TZeilensammler(bool titelzeile, const TImportSpaltenEmpfaenger& spalten, const TImportZeilenEmpfaenger& zeile, bool formelschutz = false)
        : m_titel(titelzeile), m_formelschutz(formelschutz), m_spalten(spalten), m_zeile(zeile) {}

    // The columns as the source names them (a table's fields): handed over at once, and every row that
    // follows is data.
    void Spalten(const QStringList& namen);
    void Zeile(int nummer, QVariantList zellen);
    void Ende();

private:
    bool m_titel;
    bool m_formelschutz;
    const TImportSpaltenEmpfaenger& m_spalten;
    const TImportZeilenEmpfaenger& m_zeile;
    bool m_begonnen = false;
    qint64 m_zellen = 0;
};

// The text of `bytes` in the code page `name` as the program's converter names it ("IBM850",
// "windows-1252", ...); a code page the converter does not know is read as Windows-1252.
QString ImportCodepageText(const QByteArray& bytes, const char* name);

// The time `ms` milliseconds after the start of `tag`, as the clock on the wall shows it (no day of a change
// to or from summer time moves it).
QDateTime ImportWandzeit(const QDate& tag, qint64 ms);

// ---- A library in a child process ----
//
// The libraries that read Paradox tables, Lotus and Quattro sheets, old Excel workbooks, SPSS files and
// calendars are C and C++ code written for files their programs wrote; a crafted file can make them read or
// write outside their buffers, loop or allocate without end. So they run in a child process: the child reads
// the file and hands its columns and cells over a pipe, and a child that crashes, runs beyond its time
// (ImportKindSekunden) or ends early refuses the file instead of taking the program with it. What the child
// hands over is checked like any outside input.

// The processor seconds a child may take for `bytes` bytes of files: 2, and 1 more for every 2 MB begun.
// pxlib reads a Paradox table of 56 MB in about 10 s of a busy machine and libical a calendar of 60 MB in
// 9 s, so a file as big as the wizards read (64 MB) gets over three times what it needs, and a small file that
// makes a library loop is refused within seconds. The clock on the wall gives it four times as long, for a
// child that waits instead of working.
int ImportKindSekunden(qint64 bytes);

// The child's side: what it found, in the order of the rows.
class TKindAusgabe {
public:
    explicit TKindAusgabe(int fd) : m_fd(fd) {}
    // The columns as the source names them; without it the first row is the title row when the form says so.
    void Spalten(const QStringList& namen);
    // A new row (its number in the source); its cells follow.
    void Zeile(int nummer);
    // The next cell of the row: null, bool, qlonglong, double, QString, QDateTime or QByteArray (bytes the
    // parent makes sense of itself; another kind as text).
    void Zelle(const QVariant& wert);
    // Refuses the file with `meldung` and ends the child.
    [[noreturn]] void Fehler(const QString& meldung);
    // Hands over what is left; the child ends after its reader returns.
    void Schreiben();

private:
    void Text(const QString& t);
    int m_fd;
    QByteArray m_puffer;
};

// The files a child reads. A library that reads only files gets them in a temporary folder of their own,
// named "quelle.<ending>" (the companion files beside with their endings); one that reads from memory gets
// `bytes`, and `Endung` stays empty.
struct TKindDateien {
    QByteArray Bytes;
    QString Endung;
    QList<QPair<QString, QByteArray>> Beidateien;  // ending, content
};

// Runs `lesen` in a child process (with the path of the main file, empty without files) and hands what it
// found to `sammler`. A child that fails refuses the file with `kaputt`.
using TKindLeser = std::function<void(const QByteArray& pfad, TKindAusgabe& aus)>;
void LiesImKind(const TKindDateien& dateien, const QString& kaputt, const TKindLeser& lesen, TZeilensammler& sammler);
