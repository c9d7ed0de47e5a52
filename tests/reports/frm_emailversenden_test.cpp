#include "core/rules/mail.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "reports/frm_emailversenden.h"
#include "support/smtpserver.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class EmailDialogTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        DeleteSecret(kSmtpPasswortKey);
        OpenProgramSettings()->remove(QStringLiteral("Tfrm_emailversenden"));
    }
    void TearDown() override {
        DeleteSecret(kSmtpPasswortKey);
        RvTest::TearDown();
    }
    // The dialog filled as the document e-mail fills it and shown (its storage restores the account), then
    // on the account of the server.
    static void Fuellen(Tfrm_emailversenden& f, const TSmtpTestServer& server, const QString& anlage) {
        TMailNachricht m;
        m.Empfaenger = {QStringLiteral("kunde@example.at")};
        m.Betreff = QStringLiteral("Lieferschein Nr. 15");
        m.Text = QStringLiteral("Sehr geehrte Damen und Herren,\nanbei der Lieferschein.");
        m.Anhaenge = {anlage};
        m.Titel = QStringLiteral("Lieferschein per Email versenden");
        m.Kopffarbe = 0x9EB7F5;
        f.Uebernehmen(m);
        f.show();
        f.ed_SMTPServer->setText(QStringLiteral("127.0.0.1"));
        f.ed_SMTPPort->setText(QString::number(server.Port()));
        f.ed_from_re->setText(QStringLiteral("office@velmar.at"));
        f.Zertifikate = server.Zertifikat();
    }
    QString Anlage() {
        QFile f(home->file(QStringLiteral("LieferscheinNr_15.pdf")));
        f.open(QIODevice::WriteOnly);
        f.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\nInhalt\n");
        return f.fileName();
    }
};

TEST_F(EmailDialogTest, TheRecipientIsCheckedBeforeAnythingIsSent) {
    TSmtpTestServer server;
    RV_REQUIRE_SMTP(server);
    Tfrm_emailversenden f;
    Fuellen(f, server, Anlage());
    f.show();
    struct Fall {
        QString an, meldung;
    };
    const Fall faelle[] = {
        {QStringLiteral("  "), QStringLiteral("keine Ziel-Emailadresse angegeben!")},
        {QStringLiteral(" kunde@example.at"), QStringLiteral("ungültige Ziel-Emailadresse!\r\rKeine Umlaute usw. und @ muß vorhanden sein!")},
        {QStringLiteral("a@b.at; c@d.at"), QStringLiteral("ungültige Ziel-Emailadresse!")},
        {QStringLiteral("kunde@abc"), QStringLiteral("ungültige Ziel-Emailadresse!")},
    };
    for (const Fall& c : faelle) {
        f.ed_emailadresse_re->setText(c.an);
        prompts->Expect(c.meldung);
        f.btn_send_re->click();
        EXPECT_FALSE(f.Sendet()) << c.an.toStdString();
        EXPECT_EQ(prompts->Remaining(), 0) << c.an.toStdString();
    }
    EXPECT_EQ(server.AnzahlMails(), 0);
}

TEST_F(EmailDialogTest, SendingThroughTheDialogClosesItAndBccStaysOutOfTheHeaders) {
    TSmtpTestServer::TOptionen o;
    o.Tls = QStringLiteral("starttls");
    o.Benutzer = QStringLiteral("velmar");
    o.Passwort = QStringLiteral("Kennwort-77");
    o.AnmeldungNoetig = true;
    TSmtpTestServer server(o);
    RV_REQUIRE_SMTP(server);
    Session().AufrufKontext = akKundenbrief;
    Tfrm_emailversenden f;
    Fuellen(f, server, Anlage());
    EXPECT_EQ(f.lbl_was->text(), QStringLiteral("Lieferschein per Email versenden"));
    EXPECT_EQ(f.pnl_kopf->palette().color(QPalette::Window), QColor(158, 183, 245));
    f.ed_bcc->setText(QStringLiteral("archiv@velmar.at, chef@velmar.at"));
    f.ed_konto->setText(o.Benutzer);
    f.ed_passwort->setText(o.Passwort);
    // a new installation sends with STARTTLS ("SslTlsHandshake") without being told
    EXPECT_EQ(f.cb_sslmode->currentText(), QStringLiteral("SslTlsHandshake"));
    f.show();
    EXPECT_EQ(f.pc->currentWidget(), f.ts_rechnungen);
    QSignalSpy fertig(&f, &Tfrm_emailversenden::VersandBeendet);
    prompts->Expect(QStringLiteral("Email wurde erfolgreich versendet!"));
    f.btn_send_re->click();
    ASSERT_TRUE(fertig.wait(30000));
    EXPECT_TRUE(fertig.first().first().toBool());
    EXPECT_TRUE(f.Gesendet());
    EXPECT_FALSE(f.isVisible());  // closed after the send
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    ASSERT_EQ(server.AnzahlMails(), 1);
    const QJsonObject m = server.Mail(1);
    EXPECT_EQ(m[QLatin1String("rcpt_tos")].toArray().size(), 3);
    EXPECT_EQ(m[QLatin1String("to")].toString(), QStringLiteral("kunde@example.at"));
    EXPECT_TRUE(m[QLatin1String("tls")].toBool());
    EXPECT_TRUE(m[QLatin1String("authenticated")].toBool());
    EXPECT_TRUE(f.me_protokoll->toPlainText().contains(QStringLiteral("RequestDone Rq=11 Error=0")));

    // the account is kept: the password in the secret store, never in the settings store
    EXPECT_EQ(ReadSecret(kSmtpPasswortKey), o.Passwort);
    const auto store = OpenProgramSettings();
    for (const QString& key : store->allKeys())
        EXPECT_FALSE(store->value(key).toString().contains(o.Passwort)) << key.toStdString();
    EXPECT_EQ(store->value(QStringLiteral("Tfrm_emailversenden/ed_konto.text")).toString(), o.Benutzer);
    Tfrm_emailversenden wieder;
    wieder.show();
    EXPECT_EQ(wieder.ed_passwort->text(), o.Passwort);
    EXPECT_EQ(wieder.cb_sslmode->currentIndex(), 2);
    EXPECT_EQ(wieder.ed_from_re->text(), QStringLiteral("office@velmar.at"));
}

