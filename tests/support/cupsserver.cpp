#include "support/cupsserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kCupsPdfBackend = "/usr/lib/cups/backend/cups-pdf";
const char* const kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
const char* const kCupsPdfKonfiguration = "/etc/cups/cups-pdf.conf";

// A loopback port nobody listens on now.
int FreierPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// libcups keeps the server it talks to per process; Qt's print support uses the same library.
void SetzeCupsServer(const QString& server) {
    using TSetServer = void (*)(const char*);
    QLibrary cups(QStringLiteral("cups"), 2);
    if (auto setzen = reinterpret_cast<TSetServer>(cups.resolve("cupsSetServer")))
        setzen(server.isEmpty() ? nullptr : server.toLocal8Bit().constData());
}

bool Schreiben(const QString& datei, const QString& text) {
    QFile f(datei);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

QString Ausfuehren(const QString& programm, const QStringList& argumente, const QString& server, int* rc) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), server);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programm, argumente);
    const bool fertig = p.waitForFinished(15000);
    *rc = fertig && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll()).trimmed();
}

// The output folder of cups-pdf's configuration ("Out", ${HOME} of the job's user), Debian's default ~/PDF.
QString CupsPdfAusgabe() {
    QString out = QStringLiteral("${HOME}/PDF");
    QFile f(QString::fromLatin1(kCupsPdfKonfiguration));
    if (f.open(QIODevice::ReadOnly))
        for (const QString& zeile : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
            if (zeile.startsWith(QLatin1String("Out ")))
                out = zeile.mid(4).trimmed();
    const passwd* pw = ::getpwuid(::geteuid());
    const QString home = pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath();
    return QDir::cleanPath(out.replace(QLatin1String("${HOME}"), home));
}

// Ghostscript writes the file while the job runs: it is complete once it ends with the PDF's end mark.
bool Fertig(const QString& datei) {
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16)
        return false;
    f.seek(qMax<qint64>(0, f.size() - 64));
    return f.readAll().contains("%%EOF");
}

} // namespace

TCupsTestServer::TCupsTestServer() {
    if (!Starten()) {
        m_queue.clear();
        if (m_cupsd) {
            m_cupsd->kill();
            m_cupsd->waitForFinished(5000);
        }
    }
}

TCupsTestServer::~TCupsTestServer() {
    if (!m_server.isEmpty())
        SetzeCupsServer(QString());
    if (m_cupsd) {
        m_cupsd->terminate();
        if (!m_cupsd->waitForFinished(5000))
            m_cupsd->kill();
        m_cupsd->waitForFinished(5000);
    }
}

