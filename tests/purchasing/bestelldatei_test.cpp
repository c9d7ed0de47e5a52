#include "bestell_testdaten.h"
#include "core/clock.h"
#include "core/exceptions.h"
#include "core/rules/mail.h"
#include "purchasing/bestelldatei.h"
#include "support/testsupport.h"

#include <QDir>
#include <QStringDecoder>

namespace {

// The statement and the file are the same on every database; the file is read on the embedded one.
class BestelldateiTest : public BestellDbTest {
protected:
    QStringList Zeilen(const QString& pfad) {
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));  // every line ends with CR LF
        QStringDecoder cp1252("windows-1252");
        QStringList zeilen = QString(cp1252.decode(bytes)).split(QStringLiteral("\r\n"));
        zeilen.removeLast();
        return zeilen;
    }
    QString Schreiben(int nummer, const QString& kdnr = QStringLiteral("KD-99")) {
        return SchreibeBestelldatei(kPeriode, nummer, kdnr, MailOrdner(), Db(), 1);
    }
};

const QString kFusstext = QStringLiteral(
    "Bitte liefern Sie an die Rampe Süd – Anlieferung werktags von 7 bis 15 Uhr, Gebühr € 5 bei Selbstabholung; danach bitte "
    "Rückruf unter 0316 1234 bei Fragen\r\nzweite Zeile");

TEST_P(BestelldateiTest, TheFileOfAStoredOrderIsTheWholesalersFormatByteForByte) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 3, 6), QTime(14, 30, 5)));
    TBestellBeleg b = Bestellung({Zeile("SCHR-12", 2.5), Zeile("MUT-8", -1.5, 0.5, "  rot lackiert "), Zeile("", 1),
                                  Zeile("DICHT", 3, 0, "   ")});
    b.Lieferadresse = QStringLiteral("10");
    b.Fusstext = kFusstext;
    ASSERT_EQ(Speichern(b), 42);
    const QString pfad = Schreiben(42, QStringLiteral("  KD-99 "));
    EXPECT_EQ(pfad, QDir(MailOrdner()).filePath(QStringLiteral("1F_BESTELLUNG_20240306_143005.BES")));
    QFile datei(pfad), golden(QStringLiteral(RV_SOURCE_DIR "/tests/purchasing/daten/Bestellung_42.BES"));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(datei.readAll(), golden.readAll());
}

TEST_P(BestelldateiTest, DeliveryAddressNumbersTextsAndTheClosingLine) {
    RV_REQUIRE_DB(*tdb);
    // Delivered to the own firm: no first line, the firm's address, neither mobile nor fax.
    TBestellBeleg eigene = Bestellung({Zeile("SCHR-12", 2.5, 1.2, "lang")});
    eigene.Fusstext = QStringLiteral("  kurz  ");
    ASSERT_EQ(Speichern(eigene), 42);
    QStringList z = Zeilen(Schreiben(42));
    EXPECT_EQ(z.mid(4, 9), (QStringList{"K;LA-Name;;", "K;LA-Zusatz;Velmar KG;", "K;LA-Strasse;Ringstraße 1;", "K;LA-PLZ;8010;",
                                        "K;LA-Ort;Graz;", "K;LA-Telefon;0316 1234;", "K;LA-Mobile;;", "K;LA-Fax;;",
                                        "K;LA-Mail;einkauf@velmar.at;"}));
    EXPECT_EQ(z.mid(13), (QStringList{"A;SCHR-12;2,500;", "T;SCHR-12;lang;", "F;kurz;"}));

    // A customer that does not exist: its first line says so, the rest is empty.
    TBestellBeleg fehlt = Bestellung({Zeile("MUT-8", 1)});
    fehlt.Lieferadresse = QStringLiteral("99");
    fehlt.Fusstext = QStringLiteral("\r\nerst die zweite Zeile");  // a blank first line writes no F line
    ASSERT_EQ(Speichern(fehlt), 43);
    z = Zeilen(Schreiben(43));
    ASSERT_EQ(z.size(), 14);
    EXPECT_EQ(z[2], QStringLiteral("K;KD-BestNr;43;"));
    EXPECT_EQ(z[4], QStringLiteral("K;LA-Name;Nicht vorhanden!;"));
    for (int i = 5; i < 13; ++i)
        EXPECT_TRUE(z[i].endsWith(QStringLiteral(";;"))) << z[i].toStdString();
    EXPECT_EQ(z[13], QStringLiteral("A;MUT-8;1,000;"));

    // The decimal separator is the regional one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    z = Zeilen(Schreiben(42));
    EXPECT_EQ(z[13], QStringLiteral("A;SCHR-12;2.500;"));
}

TEST_P(BestelldateiTest, ASecondFileInTheSameSecondTakesTheNextSecondsName) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 3, 6), QTime(23, 59, 59)));
    ASSERT_EQ(Speichern(Bestellung({Zeile("MUT-8", 1)})), 42);
    QStringList namen;
    for (int i = 0; i < 3; ++i)
        namen << QFileInfo(Schreiben(42)).fileName();
    EXPECT_EQ(namen, (QStringList{"1F_BESTELLUNG_20240306_235959.BES", "1F_BESTELLUNG_20240307_000000.BES",
                                  "1F_BESTELLUNG_20240307_000001.BES"}));
    EXPECT_EQ(Zeilen(QDir(MailOrdner()).filePath(namen[0])), Zeilen(QDir(MailOrdner()).filePath(namen[2])));
}

TEST_P(BestelldateiTest, AnOrderWithoutPrintableRowsWritesNoFile) {
    RV_REQUIRE_DB(*tdb);
    TBestellBeleg ohneLand = Bestellung({Zeile("MUT-8", 1)});
    ohneLand.Lieferant = 10;  // its country has no row
    ASSERT_EQ(Speichern(ohneLand), 42);
    try {
        Schreiben(42);
        FAIL() << "no exception";
    } catch (const ETestException& e) {
        EXPECT_EQ(ExceptionMessage(e), QStringLiteral("keine Daten für Bestellung gefunden"));
    }
    EXPECT_TRUE(QDir(MailOrdner()).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, BestelldateiTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