TEST_F(EmailDialogTest, AFailureIsSaidLoggedWithoutThePasswordAndKeepsTheDialogOpen) {
    TSmtpTestServer::TOptionen o;
    o.Tls = QStringLiteral("starttls");
    o.Benutzer = QStringLiteral("velmar");
    o.Passwort = QStringLiteral("richtig");
    o.AnmeldungNoetig = true;
    TSmtpTestServer server(o);
    RV_REQUIRE_SMTP(server);
    Tfrm_emailversenden f;
    Fuellen(f, server, Anlage());
    f.ed_konto->setText(o.Benutzer);
    f.ed_passwort->setText(QStringLiteral("Falsches-Kennwort-12"));
    f.show();
    QSignalSpy fertig(&f, &Tfrm_emailversenden::VersandBeendet);
    prompts->Expect(QStringLiteral("Der Mailserver hat die Anmeldung mit Benutzer und Passwort abgelehnt."));
    f.btn_send_re->click();
    ASSERT_TRUE(fertig.wait(30000));
    EXPECT_FALSE(fertig.first().first().toBool());
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.Gesendet());
    EXPECT_EQ(prompts->Remaining(), 0);
    for (const PromptRequest& r : prompts->seen)
        EXPECT_FALSE(r.text.contains(QStringLiteral("Falsches-Kennwort-12")));
    EXPECT_FALSE(f.me_protokoll->toPlainText().contains(QStringLiteral("Falsches")));
    EXPECT_TRUE(f.me_protokoll->toPlainText().contains(QStringLiteral("RequestDone Rq=11 Error=535")));
    EXPECT_EQ(server.AnzahlMails(), 0);
}

// A server that quotes the login in its refusal: the password typed into the dialog, a long one and one of four
// letters, shows neither in the error box nor in the mail log.
TEST_F(EmailDialogTest, ARefusalQuotingTheTypedPasswordShowsItNowhere) {
    for (const char* getippt : {"Falsches-Kennwort-12", "abcd"}) {
        const QString passwort = QString::fromLatin1(getippt);
        TSmtpTestServer::TOptionen o;
        o.Tls = QStringLiteral("starttls");
        o.Benutzer = QStringLiteral("velmar");
        o.Passwort = QStringLiteral("richtig");
        o.AnmeldungNoetig = true;
        o.Ablehnung = QStringLiteral("535 5.7.8 Login mit {password} abgelehnt ({user}/{password})");
        TSmtpTestServer server(o);
        RV_REQUIRE_SMTP(server);
        Tfrm_emailversenden f;
        Fuellen(f, server, Anlage());
        f.ed_konto->setText(o.Benutzer);
        f.ed_passwort->setText(passwort);
        QSignalSpy fertig(&f, &Tfrm_emailversenden::VersandBeendet);
        prompts->Expect(QStringLiteral("Der Mailserver hat die Anmeldung mit Benutzer und Passwort abgelehnt."));
        f.btn_send_re->click();
        ASSERT_TRUE(fertig.wait(30000));
        ASSERT_EQ(prompts->Remaining(), 0);
        const QString box = prompts->seen.last().text;
        EXPECT_TRUE(box.contains(QStringLiteral("Login mit *** abgelehnt (velmar/***)"))) << box.toStdString();
        EXPECT_FALSE(box.contains(passwort)) << box.toStdString();
        EXPECT_FALSE(f.me_protokoll->toPlainText().contains(passwort));
        f.AddProtokollZeile(QStringLiteral("535 Login mit %1 abgelehnt").arg(passwort));
        EXPECT_FALSE(f.me_protokoll->toPlainText().contains(passwort)) << f.me_protokoll->toPlainText().toStdString();
        f.close();
    }
}

