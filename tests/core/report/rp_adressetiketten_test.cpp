/*
 * Prints an address label for customers of a small test database and reads it back in two ways: as
 * text from the PDF, and as the laid-out items of the report document. The suite runs once for
 * each dialect that AllDialects() yields. Fixture fills the tables and copies the label template
 * into the program's report folder, so it has to run before LoadTemplate. One report object then
 * serves several customers in turn, which is what lets the test notice anything left over from the
 * label before.
 */
#include "core/paths.h"
#include "core/report/report_files.h"
#include "core/report/rp_adressetiketten.h"
#include "report_test_util.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

namespace {

class AdressetiketteTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    // Takes the PDFs of a test; QTemporaryDir deletes the folder and its content together with the
    // fixture object.
    QTemporaryDir dir;

    // Called from the test body and not from SetUp, because it needs the open connection that the
    // test has checked for first.
    void Fixture(QSqlDatabase& db) {
        // The rows carry the edge cases: customer number 10 exists in both firms, Huber's postcode
        // and town are padded with blanks, and Maier's additional name and postcode consist of
        // blanks alone.
        for (const char* sql : {
                 "create table Kundenstamm (Firma integer, Kunde integer, Name_KU varchar(60), Zusatzname_KU varchar(100), "
                 "Strasse_Hnr varchar(100), PLZ varchar(15), Ort varchar(30), Land integer)",
                 "create table Firmenstamm (Firma integer, Name_FI varchar(60), Strasse_FI varchar(60), PLZ_FI varchar(15), "
                 "Ort_FI varchar(30))",
                 "create table Laender (Land integer, Name_LA varchar(50))",
                 "insert into Firmenstamm values (1, 'Velmar KG', 'Ringstraße 1', '8010', 'Graz')",
                 "insert into Firmenstamm values (2, 'Andere GmbH', 'Weg 2', '1000', 'Bern')",
                 "insert into Laender values (1, 'Österreich')",
                 "insert into Laender values (2, 'Deutschland')",
                 "insert into Kundenstamm values (1, 10, 'Huber GmbH', 'z.H. Frau Huber', 'Hauptstraße 5', ' 1010 ', ' Wien ', 1)",
                 "insert into Kundenstamm values (1, 11, 'Maier Anton', '  ', 'Gasse 7', '  ', 'Linz', 2)",
                 "insert into Kundenstamm values (2, 10, 'Fremdfirma', '', 'X', '1', 'Y', 1)",
             })
            TQuery(db, QString::fromUtf8(sql)).ExecSQL();
        // QFile::copy creates no folders, so the target folder has to exist before the template is
        // copied.
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Adressetikette.rtm"),
                    ReportTemplatePath(QStringLiteral("Adressetikette.rtm")));
    }

    // Texts of the label by the element that printed them.
    static QMap<QString, QString> ByElement(const TReportDocument& doc) {
        // An element that printed no text gets no key, so contains() tells an unused line from a
        // used one. If an element prints twice on the first page, the later text wins.
        QMap<QString, QString> m;
        for (const TDrawItem& it : doc.pages[0].items)
            if (it.kind == TDrawItem::Text)
                m[it.element] = it.text;
        return m;
    }
};

TEST_P(AdressetiketteTest, LabelWithAndWithoutAdditionalName) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    RV_REQUIRE_TOOL("pdftotext");
    Fixture(t.Db());

    // One object for the whole test, so each OpenKunde has to replace what the previous customer
    // left in it.
    Trp_adressetiketten m;
    m.LoadTemplate();
    EXPECT_GT(m.rp_adressetiketten.Template().page.width, m.rp_adressetiketten.Template().page.height);

    // with an additional name: name, additional name, street, postcode and town, country
    ASSERT_TRUE(m.OpenKunde(t.Db(), 1, 10));
    // Device type and file name are set before Print; the device type stays in force for the
    // second label, which changes the file name alone.
    m.rp_adressetiketten.DeviceType = TReportDevice::PdfFile;
    m.rp_adressetiketten.TextFileName = dir.path() + QStringLiteral("/huber.pdf");
    ASSERT_TRUE(m.rp_adressetiketten.Print());
    const QString huber = PdfText(m.rp_adressetiketten.TextFileName);
    // pdftotext indents lines as they stand on the paper. Trimming them and dropping blank ones
    // leaves a comparison of the texts and their order, not of their horizontal position.
    QStringList lines;
    for (const QString& l : huber.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!l.trimmed().isEmpty())
            lines << l.trimmed();
    // The padded values ' 1010 ' and ' Wien ' have to come out as "1010 Wien". The sender line
    // joins name, street and "postcode town" of the firm with commas and no blanks.
    EXPECT_EQ(lines, QStringList({QStringLiteral("Velmar KG,Ringstraße 1,8010 Graz"), QStringLiteral("Huber GmbH"),
                                  QStringLiteral("z.H. Frau Huber"), QStringLiteral("Hauptstraße 5"),
                                  QStringLiteral("1010 Wien"), QStringLiteral("Österreich")}))
        << huber.toStdString();

    // without: the first line stays empty and the name prints on the second; the town as the field holds it
    ASSERT_TRUE(m.OpenKunde(t.Db(), 1, 11));
    m.rp_adressetiketten.TextFileName = dir.path() + QStringLiteral("/maier.pdf");
    ASSERT_TRUE(m.rp_adressetiketten.Print());
    const QString maier = PdfText(m.rp_adressetiketten.TextFileName);
    // Exactly one hit: the name moves to the second line and must not also print on the first.
    EXPECT_EQ(maier.count(QStringLiteral("Maier Anton")), 1) << maier.toStdString();
    EXPECT_TRUE(maier.contains(QStringLiteral("Velmar KG,Ringstraße 1,8010 Graz")));
    EXPECT_TRUE(maier.contains(QStringLiteral("Linz")));
    EXPECT_TRUE(maier.contains(QStringLiteral("Deutschland")));
    // The PDF text cannot tell which element printed a line, so the layout itself is examined
    // here.
    const auto doc = m.rp_adressetiketten.Prepare();
    ASSERT_TRUE(doc);
    const QMap<QString, QString> byElement = ByElement(*doc);
    EXPECT_FALSE(byElement.contains(QStringLiteral("ppName_KU")));
    // Zusatzname_KU holds two blanks for this customer, which counts as no additional name; its
    // element then carries the customer's name.
    EXPECT_EQ(byElement.value(QStringLiteral("ppZusatzname_KU")), QStringLiteral("Maier Anton"));
    // The blank postcode leaves no leading space in front of the town.
    EXPECT_EQ(byElement.value(QStringLiteral("ppOrt")), QStringLiteral("Linz"));

    // the first customer again: the first line is back (nothing carries over from the previous label)
    ASSERT_TRUE(m.OpenKunde(t.Db(), 1, 10));
    const auto again = m.rp_adressetiketten.Prepare();
    ASSERT_TRUE(again);
    EXPECT_EQ(ByElement(*again).value(QStringLiteral("ppName_KU")), QStringLiteral("Huber GmbH"));

    // a customer of another firm, or none at all: no row
    EXPECT_FALSE(m.OpenKunde(t.Db(), 2, 11));
    // Number 11 exists in firm 1 alone and number 10 in both, so these two calls show that firm
    // and number are searched together.
    EXPECT_TRUE(m.OpenKunde(t.Db(), 2, 10));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AdressetiketteTest, AllDialects(), DialectParamName);

}  // namespace
