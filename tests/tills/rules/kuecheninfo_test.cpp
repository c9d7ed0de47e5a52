// The kitchen note's side-dish price rule and its write-back into the order line, and the table credit as the
// credit dialog changes it, on every database dialect: what is stored, and what a line or a credit changed
// by another device meanwhile keeps.

#include "core/exceptions.h"
#include "support/rulesdb.h"
#include "tills/rules/gastroeingabe.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/kuecheninfo.h"
#include "tills/rules/tischguthaben.h"

#include <QLocale>

namespace {

TEST(BeilagenPreis, OnlyTheSelectedModifierWithItsSwitchMovesThePrice) {
    const struct {
        double preis;
        int modifikator;
        double beilage;
        bool mit, ohne;
        double erwartet;
    } faelle[] = {
        {10.00, kModifikatorMit, 2.50, true, true, 12.50},
        {12.50, kModifikatorMit, 2.50, true, true, 15.00},
        {10.00, kModifikatorOhne, 2.50, true, true, 7.50},
        {10.00, kModifikatorOhne, 2.50, true, false, 10.00},  // "ohne" unticked: note only
        {10.00, kModifikatorMit, 2.50, false, true, 10.00},   // "mit" unticked
        {10.00, 5, 2.50, true, true, 10.00},                  // "blutig" replaced "mit"
        {10.00, 0, 2.50, true, true, 10.00},                  // no modifier yet
        {1.00, kModifikatorOhne, 2.50, true, true, 0.00},     // never below 0
        {0.00, kModifikatorOhne, 2.50, true, true, 0.00},
        {0.10, kModifikatorMit, 0.20, true, true, 0.30},      // to the cent, not 0.30000000000000004
    };
    for (const auto& f : faelle)
        EXPECT_DOUBLE_EQ(BeilagenPreis(f.preis, f.modifikator, f.beilage, f.mit, f.ohne), f.erwartet)
            << f.preis << " " << f.modifikator << " " << f.beilage;
}

TEST(KuechenNotiz, CaptionsGoOnTheLastLineAndTheLinesAreStoredWithCrLf) {
    QStringList zeilen;
    KuechenNotizAnhaengen(zeilen, QStringLiteral("mit"));
    KuechenNotizAnhaengen(zeilen, QStringLiteral("Pommes"));
    zeilen << QString();  // "neue Zeile"
    KuechenNotizAnhaengen(zeilen, QStringLiteral("durch"));
    EXPECT_EQ(KuechenNotizText(zeilen), QStringLiteral("mit Pommes \r\ndurch "));
    EXPECT_EQ(KuechenNotizZeilen(QStringLiteral("a\r\nb\nc")), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(KuechenNotizZeilen(QString()).isEmpty());
    EXPECT_EQ(KuechenInfoCode(true, true), QStringLiteral("11"));
    EXPECT_EQ(KuechenInfoCode(true, false), QStringLiteral("10"));
    EXPECT_EQ(KuechenInfoCode(false, true), QStringLiteral("01"));
}

class KuechenInfoRegelTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Beilage(QStringLiteral("B1"), QStringLiteral("Pommes"), 2.50, 1, 1);
        Beilage(QStringLiteral("B2"), QStringLiteral("Reis"), 2.00, 1, 1);
        Beilage(QStringLiteral("B3"), QStringLiteral("Ajvar"), 1.00, 1, 1);
        Beilage(QStringLiteral("B4"), QStringLiteral("ananas"), 1.50, 1, 1);
        Beilage(QStringLiteral("B5"), QStringLiteral("A%B"), 0.50, 1, 1);
        Beilage(QStringLiteral("B6"), QStringLiteral("Aioli"), 0.80, 0, 1);  // no side dish
        Beilage(QStringLiteral("B7"), QStringLiteral("Apfel"), 0.90, 1, 0);  // not at the till
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    void Beilage(const QString& artikel, const QString& name, double preis, int beilage, int kasse) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", artikel}, {"Name_AR", name}, {"Preis1", preis}, {"IstBeilage", beilage}, {"IstKassaArtikel", kasse}});
    }
    void Zeile(int pos, double preis, const QString& info = QString()) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", 12}, {"Position_X", pos}, {"Artikel", "STEAK"}, {"ArtikelName", "Steak"}, {"Preis", preis},
                   {"PreisOriginal", 10.0}, {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", preis},
                   {"KuechenInfo", info}});
    }
    static QStringList Namen(const QList<TBeilage>& b) {
        QStringList n;
        for (const TBeilage& x : b)
            n << x.Name;
        return n;
    }
};

