/*
 * Runs three row-by-row jobs: a text file fed line by line to a handler, a query written out as a
 * text file, and a source query handed record by record to a handler together with a target query.
 * Each Execute shows its progress through TJobAnzeige, counts the rows to set the range, and keeps
 * the database work in a TJobTransaktion that is committed after the last row. An exception inside
 * the guarded part is turned into LastError, the work is rolled back and the result is false. The
 * functions at the end pick one field out of a line by its position.
 */
#include "core/datenaustausch.h"

#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/query.h"
#include "core/transaction.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVariant>
#include <QWidget>

// Progress of one job: the owner's controls when given, else a progress window of its own once the job
// runs over many lines. Everything is repainted at once, since the job holds the user-interface thread;
// no other events are served meanwhile, so no timer can run into the job's transaction.
class TJobAnzeige {
public:
    TJobAnzeige(QProgressBar* bar, QWidget* status, QLabel* count, QLabel* total)
        : m_bar(bar), m_status(status), m_count(count), m_total(total) {}

    ~TJobAnzeige() { delete m_dialog; }

    void Start(const QString& statusText) {
        SetLabel(m_count, QStringLiteral("0"));
        SetLabel(m_total, QStringLiteral("0"));
        Status(statusText);
        if (m_bar)
            m_bar->setValue(0);
        m_statusText = statusText;
    }

    // The text is set as a property, so any widget with a "text" property can serve as the status
    // control. It is also remembered, because the progress window is made later, in Total, and
    // opens with it.
    void Status(const QString& text) {
        m_statusText = text;
        if (m_status) {
            m_status->setProperty("text", text);
            m_status->repaint();
        }
        if (m_dialog) {
            m_dialog->setLabelText(text);
            m_dialog->repaint();
        }
    }

    void Total(int total) {
        SetLabel(m_total, QString::number(total));
        if (m_bar) {
            m_bar->setMaximum(qMax(total, 0));
            // The window is made only without a bar of the owner's and from kFortschrittsfensterAb
            // rows on. The cast yields null under a plain QCoreApplication, where no widget may be
            // created.
            m_bar->setValue(0);
        } else if (total >= kFortschrittsfensterAb && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            m_dialog = new QProgressDialog(m_statusText, QString(), 0, total);
            m_dialog->setObjectName(QStringLiteral("dlg_fortschritt"));
            m_dialog->setWindowTitle(PromptCaption());
            // Nothing here asks for a cancellation, so there is no button for one. Closing and
            // resetting by itself are turned off so that the window stays up until Finish, even
            // once the value has reached the maximum.
            m_dialog->setCancelButton(nullptr);
            m_dialog->setMinimumDuration(0);
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
            m_dialog->show();
            m_dialog->repaint();
        }
        m_clock.start();
    }

    void Step(int done) {
        if (m_bar) {
            m_bar->setValue(qMin(done, m_bar->maximum()));
            m_bar->repaint();
        }
        if (m_count) {
            m_count->setText(QString::number(done));
            m_count->repaint();
        }
        // Bar and count are repainted at every row, the window at most every 100 ms. The last row
        // is let through regardless of the clock, so the window ends on its full value.
        if (m_dialog && (m_clock.elapsed() >= 100 || done == m_dialog->maximum())) {
            m_dialog->setValue(qMin(done, m_dialog->maximum()));
            m_dialog->repaint();
            m_clock.restart();
        }
    }

    void Finish() {
        delete m_dialog;
        // Cleared so that the destructor, a later Status or a second Finish does not touch the
        // deleted window.
        m_dialog = nullptr;
    }

    QProgressDialog* Dialog() const { return m_dialog; }


private:
    static void SetLabel(QLabel* label, const QString& text) {
        if (!label)
            return;
        label->setText(text);
        label->repaint();
    }

    QProgressBar* m_bar;
    QWidget* m_status;
    QLabel* m_count;
    QLabel* m_total;
    // Owned by this object; null as long as no window is shown.
    QProgressDialog* m_dialog = nullptr;
    QString m_statusText;
    QElapsedTimer m_clock;
};

namespace {

void Exec(const QSqlDatabase& db, const QString& sql) { TQuery(db, sql).ExecSQL(); }

// The job's unit of work on its connection: its own transaction, or a savepoint inside the caller's.
class TJobTransaktion {
public:
    explicit TJobTransaktion(const QSqlDatabase& db) : m_db(db) {
        if (TTransaktion::InTransaction(db)) {
            static int counter = 0;
            // The counter gives each savepoint its own name (rv_job_1, rv_job_2), so a job started
            // inside another job's handler does not release or roll back the outer one's
            // savepoint.
            m_savepoint = QStringLiteral("rv_job_%1").arg(++counter);
            Exec(db, QStringLiteral("SAVEPOINT ") + m_savepoint);
        } else {
            m_own = std::make_unique<TTransaktion>(db);
        }
    }