bool TCupsTestServer::Starten() {
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty() || lpadmin.isEmpty())
        return m_fehler = QStringLiteral("cupsd or lpadmin not found"), false;
    if (!QFileInfo::exists(QString::fromLatin1(kCupsPdfBackend)) || !QFileInfo::exists(QString::fromLatin1(kCupsPdfPpd)))
        return m_fehler = QStringLiteral("the cups-pdf backend is not installed"), false;
    // The scheduler runs backends that only root may run (cups-pdf) only when it runs as root itself.
    if (::geteuid() != 0)
        return m_fehler = QStringLiteral("cups-pdf needs the scheduler to run as root"), false;
    const int port = FreierPort();
    if (!m_ordner.isValid() || port <= 0)
        return m_fehler = QStringLiteral("no folder or port"), false;
    const QDir d(m_ordner.path());
    for (const char* sub : {"spool", "cache", "state", "tmp", "log", "ppd"})
        d.mkpath(QLatin1String(sub));
    // The filters run as the scheduler's unprivileged user (lp), not as root: they must reach the folder and
    // write their temporary files, else pdftopdf fails ("Can't create temporary file") and cups-pdf turns the
    // empty output into a blank page. The scheduler sets the rights of its own spool, cache and state folders.
    const auto lesbar = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (!QFile::setPermissions(d.path(), lesbar) || ::chmod(QFile::encodeName(d.filePath(QStringLiteral("tmp"))).constData(), 01777) != 0)
        return m_fehler = QStringLiteral("cannot open the scheduler's folders to its filters"), false;
    m_server = QStringLiteral("127.0.0.1:%1").arg(port);
    const QString conf = QStringLiteral(
                             "Listen %1\nLogLevel warn\nWebInterface No\nBrowsing Off\nDefaultAuthType None\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                             .arg(m_server);
    const QString files = QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                         "TempDir %1/tmp\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                         "PageLog %1/log/page_log\nSystemGroup root\nSandboxing Relaxed\n")
                              .arg(m_ordner.path());
    if (!Schreiben(d.filePath(QStringLiteral("cupsd.conf")), conf) || !Schreiben(d.filePath(QStringLiteral("cups-files.conf")), files))
        return m_fehler = QStringLiteral("cannot write the configuration"), false;

    // cups-pdf names its files after the job's id ("<user>_…-job_<id>.pdf") and the folder is shared by every
    // test run of the user: this scheduler's ids start where no other's do, neither another process's nor an
    // earlier one of this process (a test program run as one process starts one per test), and a file an old
    // run left under one of them is not taken for this scheduler's.
    static int gestartet = 0;
    m_ersterJob = 100000 + int(QCoreApplication::applicationPid() % 100000) * 1000 + (gestartet++ % 100) * 10;
    for (int job = m_ersterJob; job < m_ersterJob + 10; ++job)
        for (const QFileInfo& alt : QDir(CupsPdfAusgabe()).entryInfoList({QStringLiteral("*job_%1.pdf").arg(job)}, QDir::Files))
            QFile::remove(alt.absoluteFilePath());
    if (!Schreiben(d.filePath(QStringLiteral("cache/job.cache")), QStringLiteral("NextJobId %1\n").arg(m_ersterJob)))
        return m_fehler = QStringLiteral("cannot write the job cache"), false;
    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d.filePath(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                           d.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_cupsd->waitForStarted(5000))
        return m_fehler = QStringLiteral("cupsd does not start"), false;
    // The queue is added as soon as the scheduler answers.
    const QString queue = QStringLiteral("RV_PDF");
    int rc = -1;
    QString ausgabe;
    QDeadlineTimer frist(10000);
    while (!frist.hasExpired() && m_cupsd->state() == QProcess::Running) {
        // cups-pdf takes PostScript, which it hands to Ghostscript: the job's PDF goes through the pdftops
        // filter first. Its default renderer (Ghostscript) and Poppler's pdftops both lose what the program's
        // embedded fonts say about their characters, so the PDF that comes out shows the lines but has no
        // text to read back; pdftocairo writes glyph names Ghostscript maps back to the characters.
        ausgabe = Ausfuehren(lpadmin, {QStringLiteral("-p"), queue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                                       QString::fromLatin1(kCupsPdfPpd), QStringLiteral("-o"),
                                       QStringLiteral("pdftops-renderer-default=pdftocairo"), QStringLiteral("-E")},
                             m_server, &rc);
        if (rc == 0)
            break;
        QTest::qWait(50);
    }
    if (rc != 0)
        return m_fehler = QStringLiteral("lpadmin: ") + ausgabe + QString::fromLocal8Bit(m_cupsd->readAll()), false;
    m_ausgabe = CupsPdfAusgabe();
    SetzeCupsServer(m_server);
    qputenv("CUPS_SERVER", m_server.toLocal8Bit());
    m_queue = queue;
    return true;
}

QString TCupsTestServer::Pdf(int job, int ms) const {
    const QString muster = QStringLiteral("job_%1.pdf").arg(m_ersterJob + job - 1);
    QString gefunden;
    (void)QTest::qWaitFor(
        [&] {
            const QFileInfoList dateien = QDir(m_ausgabe).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            for (const QFileInfo& f : dateien)
                if (f.fileName().endsWith(muster) && Fertig(f.absoluteFilePath())) {
                    gefunden = f.absoluteFilePath();
                    return true;
                }
            return false;
        },
        ms);
    return gefunden;
}