TEST_P(KuechenInfoRegelTest, TheLetterFilterListsOnlySideDishesStartingWithIt) {
    EXPECT_EQ(Namen(LeseBeilagen(QString())), (QStringList{"A%B", "Ajvar", "ananas", "Pommes", "Reis"}));
    // letter case ignored, as the letter buttons are capitals
    EXPECT_EQ(Namen(LeseBeilagen(QStringLiteral("A"))), (QStringList{"A%B", "Ajvar", "ananas"}));
    EXPECT_EQ(Namen(LeseBeilagen(QStringLiteral(" R "))), QStringList{"Reis"});
    // the filter is a literal text: wildcards and quotes are characters of a name
    EXPECT_EQ(Namen(LeseBeilagen(QStringLiteral("%"))), QStringList{});
    EXPECT_EQ(Namen(LeseBeilagen(QStringLiteral("A%"))), QStringList{"A%B"});
    EXPECT_EQ(Namen(LeseBeilagen(QStringLiteral("_"))), QStringList{});
    EXPECT_EQ(Namen(LeseBeilagen(QStringLiteral("' or 1=1 --"))), QStringList{});
    const QList<TBeilage> pommes = LeseBeilagen(QStringLiteral("P"));
    ASSERT_EQ(pommes.size(), 1);
    EXPECT_EQ(pommes[0].Artikel, QStringLiteral("B1"));
    EXPECT_DOUBLE_EQ(pommes[0].Preis, 2.50);
}

TEST_P(KuechenInfoRegelTest, TheNoteAndPriceGoIntoTheLineAsItWasRead) {
    Zeile(1, 10.0);
    const TKuechenInfoZeile z = LeseKuechenInfoZeile(12, 1, Db());
    ASSERT_TRUE(z.Gefunden);
    EXPECT_EQ(z.ArtikelName, QStringLiteral("Steak"));
    const QString info = QStringLiteral("mit Pommes Reis \r\n") + QString(60, QLatin1Char('x'));
    SetzeKuechenInfo(z, info, 14.5, 0, Db());
    TQuery q(Db(), QStringLiteral("select KuechenInfo, Text, Preis, PreisOriginal, Gesamt from GastroPositionen where Tischnummer = 12"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("KuechenInfo")), info);
    EXPECT_EQ(q.AsString(QStringLiteral("Text")), info.left(50));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis")), 14.5);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Gesamt")), 14.5);
    // the price before any side dish stays stored, so that "neu beginnen" can go back to it
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("PreisOriginal")), 10.0);
    // writing again from the same reading finds the line changed
    EXPECT_THROW(SetzeKuechenInfo(z, QStringLiteral("ohne"), 9.0, 0, Db()), ETestException);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Preis = 14.5")), 1);
}

TEST_P(KuechenInfoRegelTest, ALineChangedOrSettledMeanwhileIsKept) {
    const struct {
        const char* fall;
        const char* zwischendurch;
        const char* bleibt;
    } faelle[] = {
        {"unchanged", nullptr, "Preis = 12.5 and KuechenInfo = 'mit Pommes '"},
        {"settled", "delete from GastroPositionen where Tischnummer = 12", nullptr},
        {"partly settled", "update GastroPositionen set Menge = 2 where Tischnummer = 12", "Menge = 2 and Preis = 10"},
        {"price changed", "update GastroPositionen set Preis = 11 where Tischnummer = 12", "Preis = 11"},
        {"note by a phone", "update GastroPositionen set KuechenInfo = 'scharf' where Tischnummer = 12", "KuechenInfo = 'scharf' and Preis = 10"},
        {"line moved", "update GastroPositionen set Tischnummer = 13 where Tischnummer = 12", "Tischnummer = 13 and Preis = 10"},
    };
    for (const auto& f : faelle) {
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        Zeile(1, 10.0);
        const TKuechenInfoZeile z = LeseKuechenInfoZeile(12, 1, Db());
        if (!f.zwischendurch) {
            SetzeKuechenInfo(z, QStringLiteral("mit Pommes "), 12.5, 0, Db());
            EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QString::fromLatin1(f.bleibt)), 1) << f.fall;
            continue;
        }
        TQuery(Db(), QString::fromLatin1(f.zwischendurch)).ExecSQL();
        try {
            SetzeKuechenInfo(z, QStringLiteral("mit Pommes "), 12.5, 0, Db());
            ADD_FAILURE() << f.fall << ": written over";
        } catch (const ETestException& e) {
            EXPECT_EQ(e.Message(), kZeileGeaendert) << f.fall;
        }
        if (f.bleibt) {
            EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QString::fromLatin1(f.bleibt)), 1) << f.fall;
        }
        EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Preis = 12.5")), 0) << f.fall;
    }
    EXPECT_FALSE(LeseKuechenInfoZeile(99, 1, Db()).Gefunden);
    EXPECT_THROW(SetzeKuechenInfo(LeseKuechenInfoZeile(99, 1, Db()), QString(), 1.0, 0, Db()), ETestException);
}

