/*
 * Turns the bytes of a Word document into HTML and leaves finding tables and rows to
 * LiesHtmlTabelle, so both kinds of document share one table reader. The first bytes choose the
 * path in LiesWordTabelle: a zip archive goes through DocxDokument, which unpacks one part, and
 * DocxAlsHtml, which rewrites its tables; a compound file goes through DocAlsHtml, which runs
 * wvWare. Each step refuses bad input by throwing EDatencheck, after the archive is closed or
 * while the temporary folder and process clean up after themselves.
 */
#include "exchange/importassistent_word.h"

#include "core/exceptions.h"
#include "exchange/importassistent_quellen.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <sys/resource.h>
#include <zip.h>

namespace {

// These signatures tell only the container, not the program that wrote it: an .xlsx passes the zip
// test too and is refused later, because it has no word/document.xml.
const QByteArray kOle2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray kZip("PK\x03\x04", 4);
const QString kWvKonfiguration = QStringLiteral("/usr/share/wv/wvHtml.xml");

[[noreturn]] void DocxKaputt(const QString& was) { throw EDatencheck(QStringLiteral("Das Word-Dokument (.docx) ist beschädigt: ") + was); }

// word/document.xml, unpacked within the wizard's bound.
QByteArray DocxDokument(const QByteArray& bytes) {
    zip_error_t fehler;
    zip_error_init(&fehler);
    // The 0 leaves the buffer with the caller: libzip reads straight from bytes, which must
    // therefore stay unchanged until the archive is discarded.
    zip_source_t* quelle = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &fehler);
    zip_t* z = quelle ? zip_open_from_source(quelle, ZIP_RDONLY, &fehler) : nullptr;
    zip_error_fini(&fehler);
    if (!z) {
        // A successful zip_open_from_source takes the source over; after a failed one it still
        // belongs to us and must be freed here.
        if (quelle)
            zip_source_free(quelle);
        throw EDatencheck(QStringLiteral("Die Datei ist kein lesbares Word-Dokument (.docx)."));
    }
    const char* name = "word/document.xml";
    QByteArray inhalt;
    zip_stat_t st;
    zip_stat_init(&st);
    zip_file_t* f = nullptr;
    QString problem;
    // The size the archive declares is checked before anything is unpacked, and an entry that
    // states no size is refused like one that is too large. Problems are only noted, so that every
    // path still reaches zip_discard before the throw.
    if (zip_stat(z, name, 0, &st) != 0)
        problem = QStringLiteral("word/document.xml fehlt");
    else if ((st.valid & ZIP_STAT_SIZE) == 0 || st.size > zip_uint64_t(kImportassistentMaxEntpackt))
        problem = QStringLiteral("word/document.xml ist zu groß");
    else if (!(f = zip_fopen(z, name, 0)))
        problem = QStringLiteral("word/document.xml ist nicht lesbar");
    if (f) {
        // The declared size, bounded above, fixes the buffer; a read that yields fewer bytes
        // counts as damage, so no half-filled buffer reaches the XML reader.
        inhalt.resize(qsizetype(st.size));
        const zip_int64_t gelesen = st.size ? zip_fread(f, inhalt.data(), st.size) : 0;
        zip_fclose(f);
        if (gelesen < 0 || zip_uint64_t(gelesen) != st.size)
            problem = QStringLiteral("word/document.xml ist nicht lesbar");
    }
    zip_discard(z);
    if (!problem.isEmpty())
        DocxKaputt(problem);
    return inhalt;
}

// The tables of the document as an HTML page: only what stands in a table cell is kept.
QString DocxAlsHtml(const QByteArray& dokument) {
    QXmlStreamReader x(dokument);
    QString html;
    // A stack, because a cell may hold another table. Inserting into the innermost cell moves only
    // text behind its start, so the positions of the outer cells stay right.
    QList<qsizetype> zellen;  // where the open cells' <td begins, innermost last
    int tabellen = 0;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            const QStringView n = x.name();
            if (n == QLatin1String("tbl")) {
                html += QStringLiteral("<table>");
                ++tabellen;
            } else if (n == QLatin1String("tr") && tabellen > 0) {
                html += QStringLiteral("<tr>");
            } else if (n == QLatin1String("tc") && tabellen > 0) {
                zellen << html.size();
                html += QStringLiteral("<td>");
            } else if (n == QLatin1String("gridSpan") && !zellen.isEmpty()) {
                bool ok = false;
                const int spalten = x.attributes().value(QLatin1String("w:val")).toInt(&ok);
                // The attribute goes in after the three characters "<td". With "<table><tr>"
                // before it, the cell begins at 11, the insertion is at 14, and a span of 2 gives
                // <td colspan="2">. A span that is unreadable, 1 or above the column limit is left
                // out, and the cell counts as one column.
                if (ok && spalten > 1 && spalten <= kImportassistentMaxSpalten)
                    html.insert(zellen.last() + 3, QStringLiteral(" colspan=\"%1\"").arg(spalten));
            } else if (n == QLatin1String("t") && !zellen.isEmpty()) {
                // readElementText also consumes the closing tag, so the end branch below never
                // sees this element. Escaping keeps a "<" or "&" in the text from being read as
                // markup.
                html += x.readElementText().toHtmlEscaped();
            } else if ((n == QLatin1String("tab")) && !zellen.isEmpty()) {
                html += QLatin1Char(' ');
            } else if ((n == QLatin1String("br") || n == QLatin1String("cr")) && !zellen.isEmpty()) {
                html += QStringLiteral("<br>");
            }
        } else if (t == QXmlStreamReader::EndElement) {
            const QStringView n = x.name();
            if (n == QLatin1String("tbl") && tabellen > 0) {
                html += QStringLiteral("</table>");
                --tabellen;
            } else if (n == QLatin1String("tr") && tabellen > 0) {
                html += QStringLiteral("</tr>");
            } else if (n == QLatin1String("tc") && !zellen.isEmpty()) {
                zellen.removeLast();
                html += QStringLiteral("</td>");
            } else if (n == QLatin1String("p") && !zellen.isEmpty()) {
                // Each paragraph ends its line, the last one too: paragraphs A and B in a cell
                // become "A<br>B<br>".
                html += QStringLiteral("<br>");
            }
        }
    }
    // atEnd is also true after an error, so without this test a document that breaks off in the
    // middle would pass as a shorter one.
    if (x.hasError())
        DocxKaputt(QStringLiteral("word/document.xml, Zeile %1: ").arg(x.lineNumber()) + x.errorString());
    return html;
}

