/*
 * Checks how a document's PDF leaves by mail: which file is attached, who gets it, what is
 * reported on failure, and which files are cleared from the mail folder. A test puts small files
 * into the folder, makes one of them the attachment through MerkeMailAnhang or MailPdfDatei, and
 * then sends with SendBelegMail or through the registry with BelegMailSenden. The last argument of
 * SendBelegMail picks the road: 1 starts the desktop mail client, here a shell script that records
 * its arguments, and 0 opens the mail dialog, here a lambda that records the message in dialog.
 * The attachment has to be known before sending, and emptying the folder makes it unknown again.
 */
#include "auftrag_angebot_testdaten.h"
#include "core/exceptions.h"
#include "core/rules/mail.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/output/belegdruck.h"
#include "documents/rules/belegmail.h"
#include "documents/output/output_instances.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A stand-in desktop mail client on the PATH: it writes its arguments, each ended by a NUL, into a file and
// exits with RV_MAIL_EXIT.
class MailClient {
public:
    // m_path takes the old PATH in the initialiser list, before the body overwrites the variable.
    MailClient() : m_path(qgetenv("PATH")) {
        QFile script(m_dir.filePath(QStringLiteral("xdg-email")));
        script.open(QIODevice::WriteOnly);
        // Ending each argument with a NUL keeps blanks, line breaks and even empty arguments
        // apart. With RV_MAIL_EXIT unset the script exits with 0, that is, with success.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$RV_MAIL_ARGS\"\nexit ${RV_MAIL_EXIT:-0}\n");
        script.close();
        // A file made by QFile is not executable, and without the execute bit the script could not
        // be started by name.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The script's folder comes first, so its xdg-email is found before an installed one.
        qputenv("PATH", (m_dir.path() + QStringLiteral(":/bin:/usr/bin")).toLocal8Bit());
        qputenv("RV_MAIL_ARGS", m_dir.filePath(QStringLiteral("args")).toLocal8Bit());
    }
    // Environment variables belong to the whole process, so they are put back for the tests that
    // follow. RV_MAIL_EXIT is set by a test, not by the constructor, and is cleared here all the
    // same.
    ~MailClient() {
        qputenv("PATH", m_path);
        qunsetenv("RV_MAIL_ARGS");
        qunsetenv("RV_MAIL_EXIT");
    }
    QStringList Argumente() const {
        QFile f(m_dir.filePath(QStringLiteral("args")));
        // No file means the client was never started; the caller then sees an empty list.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray& a : f.readAll().split('\0'))
            out << QString::fromUtf8(a);
        // The text ends with a NUL, so split leaves one empty piece at the end: "a\0b\0" gives
        // "a", "b" and "", and the last one is no argument.
        out.removeLast();
        return out;
    }

private:
    // Deletes the folder with the script and the recorded arguments when the object goes.
    QTemporaryDir m_dir;
    QByteArray m_path;
};

class BelegMailTest : public AuftragAngebotDbTest {
protected:
    void SetUp() override {
        AuftragAngebotDbTest::SetUp();
        // The tests write straight into this folder, so it has to exist before they start.
        ASSERT_TRUE(MailOrdnerAnlegen());
        // The answer is read from dialogErgebnis at the time of the call, so a test can switch
        // between a sent mail and a closed dialog in between.
        vorher = SetMailDialog([this](const TMailNachricht& m) {
            dialog.append(m);
            return dialogErgebnis;
        });
        // The rows below need a database. The dialog is already replaced at this point, so
        // TearDown can put vorher back in either case.
        if (!tdb->Available())
            return;
        // The address is stored with a blank on each side on purpose: the tests expect it trimmed.
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 11}, {"Name_KU", "Maier"}, {"Land", 1},
                                                        {"EMail1", " maier@example.at "}});
        InsertRow(Db(), QStringLiteral("Lieferanten"), {{"Lieferant", 5}, {"Name_LF", "Schrauben AG"}, {"EMail1", "bestellung@schrauben.at"}});
    }
    void TearDown() override {
        SetMailDialog(vorher);
        AuftragAngebotDbTest::TearDown();
    }
    // A file in the mail folder, as a user or an earlier command left it.
    static QString Datei(const QString& name) {
        QFile f(QDir(MailOrdner()).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("%PDF-1.4 ");
        f.write(name.toUtf8());
        // Only the path is taken from f here; the file itself is closed, and so written out, when
        // f goes out of scope on return.
        return QFileInfo(f.fileName()).absoluteFilePath();
    }
    // The PDF a mail command's output just wrote for the kind.
    static QString Geschrieben(TBelegArt art, const QString& name) {
        const QString datei = Datei(name);
        // A file in the folder is not enough to be attached: this call is what ties it to the
        // kind.
        MerkeMailAnhang(art, datei);
        return datei;
    }
    // Returns the message of the exception that f throws, or an empty string if it throws none, so
    // comparing with a text also proves that there was an exception. Exceptions of other types
    // pass through and fail the test.
    static QString Meldung(const std::function<void()>& f) {
        try {
            f();
        } catch (const ETestException& e) {
            return e.Message();
        }
        return QString();
    }

    TMailDialog vorher;
    QList<TMailNachricht> dialog;
    bool dialogErgebnis = true;
};

