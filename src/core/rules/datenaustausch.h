#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class TQuery;
class TJobAnzeige;

// The jobs that move data between text files and the database. What is read or written is decided by the
// owner's callback; a job only iterates, shows progress, keeps its work in one transaction and reports
// errors. The owner sets the fields, calls Execute once and discards the job; the job owns none of the
// connection, queries or controls it is given.
//
// Transactions: with `Connection` set the job's work is one unit. Started outside a transaction the job
// begins and ends its own (TTransaktion); started inside one that the caller holds open, it works in a
// savepoint of that transaction and never commits or rolls back the caller's work.
//
// Errors inside the run (callbacks, opening the query, the commit) are caught: the job shows them in a
// message box, undoes its own work and returns false with the text in LastError. Errors before the run
// (the file cannot be opened, read or created, an import line is too long, the transaction cannot begin)
// are thrown to the owner.
//
// Text files are Windows-1252 with CR LF line ends; a character the code page lacks is written as "?".

// Jobs over this many lines or records show a progress window of their own when the owner gave no
// progress bar.
constexpr int kFortschrittsfensterAb = 200;

// Jobs in their own transaction that hand over this many lines or records make the database's statistics
// anew after their commit (RefreshPlannerStatistics): a large import changes what the planner must know.
constexpr int kStatistikAb = 1000;

// Progress of a job as its owner shows it. The user-interface layer adapts a bar and labels to it
// (core/ui/fortschritt.h); a job holds the user-interface thread, so a display repaints at once.
class TFortschritt {
public:
    virtual ~TFortschritt() = default;
    virtual void Start(const QString& status) = 0;  // count and total back to 0
    virtual void Status(const QString& text) = 0;
    virtual void Total(int total) = 0;
    virtual void Step(int done) = 0;
    virtual void Finish() = 0;
};

// Makes the progress window of a long job without an owner's display; registered by the user-interface
// layer, none in a console run. Returns the previous one.
using TFortschrittsfenster = std::function<std::unique_ptr<TFortschritt>(const QString& status, int total)>;
TFortschrittsfenster SetFortschrittsfenster(TFortschrittsfenster fenster);

// A line of an import file holds at most this many bytes; a longer one (a file that is no text file, or a
// text without line ends) is refused before it fills the memory.
constexpr qint64 kImportMaxZeile = 1024 * 1024;

// True when `start` (the first bytes of a file) is the UTF-8 byte order mark.
bool HasUtf8Bom(const QByteArray& start);
// The text of one line of an import file, without its end: UTF-8, or Windows-1252.
QString DecodeImportLine(const QByteArray& line, bool utf8);

// Reads a text file line by line and hands every data line to OnZeile. A file that starts with the UTF-8
// byte order mark is read as UTF-8 (the mark is no part of the first line), every other one as Windows-1252.
class TImport {
public:
    TImport();
    ~TImport();
    TImport(const TImport&) = delete;
    TImport& operator=(const TImport&) = delete;

    QString FileName;           // set through SetFileName
    QSqlDatabase Connection;    // invalid: no transaction
    std::function<void(const QString& line, int dataLineNumber)> OnZeile;
    TFortschritt* Fortschritt = nullptr;  // the owner's display (not owned)
    int FirstDataLine = 1;                // 1-based number of the first physical line that is data
    bool ShowDoneMessage = false;
    bool DeleteFileAfterImport = false;
    // Off: the owner's errors name the line they refuse as the owner counts it ("Zeile 5, Feld 4 …"), and the
    // message adds no physical line of its own ("Bei Zeile : 6"), so a refused line is named once.
    bool NameErrorLine = true;

    // Throws EDatencheck "Importdatei existiert nicht !" when no file exists at `path`.
    void SetFileName(const QString& path);
    // True when every line was handed over and the work committed. A line over kImportMaxZeile bytes throws
    // EDatencheck before the run, as a file that cannot be read does.
    bool Execute();

    QString LastError;      // the error text of a failed run
    int ErrorLine = 0;      // the physical line being processed when it failed (0 before the first)

private:
    std::unique_ptr<TJobAnzeige> m_anzeige;
};

// Runs a query and writes one line per record, built by OnRecord, to a file.
class TExportSqlAnAscii {
public:
    TExportSqlAnAscii();
    ~TExportSqlAnAscii();
    TExportSqlAnAscii(const TExportSqlAnAscii&) = delete;
    TExportSqlAnAscii& operator=(const TExportSqlAnAscii&) = delete;

    QString HeaderLine;         // the first line when not empty
    QString FileName;           // set through SetFileName
    QSqlDatabase Connection;    // invalid: no transaction
    TQuery* Query = nullptr;    // opened by the job
    // Builds the line of the current record. `line` is one variable for the whole run: it keeps the text of
    // the previous record until the callback changes it.
    std::function<void(TQuery& query, int recordNumber, QString& line)> OnRecord;
    std::function<void()> OnBeforeExport;  // before the query is opened
    std::function<void()> OnAfterExport;   // after the last record
    TFortschritt* Fortschritt = nullptr;  // the owner's display (not owned)
    bool ShowDoneMessage = false;

    // Throws EDatencheck "Exportpfad existiert nicht !" when the folder of `path` does not exist.
    void SetFileName(const QString& path);
    bool Execute();

    QString LastError;
    int ErrorLine = 0;  // records counted when it failed
    // Lines (header included) that held characters Windows-1252 cannot hold; each such character was
    // written as "?", and a successful run tells the user how many lines it concerned.
    int ErsetzteZeilen = 0;

private:
    std::unique_ptr<TJobAnzeige> m_anzeige;
};

// Walks the records of a source query and hands each, with a target query, to OnRecord.
class TQRY_Datenaustausch {
public:
    TQRY_Datenaustausch();
    ~TQRY_Datenaustausch();
    TQRY_Datenaustausch(const TQRY_Datenaustausch&) = delete;
    TQRY_Datenaustausch& operator=(const TQRY_Datenaustausch&) = delete;

    QSqlDatabase Connection;         // the target's connection; carries the transaction
    TQuery* SourceQuery = nullptr;   // opened by the job
    TQuery* TargetQuery = nullptr;   // for the callback's writes; closed by the job at the end
    std::function<void(TQuery& source, TQuery& target, QString& text)> OnRecord;
    std::function<void()> OnBeforeCopy;
    std::function<void()> OnAfterCopy;
    TFortschritt* Fortschritt = nullptr;  // the owner's display (not owned)
    bool ShowDoneMessage = false;
    // Off: an error is only undone and kept in LastError; the owner reports it (a run of many jobs inside
    // one open transaction must not wait on a message box).
    bool ShowErrorMessage = true;

    bool Execute(bool useTransaction);

    QString LastError;

private:
    std::unique_ptr<TJobAnzeige> m_anzeige;
};

// The n-th field (from 1) of a line of fields separated by `separator`; empty when the line has fewer
// fields or n < 1. With `zeroIfEmpty` an empty or blank field gives "0". Fields are not trimmed.
QString GetCsvField(bool zeroIfEmpty, int n, const QString& line, QChar separator = QLatin1Char(';'));
// The n-th part of a text separated by `separator` (the tills cut signature tokens at ".").
QString GetDotPart(int n, const QString& text, QChar separator = QLatin1Char('.'));
