// The document e-mail as the program wires it: the output's print and mail routines, the editor's registry
// and the SMTP dialog of the reports, against a real mail server on loopback.
#include "../documents/output/lieferschein_testdaten.h"
#include "app/programm.h"
#include "core/rules/mail.h"
#include "core/settingsstore.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegtexte.h"
#include "reports/frm_emailversenden.h"
#include "support/smtpserver.h"

#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace {

using BelegMailSmtpTest = LieferscheinDbTest;

// Follows one mail from end to end: seed customer 12 and delivery note 15, write the PDF, fill in
// the dialog from a timer, then compare what the server received with what was sent.
TEST_P(BelegMailSmtpTest, ADeliveryNoteArrivesWithTheCustomersAddressTheLanguagesTextsAndItsPdf) {
    RV_REQUIRE_DB(*tdb);
    TSmtpTestServer::TOptionen o;
    o.Tls = QStringLiteral("starttls");
    o.Benutzer = QStringLiteral("velmar");
    o.Passwort = QStringLiteral("Kennwort-4711");
    o.AnmeldungNoetig = true;
    TSmtpTestServer server(o);
    RV_REQUIRE_SMTP(server);
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 12}, {"Name_KU", "Smith Ltd"}, {"Land", 1},
                                                    {"MWST", 1}, {"EMail1", "orders@smith.example.com"}});
    // The numbers have to agree throughout: note 15 is the one printed below, and customer 12 is
    // the recipient of the mail.
    DreiPositionen(15, {{"Kunde", 12}});
    RegisterAllInstances();
    Tdm_lieferscheine dm;
    dm_lieferscheine = &dm;

    // the mail command: empty the folder, write the PDF, send it in the document's language (English)
    const TBelegTexte englisch(1);
    TAusgabeAuftrag a;
    a.Firma = 1;
    a.Periode = 20240101;
    a.Nummer = 15;
    a.Pdf = true;
    a.Sprache = 1;
    ASSERT_TRUE(BelegAusgeben(TAusgabeRoutine::PrintLieferschein, a));
    QFile pdf(QDir(MailOrdner()).filePath(QStringLiteral("LieferscheinNr_15.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Kept from before the sending, to be compared with the attachment that arrives.
    const QByteArray pdfBytes = pdf.readAll();

    // Has to be stored before the dialog opens. The sender is not typed in below, so the address
    // expected in the received mail comes from here.
    const auto store = OpenProgramSettings();
    store->setValue(QStringLiteral("Tfrm_emailversenden/cb_sslmode.currentIndex"), 2);
    store->setValue(QStringLiteral("Tfrm_emailversenden/ed_from_re.text"), QStringLiteral("office@velmar.at"));
    store->sync();
    // Queued before the sending, because BelegMailSenden() does not return until the dialog is
    // done; the timer fires inside the dialog's event loop. A failed ASSERT in here leaves only
    // the lambda, not the test.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(frm_emailversenden);
        Tfrm_emailversenden& f = *frm_emailversenden;
        f.ed_SMTPServer->setText(QStringLiteral("127.0.0.1"));
        f.ed_SMTPPort->setText(QString::number(server.Port()));
        f.ed_konto->setText(o.Benutzer);
        f.ed_passwort->setText(o.Passwort);
        // Needed before the click, so that the connection can accept the test server's own
        // certificate.
        f.Zertifikate = server.Zertifikat();
        f.btn_send_re->click();
    });
    prompts->Expect(QStringLiteral("Email wurde erfolgreich versendet!"));
    Session().MailClientMode = 0;
    TBelegMail m;
    m.Art = baLieferschein;
    m.Firma = 1;
    // Only the customer's number is passed; the address has to be found through `EMail1` of the
    // row above.
    m.Empfaenger = 12;
    m.Betreff = englisch.MailBetreff(baLieferschein);
    m.Text = englisch.MailText(baLieferschein);
    ASSERT_TRUE(BelegMailSenden(m));

    ASSERT_EQ(server.AnzahlMails(), 1);
    const QJsonObject mail = server.Mail(1);
    EXPECT_EQ(mail[QLatin1String("rcpt_tos")].toArray().toVariantList(), QVariantList{QStringLiteral("orders@smith.example.com")});
    EXPECT_EQ(mail[QLatin1String("to")].toString(), QStringLiteral("orders@smith.example.com"));
    EXPECT_EQ(mail[QLatin1String("from")].toString(), QStringLiteral("office@velmar.at"));
    // Without this, two empty subjects would pass the next comparison.
    EXPECT_FALSE(m.Betreff.isEmpty());
    EXPECT_EQ(mail[QLatin1String("subject")].toString(), m.Betreff);
    // Mail travels with CRLF line ends and may gain a final line break, so both sides are evened
    // out first.
    EXPECT_EQ(mail[QLatin1String("text")].toString().replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed(),
              QString(m.Text).replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed());
    EXPECT_TRUE(mail[QLatin1String("tls")].toBool());
    const QJsonArray anlagen = mail[QLatin1String("attachments")].toArray();
    ASSERT_EQ(anlagen.size(), 1);
    EXPECT_EQ(anlagen[0].toObject()[QLatin1String("filename")].toString(), QStringLiteral("LieferscheinNr_15.pdf"));
    // Mail and attachment are counted from 1 here, while the JSON array above starts at 0.
    EXPECT_EQ(server.Anlage(1, 1), pdfBytes);
    // Clears the globally registered mail dialog, so that it does not carry over into later tests.
    SetMailDialog({});
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BelegMailSmtpTest, AllDialects(), DialectParamName);

} // namespace