TEST_P(BelegMailTest, MissingPdfOrRecipientIsSaidBeforeAnythingIsShown) {
    RV_REQUIRE_DB(*tdb);
    // Starts with no attachment known, so only the three files noted below count.
    DeleteMailAnhaenge();
    Geschrieben(baBarverkaufGastro, QStringLiteral("RechNr_3.pdf"));
    Geschrieben(baRechnung, QStringLiteral("RechnungNr_4.pdf"));
    Geschrieben(baAuftrag, QStringLiteral("AuftragNr_5.pdf"));
    // files the output did not write for this mail are never taken for it
    Datei(QStringLiteral("LieferscheinNr_1.pdf"));
    Datei(QStringLiteral("AngebotNr_2.pdf"));
    struct Fall {
        // Just one thing is missing in each case: kinds without a noted PDF get a known recipient
        // (11 or 5), kinds with one get the unknown 99.
        TBelegArt art;
        int empfaenger;
        const char* meldung;
    };
    const Fall faelle[] = {
        {baLieferschein, 11, "Lieferschein PDF nicht gefunden!"},
        {baAngebot, 11, "Angebot PDF nicht gefunden!"},
        {baBestellung, 5, "Bestellung PDF nicht gefunden!"},
        {baMahnung, 11, "Mahnung PDF nicht gefunden!"},
        {baAuftrag, 99, "Kundendaten für PDF nicht gefunden!"},
        {baRechnung, 99, "Kundendaten für PDF nicht gefunden!"},
        {baBarverkaufGastro, 99, "Kundendaten nicht gefunden!"},
    };
    for (const Fall& f : faelle)
        for (const int versandart : {0, 1})
            EXPECT_EQ(Meldung([&] { SendBelegMail(f.art, 1, f.empfaenger, "B", "T", versandart); }), QString::fromUtf8(f.meldung))
                << int(f.art) << " " << versandart;
    // With its PDF now noted, the purchase order gets as far as the recipient and fails there,
    // with the supplier's text instead of the customer's.
    Geschrieben(baBestellung, QStringLiteral("BestellungNr_7.pdf"));
    for (const int versandart : {0, 1})
        EXPECT_EQ(Meldung([&] { SendBelegMail(baBestellung, 1, 4711, "B", "T", versandart); }),
                  QStringLiteral("Lieferantendaten für PDF nicht gefunden!"));
    EXPECT_TRUE(dialog.isEmpty());
    EXPECT_FALSE(SendBelegMail(baBarverkauf, 1, 11, "B", "T", 0));  // kinds without mail send nothing
}

