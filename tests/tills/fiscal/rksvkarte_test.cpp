// The check of the signature card at the till's start, against the stand-in and its switches.

#include "rksvtest.h"

#include "core/data/schema.h"
#include "support/rulesdb.h"
#include "tills/fiscal/rksvkarte.h"

#include <gtest/gtest.h>

class RksvKarteTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        tool = std::make_unique<TRksvStandIn>();
    }
    // Without an argument the check starts from card data that hold only firm and cash box, so
    // everything else counts as missing.
    TRksvKartenpruefung Pruefe(const TRksvKartendaten& bisher = Leer()) { return PruefeRksvKarte(TRksvWerkzeug(), bisher, TBonTabelle::Barverkaeufe, Db()); }
    static TRksvKartendaten Leer() {
        TRksvKartendaten d;
        d.Firma = 1;
        d.KassenID = QStringLiteral("KASSE1");
        return d;
    }
    // The defaults describe a receipt that counts as signed for the cash box in Leer(): firm 1 and
    // a text beginning with "_R1-". A test changes one value at a time to make a row that must not
    // count.
    void SignierterBeleg(const QString& kassenId, int firma = 1, const QString& jwsString = QStringLiteral("_R1-AT1_x")) {
        InsertRow(Db(), QStringLiteral("Barverkaeufe"),
                  {{QStringLiteral("ID_Barverkaufspositionen"), ++id}, {QStringLiteral("Firma"), firma},
                   {QStringLiteral("KassenID"), kassenId}, {QStringLiteral("JWSString"), jwsString}});
    }
    std::unique_ptr<TRksvStandIn> tool;
    // Raised before each insert, so the first row gets 1 and several receipts in one test never
    // share a key.
    int id = 0;
};

TEST_P(RksvKarteTest, AReadyCardFillsWhatIsMissingOnce) {
    const TRksvKartenpruefung p = Pruefe();
    ASSERT_TRUE(p.Bereit) << p.Meldung.toStdString();
    EXPECT_EQ(p.Karte.ZertifikatSeriennummerHex, tool->SeriennummerHex());
    EXPECT_FALSE(p.Karte.ZertifikatSeriennummer.isEmpty());
    EXPECT_EQ(QByteArray::fromBase64(p.Karte.Benutzerschluessel.toLatin1()).size(), 32);
    EXPECT_EQ(p.Karte.ZdaID, QStringLiteral("AT1"));
    // Compared as decoded bytes after trimming, so line ends around the certificate text do not
    // matter.
    EXPECT_EQ(QByteArray::fromBase64(p.Signaturzertifikat.trimmed().toLatin1()), tool->ZertifikatDer());
    EXPECT_TRUE(p.Zertifizierungsstellen.endsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(p.Gueltigkeit.isValid());

    // Kept values are not asked again (the steps would fail) and stay as they are; the certificates and the
    // validity are read at every start.
    TRksvKartendaten bisher = p.Karte;
    bisher.ZdaID = QStringLiteral("AT7");
    // These four steps now end in an error. If the second run asked for any of the kept values
    // again, it could not come out ready.
    for (const char* schritt : {"Fehler_certserial", "Fehler_certserialhex", "Fehler_aes_generate", "Fehler_zdaid"})
        tool->Schalter(QString::fromLatin1(schritt), QStringLiteral("2"));
    const TRksvKartenpruefung wieder = Pruefe(bisher);
    ASSERT_TRUE(wieder.Bereit) << wieder.Meldung.toStdString();
    EXPECT_EQ(wieder.Karte.Benutzerschluessel, p.Karte.Benutzerschluessel);
    EXPECT_EQ(wieder.Karte.ZdaID, QStringLiteral("AT7"));
}

TEST_P(RksvKarteTest, TheValidityShowsTheDateTheAnswerBeginsWith) {
    // The replaced step writes a UTC time one second before midnight. Only the leading date may be
    // used: converted to a local time east of UTC, it would become 1 April.
    ErsetzeSchritt(QStringLiteral("--gueltigkeit"), QStringLiteral("printf '2027-03-31T23:59:59Z\\r\\n' > \"$OUT\""));
    const TRksvKartenpruefung p = Pruefe();
    ASSERT_TRUE(p.Bereit) << p.Meldung.toStdString();
    EXPECT_EQ(p.Gueltigkeit, QDate(2027, 3, 31));
    EXPECT_EQ(p.Gueltigkeit.toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("31.03.2027"));
    // The step still delivers an answer, but one without a date, and that alone must keep the card
    // from being ready.
    ErsetzeSchritt(QStringLiteral("--gueltigkeit"), QStringLiteral("printf 'unbekannt\\r\\n' > \"$OUT\""));
    EXPECT_FALSE(Pruefe().Bereit);
}

// Every answer of the software and the card check has its message; the log line is the short form where the
// Part gives one.
TEST_P(RksvKarteTest, SoftwareAndCardFailuresHaveTheirMessages) {
    // The addition goes only to the two messages about a missing or inactive card. Their log lines
    // leave it out, and the \r are line breaks in the displayed text.
    const QString weiter = QStringLiteral("\rFalls Sie dennoch die Kasse weiterverwenden\rteilen Sie den Ausfall der Karte unbedingt dem Finanzamt mit!");
    // An empty protokoll means that the check gives no separate log line. The same code reads
    // differently by step: 2 from the software check means missing registry entries, from
    // certserial a general client error. Codes without a text of their own, such as 9, appear as a
    // number in the message.
    const struct {
        const char* schalter;
        const char* wert;
        QString meldung;
        QString protokoll;
    } faelle[] = {
        {"Software", "2", QStringLiteral("Registry Einträge des a.sign Client fehlen. Fehlerhafte Installation?"), QString()},
        {"Software", "3", QStringLiteral("a.sign Client Version nicht ausreichend, bitte aktualisieren!"), QString()},
        {"Software", "4", QStringLiteral("a.sign Client kann nicht geladen werden. Fehlerhafte Installation?"), QString()},
        {"Software", "5", QStringLiteral("Allgemeiner Fehler a.sign Client Check !"), QStringLiteral("Allgemeiner Fehler a.sign Client Check!")},
        {"Software", "1", QStringLiteral("a.sign Client Check Fehlerkode: 1"), QString()},
        {"Software", "9", QStringLiteral("a.sign Client Check Fehlerkode: 9"), QString()},
        {"Karte", "nicht_aktiviert", QStringLiteral("Keine aktivierte Karte gefunden!") + weiter, QStringLiteral("Keine aktivierte Karte gefunden!")},
        {"Karte", "keine", QStringLiteral("Keine Karte gefunden!") + weiter, QStringLiteral("Keine Karte gefunden!")},
        {"Fehler_check_card", "6", QStringLiteral("a.sign Karten Check Fehlerkode: 6"), QString()},
        {"Fehler_zdaid", "1", QStringLiteral("a.sign Client nicht initialisiert!"), QString()},
        {"Fehler_certserial", "2", QStringLiteral("Fehler in a.sign Client!"), QString()},
        {"Fehler_issuer", "8", QStringLiteral("Fehler in a.sign Client Fehlerkode: 8"), QString()},
        {"Fehler_certificate", "2", QStringLiteral("Fehler in a.sign Client!"), QString()},
        {"Fehler_gueltigkeit", "2", QStringLiteral("Fehler in a.sign Client!"), QString()},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.schalter) + "=" + f.wert);
        tool->Schalter(QString::fromLatin1(f.schalter), QString::fromLatin1(f.wert));
        const TRksvKartenpruefung p = Pruefe();
        EXPECT_FALSE(p.Bereit);
        EXPECT_EQ(p.Meldung, f.meldung);
        EXPECT_EQ(p.Protokoll, f.protokoll);
        // After a failure the certificate field holds the fixed text "A", whichever step failed,
        // and not an empty or half-read certificate.
        EXPECT_EQ(p.Signaturzertifikat, QStringLiteral("A"));
        // An empty value turns the switch off again. Left on, it could stop the next case at the
        // wrong step.
        tool->Schalter(QString::fromLatin1(f.schalter), QString());
    }
    // A tool that is not there is code -1.
    EXPECT_EQ(PruefeRksvKarte(TRksvWerkzeug(QStringLiteral("/nicht/da")), Leer(), TBonTabelle::Barverkaeufe, Db()).Meldung,
              QStringLiteral("a.sign Client Check Fehlerkode: -1"));
}

