#pragma once

#include <QDateTime>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

class QIODevice;

// ---- Files and folders ----

// Size in bytes of the first file matching `path` (the file name part may hold * and ? wildcards);
// -1 when nothing matches.
qint64 FileSizeOf(const QString& path);
// Last-write time (local) of the first file matching `path`; an invalid date-time when nothing matches.
QDateTime FileDateOf(const QString& path);
// Deletes every file (never a folder) matching folder + mask. A file that cannot be deleted gets its
// permissions reset to read/write for its owner and is deleted once more; failures are not reported.
void DeleteFiles(const QString& folder, const QString& mask);
// A folder the program writes into (the PDF archive, the mail folder) is made with its parents where it is
// missing, the first time it is used. True when it is there afterwards.
bool OrdnerAnlegen(const QString& folder);
// As DeleteFiles, but only files last written more than 7 days before Now().
void DeleteOldFiles(const QString& folder, const QString& mask);
// The first of `roots` below which `relativePath` exists as a file, with a trailing slash; empty when none.
// Without roots, the mount points of removable media are searched (/media/<user>/*, /media/*,
// /run/media/<user>/*, /mnt/*) in name order. The tills look for the TSE card with "TSE_COMM.DAT".
QString FindDriveWithFile(const QString& relativePath, const QStringList& roots = QStringList());

// Appends `text` + CR LF to "LogMergePort.log" in the program folder (created readable by its owner only).
// A log that has grown beyond 10,000,000 bytes is replaced by one holding only the new line. A failed write
// leaves the log as it was. Returns 0, or the error code (errno) of a write that failed; callers may ignore
// it.
int WriteMergePortLog(const QString& text);
// The bytes of `text` in Windows-1252, the code page of the program's text files. A character the code page
// cannot hold becomes "?" (never the substitute byte 0x1A); `ersetzt` receives how many did.
QByteArray ToWindows1252(const QString& text, int* ersetzt = nullptr);
// The same bytes appended to `out`, for writers that build a file's lines in one buffer; returns how many
// characters became "?".
int AppendWindows1252(QByteArray& out, QStringView text);

// The operating system's text for an error code returned by the routines here.
QString SystemErrorText(int code);

// ---- Text ----

QString ReplaceAll(const QString& text, const QString& oldText, const QString& newText);
// ä ö ü ß Ä Ö Ü become ae oe ue ss Ae Oe Ue; every other character is kept.
QString ReplaceUmlaute(const QString& text);
QString ReplaceUmlauteForXml(const QString& text);
// The text without every occurrence of the one character `character`; an empty text gives "0"; a
// `character` of more than one character removes nothing.
QString RemoveCharacter(const QString& text, const QString& character);
// Every character followed by one blank, then trimmed ("ab" -> "a b").
QString SpaceOutCharacters(const QString& text);
// True when every character is one of - . _ 0-9 A-Z a-z (also for an empty text).
bool IsEmailCharsOnly(const QString& text);
// The program's plain address check: local part and domain of the accepted characters, one "@", no "..",
// a domain of at least 4 characters whose first dot lies before its last two characters.
bool IsValidEmail(const QString& address);

// ---- Base64 (standard alphabet, "=" padding) ----

// The base64 text of `data` as one line; empty for no data.
QString EncodeBase64Bytes(const QByteArray& data);
QString EncodeBase64Bytes(const char* data, int length);
// Four characters for one group of 1 to 3 bytes (padded with "=").
QString EncodeBase64Group(const unsigned char* group, int count);
// Reads `source` to its end and writes base64 in lines of 76 characters, each ended by CR LF; the last,
// shorter line has no CR LF. Empty source, empty output.
void EncodeStreamBase64(QIODevice& source, QIODevice& target);

// ---- EAN numbers ----

// The mark of this session's rows in the scratch table Hilfstabelle (`BenutzerSession`): the session id,
// "NOSESSION" before the session has one.
QString HilfstabelleSession();
// Empties this session's rows of Hilfstabelle and fills I1 of new rows of the session with the five-digit
// serial (positions 8 to 12) of every 13-character article EAN code whose serial consists of digits.
void FillHilfstabelleEan();
// The next free five-digit serial for an internal EAN code (through this session's rows of Hilfstabelle,
// removed again afterwards): the smallest unused serial above a used one,
// "00000" for an empty article table. When no serial above the used ones is left, the smallest unused
// one below; when all 100000 are used, ETestException.
QString NextFreeEanNummer();
// The EAN-13 check digit of the first 12 characters of `code`; empty when the code is shorter than 12 or
// one of those characters is not a digit.
QString EanCheckDigit(const QString& code);

// ---- Pictures ----

// The size at which a picture of `picture` fits into maxWidth x maxHeight, keeping its ratio; the picture's
// own size when it fits; 0 x 0 for an empty picture or a box side of 0 or less.
QSize FitBitmapSize(const QSize& picture, int maxWidth, int maxHeight);
// The file a picture name of the database stands for: a full path (chosen by the user in the file dialog)
// as it stands; any other name inside the program's "BilderArchiv" folder, never outside it ("..", links
// out of it). Quotes around the name are removed. Empty when there is no such file.
QString ResolveBildPfad(const QString& name);

// ---- Processes ----

// Starts `program` with `arguments` (an argument list, never through a shell) in `workingFolder` (empty: the
// current folder) and waits for it to end, repainting and serving the user interface every 100 ms meanwhile.
// Returns its exit code, or -1 when it could not be started or did not end normally. `showCommand` 0 keeps a
// console program's window hidden (no effect on this platform's programs otherwise).
int ExecuteAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder = QString(),
                   int showCommand = 0);
// The same with an environment of its own: what the program must know but no command line may show (a
// password) travels there. With `timeoutMs` above 0 a program still running after that time is killed and
// counts as not ended normally (-1): a hanging outside program never holds the caller for good. Such a
// program runs in a process group of its own, and the limit ends the whole group: a child it started (and
// left hanging) is ended with it.
int ExecuteAndWait(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                   const QString& workingFolder = QString(), int showCommand = 0, int timeoutMs = 0);

// ---- Settings store ----

// Writes every value of the program's settings store (native store or "Einstellungen.ini" in portable mode)
// into `file` (ini format). Refuses to overwrite: an existing file gives EEXIST. Returns 0 or the error code.
int SaveRegistryKey(const QString& file);
// Replaces the whole content of the program's settings store by that of `file`. Returns 0 or the error code
// (ENOENT for a missing file, EINVAL for a file that is not a settings export).
int RestoreRegistryKey(const QString& file);