    ~TJobTransaktion() {
        // Reached with m_done still false when the job left without Commit or Rollback. The
        // exception is swallowed because one that leaves a destructor ends the program.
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
        // Set before the statements run, so the destructor does not try a failed rollback a second
        // time.
        m_done = true;
        if (m_own) {
            m_own->Rollback();
        } else {
            // ROLLBACK TO undoes the work but leaves the savepoint itself standing; the RELEASE
            // then removes it. The caller's transaction stays open, with what it did before the
            // job.
            Exec(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
            Exec(m_db, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        }
    }

    bool Done() const { return m_done; }

private:
    QSqlDatabase m_db;
    std::unique_ptr<TTransaktion> m_own;
    // Empty when m_own holds a transaction of the job's own.
    QString m_savepoint;
    bool m_done = false;
};

// Shows the error of a job, undoes the job's work and returns the error text.
void ReportJobError(const QString& error, TJobTransaktion* transaktion, TJobAnzeige& anzeige, const QString& linePart) {
    // Without a transaction there is nothing to undo, so the other branch shows the message alone
    // and leaves the status text as it was.
    if (transaktion) {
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
    } else {
        MessageDlg(QStringLiteral("Ein Fehler ist aufgetreten ") + QStringLiteral("\r\rFehler : ") + error + linePart,
                   mtError, mbOK);
    }
}

QString LinePart(int number) { return QStringLiteral("\r\rBei Zeile : ") + QString::number(number); }

// One line of a file without its end (CR LF or LF).
QString CutLineEnd(QByteArray line) {
    // The order matters: "ab\r\n" loses the LF first, which brings the CR to the end. A last line
    // without an end passes unchanged.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    QStringDecoder decoder("windows-1252");
    return decoder.decode(line);
}

// Record count of an open query: the driver's when it knows it, else counted in a first pass.
int RecordCount(TQuery& query) {
    // Qt gives -1 when the driver cannot tell the size. Counting then runs the query to its end,
    // and it is opened again so that the caller's loop starts at the first record.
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

// ---- TImport ----

TImport::TImport() = default;
// Defaulted here, where TJobAnzeige is a complete type and m_anzeige can delete it.
TImport::~TImport() = default;

void TImport::SetFileName(const QString& path) {
    // A folder is refused as well as a missing path, since isFile is false for both.
    if (!QFileInfo(path).isFile())
        throw EDatencheck(QStringLiteral("Importdatei existiert nicht !"));
    FileName = path;
}

// Errors while opening or counting are thrown to the caller. From the second pass on they end in
// LastError, ErrorLine and a false result instead.
bool TImport::Execute() {
    LastError.clear();
    ErrorLine = 0;
    m_anzeige = std::make_unique<TJobAnzeige>(ProgressBar, StatusControl, CountLabel, TotalLabel);
    TJobAnzeige& anzeige = *m_anzeige;
    anzeige.Start(QStringLiteral("Datenimport gestartet"));

    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatencheck(QStringLiteral("Importdatei kann nicht geöffnet werden: ") + FileName + QStringLiteral(" (") +
                          file.errorString() + QLatin1Char(')'));
    // The first pass only counts, to give the progress its range. With FirstDataLine 3, a file of
    // 10 lines has 8 data lines.
    int dataLines = 0;
    for (int physical = 1; !file.atEnd(); ++physical) {
        const QByteArray line = file.readLine();
        // A blank line still carries its line end, so an empty result here is no line of the file;
        // the error state tells a failed read apart.
        if (line.isEmpty() && file.error() != QFileDevice::NoError)
            throw EDatencheck(QStringLiteral("Fehler beim Lesen der Importdatei: ") + file.errorString());
        if (physical >= FirstDataLine)
            ++dataLines;
    }
    anzeige.Total(dataLines);
    if (!file.seek(0))
        throw EDatencheck(QStringLiteral("Fehler beim Lesen der Importdatei: ") + file.errorString());

    // Declared outside the try block so that it is still alive for the rollback after the catch.
    // It starts after the counting pass, so a file that cannot be read opens no transaction.
    std::unique_ptr<TJobTransaktion> transaktion;
    if (Connection.isValid())
        transaktion = std::make_unique<TJobTransaktion>(Connection);

    int physical = 0;
    try {
        int data = 0;
        while (!file.atEnd()) {
            ++physical;
            const QByteArray raw = file.readLine();
            if (raw.isEmpty() && file.error() != QFileDevice::NoError)
                throw EDatencheck(QStringLiteral("Fehler beim Lesen der Importdatei: ") + file.errorString());
            if (physical < FirstDataLine)
                continue;
            ++data;
            // Checked per data line, so a file without data lines is imported without a handler.
            if (!OnZeile)
                throw EDatencheck(QStringLiteral("Keine Verarbeitung für die Importzeilen festgelegt."));
            OnZeile(CutLineEnd(raw), data);
            anzeige.Step(data);
        }
        // Committed before the closing message, so the transaction does not wait for the user to
        // answer it.
        if (transaktion)
            transaktion->Commit();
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
        ReportJobError(LastError, transaktion.get(), anzeige, LinePart(physical));
        return false;
    }
    // Reached only after the commit, so a failed import keeps its file. Whether the removal works
    // does not change the result.
    if (DeleteFileAfterImport)
        QFile::remove(FileName);
    return true;
}

// ---- TExportSqlAnAscii ----

TExportSqlAnAscii::TExportSqlAnAscii() = default;
TExportSqlAnAscii::~TExportSqlAnAscii() = default;

void TExportSqlAnAscii::SetFileName(const QString& path) {
    // Only the folder must exist, as the file itself is made by Execute. A relative path is
    // checked against the current folder.
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.absoluteDir().exists())
        throw EDatencheck(QStringLiteral("Exportpfad existiert nicht !"));
    FileName = path;
}

bool TExportSqlAnAscii::Execute() {
    LastError.clear();
    ErrorLine = 0;
    m_anzeige = std::make_unique<TJobAnzeige>(ProgressBar, StatusControl, CountLabel, TotalLabel);
    TJobAnzeige& anzeige = *m_anzeige;
    anzeige.Start(QStringLiteral("Datenexport wird gestartet"));

    QFile file(FileName);
    // Truncate empties an existing file at once, before the query has run. An export that fails
    // later leaves what was written up to then.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EDatencheck(QStringLiteral("Exportdatei kann nicht angelegt werden: ") + FileName + QStringLiteral(" (") +
                          file.errorString() + QLatin1Char(')'));
    std::unique_ptr<TJobTransaktion> transaktion;
    if (Connection.isValid())
        transaktion = std::make_unique<TJobTransaktion>(Connection);

    QStringEncoder encoder("windows-1252");
    int record = 0;
    try {
        auto write = [&](const QString& text) {
            const QByteArray bytes = encoder.encode(text + QStringLiteral("\r\n"));
            // A short write counts as a failure. QFile buffers, so a full disk may show only at
            // the flush after the last record.
            if (file.write(bytes) != bytes.size())
                throw EDatencheck(QStringLiteral("Fehler beim Schreiben der Exportdatei: ") + file.errorString());
        };
        // Runs before the query and the handler are checked, so it may still set them.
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
        // Kept across the records: the handler gets the previous line's text and has to replace
        // it, or the same line is written again.
        QString line;
        for (; !Query->Eof(); Query->Next()) {
            // Counted before the handler runs, so an error in the third record is reported as 3,
            // and one before the first record as 0.
            ++record;
            OnRecord(*Query, record, line);
            write(line);
            anzeige.Step(record);
        }
        if (OnAfterExport)
            OnAfterExport();
        // The flush comes before the commit: what the handlers changed in the database is kept
        // only once the file's buffered bytes were handed over without an error.
        if (!file.flush())
            throw EDatencheck(QStringLiteral("Fehler beim Schreiben der Exportdatei: ") + file.errorString());
        if (transaktion)
            transaktion->Commit();
        anzeige.Finish();
        if (ShowDoneMessage)
            ShowMessage(QStringLiteral("Datenexport fertig !"));
        anzeige.Status(QStringLiteral("Datenexport fertig"));
    } catch (const std::exception& e) {
        LastError = ExceptionMessage(e);
    } catch (...) {
        LastError = QStringLiteral("Unbekannter Fehler");
    }
    file.close();
    // Closed before ReportJobError rolls back, so that no reader is open on the connection at that
    // moment.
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

// With useTransaction false, or without a valid connection, a failure is only reported; undoing
// the records already handled is then up to the caller.
bool TQRY_Datenaustausch::Execute(bool useTransaction) {
    LastError.clear();
    m_anzeige = std::make_unique<TJobAnzeige>(ProgressBar, StatusControl, CountLabel, TotalLabel);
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
        // One string for the whole run, so a handler can carry text from one record to the next.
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
        anzeige.Finish();
        if (ShowDoneMessage)
            ShowMessage(QStringLiteral("Dateneaustausch fertig !"));
        anzeige.Status(QStringLiteral("Datenaustausch fertig"));
    } catch (const std::exception& e) {
        LastError = ExceptionMessage(e);
    } catch (...) {
        LastError = QStringLiteral("Unbekannter Fehler");
    }
    // After an exception both queries may still be open; they are closed ahead of the rollback.
    if (SourceQuery)
        SourceQuery->Close();
    if (TargetQuery)
        TargetQuery->Close();
    if (!LastError.isEmpty()) {
        anzeige.Finish();
        // No line part, since the rows come from a query and no file line can be named.
        ReportJobError(LastError, transaktion.get(), anzeige, QString());
        return false;
    }
    return true;
}

// ---- Field splitting ----

namespace {
QString NthPart(int n, const QString& text, QChar separator) {
    if (n < 1)
        return {};
    // The added separator ends the last field like the others. For "a;b" and n = 2 the walk is
    // "a;b;": the search from 2 finds 3 and gives "b". For n = 3 it finds nothing and the result
    // is empty. Quotes have no meaning here, so a separator between them splits too.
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
    // A field of blanks and one beyond the end of the line also give "0". Otherwise the field
    // comes back untrimmed.
    if (zeroIfEmpty && field.trimmed().isEmpty())
        return QStringLiteral("0");
    return field;
}

QString GetDotPart(int n, const QString& text, QChar separator) { return NthPart(n, text, separator); }