TEST_F(EmailDialogTest, TheProtocolKeepsTheNewest201LinesAndShowsWithShiftF2) {
    Tfrm_emailversenden f;
    f.show();
    for (int i = 1; i <= 250; ++i)
        f.AddProtokollZeile(QStringLiteral("Zeile %1").arg(i));
    const QStringList zeilen = f.me_protokoll->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(zeilen.size(), 201);
    EXPECT_EQ(zeilen.first(), QStringLiteral("Zeile 50"));
    EXPECT_EQ(zeilen.last(), QStringLiteral("Zeile 250"));

    EXPECT_TRUE(f.me_protokoll->isHidden());
    QTest::keyClick(f.ed_betreff_re, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(f.me_protokoll->isHidden());
    QTest::keyClick(f.me_emailtext_re, Qt::Key_A);  // typing the text leaves it
    EXPECT_FALSE(f.me_protokoll->isHidden());
    QTest::keyClick(f.ed_betreff_re, Qt::Key_A);  // typing the subject hides it
    EXPECT_TRUE(f.me_protokoll->isHidden());
}

TEST_F(EmailDialogTest, TheRegisteredDialogTellsWhetherTheMailLeft) {
    TSmtpTestServer server;
    RV_REQUIRE_SMTP(server);
    RegisterEmailDialog();
    const QString anlage = Anlage();
    // first closed without sending, then sent
    for (const bool senden : {false, true}) {
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(frm_emailversenden);
            Tfrm_emailversenden& f = *frm_emailversenden;
            EXPECT_EQ(f.ed_emailadresse_re->text(), QStringLiteral("kunde@example.at"));  // the bare address
            EXPECT_EQ(f.fe_pfad_re->toPlainText(), anlage);
            if (!senden) {
                f.close();
                return;
            }
            f.ed_SMTPServer->setText(QStringLiteral("127.0.0.1"));
            f.ed_SMTPPort->setText(QString::number(server.Port()));
            f.cb_sslmode->setCurrentIndex(0);  // a plain server, no login
            f.btn_send_re->click();
        });
        if (senden)
            prompts->Expect(QStringLiteral("Email wurde erfolgreich versendet!"));
        TMailNachricht m;
        m.Empfaenger = {QStringLiteral("kunde@example.at")};
        m.Anhaenge = {anlage};
        Session().SmtpPrefix = true;  // the mail client's prefix never reaches the dialog
        EXPECT_EQ(MailVersenden(m, 0), senden);
    }
    EXPECT_EQ(server.AnzahlMails(), 1);
    SetMailDialog({});
}

TEST_F(EmailDialogTest, AMassMailsBlindCopiesReachTheEnvelopeOnlyAndAreNeverStored) {
    TSmtpTestServer::TOptionen o;
    o.Tls = QStringLiteral("starttls");
    TSmtpTestServer server(o);
    RV_REQUIRE_SMTP(server);
    Tfrm_emailversenden f;
    Fuellen(f, server, Anlage());
    TMailNachricht m;
    m.Bcc = {QStringLiteral("anton@example.at"), QStringLiteral("carl@example.at")};
    m.Anhaenge = {Anlage()};
    m.Betreff = QStringLiteral("Rundschreiben");
    f.Uebernehmen(m);
    EXPECT_TRUE(f.ed_emailadresse_re->text().isEmpty());
    EXPECT_TRUE(f.ed_bcc->text().isEmpty());
    f.ed_emailadresse_re->setText(QStringLiteral("office@velmar.at"));
    f.ed_bcc->setText(QStringLiteral("archiv@velmar.at"));
    QSignalSpy fertig(&f, &Tfrm_emailversenden::VersandBeendet);
    prompts->Expect(QStringLiteral("Email wurde erfolgreich versendet!"));
    f.btn_send_re->click();
    ASSERT_TRUE(fertig.wait(30000));
    ASSERT_EQ(server.AnzahlMails(), 1);
    const QJsonObject mail = server.Mail(1);
    QStringList umschlag;
    for (const QJsonValue& v : mail[QLatin1String("rcpt_tos")].toArray())
        umschlag << v.toString();
    EXPECT_EQ(umschlag, (QStringList{"office@velmar.at", "archiv@velmar.at", "anton@example.at", "carl@example.at"}));
    EXPECT_EQ(mail[QLatin1String("to")].toString(), QStringLiteral("office@velmar.at"));
    // The customers never become the standing blind copy of the next mail.
    EXPECT_EQ(OpenProgramSettings()->value(QStringLiteral("Tfrm_emailversenden/ed_bcc.text")).toString(), QStringLiteral("archiv@velmar.at"));
}
} // namespace
