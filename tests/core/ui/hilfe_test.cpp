#include "core/ui/hilfe.h"
#include "core/session.h"
#include "support/testsupport.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {
// Takes the place of the browser: records every file the help opens.
class Browser : public QObject {
    Q_OBJECT
public:
    Browser() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Oeffnen"); }
    ~Browser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList geoeffnet;
public Q_SLOTS:
    void Oeffnen(const QUrl& url) { geoeffnet << QDir(QString::fromLocal8Bit(qgetenv("RUDADAVIDEZAD_HOME"))).relativeFilePath(url.toLocalFile()); }
};

void Seite(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("<html></html>");
}
} // namespace

class HilfeTest : public RvTest {};

TEST_F(HilfeTest, TheBrowserSettingOpensTheStartPageElseTheTopicsOwnPage) {
    Browser browser;
    prompts->Expect(QStringLiteral("Die Hilfe ist nicht installiert."));
    OpenHelpContext(340);
    EXPECT_TRUE(browser.geoeffnet.isEmpty());
    // ... and says where the program's documentation is: the docs folder shipped beside the built program
    ASSERT_FALSE(prompts->seen.isEmpty());
    const QString text = prompts->seen.last().text;
    const QString vor = QStringLiteral("Die Beschreibung des Programms liegt im Ordner ");
    ASSERT_TRUE(text.contains(vor) && text.endsWith(QLatin1Char('.'))) << text.toStdString();
    const QString docs = text.mid(text.indexOf(vor) + vor.size()).chopped(1);
    EXPECT_TRUE(QFileInfo(QDir(docs).filePath(QStringLiteral("architecture.md"))).isFile()) << docs.toStdString();
    EXPECT_TRUE(text.contains(DokumentationsHinweis()));

    Seite(home->file(QStringLiteral("HTML/index.html")));
    Seite(home->file(QStringLiteral("HTML/460.html")));
    struct Fall { bool browser; int thema; const char* seite; };
    const Fall faelle[] = {
        {true, 460, "HTML/index.html"},   // the browser setting: always the start page
        {false, 460, "HTML/460.html"},    // the topic's own page
        {false, 340, "HTML/index.html"},  // no page for the topic: the start page
    };
    for (const Fall& f : faelle) {
        Session().HelpInBrowser = f.browser;
        browser.geoeffnet.clear();
        OpenHelpContext(f.thema);
        EXPECT_EQ(browser.geoeffnet, QStringList{QString::fromLatin1(f.seite)}) << f.browser << " " << f.thema;
    }
    EXPECT_EQ(prompts->Remaining(), 0);
}

#include "hilfe_test.moc"