TEST_P(BelegMailTest, TheMailClientGetsThePrefixedAddressAndTheDialogTheBareOne) {
    RV_REQUIRE_DB(*tdb);
    MailClient client;
    const QString pdf = Geschrieben(baAuftrag, QStringLiteral("AuftragNr_15.pdf"));
    // A second kind has a noted file of its own, which must not travel with the order.
    Geschrieben(baLieferschein, QStringLiteral("LieferscheinNr_15.pdf"));
    Session().SmtpPrefix = true;
    ASSERT_TRUE(SendBelegMail(baAuftrag, 1, 11, QStringLiteral("Auftrag 15"), QStringLiteral("Anbei"), 1));
    // Compares the whole list in its order, so one argument too many, such as the other PDF, would
    // show up.
    EXPECT_EQ(client.Argumente(), (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Auftrag 15"),
                                               QStringLiteral("--body"), QStringLiteral("Anbei"), QStringLiteral("--attach"), pdf,
                                               QStringLiteral("smtp:maier@example.at")}));
    ASSERT_TRUE(SendBelegMail(baAuftrag, 1, 11, QStringLiteral("Auftrag 15"), QStringLiteral("Anbei"), 0));
    ASSERT_EQ(dialog.size(), 1);
    // The prefix is still switched on, but the dialog gets the address without it, and trimmed.
    EXPECT_EQ(dialog[0].Empfaenger, QStringList{QStringLiteral("maier@example.at")});
    EXPECT_EQ(dialog[0].Anhaenge, QStringList{pdf});
    EXPECT_EQ(dialog[0].Titel, QStringLiteral("Auftrag per Email versenden"));
    EXPECT_EQ(dialog[0].Kopffarbe, 0x008000);
    // the supplier of a purchase order; a customer without an address gets an empty recipient list
    Geschrieben(baBestellung, QStringLiteral("BestellungNr_2.pdf"));
    ASSERT_TRUE(SendBelegMail(baBestellung, 1, 5, QStringLiteral("B"), QStringLiteral("T"), 0));
    EXPECT_EQ(dialog[1].Empfaenger, QStringList{QStringLiteral("bestellung@schrauben.at")});
    EXPECT_EQ(dialog[1].Titel, QStringLiteral("Bestellung per Email versenden"));
    ASSERT_TRUE(SendBelegMail(baAuftrag, 1, 10, QStringLiteral("B"), QStringLiteral("T"), 0));
    EXPECT_TRUE(dialog[2].Empfaenger.isEmpty());
}

TEST_P(BelegMailTest, AMailThatDidNotLeaveIsReportedNotSwallowed) {
    RV_REQUIRE_DB(*tdb);
    MailClient client;
    Geschrieben(baLieferschein, QStringLiteral("LieferscheinNr_1.pdf"));
    qputenv("RV_MAIL_EXIT", "3");
    // Announced before sending, because the message comes up during the call below. The script's
    // exit code 3 has to appear in it.
    prompts->Expect(QStringLiteral("Das E-Mail-Programm meldet einen Fehler (Code 3)."));
    EXPECT_FALSE(SendBelegMail(baLieferschein, 1, 11, "B", "T", 1));
    dialogErgebnis = false;  // the dialog was closed without sending
    EXPECT_FALSE(SendBelegMail(baLieferschein, 1, 11, "B", "T", 0));
    // through the editor's registry
    RegisterBelegMailVersand();
    TBelegMail m;
    m.Art = baLieferschein;
    m.Firma = 1;
    m.Empfaenger = 11;
    // Mode 0 leads to the dialog, so the result follows dialogErgebnis: first false, then true.
    // The script would still exit with 3, so the true cannot come from the mail client.
    Session().MailClientMode = 0;
    EXPECT_FALSE(BelegMailSenden(m));
    dialogErgebnis = true;
    EXPECT_TRUE(BelegMailSenden(m));
}

// A user's file whose name begins like the kind's ("AUFTRAG_Preisliste.pdf") and the PDF of an earlier order
// stand in the folder beside the one the output just wrote: exactly that one goes with the mail, by its full
// name, on both roads.
TEST_P(BelegMailTest, TheAttachmentIsExactlyTheFileTheOutputJustWrote) {
    RV_REQUIRE_DB(*tdb);
    Datei(QStringLiteral("AUFTRAG_Preisliste.pdf"));
    Datei(QStringLiteral("AuftragNr_1.pdf"));
    // There is no MerkeMailAnhang in this test: asking MailPdfDatei for the name is enough for the
    // send below to attach this file.
    const QString neu = MailPdfDatei(baAuftrag, 15);  // the print routine's file name for the mail
    QFile f(neu);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 order 15");
    f.close();
    ASSERT_TRUE(SendBelegMail(baAuftrag, 1, 11, QStringLiteral("B"), QStringLiteral("T"), 0));
    ASSERT_EQ(dialog.size(), 1);
    EXPECT_EQ(dialog[0].Anhaenge, QStringList{QFileInfo(neu).absoluteFilePath()});

    RegisterBelegMailVersand();
    Session().MailClientMode = 0;
    TBelegMail m;
    m.Art = baAuftrag;
    m.Firma = 1;
    m.Empfaenger = 11;
    // An attachment named in the struct goes before the noted one: order 1's PDF is sent although
    // that of order 15 was the last one asked for.
    m.Anhang = QDir(MailOrdner()).filePath(QStringLiteral("AuftragNr_1.pdf"));
    ASSERT_TRUE(BelegMailSenden(m));
    EXPECT_EQ(dialog[1].Anhaenge, QStringList{QFileInfo(m.Anhang).absoluteFilePath()});

    // once the folder is emptied for the next mail, nothing of the last one is sent again
    DeleteMailAnhaenge(baAuftrag);
    EXPECT_EQ(Meldung([&] { SendBelegMail(baAuftrag, 1, 11, "B", "T", 0); }), QStringLiteral("Auftrag PDF nicht gefunden!"));
}

