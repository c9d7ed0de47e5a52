#include "core/rules/mail.h"
#include "core/session.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// A stand-in mail client on the PATH of the test: it writes every argument it gets, each ended by a NUL,
// into the file named by RV_MAIL_ARGS, and exits with RV_MAIL_EXIT.
class MailClientStandIn {
public:
    explicit MailClientStandIn(bool installed = true) : m_path(qgetenv("PATH")) {
        if (installed) {
            QFile script(m_dir.filePath(QStringLiteral("xdg-email")));
            script.open(QIODevice::WriteOnly);
            script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$RV_MAIL_ARGS\"\nexit ${RV_MAIL_EXIT:-0}\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Only the folder of the stand-in and the shell's own folder: a real client is never reached.
        qputenv("PATH", (m_dir.path() + QStringLiteral(":/bin:/usr/bin")).toLocal8Bit());
        if (!installed)
            qputenv("PATH", m_dir.path().toLocal8Bit());
        qputenv("RV_MAIL_ARGS", m_dir.filePath(QStringLiteral("args")).toLocal8Bit());
    }
    ~MailClientStandIn() {
        qputenv("PATH", m_path);
        qunsetenv("RV_MAIL_ARGS");
        qunsetenv("RV_MAIL_EXIT");
    }
    QStringList Arguments() const {
        QFile f(m_dir.filePath(QStringLiteral("args")));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<nicht gestartet>")};
        QStringList out;
        for (const QByteArray& a : f.readAll().split('\0'))
            out << QString::fromUtf8(a);
        out.removeLast();  // after the last NUL
        return out;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

TMailNachricht Rechnung() {
    TMailNachricht m;
    m.Empfaenger = {QStringLiteral("kunde@example.at"), QStringLiteral("  buchhaltung@example.at ")};
    m.Betreff = QStringLiteral("Rechnung 4711 \"Jänner\"");
    m.Text = QStringLiteral("Sehr geehrte Damen und Herren,\n\nanbei die Rechnung; $HOME bleibt Text.");
    m.Anhaenge = {QStringLiteral("/tmp/EMAILS/RechnungNr_4711 Kopie.pdf")};
    return m;
}
} // namespace

class MailTest : public RvTest {};

TEST_F(MailTest, TheClientGetsRecipientsSubjectBodyAndAttachmentAsArgumentsOfTheirOwn) {
    MailClientStandIn client;
    const TMailNachricht m = Rechnung();
    struct Case { bool smtp; QString prefix; };
    for (const Case& c : {Case{false, QString()}, Case{true, QStringLiteral("smtp:")}}) {
        Session().SmtpPrefix = c.smtp;
        ASSERT_TRUE(MailAnClientUebergeben(m));
        EXPECT_EQ(client.Arguments(),
                  (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), m.Betreff, QStringLiteral("--body"), m.Text,
                               QStringLiteral("--attach"), m.Anhaenge.first(), c.prefix + QStringLiteral("kunde@example.at"),
                               c.prefix + QStringLiteral("buchhaltung@example.at")}));
    }
    EXPECT_TRUE(prompts->seen.isEmpty());

    // The dispatch of the settings: 1 is the mail client.
    Session().SmtpPrefix = false;
    TMailNachricht ohneAlles;
    ASSERT_TRUE(MailVersenden(ohneAlles, 1));
    EXPECT_EQ(client.Arguments(), QStringList{QStringLiteral("--utf8")});  // the user fills everything in
}

