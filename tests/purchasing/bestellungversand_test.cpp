#include "bestell_testdaten.h"
#include "core/clock.h"
#include "core/report/report_test_util.h"
#include "core/rules/mail.h"
#include "core/rules/smtp.h"
#include "documents/rules/belegmail.h"
#include "purchasing/bestelldruck.h"
#include "support/ftpserver.h"
#include "support/smtpserver.h"
#include "support/testsupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The order leaves the program: as an order file to the wholesaler's FTP server and as a PDF mailed to the
// supplier, both against real servers on loopback.
class BestellungVersandTest : public BestellDbTest {
protected:
    void SetUp() override {
        BestellDbTest::SetUp();
        RegisterBestelldruck();
        RegisterMailAnhaengeLoeschen([](TBelegArt art) { DeleteMailAnhaenge(art); });
    }

    TBestellAusgabe FtpAusgabe(const TFtpTestServer& server) {
        TBestellAusgabe a;
        a.Versand = TBestellVersand::Ftp;
        a.KdnrEmpfaenger = QStringLiteral("KD-99");
        a.Ftp.Host = QStringLiteral("127.0.0.1");
        a.Ftp.Port = server.Port();
        a.Ftp.Benutzer = QStringLiteral("kunde");
        a.Ftp.Passwort = QStringLiteral("geheim");
        a.Ftp.Wartezeit = 5;
        // the loopback server speaks plain FTP, which the user confirmed
        a.Ftp.Verschluesselt = false;
        a.Ftp.KlartextBestaetigt = true;
        return a;
    }
    TBestellHinweise Hinweise() {
        TBestellHinweise h;
        h.Status = [this](const QString& s) { status << s; };
        h.FtpProtokoll = [this](const QString& z) { protokoll << z; };
        h.FtpLaeuft = [this](bool l) { laeuft << l; };
        return h;
    }
    static QStringList ZeilenVon(const QByteArray& bytes) {
        return QString::fromLatin1(bytes).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    }
    static QByteArray Lesen(const QString& pfad) {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList status, protokoll;
    QList<bool> laeuft;
};

TEST_P(BestellungVersandTest, TheOrderFileArrivesInTheFolderAfterTheCommit) {
    RV_REQUIRE_DB(*tdb);
    TFtpTestServer server;
    RV_REQUIRE_FTP(server);
    FixedClock uhr(QDateTime(QDate(2024, 3, 6), QTime(14, 30, 5)));
    const TBestellErgebnis e =
        SpeichereBestellung(Bestellung({Zeile("SCHR-12", 2.5, 1.2), Zeile("", 1), Zeile("MUT-8", 4, 0.5, "rot")}), FtpAusgabe(server),
                            Hinweise(), Db(), 1);
    ASSERT_EQ(e.Nummer, 42);
    EXPECT_TRUE(e.Versendet);
    EXPECT_EQ(QFileInfo(e.Datei).fileName(), QStringLiteral("1F_BESTELLUNG_20240306_143005.BES"));
    EXPECT_EQ(status.last(), QStringLiteral("Bestellung wurde versendet!"));
    EXPECT_EQ(laeuft, (QList<bool>{true, false}));

    // The server stores type A with its own line ends: the lines are the local file's.
    const QStringList lokal = ZeilenVon(Lesen(e.Datei));
    const QStringList angekommen = ZeilenVon(server.Datei(QStringLiteral("BEST/1F_BESTELLUNG_20240306_143005.BES")));
    EXPECT_EQ(angekommen, lokal);
    QStringList schluessel;
    for (const QString& z : angekommen.mid(0, 13))
        schluessel << z.section(QLatin1Char(';'), 0, 1);
    EXPECT_EQ(schluessel, (QStringList{"K;LI-Nummer", "K;KD-Nummer", "K;KD-BestNr", "K;KD-LI-NUM", "K;LA-Name", "K;LA-Zusatz",
                                       "K;LA-Strasse", "K;LA-PLZ", "K;LA-Ort", "K;LA-Telefon", "K;LA-Mobile", "K;LA-Fax", "K;LA-Mail"}));
    EXPECT_EQ(angekommen.mid(13), (QStringList{"A;SCHR-12;2,500;", "A;MUT-8;4,000;", "T;MUT-8;rot;", "F;Lieferung bis Freitag;"}));
    EXPECT_TRUE(server.Befehle().contains(QStringLiteral("CWD /BEST")));

    // The transfer protocol shows the exchange without the password.
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Gesendet: PASS ***")));
    EXPECT_TRUE(protokoll.filter(QStringLiteral("geheim")).isEmpty());
}

// The owner's default: FTPS, here against Debian's vsftpd, which stores type A as received.
TEST_P(BestellungVersandTest, OverFtpsTheOrderFileArrivesByteForByte) {
    RV_REQUIRE_DB(*tdb);
    TFtpTestServer::TOptionen o;
    o.Tls = true;
    o.Vsftpd = true;
    TFtpTestServer server(o);
    RV_REQUIRE_FTP(server);
    TBestellAusgabe a = FtpAusgabe(server);
    a.Ftp.Verschluesselt = true;
    a.Ftp.KlartextBestaetigt = false;
    a.Ftp.Zertifikate = server.CaDatei();
    a.Ftp.Benutzer = QStringLiteral("anonymous");
    a.Ftp.Ordner = QStringLiteral("BEST");
    FixedClock uhr(QDateTime(QDate(2024, 3, 6), QTime(14, 30, 5)));
    const TBestellErgebnis e = SpeichereBestellung(Bestellung({Zeile("SCHR-12", 2.5, 1.2), Zeile("MUT-8", 4, 0.5, "rot")}), a,
                                                   Hinweise(), Db(), 1);
    ASSERT_EQ(e.Nummer, 42);
    EXPECT_TRUE(e.Versendet) << protokoll.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(status.last(), QStringLiteral("Bestellung wurde versendet!"));
    const QByteArray lokal = Lesen(e.Datei);
    EXPECT_TRUE(lokal.contains("A;MUT-8;4,000;\r\n"));
    EXPECT_EQ(server.Datei(QStringLiteral("BEST/1F_BESTELLUNG_20240306_143005.BES")), lokal);
    const QStringList befehle = server.Befehle();
    ASSERT_FALSE(befehle.isEmpty());
    EXPECT_EQ(befehle.first(), QStringLiteral("AUTH TLS"));
    EXPECT_TRUE(befehle.contains(QStringLiteral("PROT P")));
    EXPECT_TRUE(protokoll.filter(QStringLiteral("geheim")).isEmpty());
}

TEST_P(BestellungVersandTest, AFailedUploadKeepsTheOrderAndItsFileAndTheOrderCanBeSentAgain) {
    RV_REQUIRE_DB(*tdb);
    TBestellAusgabe ausgabe;
    {
        TFtpTestServer weg;
        RV_REQUIRE_FTP(weg);
        ausgabe = FtpAusgabe(weg);
    }
    prompts->Expect(QStringLiteral("Die Bestellung Nr. 42 wurde gespeichert, aber nicht versendet.\r\rFehler bei FTP Verbindungsaufbau!"));
    const TBestellErgebnis e = SpeichereBestellung(Bestellung({Zeile("MUT-8", 4)}), ausgabe, Hinweise(), Db(), 1);
    ASSERT_EQ(e.Nummer, 42);
    EXPECT_FALSE(e.Versendet);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("ist nicht erreichbar")));
    EXPECT_EQ(Zeilen(42), 1);
    EXPECT_EQ(LetzteBestellnummer(), 42);
    EXPECT_TRUE(QFile::exists(e.Datei));
    EXPECT_EQ(status.last(), QStringLiteral("Transaktion erfolgreich"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("Aufzeichnung like 'Fehler Bestellung FTP: Bestellung 42: Fehler bei FTP Verbindungsaufbau!%'")),
              1);

    // Sent again from the stored order, once the server is there.
    TFtpTestServer server;
    RV_REQUIRE_FTP(server);
    const TBestelldateiVersand v = SendeBestelldatei(kPeriode, 42, FtpAusgabe(server), Hinweise(), Db(), 1);
    EXPECT_TRUE(v.Ergebnis.Gesendet) << v.Ergebnis.Meldung.toStdString();
    EXPECT_NE(v.Datei, e.Datei);  // the first file stays as it was
    EXPECT_EQ(ZeilenVon(server.Datei(QStringLiteral("BEST/") + QFileInfo(v.Datei).fileName())), ZeilenVon(Lesen(e.Datei)));
}