TEST_P(KuechenInfoRegelTest, TheCreditIsSetAndSwitchedOnlyFromTheStateShown) {
    InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 12}, {"Guthaben", 12.5}, {"GuthabenAktiv", 1}});
    auto guthaben = [&] {
        TGastroObjektDaten d;
        ReadGastroObjektDaten(12, d, Db());
        return d;
    };
    // 12.50, "+ 20" twice, "Guthaben setzen"
    EXPECT_EQ(SetzeGuthaben(12, 52.5, 12.5, Db()), TGuthabenErgebnis::Gespeichert);
    EXPECT_DOUBLE_EQ(guthaben().Guthaben, 52.5);
    EXPECT_EQ(GuthabenAnzeige(guthaben().Guthaben), QStringLiteral("52,5"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%Tisch 12%12,50%52,50%'")), 1);

    // a settlement drew the credit down while the dialog was open: the amount typed over it is refused
    DebitGuthaben(12, 30.0, Db());
    EXPECT_EQ(SetzeGuthaben(12, 100.0, 52.5, Db()), TGuthabenErgebnis::Geaendert);
    EXPECT_DOUBLE_EQ(guthaben().Guthaben, 22.5);

    // switched off the amount stays; a second switch from a stale state stores nothing
    EXPECT_EQ(SetzeGuthabenAktiv(12, false, true, Db()), TGuthabenErgebnis::Gespeichert);
    EXPECT_FALSE(guthaben().GuthabenAktiv);
    EXPECT_DOUBLE_EQ(guthaben().Guthaben, 22.5);
    EXPECT_EQ(SetzeGuthabenAktiv(12, false, true, Db()), TGuthabenErgebnis::Geaendert);
    EXPECT_EQ(SetzeGuthabenAktiv(12, true, false, Db()), TGuthabenErgebnis::Gespeichert);
    EXPECT_TRUE(guthaben().GuthabenAktiv);

    EXPECT_EQ(SetzeGuthaben(99, 5.0, 0.0, Db()), TGuthabenErgebnis::NichtGefunden);
    EXPECT_EQ(SetzeGuthabenAktiv(99, true, false, Db()), TGuthabenErgebnis::NichtGefunden);
    EXPECT_EQ(GuthabenMeldung(TGuthabenErgebnis::NichtGefunden), QStringLiteral("Gastroobjekt nicht gefunden!"));
}

TEST_P(KuechenInfoRegelTest, ASettlementLargerThanTheCreditLeavesItNegative) {
    InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 7}, {"Guthaben", 20.0}, {"GuthabenAktiv", 1}});
    DebitGuthaben(7, 30.0, Db());
    TGastroObjektDaten d;
    ReadGastroObjektDaten(7, d, Db());
    EXPECT_DOUBLE_EQ(d.Guthaben, -10.0);
    EXPECT_EQ(GuthabenAnzeige(d.Guthaben), QStringLiteral("-10,0"));
    EXPECT_EQ(GuthabenAnzeige(1234.56), QStringLiteral("1.234,6"));
}

TEST(GuthabenRecht, OnlyTheFullTillChangesACredit) {
    TAngestellteDaten a;
    EXPECT_TRUE(DarfGuthabenAendern(a));
    a.KassaEingeschraenkt = true;
    EXPECT_FALSE(DarfGuthabenAendern(a));
    a.KassaEingeschraenkt = false;
    a.KassaEingeschraenktPlus = true;
    EXPECT_FALSE(DarfGuthabenAendern(a));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KuechenInfoRegelTest, AllDialects(), DialectParamName);

}  // namespace