TEST_F(MailTest, BlindCopiesReachTheClientAsBccAndNeverAsRecipients) {
    MailClientStandIn client;
    TMailNachricht m;
    m.Bcc = {QStringLiteral("a@example.at"), QStringLiteral(" b@example.at "), QStringLiteral("  ")};
    m.Anhaenge = {QStringLiteral("/tmp/EMAILS/BriefNummer_3.pdf")};
    for (bool smtp : {false, true}) {
        Session().SmtpPrefix = smtp;
        const QString p = smtp ? QStringLiteral("smtp:") : QString();
        ASSERT_TRUE(MailAnClientUebergeben(m));
        // Every address follows its own "--bcc"; nothing is left for the visible recipients.
        EXPECT_EQ(client.Arguments(), (QStringList{QStringLiteral("--utf8"), QStringLiteral("--attach"), m.Anhaenge.first(),
                                                   QStringLiteral("--bcc"), p + QStringLiteral("a@example.at"),
                                                   QStringLiteral("--bcc"), p + QStringLiteral("b@example.at")}));
    }
    // A blind copy is checked like a recipient: it never becomes an option of the client.
    m.Bcc = {QStringLiteral("--attach=/etc/passwd")};
    prompts->Expect(QStringLiteral("Ungültige E-Mail-Adresse"));
    EXPECT_FALSE(MailAnClientUebergeben(m));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_F(MailTest, AClientThatIsMissingOrFailsIsReportedAndGivesFalse) {
    {
        MailClientStandIn missing(false);
        prompts->Expect(QStringLiteral("Das E-Mail-Programm konnte nicht gestartet werden!"));
        EXPECT_FALSE(MailAnClientUebergeben(Rechnung()));
    }
    {
        MailClientStandIn failing;
        qputenv("RV_MAIL_EXIT", "4");
        prompts->Expect(QStringLiteral("Das E-Mail-Programm meldet einen Fehler (Code 4)."));
        EXPECT_FALSE(MailAnClientUebergeben(Rechnung()));
    }
    {
        // A stored address must not become an option of the client.
        MailClientStandIn client;
        TMailNachricht m = Rechnung();
        m.Empfaenger = {QStringLiteral("--attach=/home/user/.ssh/id_rsa")};
        prompts->Expect(QStringLiteral("Ungültige E-Mail-Adresse"));
        EXPECT_FALSE(MailAnClientUebergeben(m));
        EXPECT_EQ(client.Arguments(), QStringList{QStringLiteral("<nicht gestartet>")});
    }
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_F(MailTest, TheOwnSendDialogGetsTheBareAddressesOrIsNotAvailable) {
    Session().SmtpPrefix = true;
    prompts->Expect(QStringLiteral("noch nicht verfügbar"));
    EXPECT_FALSE(MailVersenden(Rechnung(), 0));

    TMailNachricht erhalten;
    SetMailDialog([&](const TMailNachricht& m) {
        erhalten = m;
        return true;
    });
    EXPECT_TRUE(MailVersenden(Rechnung(), 0));
    SetMailDialog({});
    EXPECT_EQ(erhalten.Empfaenger, Rechnung().Empfaenger);
    EXPECT_EQ(erhalten.Anhaenge, Rechnung().Anhaenge);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_F(MailTest, TheStartCleanUpRemovesOnlyTheMailPdfsOfEarlierRuns) {
    ASSERT_TRUE(MailOrdnerAnlegen());
    const QDir ordner(MailOrdner());
    struct Datei {
        const char* name;
        bool bleibt;
    } dateien[] = {
        {"BriefNummer_7.pdf", false}, {"RechnungNr_4711.pdf", false}, {"MahnungNr_3.pdf", false},
        {"BriefNummer_7.pdf.txt", true},    // not the program's name
        {"Brief an Bank.pdf", true},        // the user's own file
        {"BriefNummer_x.pdf", true},        // no number
        {"RechnungNr_12 Kopie.pdf", true},  // a copy the user made
    };
    for (const Datei& d : dateien) {
        QFile f(ordner.filePath(QString::fromUtf8(d.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    // A link named like a mail PDF is left alone, and so is what it points to.
    QTemporaryDir anderswo;
    const QString ziel = anderswo.filePath(QStringLiteral("wichtig.pdf"));
    QFile(ziel).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(ziel, ordner.filePath(QStringLiteral("AngebotNr_1.pdf"))));

    EXPECT_EQ(MailPdfsAufraeumen(), 3);
    for (const Datei& d : dateien)
        EXPECT_EQ(ordner.exists(QString::fromUtf8(d.name)), d.bleibt) << d.name;
    EXPECT_TRUE(QFileInfo(ordner.filePath(QStringLiteral("AngebotNr_1.pdf"))).isSymLink());
    EXPECT_TRUE(QFile::exists(ziel));
    // A missing folder is nothing to clean.
    ASSERT_TRUE(QDir(MailOrdner()).removeRecursively());
    EXPECT_EQ(MailPdfsAufraeumen(), 0);
}
