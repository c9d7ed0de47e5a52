// What a firm lacks before a document goes out in its name: name and address always, the VAT number on an
// invoice of a firm in the European Union.
#include "core/data/query.h"
#include "documents/rules/absender.h"
#include "support/rulesdb.h"

namespace {

using AbsenderTest = RulesDbTest;

TEST_P(AbsenderTest, NameAddressAndTheVatNumberWhereTheCountryNeedsIt) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), "Laender", {{"Land", 1}, {"Name_LA", "Österreich"}, {"Kennung", "AT"}});
    InsertRow(Db(), "Laender", {{"Land", 2}, {"Name_LA", "Schweiz"}, {"Kennung", "CH"}});
    InsertRow(Db(), "Laender", {{"Land", 3}, {"Name_LA", "Deutschland"}, {"Kennung", "de"}});
    const QVariantMap ganz{{"Name_FI", "Huber GmbH"}, {"Strasse_FI", "Hauptplatz 7"}, {"PLZ_FI", "4020"}, {"Ort_FI", "Linz"}};
    auto firma = [&](int nr, QVariantMap werte) {
        werte.insert(QStringLiteral("Firma"), nr);
        InsertRow(Db(), QStringLiteral("Firmenstamm"), werte);
    };
    QVariantMap at = ganz, ch = ganz, de = ganz, leer{{"Name_FI", "  "}, {"Land", 1}}, ohneOrt = ganz, mitUid = ganz;
    at.insert(QStringLiteral("Land"), 1);
    ch.insert(QStringLiteral("Land"), 2);
    de.insert(QStringLiteral("Land"), 3);
    ohneOrt.insert(QStringLiteral("Land"), 1);
    ohneOrt.insert(QStringLiteral("Ort_FI"), QString());
    mitUid.insert(QStringLiteral("Land"), 1);
    mitUid.insert(QStringLiteral("FirmaUID"), QStringLiteral("ATU12345678"));
    firma(1, at);
    firma(2, ch);
    firma(3, de);
    firma(4, leer);
    firma(5, ohneOrt);
    firma(6, mitUid);
    const QStringList adresse{QStringLiteral("Firmenname"), QStringLiteral("Strasse/HNr."), QStringLiteral("PLZ"), QStringLiteral("Ort")};
    const struct {
        int firma;
        bool rechnung;
        QStringList fehlt;
    } faelle[] = {
        {1, false, {}},
        {1, true, {QStringLiteral("UID Nr.")}},
        {2, true, {}},  // outside the European Union the invoice names no VAT number of ours
        {3, true, {QStringLiteral("UID Nr.")}},
        {4, false, adresse},  // blanks count as empty
        {4, true, adresse + QStringList{QStringLiteral("UID Nr.")}},
        {5, false, {QStringLiteral("Ort")}},
        {6, true, {}},
        {9, false, adresse},  // a firm that is not there lacks everything
    };
    for (const auto& f : faelle)
        EXPECT_EQ(FehlendeFirmendaten(f.rechnung, Db(), f.firma), f.fehlt) << f.firma << " " << f.rechnung;
    // one full stop closes the list, also after an abbreviation
    const struct {
        QStringList fehlt;
        const char* anfang;
    } fragen[] = {
        {{QStringLiteral("PLZ"), QStringLiteral("Ort")}, "In den Firmendaten fehlt noch: PLZ, Ort.\r"},
        {{QStringLiteral("Ort"), QStringLiteral("UID Nr.")}, "In den Firmendaten fehlt noch: Ort, UID Nr.\r"},
    };
    for (const auto& f : fragen) {
        const QString frage = FirmendatenFehlenFrage(f.fehlt);
        EXPECT_TRUE(frage.startsWith(QString::fromUtf8(f.anfang))) << frage.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AbsenderTest, AllDialects(), DialectParamName);

} // namespace
