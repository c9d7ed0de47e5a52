#include "core/rules/datenaustausch.h"
#include "core/rules/utils.h"

#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QVariant>

namespace {
TFortschrittsfenster& Fenster() {
    static TFortschrittsfenster f;
    return f;
}
} // namespace

TFortschrittsfenster SetFortschrittsfenster(TFortschrittsfenster fenster) {
    TFortschrittsfenster previous = std::move(Fenster());
    Fenster() = std::move(fenster);
    return previous;
}

// Progress of one job: the owner's display when given, else a progress window of its own once the job
// runs over many lines (made by the user-interface layer; none in a console run).
class TJobAnzeige {
public:
    explicit TJobAnzeige(TFortschritt* owner) : m_owner(owner) {}

    void Start(const QString& statusText) {
        m_statusText = statusText;
        if (m_owner)
            m_owner->Start(statusText);
    }

    void Status(const QString& text) {
        m_statusText = text;
        if (m_owner)
            m_owner->Status(text);
        if (m_window)
            m_window->Status(text);
    }

    void Total(int total) {
        if (m_owner)
            m_owner->Total(total);
        else if (total >= kFortschrittsfensterAb && Fenster())
            m_window = Fenster()(m_statusText, total);
    }

    void Step(int done) {
        if (m_owner)
            m_owner->Step(done);
        if (m_window)
            m_window->Step(done);
    }

    void Finish() {
        if (m_owner)
            m_owner->Finish();
        m_window.reset();
    }

private:
    TFortschritt* m_owner;
    std::unique_ptr<TFortschritt> m_window;
    QString m_statusText;
};

namespace {

void Exec(const QSqlDatabase& db, const QString& sql) { TQuery(db, sql).ExecSQL(); }

// The job's unit of work on its connection: its own transaction, or a savepoint inside the caller's.
class TJobTransaktion {
public:
    explicit TJobTransaktion(const QSqlDatabase& db) : m_db(db) {
        if (TTransaktion::InTransaction(db)) {
            static int counter = 0;
            m_savepoint = QStringLiteral("rv_job_%1").arg(++counter);
            Exec(db, QStringLiteral("SAVEPOINT ") + m_savepoint);
        } else {
            m_own = std::make_unique<TTransaktion>(db);
        }
    }

    ~TJobTransaktion() {
        if (!m_done) {
            try {
                Rollback();
            } catch (...) {
            }
        }
    }