// A cash box that has signed receipts keeps its key: a lost key is reported, never replaced by a new one.
// Other cash boxes, other firms and rows that are not signed for RKSV do not count.
TEST_P(RksvKarteTest, AMissingKeyOfACashBoxWithSignedReceiptsStopsTheCheck) {
    SignierterBeleg(QStringLiteral("KASSE2"));
    SignierterBeleg(QStringLiteral("KASSE1"), 2);
    SignierterBeleg(QStringLiteral("KASSE1"), 1, QStringLiteral("A"));
    SignierterBeleg(QStringLiteral("KASSE1"), 1, QStringLiteral("V0;KASSE1;Kassenbeleg-V1"));
    // In SQL LIKE an underscore matches any single character, so an unescaped pattern "_R1-%"
    // would take this row for a signed one.
    SignierterBeleg(QStringLiteral("KASSE1"), 1, QStringLiteral("xR1-AT1"));
    // No key is stored yet, and none of the five rows counts, so the check may still create one
    // and be ready.
    EXPECT_TRUE(Pruefe().Bereit);

    // The same call with its defaults matches firm, cash box and text beginning, and this single
    // row turns the result around.
    SignierterBeleg(QStringLiteral("KASSE1"));
    const TRksvKartenpruefung p = Pruefe();
    EXPECT_FALSE(p.Bereit);
    EXPECT_EQ(p.Meldung, kKarteAesFehlt.arg(QStringLiteral("KASSE1")));
    // No new key may come back with the failure either, since a caller that stored it would make
    // the loss permanent: the counters already encrypted need the old one.
    EXPECT_TRUE(p.Karte.Benutzerschluessel.isEmpty());
    // With the key at hand the signed receipts are no obstacle, so it is the missing key and not
    // the rows that stops the check.
    TRksvKartendaten mitSchluessel = Leer();
    mitSchluessel.Benutzerschluessel = tool->AesSchluessel();
    EXPECT_TRUE(Pruefe(mitSchluessel).Bereit);
}

// Every TEST_P above runs once per dialect, because the search for signed receipts is a database
// query and must give the same answer in each. DialectParamName supplies the readable ending of
// the test names.
INSTANTIATE_TEST_SUITE_P(Dialekte, RksvKarteTest, AllDialects(), DialectParamName);
