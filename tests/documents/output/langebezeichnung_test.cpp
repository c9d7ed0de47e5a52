// A long designation on the printed document: every kind of the document road wraps it over as many lines as
// it needs, and a page break never tears one position apart. Read back from the PDF with pdftotext.
#include "../../core/report/report_test_util.h"
#include "auftrag_angebot_testdaten.h"
#include "documents/output/dm_rechnungen.h"
#include "documents/rules/rechnungssummen.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>

namespace {

using LangeBezeichnungTest = AuftragAngebotDbTest;

// 200 characters: a designation as a plumber's supplier writes it.
const QString kLang = QStringLiteral(
    "Thermostatischer Heizkoerper-Ventileinsatz mit Voreinstellung fuer Zweirohranlagen, Messing vernickelt, DN 15 in Eckform, "
    "samt Schutzkappen, Dichtungssatz und Montageanleitung fuer alle Installateure.");

// The words of a designation as a reader finds them: a line may break after a hyphen, so each part counts.
QStringList Woerter(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("[\\s-]+")), Qt::SkipEmptyParts);
}

// The words of `bezeichnung` missing from `text`.
QStringList Fehlend(const QString& bezeichnung, const QString& text) {
    QStringList fehlt;
    for (const QString& w : Woerter(bezeichnung))
        if (!text.contains(w))
            fehlt << w;
    return fehlt;
}

class LangeBezeichnung : public LangeBezeichnungTest {
protected:
    void SetUp() override {
        LangeBezeichnungTest::SetUp();
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Rechnung.rtm"), ReportTemplatePath(QStringLiteral("Rechnung.rtm")));
    }
    void TearDown() override {
        dm.reset();
        LangeBezeichnungTest::TearDown();
    }
    // One stored invoice position as the invoice's creation leaves it.
    void RechnungsPosition(int nummer, int pos, const QString& name) {
        static int id = 800000;
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{"ID_Artikelpositionen", ++id}, {"Firma", 1}, {"Periode_re", 20240101}, {"Rechnung_nr", nummer},
                   {"Position_X", pos}, {"Kunde", 10}, {"Rechnungsempfaenger", 10}, {"Status", 50}, {"Artikel", "A1"},
                   {"ArtikelName", name}, {"Menge", 2.0}, {"Preis", 10.0}, {"Rabatt", 0.0},
                   {"Lieferdatum", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                   {"Rechnungsdatum", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
                   {"Valutadatum", QDateTime(QDate(2024, 3, 5), QTime(0, 0))}});
    }
    // Positions 1..n of document 15 of each kind, position i named `name(i, longest name the kind stores)`.
    void Belege(int n, const std::function<QString(int, int)>& name) {
        for (int i = 1; i <= n; ++i) {
            Position(15, i, "A1", 2, 10, {{"ArtikelName", name(i, 255)}});
            AuftragsPosition(15, i, "A1", 2, 10, {{"ArtikelName", name(i, 255)}});
            RechnungsPosition(15, i, name(i, 255));
        }
        QList<TAngebotsZeile> zeilen;
        for (int i = 1; i <= n; ++i)
            zeilen << TAngebotsZeile{"A1", 2, 10, {{"ArtikelName", name(i, kAngebotName)}}};
        Angebot(15, zeilen);
        SpeichereRechnungssummen(20240101, 15, Db(), 1);
    }
    struct TArt {
        const char* name;
        int laenge;  // the longest name the kind's positions store
        std::function<bool(const TBelegAusgabe&)> drucke;
    };
    // Every kind's position keeps a typed name of 255 characters, an offer's as well.
    static constexpr int kAngebotName = 255;
    // The four kinds, each printing its document 15 into a PDF.
    QList<TArt> Arten() {
        return {
            {"Rechnung", 255, [this](const TBelegAusgabe& a) { return re.Drucken(1, 20240101, 15, a); }},
            {"Lieferschein", 255, [this](const TBelegAusgabe& a) { return ls.Drucken(1, 20240101, 15, a); }},
            {"Angebot", kAngebotName, [this](const TBelegAusgabe& a) { return an.Drucken(1, 20240101, 15, a); }},
            {"Auftrag", 255, [this](const TBelegAusgabe& a) { return au.Drucken(1, 20240101, 15, a); }},
        };
    }
    QString Pdf(const TArt& art) {
        TBelegAusgabe a;
        a.Geraet = TReportDevice::PdfFile;
        a.PdfDatei = home->file(QStringLiteral("%1.pdf").arg(QLatin1String(art.name)));
        EXPECT_TRUE(art.drucke(a)) << art.name;
        return a.PdfDatei;
    }