// wvWare writes the .doc as HTML on its standard output.
QString DocAlsHtml(const QByteArray& bytes) {
    const QString programm = QStandardPaths::findExecutable(QStringLiteral("wvWare"));
    if (programm.isEmpty() || !QFile::exists(kWvKonfiguration))
        throw EDatencheck(QStringLiteral("Word-Dokumente (.doc) werden mit wvWare gelesen, das hier nicht installiert ist (Paket wv)."));
    // Declared before the process, so it is destroyed after it: wvWare has ended by the time the
    // folder and the document in it are removed, also when an exception leaves the function.
    QTemporaryDir ordner;
    if (!ordner.isValid())
        throw EDatencheck(QStringLiteral("Das Word-Dokument kann nicht zwischengespeichert werden."));
    const QString datei = ordner.filePath(QStringLiteral("dokument.doc"));
    {
        // The block closes the file, which writes out what is still buffered, before wvWare opens
        // it by name.
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw EDatencheck(QStringLiteral("Das Word-Dokument kann nicht zwischengespeichert werden: ") + f.errorString());
    }
    QProcess p;
    p.setProgram(programm);
    p.setArguments({QStringLiteral("--config=") + kWvKonfiguration, QStringLiteral("--charset=utf-8"), QStringLiteral("--nographics"),
                    QStringLiteral("--dir=") + ordner.path(), datei});
    p.setWorkingDirectory(ordner.path());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child between fork and exec, so the limits hold for wvWare and not for the
    // application. The file limit does not touch the pipe; the loop below bounds the output
    // instead.
    p.setChildProcessModifier([] {
        // What a crafted document can make the reader do: no more processor time than the wizard waits, no
        // file (a picture written in spite of --nographics) and no memory beyond these.
        const rlimit zeit{rlim_t(kWordSekunden), rlim_t(kWordSekunden)};
        const rlimit datei{rlim_t(kImportassistentMaxDatei), rlim_t(kImportassistentMaxDatei)};
        const rlimit speicher{rlim_t(2) << 30, rlim_t(2) << 30};
        ::setrlimit(RLIMIT_CPU, &zeit);
        ::setrlimit(RLIMIT_FSIZE, &datei);
        ::setrlimit(RLIMIT_AS, &speicher);
    });
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(10000))
        throw EDatencheck(QStringLiteral("wvWare kann nicht gestartet werden: ") + p.errorString());
    QByteArray html;
    QDeadlineTimer frist(kWordSekunden * 1000);
    bool zuViel = false;
    // Waits at most a second at a time and drains the pipe each round, so that wvWare does not
    // block on a full pipe and the size and the deadline are checked regularly.
    while (p.state() != QProcess::NotRunning && !frist.hasExpired()) {
        p.waitForReadyRead(int(qMin<qint64>(frist.remainingTime(), 1000)));
        html += p.readAllStandardOutput();
        if (html.size() > kImportassistentMaxEntpackt) {
            zuViel = true;
            break;
        }
    }
    // Must be determined before kill, which changes the state. The two flags are also tested
    // before the exit status, since a killed process reports a crash and would otherwise be called
    // unreadable.
    const bool zeitUm = p.state() != QProcess::NotRunning && !zuViel;
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
    html += p.readAllStandardOutput();
    if (zuViel)
        throw EDatencheck(QStringLiteral("Das Word-Dokument (.doc) ist zu groß."));
    if (zeitUm)
        throw EDatencheck(QStringLiteral("Das Word-Dokument (.doc) konnte nicht in %1 Sekunden gelesen werden.").arg(kWordSekunden));
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw EDatencheck(QStringLiteral("Die Datei ist kein lesbares Word-Dokument (.doc)."));
    return HtmlDateiText(html);
}

}  // namespace

int LiesWordTabelle(const QByteArray& bytes, int tabelle, const THtmlZeilenEmpfaenger& zeile) {
    QString html;
    if (bytes.startsWith(kZip))
        html = DocxAlsHtml(DocxDokument(bytes));
    else if (bytes.startsWith(kOle2))
        html = DocAlsHtml(bytes);
    else
        throw EDatencheck(QStringLiteral("Die Datei ist kein Word-Dokument (.doc, .docx)."));
    // The count is known only after the whole page has been read, so the table number is checked
    // afterwards; table 3 of a document with 2 is refused, as is table 0.
    const int anzahl = LiesHtmlTabelle(html, tabelle, zeile);
    if (anzahl == 0)
        throw EDatencheck(QStringLiteral("Das Word-Dokument enthält keine Tabelle."));
    if (tabelle < 1 || tabelle > anzahl)
        throw EDatencheck(anzahl == 1 ? QStringLiteral("Das Word-Dokument enthält nur eine Tabelle, nicht Tabelle %1.").arg(tabelle)
                                      : QStringLiteral("Das Word-Dokument enthält nur %1 Tabellen, nicht Tabelle %2.").arg(anzahl).arg(tabelle));
    return anzahl;
}