TEST_P(BestellungVersandTest, AnOrderWithoutPrintableRowsIsNeitherStoredNorWrittenNorUploaded) {
    RV_REQUIRE_DB(*tdb);
    TFtpTestServer server;
    RV_REQUIRE_FTP(server);
    TBestellBeleg b = Bestellung({Zeile("MUT-8", 1)});
    b.Lieferant = 10;  // its country has no row: the report's statement finds nothing
    prompts->Expect(QStringLiteral("keine Daten für Bestellung gefunden"));
    const TBestellErgebnis e = SpeichereBestellung(b, FtpAusgabe(server), Hinweise(), Db(), 1);
    EXPECT_FALSE(e.Nummer.has_value());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen")), 0);
    EXPECT_EQ(LetzteBestellnummer(), 41);
    EXPECT_TRUE(QDir(MailOrdner()).entryList({QStringLiteral("*.BES")}, QDir::Files).isEmpty());
    EXPECT_TRUE(server.Befehle().isEmpty());
    EXPECT_TRUE(laeuft.isEmpty());
}

TEST_P(BestellungVersandTest, TheMailGoesToTheSupplierWithTheOrdersPdf) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    TSmtpTestServer smtp;
    RV_REQUIRE_SMTP(smtp);
    Session().MailClientMode = 0;
    RegisterBelegMailVersand();
    // The send dialog of the program sends what it is given through the SMTP client.
    const TMailDialog vorher = SetMailDialog([&smtp](const TMailNachricht& m) {
        TSmtpKonto konto;
        konto.Server = QStringLiteral("127.0.0.1");
        konto.Port = QString::number(smtp.Port());
        konto.Verschluesselung = TSmtpVerschluesselung::Keine;
        TSmtpMail mail;
        mail.Von = QStringLiteral("einkauf@velmar.at");
        mail.An = m.Empfaenger.join(QLatin1Char(','));
        mail.Betreff = m.Betreff;
        mail.Text = m.Text;
        mail.Anhaenge = m.Anhaenge;
        return SmtpSenden(konto, mail).Gesendet;
    });
    TBestellAusgabe ausgabe;
    ausgabe.Versand = TBestellVersand::Email;
    ausgabe.MailBetreff = TBelegTexte(0).MailBetreff(baBestellung);
    ausgabe.MailText = TBelegTexte(0).MailText(baBestellung);
    const TBestellErgebnis e = SpeichereBestellung(Bestellung({Zeile("SCHR-12", 2, 1.2)}), ausgabe, {}, Db(), 1);
    SetMailDialog(vorher);
    ASSERT_EQ(e.Nummer, 42);
    EXPECT_TRUE(e.Versendet);
    ASSERT_EQ(smtp.AnzahlMails(), 1);
    const QJsonObject mail = smtp.Mail(1);
    EXPECT_EQ(mail.value(QStringLiteral("to")).toString(), QStringLiteral("bestellung@huber.example"));
    // the program's texts in the firm's own name, never a sample firm's
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Bestellung von Firma Velmar KG"));
    EXPECT_TRUE(mail.value(QStringLiteral("text")).toString().contains(QStringLiteral("Hiermit bestellen wir")));
    EXPECT_TRUE(mail.value(QStringLiteral("text")).toString().trimmed().endsWith(QStringLiteral("Velmar KG")));
    const QJsonArray anlagen = mail.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(anlagen.size(), 1);
    EXPECT_EQ(anlagen[0].toObject().value(QStringLiteral("filename")).toString(), QStringLiteral("BestellungNr_42.pdf"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("anlage.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(smtp.Anlage(1, 1));
    f.close();
    const QString text = PdfText(pdf);
    for (const char* s : {"Bestellung Nr.", "42", "Eisenwaren Huber", "H-SCHR12", "2,40", "Gesamtbetrag EUR"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BestellungVersandTest, AllDialects(), DialectParamName);

}  // namespace