    // The modules go before the database does (TearDown).
    struct TModule {
        Tdm_rechnungen re;
        Tdm_lieferscheine ls;
        Tdm_angebote an;
        Tdm_auftraege au;
    };
    std::unique_ptr<TModule> dm = std::make_unique<TModule>();
    Tdm_rechnungen& re = dm->re;
    Tdm_lieferscheine& ls = dm->ls;
    Tdm_angebote& an = dm->an;
    Tdm_auftraege& au = dm->au;
};

TEST_P(LangeBezeichnung, EveryDocumentPrintsTheWholeDesignation) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    ASSERT_EQ(kLang.size(), 200);
    // the whole name on every kind, the offer's too
    auto name = [](int, int laenge) { return kLang.left(laenge).trimmed(); };
    Belege(1, name);
    for (const TArt& art : Arten()) {
        const QString text = PdfText(Pdf(art));
        EXPECT_EQ(Fehlend(name(1, art.laenge), text), QStringList()) << art.name << "\n" << text.toStdString();
        // the line with the amount still begins the position: the name wraps below its first line
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Thermostatischer[^\\n]*20,00")))) << art.name;
    }
}

// Forty long positions run over several pages: each position's words all stand on one page, and every
// position is there.
TEST_P(LangeBezeichnung, APageBreakKeepsAWrappedPositionWhole) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    RV_REQUIRE_TOOL("pdfinfo");
    const int n = 40;
    // "Pos07anfang <words> Pos07ende", as long as the kind stores
    auto name = [](int i, int laenge) -> QString {
        const QString anfang = QStringLiteral("Pos%1anfang ").arg(i, 2, 10, QLatin1Char('0'));
        const QString ende = QStringLiteral(" Pos%1ende").arg(i, 2, 10, QLatin1Char('0'));
        return anfang + kLang.left(std::min(90, laenge - int(anfang.size() + ende.size()))).trimmed() + ende;
    };
    Belege(n, name);
    for (const TArt& art : Arten()) {
        const QString pdf = Pdf(art);
        const int seiten = PdfPageCount(pdf);
        ASSERT_GT(seiten, 1) << art.name;
        QStringList seitenText;
        for (int s = 1; s <= seiten; ++s)
            seitenText << PdfText(pdf, s);
        for (int i = 1; i <= n; ++i) {
            const QString anfang = QStringLiteral("Pos%1anfang").arg(i, 2, 10, QLatin1Char('0'));
            const QString ende = QStringLiteral("Pos%1ende").arg(i, 2, 10, QLatin1Char('0'));
            int seite = -1;
            for (int s = 0; s < seiten; ++s)
                if (seitenText[s].contains(anfang))
                    seite = s;
            ASSERT_GE(seite, 0) << art.name << " lacks position " << i;
            EXPECT_TRUE(seitenText[seite].contains(ende)) << art.name << ": position " << i << " torn apart after page " << seite + 1;
            EXPECT_EQ(Fehlend(name(i, art.laenge), seitenText[seite]), QStringList()) << art.name << " position " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, LangeBezeichnung, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

// The stored lines of the four kinds hold the 200 characters on every database, and print them whole.
class LangeBezeichnungDb : public LangeBezeichnung {};

TEST_P(LangeBezeichnungDb, EveryDocumentStoresAndPrintsA200CharacterDesignation) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Belege(1, [](int, int laenge) { return kLang.left(laenge); });
    for (const TArt& art : Arten()) {
        const QString text = PdfText(Pdf(art));
        EXPECT_EQ(Fehlend(kLang, text), QStringList()) << art.name << "\n" << text.toStdString();
    }
    TQuery an(Db(), QStringLiteral("select ArtikelName from Angebotspositionen where Angebot_nr = 15"));
    an.Open();
    EXPECT_EQ(an.AsString(QStringLiteral("ArtikelName")), kLang);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, LangeBezeichnungDb, AllDialects(), DialectParamName);

} // namespace