TEST_P(BelegMailTest, EmptyingTheMailFolderDeletesOnlyTheProgramsPdfsThere) {
    RV_REQUIRE_DB(*tdb);
    // One name for each pattern that is to be deleted: the prefix of the kind, a number and
    // ".pdf".
    for (const char* name : {"LieferscheinNr_1.pdf", "RechnungNr_22.pdf", "AngebotNr_3.pdf", "AuftragNr_4.pdf",
                             "BestellungNr_5.pdf", "RechNr_6.pdf", "MahnungNr_7.pdf", "BriefNummer_8.pdf"})
        Datei(QString::fromLatin1(name));
    // Near misses that have to stay: no prefix, another ending, something after ".pdf", a prefix
    // in lower case, and a letter where the number belongs.
    for (const char* name : {"Preisliste.pdf", "1F_BESTELLUNG_20240305_101500.BES", "LieferscheinNr_1.pdf.bak",
                             "lieferscheinnr_2.pdf", "AuftragNr_x.pdf"})
        Datei(QString::fromLatin1(name));
    // a file beside the mail folder, and one the folder only links to
    const QString daneben = home->file(QStringLiteral("LieferscheinNr_9.pdf"));
    // Opening for writing creates the empty file; the temporary QFile closes it at the end of the
    // statement.
    QFile(daneben).open(QIODevice::WriteOnly);
    const QString aussen = home->file(QStringLiteral("aussen"));
    QDir().mkpath(aussen);
    QFile(aussen + QStringLiteral("/AngebotNr_10.pdf")).open(QIODevice::WriteOnly);
    // The link's name fits the pattern, so only its being a link keeps it from being deleted.
    QFile::link(aussen + QStringLiteral("/AngebotNr_10.pdf"), QDir(MailOrdner()).filePath(QStringLiteral("AngebotNr_11.pdf")));

    // Called for invoices, yet the PDFs of the other kinds have to go as well: the kind does not
    // narrow down what is deleted.
    EXPECT_TRUE(DeleteMailAnhaenge(baRechnung));
    // QDir::System also lists links whose target is gone, so the link would still be seen if the
    // file behind it had been deleted.
    QStringList bleibt = QDir(MailOrdner()).entryList(QDir::Files | QDir::System);
    // sort compares by character code: digits come first, then capitals, then small letters, which
    // puts "lieferscheinnr_2.pdf" last.
    bleibt.sort();
    EXPECT_EQ(bleibt, (QStringList{QStringLiteral("1F_BESTELLUNG_20240305_101500.BES"), QStringLiteral("AngebotNr_11.pdf"),
                                   QStringLiteral("AuftragNr_x.pdf"), QStringLiteral("LieferscheinNr_1.pdf.bak"),
                                   QStringLiteral("Preisliste.pdf"), QStringLiteral("lieferscheinnr_2.pdf")}));
    EXPECT_TRUE(QFile::exists(daneben));
    EXPECT_TRUE(QFile::exists(aussen + QStringLiteral("/AngebotNr_10.pdf")));
}

// The editor's mail save empties the folder through the hook the output registers at start-up, so the mail
// never picks up the PDF of an earlier note.
TEST_P(BelegMailTest, TheEditorsMailSaveEmptiesTheFolderThroughTheOutput) {
    RV_REQUIRE_DB(*tdb);
    Datei(QStringLiteral("LieferscheinNr_1.pdf"));
    Datei(QStringLiteral("Preisliste.pdf"));
    // Sets the hook that LoescheMailAnhaenge calls, so it has to come first.
    RegisterOutputInstances();
    LoescheMailAnhaenge(baLieferschein);
    // Takes the hook out again, so that it does not stay set for the tests that follow.
    ClearErfassungsdienste();
    EXPECT_EQ(QDir(MailOrdner()).entryList(QDir::Files), QStringList{QStringLiteral("Preisliste.pdf")});
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BelegMailTest, AllDialects(), DialectParamName);

} // namespace