    void Commit() {
        m_done = true;
        if (m_own)
            m_own->Commit();
        else
            Exec(m_db, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    }

    void Rollback() {
        m_done = true;
        if (m_own) {
            m_own->Rollback();
        } else {
            Exec(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
            Exec(m_db, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        }
    }

    bool Done() const { return m_done; }
    // The job began and ended a transaction of its own (not a savepoint of the caller's).
    bool Eigene() const { return m_own != nullptr; }

private:
    QSqlDatabase m_db;
    std::unique_ptr<TTransaktion> m_own;
    QString m_savepoint;
    bool m_done = false;
};

// Shows the error of a job, undoes the job's work and returns the error text.
void ReportJobError(const QString& error, TJobTransaktion* transaktion, TJobAnzeige& anzeige, const QString& linePart,
                    bool zeigen = true) {
    if (transaktion) {
        if (zeigen)
            MessageDlg(QStringLiteral("Ein Fehler ist aufgetreten .Daten werden zurückgesetzt.Dies kann einige Minuten dauern.") +
                           QStringLiteral("\r\rFehler : ") + error + linePart,
                       mtError, mbOK);
        anzeige.Status(QStringLiteral("Daten werden zurückgesetzt (Rollback)"));
        try {
            if (!transaktion->Done())
                transaktion->Rollback();
        } catch (...) {
            // The connection already dropped the work (a lost connection rolls back by itself).
        }
        anzeige.Status(QStringLiteral("Daten wurden zurückgesetzt !"));
    } else if (zeigen) {
        MessageDlg(QStringLiteral("Ein Fehler ist aufgetreten ") + QStringLiteral("\r\rFehler : ") + error + linePart,
                   mtError, mbOK);
    }
}

// After the job's own commit of many rows the planner learns the tables anew; inside the caller's transaction
// the caller decides when its work is done.
void NachGrossemImport(const TJobTransaktion* transaktion, const QSqlDatabase& db, int zeilen) {
    if (transaktion && transaktion->Eigene() && zeilen >= kStatistikAb)
        RefreshPlannerStatistics(db);
}

QString LinePart(int number) { return QStringLiteral("\r\rBei Zeile : ") + QString::number(number); }

// The next physical line (`number`) with its end, never more than a line may hold. `buffer` is the room of
// the longest line, made once per file: a room made per line would cost a megabyte each.
QByteArray ReadImportLine(QFile& file, QByteArray& buffer, int number) {
    if (buffer.size() < kImportMaxZeile + 4)
        buffer.resize(kImportMaxZeile + 4);
    const qint64 read = file.readLine(buffer.data(), buffer.size());
    if (read < 0)
        throw EDatencheck(QStringLiteral("Fehler beim Lesen der Importdatei: ") + file.errorString());
    const QByteArray line(buffer.constData(), read);
    qsizetype content = line.size();
    if (line.endsWith('\n'))
        content -= line.endsWith("\r\n") ? 2 : 1;
    else if (line.endsWith('\r'))
        --content;
    if (content > kImportMaxZeile)
        throw EDatencheck(QStringLiteral("Die Zeile %1 der Importdatei ist länger als %L2 Zeichen.")
                              .arg(number)
                              .arg(kImportMaxZeile));
    return line;
}

// One line of a file without its end (CR LF or LF).
QString CutLineEnd(QByteArray line, bool utf8) {
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return DecodeImportLine(line, utf8);
}

// Record count of an open query: the driver's when it knows it, else counted in a first pass.
int RecordCount(TQuery& query) {
    const int size = query.Raw().size();
    if (size >= 0)
        return size;
    int n = 0;
    for (; !query.Eof(); query.Next())
        ++n;
    query.Open();
    return n;
}

} // namespace

bool HasUtf8Bom(const QByteArray& start) { return start.startsWith("\xEF\xBB\xBF"); }

QString DecodeImportLine(const QByteArray& line, bool utf8) {
    if (utf8)
        return QString::fromUtf8(line);
    QStringDecoder decoder("windows-1252");
    return decoder.decode(line);
}

// ---- TImport ----

TImport::TImport() = default;
TImport::~TImport() = default;

void TImport::SetFileName(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw EDatencheck(QStringLiteral("Importdatei existiert nicht !"));
    FileName = path;
}

bool TImport::Execute() {
    LastError.clear();
    ErrorLine = 0;
    m_anzeige = std::make_unique<TJobAnzeige>(Fortschritt);
    TJobAnzeige& anzeige = *m_anzeige;
    anzeige.Start(QStringLiteral("Datenimport gestartet"));

    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatencheck(QStringLiteral("Importdatei kann nicht geöffnet werden: ") + FileName + QStringLiteral(" (") +
                          file.errorString() + QLatin1Char(')'));
    // A file saved as UTF-8 by an editor announces it by its byte order mark; every other file is read in
    // the program's code page.
    const bool utf8 = HasUtf8Bom(file.peek(3));
    const qint64 start = utf8 ? 3 : 0;
    if (!file.seek(start))
        throw EDatencheck(QStringLiteral("Fehler beim Lesen der Importdatei: ") + file.errorString());
    // Counting reads every line once: a line too long is refused here, before the run, as a file that
    // cannot be read is.
    QByteArray buffer;
    int dataLines = 0;
    int physical = 0;
    while (!file.atEnd()) {
        ReadImportLine(file, buffer, ++physical);
        if (physical >= FirstDataLine)
            ++dataLines;
    }
    anzeige.Total(dataLines);
    if (!file.seek(start))
        throw EDatencheck(QStringLiteral("Fehler beim Lesen der Importdatei: ") + file.errorString());

    std::unique_ptr<TJobTransaktion> transaktion;
    if (Connection.isValid())
        transaktion = std::make_unique<TJobTransaktion>(Connection);

    physical = 0;
    try {
        int data = 0;
        while (!file.atEnd()) {
            const QByteArray raw = ReadImportLine(file, buffer, ++physical);
            if (physical < FirstDataLine)
                continue;
            ++data;
            if (!OnZeile)
                throw EDatencheck(QStringLiteral("Keine Verarbeitung für die Importzeilen festgelegt."));
            OnZeile(CutLineEnd(raw, utf8), data);
            anzeige.Step(data);
        }
        if (transaktion)
            transaktion->Commit();
        NachGrossemImport(transaktion.get(), Connection, data);
        anzeige.Finish();
        if (ShowDoneMessage)
            ShowMessage(QStringLiteral("Datenimport fertig !"));
        anzeige.Status(QStringLiteral("Datenimport fertig"));
    } catch (const std::exception& e) {
        LastError = ExceptionMessage(e);
    } catch (...) {
        LastError = QStringLiteral("Unbekannter Fehler");
    }
    file.close();
    if (!LastError.isEmpty()) {
        ErrorLine = physical;
        anzeige.Finish();
        ReportJobError(LastError, transaktion.get(), anzeige, NameErrorLine ? LinePart(physical) : QString());
        return false;
    }
    if (DeleteFileAfterImport)
        QFile::remove(FileName);
    return true;
}

// ---- TExportSqlAnAscii ----

TExportSqlAnAscii::TExportSqlAnAscii() = default;
TExportSqlAnAscii::~TExportSqlAnAscii() = default;

void TExportSqlAnAscii::SetFileName(const QString& path) {
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.absoluteDir().exists())
        throw EDatencheck(QStringLiteral("Exportpfad existiert nicht !"));
    FileName = path;
}

bool TExportSqlAnAscii::Execute() {
    LastError.clear();
    ErrorLine = 0;
    m_anzeige = std::make_unique<TJobAnzeige>(Fortschritt);
    TJobAnzeige& anzeige = *m_anzeige;
    anzeige.Start(QStringLiteral("Datenexport wird gestartet"));

    // The lines go to a new file beside the target, which replaces the target only when every line is
    // written: an export that fails half way leaves the previous file as it was.
    auto file = std::make_unique<QSaveFile>(FileName);
    if (!file->open(QIODevice::WriteOnly))
        throw EDatencheck(QStringLiteral("Exportdatei kann nicht angelegt werden: ") + FileName + QStringLiteral(" (") +
                          file->errorString() + QLatin1Char(')'));
    std::unique_ptr<TJobTransaktion> transaktion;
    if (Connection.isValid())
        transaktion = std::make_unique<TJobTransaktion>(Connection);

    ErsetzteZeilen = 0;
    int record = 0;
    try {
        auto write = [&](const QString& text) {
            int ersetzt = 0;
            const QByteArray bytes = ToWindows1252(text + QStringLiteral("\r\n"), &ersetzt);
            if (ersetzt > 0)
                ++ErsetzteZeilen;
            if (file->write(bytes) != bytes.size())
                throw EDatencheck(QStringLiteral("Fehler beim Schreiben der Exportdatei: ") + file->errorString());
        };
        if (OnBeforeExport)
            OnBeforeExport();
        if (!Query)
            throw EDatencheck(QStringLiteral("Keine Abfrage für den Export festgelegt."));
        if (!OnRecord)
            throw EDatencheck(QStringLiteral("Keine Verarbeitung für die Exportzeilen festgelegt."));
        Query->Open();
        anzeige.Total(RecordCount(*Query));
        if (!HeaderLine.isEmpty())
            write(HeaderLine);
        QString line;
        for (; !Query->Eof(); Query->Next()) {
            ++record;
            OnRecord(*Query, record, line);
            write(line);
            anzeige.Step(record);
        }
        if (OnAfterExport)
            OnAfterExport();
        if (!file->commit())
            throw EDatencheck(QStringLiteral("Fehler beim Schreiben der Exportdatei: ") + file->errorString());
        if (transaktion)
            transaktion->Commit();
        anzeige.Finish();
        if (ShowDoneMessage)
            ShowMessage(QStringLiteral("Datenexport fertig !"));
        if (ErsetzteZeilen > 0)
            ShowMessage(QStringLiteral("%1 Zeile(n) der Exportdatei enthielten Zeichen, die der Zeichensatz Windows-1252 "
                                       "nicht kennt; sie wurden durch \"?\" ersetzt.")
                            .arg(ErsetzteZeilen));
        anzeige.Status(QStringLiteral("Datenexport fertig"));
    } catch (const std::exception& e) {
        LastError = ExceptionMessage(e);
    } catch (...) {
        LastError = QStringLiteral("Unbekannter Fehler");
    }
    file.reset();  // without a commit the new file is thrown away
    if (Query)
        Query->Close();
    if (!LastError.isEmpty()) {
        ErrorLine = record;
        anzeige.Finish();
        ReportJobError(LastError, transaktion.get(), anzeige, LinePart(record));
        return false;
    }
    return true;
}

// ---- TQRY_Datenaustausch ----

TQRY_Datenaustausch::TQRY_Datenaustausch() = default;
TQRY_Datenaustausch::~TQRY_Datenaustausch() = default;

bool TQRY_Datenaustausch::Execute(bool useTransaction) {
    LastError.clear();
    m_anzeige = std::make_unique<TJobAnzeige>(Fortschritt);
    TJobAnzeige& anzeige = *m_anzeige;
    anzeige.Start(QStringLiteral("Datenaustausch wird gestartet"));

    std::unique_ptr<TJobTransaktion> transaktion;
    if (useTransaction && Connection.isValid())
        transaktion = std::make_unique<TJobTransaktion>(Connection);

    try {
        if (OnBeforeCopy)
            OnBeforeCopy();
        if (!SourceQuery || !TargetQuery)
            throw EDatencheck(QStringLiteral("Keine Quell- oder Zielabfrage für den Datenaustausch festgelegt."));
        if (!OnRecord)
            throw EDatencheck(QStringLiteral("Keine Verarbeitung für den Datenaustausch festgelegt."));
        SourceQuery->Open();
        anzeige.Total(RecordCount(*SourceQuery));
        QString text;
        int done = 0;
        for (; !SourceQuery->Eof(); SourceQuery->Next()) {
            OnRecord(*SourceQuery, *TargetQuery, text);
            anzeige.Step(++done);
        }
        if (OnAfterCopy)
            OnAfterCopy();
        // An open reader on the source would keep an embedded target from committing.
        SourceQuery->Close();
        if (transaktion)
            transaktion->Commit();
        NachGrossemImport(transaktion.get(), Connection, done);
        anzeige.Finish();
        if (ShowDoneMessage)
            ShowMessage(QStringLiteral("Dateneaustausch fertig !"));
        anzeige.Status(QStringLiteral("Datenaustausch fertig"));
    } catch (const std::exception& e) {
        LastError = ExceptionMessage(e);
    } catch (...) {
        LastError = QStringLiteral("Unbekannter Fehler");
    }
    if (SourceQuery)
        SourceQuery->Close();
    if (TargetQuery)
        TargetQuery->Close();
    if (!LastError.isEmpty()) {
        anzeige.Finish();
        ReportJobError(LastError, transaktion.get(), anzeige, QString(), ShowErrorMessage);
        return false;
    }
    return true;
}

// ---- Field splitting ----

namespace {
QString NthPart(int n, const QString& text, QChar separator) {
    if (n < 1)
        return {};
    const QString walk = text + separator;
    int start = 0;
    for (int field = 1;; ++field) {
        const int end = walk.indexOf(separator, start);
        if (end < 0)
            return {};
        if (field == n)
            return walk.mid(start, end - start);
        start = end + 1;
    }
}
} // namespace

QString GetCsvField(bool zeroIfEmpty, int n, const QString& line, QChar separator) {
    const QString field = NthPart(n, line, separator);
    if (zeroIfEmpty && field.trimmed().isEmpty())
        return QStringLiteral("0");
    return field;
}

QString GetDotPart(int n, const QString& text, QChar separator) { return NthPart(n, text, separator); }
