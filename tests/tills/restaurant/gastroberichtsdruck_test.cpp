// The restaurant till's closing and journal prints, written to PDF with the shipped templates and read back
// with pdftotext: the X report of the open day, the Z report of a closing and of a range, the list of
// closings, the article journal and the journal of one employee.

#include "../../core/report/report_test_util.h"

#include "core/clock.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/report/report_text.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/berichtstext.h"
#include "tills/gastrobelege.h"
#include "tills/restaurant/gastroberichtsdruck.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace {

using TPosten = TGastroTestPosten;

class GastroBerichtsdruckTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        if (!HaveTool("pdftotext"))
            GTEST_SKIP() << "pdftotext is missing";
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 1, 2), QTime(9, 0)));
        LegeGastroBerichtsstammAn(Db());
        QDir().mkpath(home->file(QStringLiteral("Reports")));
        for (const char* v : {"Tagesabrechnung_gastro_bonformat.rtm", "Tagesabrechnung_w_gastro_bonformat.rtm", "Tagesabrechnung_gastro.rtm",
                              "Tagesabrechnungen_gastro.rtm", "ArtikeljournalGastro.rtm", "Artikeljournalangestellter.rtm"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(v), ReportTemplatePath(QLatin1String(v)))) << v;
        o.ed_firma = QStringLiteral("Linde am Platz");
    }
    void TearDown() override {
        uhr.reset();
        RulesDbTest::TearDown();
    }

    void Speichere(int nummer, const QDateTime& erfassung, int zahlungsart, const QList<TPosten>& posten, int status = 0, int abrechnung = 0,
                   const QDateTime& abgerechnet = {}, const QString& hinweis = {}) {
        SpeichereGastroBeleg(Db(), m_id, {nummer, erfassung, zahlungsart, posten, 1, status, abrechnung, abgerechnet, 5,
                                          QStringLiteral("Maria/Huber"), hinweis, 0});
    }
    TKassenDruck Pdf(const QString& name) {
        TKassenDruck d;
        d.Ziel = TKassenDruck::TZiel::Pdf;
        d.PdfDatei = home->file(name + QStringLiteral(".pdf"));
        return d;
    }
    // The printed text with every run of blanks made one blank.
    static QString Text(const QString& pdf) { return PdfText(pdf).simplified(); }

    std::unique_ptr<FixedClock> uhr;
    TGastroBerichtsOptionen o;
    int m_id = 0;
};

TEST_P(GastroBerichtsdruckTest, TheXReportSumsTheOpenDayByGroupKindAndClass) {
    const QDateTime t(QDate(2025, 1, 1), QTime(12, 0));
    Speichere(1, t, 0, {{"BIER", 2, 4.0}, {"STEAK", 1, 18.5}});
    Speichere(2, t.addSecs(60), 0, {{"BIER", -2, 4.0}, {"STEAK", -1, 18.5}}, 0, 0, {}, QStringLiteral("Storno von Barverkauf Nr. 1"));
    Speichere(-1, t.addSecs(90), 0, {{"WEIN", 10, 9.9}});  // interim bill
    Speichere(3, t.addSecs(120), 1, {{"WEIN", 2, 4.0}});
    Speichere(4, t.addSecs(180), 6, {{"SALAT", 1, 5.0}});
    Speichere(5, t.addSecs(240), 0, {{"BIER", 1, 3.0}});
    Speichere(6, t.addSecs(240), 0, {{"BIER", 1, 3.0}});
    TGastroAbrechnungsdruck d;
    d.O = o;
    d.Auswahl.Firma = 1, d.Auswahl.Kassa = 1;
    d.Ziel = Pdf(QStringLiteral("x"));
    TReport r(QStringLiteral("rp_tagesabrechnung"));
    ASSERT_TRUE(DruckeGastroTagesabrechnung(r, d, Db()));
    const QString text = Text(d.Ziel.PdfDatei);
    EXPECT_TRUE(text.contains(QLatin1String("Tagesabrechnung X-BON"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Angestellte: Maria/Huber")));
    // Articles by group: drinks 8 + 6, food 5; the steak sold and cancelled adds nothing.
    EXPECT_TRUE(text.contains(QLatin1String("Getraenke 14,00")));
    EXPECT_TRUE(text.contains(QLatin1String("Speisen 5,00")));
    EXPECT_TRUE(text.contains(QLatin1String("Summe Gesamt 19,00")));
    EXPECT_FALSE(text.contains(QLatin1String("99,00")));  // the interim bill is no sale
    // One group per payment kind under its short text, the chip payment on a line of its own.
    EXPECT_TRUE(text.contains(QLatin1String("BAR ")));
    EXPECT_TRUE(text.contains(QLatin1String("EC-CARD")));
    EXPECT_TRUE(text.contains(QLatin1String("CHIP-ZAHLUNG")));
    EXPECT_TRUE(text.contains(QLatin1String("19,00%")));  // the class A row with its rate
    EXPECT_TRUE(text.contains(QLatin1String("Summen Verkauf: 15,96 3,04 19,00"))) << text.toStdString();
    // Without the cash book the cash block is not printed.
    EXPECT_FALSE(text.contains(QLatin1String("Kassensoll:")));
}

// Bread paid out of the drawer at 7 % is a payout with its input VAT: the report shows it as a business case
// of its rate beside the sales, whose VAT by class stays the sales' own; a deposit at 0 % stands beside it, and
// what another till's drawer moved stays out.
TEST_P(GastroBerichtsdruckTest, TheXReportShowsPayoutsAndDepositsByBusinessCaseAndRate) {
    const QDateTime t(QDate(2025, 1, 1), QTime(12, 0));
    Speichere(1, t, 0, {{"BIER", 2, 4.0}});
    const auto buche = [&](int kassa, bool einlage, const char* vorgang, double brutto, int klasse, double satz) {
        TKassenbuchHandeintrag e;
        e.Buch = TKassenbuch::Gastro;
        e.Einlage = einlage;
        e.Vorgang = QString::fromUtf8(vorgang);
        e.Klasse = klasse;
        e.Satz = satz;
        e.Brutto = brutto;
        e.Datum = t.addSecs(600);
        e.Kassa = kassa;
        ASSERT_TRUE(BucheKassenbuchHandeintrag(e, TKassenTseLage(), 1, Db()));
    };
    buche(1, false, "Einkauf Brot", 15.00, 1, 7);
    buche(1, true, "Privateinlage", 50.00, 3, 0);
    buche(2, false, "Einkauf Brot", 99.00, 1, 7);
    TGastroAbrechnungsdruck d;
    d.O = o;
    d.Auswahl.Firma = 1, d.Auswahl.Kassa = 1;
    d.Ziel = Pdf(QStringLiteral("x"));
    TReport r(QStringLiteral("rp_tagesabrechnung"));
    ASSERT_TRUE(DruckeGastroTagesabrechnung(r, d, Db()));
    const QString text = Text(d.Ziel.PdfDatei);
    // each case with its net, VAT and gross, as the classes' rows show theirs
    const QString vorfaelle =
        QString::fromUtf8("Geschäftsvorfälle neben dem Verkauf: Auszahlung 7,00% -14,02 -0,98 -15,00 Privateinlage 0,00% 50,00 0,00 50,00");
    EXPECT_TRUE(text.contains(vorfaelle)) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("99,00")));
    // the sales' VAT: 8.00 at 19 %, no input VAT in it
    EXPECT_TRUE(text.contains(QLatin1String("Summen Verkauf: 6,72 1,28 8,00"))) << text.toStdString();

    // The Z report of the day's closing shows them so, on the roll and on 80 mm paper alike.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Tagesabrechnung_w_gastro.rtm"), ReportTemplatePath(QStringLiteral("Tagesabrechnung_w_gastro.rtm"))));
    TTagesabrechnungAuftrag a;
    a.Firma = 1, a.Kassa = 1, a.Datum = t.addSecs(3600), a.Kasse = TAbrechnungsKasse::Gastro;
    const int nummer = SchreibeTagesabrechnung(a, Db()).Nummer;
    ASSERT_GT(nummer, 0);
    for (const bool bon : {false, true}) {
        SCOPED_TRACE(bon);
        TGastroAbrechnungsdruck z;
        z.O = o;
        z.O.cb_bondrucktagesabrechnungen = bon;
        z.Auswahl.Art = TBerichtsauswahl::TArt::Abrechnung;
        z.Auswahl.Firma = 1, z.Auswahl.Kassa = 1, z.Auswahl.Nummer = nummer;
        z.Ziel = Pdf(QStringLiteral("z%1").arg(bon));
        TReport rz(QStringLiteral("rp_tagesabrechnung_w"));
        ASSERT_TRUE(DruckeGastroTagesabrechnung(rz, z, Db()));
        const QString ztext = Text(z.Ziel.PdfDatei);
        EXPECT_TRUE(ztext.contains(QLatin1String("Tagesabrechnung Z-BON"))) << ztext.toStdString();
        EXPECT_TRUE(ztext.contains(vorfaelle)) << ztext.toStdString();
    }
}

TEST_P(GastroBerichtsdruckTest, TheZReportCountsTheClosingsCashBlockWithAndWithoutCashSales) {
    const QDateTime tag(QDate(2024, 12, 31), QTime(23, 59, 59));
    Speichere(11, tag.addSecs(-7200), 1, {{"WEIN", 1, 20.0}}, 1, 3, tag);  // a day without cash
    Speichere(12, tag.addSecs(-3600), 0, {{"BIER", 5, 4.0}}, 1, 4, tag.addSecs(1));  // cash, closed at midnight
    struct {
        const char* fall;
        bool kassenbuch;
        int nummer;
        const char* erwartet;
    } const faelle[] = {
        {"no cash, no cash book", false, 3, "Anfangsbestand: 100,00 Entnahmen: 5,00 Einlagen: 30,00 Barverkauf: 0,00 Kassensoll: 125,00"},
        {"no cash, cash book", true, 3, "Anfangsbestand: 100,00 Entnahmen: 5,00 Einlagen: 30,00 Barverkauf: 0,00 Kassensoll: 125,00"},
        // the cash book's deposits hold the cash sales: the balance is opening − withdrawals + deposits
        {"cash, cash book", true, 4, "Anfangsbestand: 100,00 Entnahmen: 5,00 Einlagen: 10,00 Barverkauf: 20,00 Kassensoll: 125,00"},
        {"cash, no cash book", false, 4, "Anfangsbestand: 100,00 Entnahmen: 5,00 Einlagen: 30,00 Barverkauf: 20,00 Kassensoll: 145,00"},
    };
    for (const auto& f : faelle) {
        TGastroAbrechnungsdruck d;
        d.O = o;
        d.O.sw_kassenbuchg = f.kassenbuch;
        d.Auswahl.Art = TBerichtsauswahl::TArt::Abrechnung;
        d.Auswahl.Firma = 1, d.Auswahl.Kassa = 1, d.Auswahl.Nummer = f.nummer;
        d.Ziel = Pdf(QStringLiteral("z"));
        TReport r(QStringLiteral("rp_tagesabrechnung_w"));
        ASSERT_TRUE(DruckeGastroTagesabrechnung(r, d, Db())) << f.fall;
        const QString text = Text(d.Ziel.PdfDatei);
        EXPECT_TRUE(text.contains(QLatin1String("Tagesabrechnung Z-BON"))) << f.fall;
        EXPECT_TRUE(text.contains(QLatin1String("Firma: Linde am Platz"))) << f.fall;
        EXPECT_TRUE(text.contains(QStringLiteral("Nr.: %1").arg(f.nummer))) << f.fall;
        EXPECT_TRUE(text.contains(QLatin1String(f.erwartet))) << f.fall << "\n" << text.toStdString();
    }

    // The range up to the 31st takes the closing of its last second, not the one of the following midnight.
    TGastroAbrechnungsdruck d;
    d.O = o;
    d.Auswahl.Art = TBerichtsauswahl::TArt::Bereich;
    d.Auswahl.Firma = 1;
    d.Auswahl.Bereich.Firma = 1, d.Auswahl.Bereich.Von = QDate(2024, 12, 1), d.Auswahl.Bereich.Bis = QDate(2024, 12, 31);
    d.Ziel = Pdf(QStringLiteral("bereich"));
    TReport r(QStringLiteral("rp_tagesabrechnung_w"));
    ASSERT_TRUE(DruckeGastroTagesabrechnung(r, d, Db()));
    const QString text = Text(d.Ziel.PdfDatei);
    EXPECT_TRUE(text.contains(QLatin1String("Summe Gesamt 20,00")));
    EXPECT_TRUE(text.contains(QLatin1String("EC-CARD")));
    EXPECT_FALSE(text.contains(QLatin1String("BAR ")));
}

// The X and the Z report on the roll and on A4 lay out each block under its own heading: the article groups
// between "Verkauf nach Warengruppen" and "Summe Gesamt", the payment kinds below "Verkauf nach Zahlungsarten",
// then "Summen Verkauf:"; no text is cut at its box. The printed sums, read back with pdftotext, add up: the
// groups to their total, net and VAT to the gross, the gross to the groups' total.
TEST_P(GastroBerichtsdruckTest, EachBlockPrintsUnderItsOwnHeadingWholeAndItsSumsAddUp) {
    for (const char* v : {"Tagesabrechnung_w_gastro.rtm"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(v), ReportTemplatePath(QLatin1String(v)))) << v;
    const QDateTime t(QDate(2025, 1, 1), QTime(12, 0));
    // open for the X report
    Speichere(1, t, 0, {{"BIER", 2, 4.0}, {"STEAK", 1, 18.5}});
    Speichere(2, t.addSecs(60), 1, {{"WEIN", 3, 5.5}, {"SALAT", 1, 7.2}});
    Speichere(3, t.addSecs(120), 0, {{"SUPPE", 2, 4.9}});
    // closed as closing 7 for the Z report
    Speichere(4, t.addSecs(-3600), 0, {{"BIER", 5, 4.0}, {"SUPPE", 1, 4.9}}, 1, 7, t.addSecs(-60));
    Speichere(5, t.addSecs(-3000), 1, {{"WEIN", 1, 5.5}}, 1, 7, t.addSecs(-60));

    struct {
        const char* bericht;
        bool bon;
        double gesamt;  // the groups' total
    } const faelle[] = {{"rp_tagesabrechnung", true, 60.00}, {"rp_tagesabrechnung", false, 60.00},
                        {"rp_tagesabrechnung_w", true, 30.40}, {"rp_tagesabrechnung_w", false, 30.40}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.bericht) + (f.bon ? " roll" : " A4"));
        TGastroAbrechnungsdruck d;
        d.O = o;
        d.O.cb_bondrucktagesabrechnungen = f.bon;
        d.Auswahl.Firma = 1, d.Auswahl.Kassa = 1;
        if (QLatin1String(f.bericht) == QLatin1String("rp_tagesabrechnung_w")) {
            d.Auswahl.Art = TBerichtsauswahl::TArt::Abrechnung;
            d.Auswahl.Nummer = 7;
        }

        // as laid out for the printer
        QList<TReportPage> seiten;
        const TDruckerAusgabe vorher = SetDruckerAusgabe([&](const TReportDocument& doc, const TReport&) { seiten = doc.pages; });
        d.Ziel.Drucker = QStringLiteral("Bondrucker");
        {
            TReport r(QString::fromLatin1(f.bericht));
            ASSERT_TRUE(DruckeGastroTagesabrechnung(r, d, Db()));
        }
        SetDruckerAusgabe(vorher);
        ASSERT_EQ(seiten.size(), 1);
        // where a text stands: the top of its first item
        const auto oben = [&](const QString& text) {
            for (const TDrawItem& it : seiten[0].items)
                if (it.kind == TDrawItem::Text && it.text.trimmed() == text)
                    return it.rect.top();
            ADD_FAILURE() << "not printed: " << text.toStdString();
            return -1.0;
        };
        const double warengruppen = oben(QStringLiteral("Verkauf nach Warengruppen"));
        const double summeGesamt = oben(QStringLiteral("Summe Gesamt"));
        const double zahlungsarten = oben(QStringLiteral("Verkauf nach Zahlungsarten"));
        const double summen = oben(QStringLiteral("Summen Verkauf:"));
        for (const QString& gruppe : {QStringLiteral("Getraenke"), QStringLiteral("Speisen")}) {
            EXPECT_GT(oben(gruppe), warengruppen) << gruppe.toStdString();
            EXPECT_LT(oben(gruppe), summeGesamt) << gruppe.toStdString();
        }
        EXPECT_LT(summeGesamt, zahlungsarten) << "the payment kinds' heading stands below the article groups";
        for (const TDrawItem& it : seiten[0].items) {
            if (it.kind != TDrawItem::Text || it.text.trimmed().isEmpty())
                continue;
            if (it.text.trimmed() == QLatin1String("BAR") || it.text.trimmed() == QLatin1String("EC-CARD")) {
                EXPECT_GT(it.rect.top(), zahlungsarten) << it.text.toStdString();
            }
            const QSizeF noetig = ReportTextSizeMm(it);
            EXPECT_LE(noetig.width(), it.rect.width() + 1e-6) << "cut: " << it.text.toStdString() << " (" << it.element.toStdString() << ")";
        }
        EXPECT_GT(summen, zahlungsarten);

        // as printed into a PDF and read back
        d.Ziel = Pdf(QStringLiteral("bericht"));
        {
            TReport r(QString::fromLatin1(f.bericht));
            ASSERT_TRUE(DruckeGastroTagesabrechnung(r, d, Db()));
        }
        const QString text = Text(d.Ziel.PdfDatei);
        const auto zahl = [](const QString& z) { return QLocale(QLocale::German).toDouble(z); };
        static const QRegularExpression gruppe(QStringLiteral("(Getraenke|Speisen) (-?[0-9.]+,[0-9]{2})"));
        double gruppen = 0;
        for (auto m = gruppe.globalMatch(text); m.hasNext();)
            gruppen += zahl(m.next().captured(2));
        static const QRegularExpression gesamt(QStringLiteral("Summe Gesamt (-?[0-9.]+,[0-9]{2})"));
        const auto g = gesamt.match(text);
        ASSERT_TRUE(g.hasMatch()) << text.toStdString();
        EXPECT_DOUBLE_EQ(RoundToCents(gruppen), zahl(g.captured(1)));
        EXPECT_DOUBLE_EQ(zahl(g.captured(1)), f.gesamt);
        static const QRegularExpression summe(QStringLiteral("Summen Verkauf: (-?[0-9.]+,[0-9]{2}) (-?[0-9.]+,[0-9]{2}) (-?[0-9.]+,[0-9]{2})"));
        const auto s = summe.match(text);
        ASSERT_TRUE(s.hasMatch()) << text.toStdString();
        EXPECT_DOUBLE_EQ(RoundToCents(zahl(s.captured(1)) + zahl(s.captured(2))), zahl(s.captured(3)));
        EXPECT_DOUBLE_EQ(zahl(s.captured(3)), f.gesamt);
    }
}

// A table rounded to five cents (its class 6,62, paid 6,60 in cash) beside a card receipt of 11,90: the X and
// the Z report, on the roll and on A4, read back with pdftotext, show the rounding on a row of its own under its
// payment kind, whose total is then what was paid; the sums of the sales are those totals and add up, the cash
// sales are the cash paid.
TEST_P(GastroBerichtsdruckTest, TheZReportShowsTheFiveCentRoundingOnARowOfItsOwnAndAddsUp) {
    for (const char* v : {"Tagesabrechnung_w_gastro.rtm"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(v), ReportTemplatePath(QLatin1String(v)))) << v;
    const QDateTime t(QDate(2025, 1, 1), QTime(12, 0));
    for (const bool geschlossen : {false, true}) {
        TQuery(Db(), QStringLiteral("delete from BarverkaeufeGastro")).ExecSQL();
        Speichere(1, t, 0, {{"BIER", 1, 6.62}}, geschlossen ? 1 : 0, geschlossen ? 7 : 0, geschlossen ? t.addSecs(600) : QDateTime());
        TQuery(Db(), QStringLiteral("update BarverkaeufeGastro set BarBetrag = 6.6 where Barverkauf_nr = 1")).ExecSQL();
        Speichere(2, t.addSecs(60), 1, {{"WEIN", 1, 11.9}}, geschlossen ? 1 : 0, geschlossen ? 7 : 0, geschlossen ? t.addSecs(600) : QDateTime());
        for (const bool bon : {true, false}) {
            SCOPED_TRACE(std::string(geschlossen ? "Z report" : "X report") + (bon ? ", roll" : ", A4"));
            TGastroAbrechnungsdruck d;
            d.O = o;
            d.O.sw_kassenbuchg = true;
            d.O.cb_bondrucktagesabrechnungen = bon;
            d.Auswahl.Firma = 1, d.Auswahl.Kassa = 1;
            if (geschlossen) {
                d.Auswahl.Art = TBerichtsauswahl::TArt::Abrechnung;
                d.Auswahl.Nummer = 7;
            }
            d.Ziel = Pdf(QStringLiteral("rundung"));
            TReport r(geschlossen ? QStringLiteral("rp_tagesabrechnung_w") : QStringLiteral("rp_tagesabrechnung"));
            ASSERT_TRUE(DruckeGastroTagesabrechnung(r, d, Db()));
            const QString text = Text(d.Ziel.PdfDatei);
            bool kassenblock = false;
            ASSERT_NO_FATAL_FAILURE(PruefeFuenfCentRundung(text, kassenblock));
            // the Z report on A4 prints no cash block
            if (!kassenblock) {
                EXPECT_TRUE(geschlossen && !bon) << text.toStdString();
            }
        }
    }
}

TEST_P(GastroBerichtsdruckTest, TheListOfClosingsShowsEachClosingWithItsSums) {
    const QDateTime tag(QDate(2024, 12, 31), QTime(23, 59, 59));
    // two receipts of one instant and one amount are two receipts
    Speichere(11, tag.addSecs(-60), 0, {{"BIER", 1, 11.9}}, 1, 3, tag);
    Speichere(12, tag.addSecs(-60), 0, {{"BIER", 1, 11.9}}, 1, 3, tag);
    Speichere(13, tag.addSecs(-60), 6, {{"BIER", 1, 1.19}}, 1, 3, tag);
    Speichere(14, tag, 0, {{"BIER", 1, 50.0}}, 1, 4, tag.addSecs(1));
    TGastroAbrechnungsdruck d;
    d.O = o;
    d.Auswahl.Bereich.Firma = 1, d.Auswahl.Bereich.Von = QDate(2024, 12, 1), d.Auswahl.Bereich.Bis = QDate(2024, 12, 31);
    d.Ziel = Pdf(QStringLiteral("liste"));
    TReport r(QStringLiteral("rp_tagesabrechnungen"));
    ASSERT_TRUE(DruckeGastroTagesabrechnungen(r, d, Db()));
    const QString text = Text(d.Ziel.PdfDatei);
    EXPECT_TRUE(text.contains(QLatin1String("Tagesabrechnungen"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Firma: 1 Gasthaus Linde")));
    EXPECT_TRUE(text.contains(QLatin1String("Zeitraum: 01.12.2024 - 31.12.2024")));
    EXPECT_TRUE(text.contains(QLatin1String("1 3 31.12.2024 23:59 24,99 3,99"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("50,00")));
    EXPECT_TRUE(text.contains(QLatin1String("Summen 24,99")));
    EXPECT_TRUE(text.contains(QStringLiteral("Nettobeträge")));
    EXPECT_TRUE(text.contains(QLatin1String("Seite 1")));
}

TEST_P(GastroBerichtsdruckTest, TheArticleJournalPrintsArticlesOrGroupSumsOnly) {
    const QDateTime von(QDate(2024, 12, 1), QTime(0, 0)), bis(QDate(2024, 12, 31), QTime(23, 59, 59));
    Speichere(1, von, 0, {{"BIER", 2, 4.0}, {"STEAK", 1, 18.5}, {"SALAT", 1, 5.0}});
    Speichere(2, von.addSecs(60), 0, {{"STEAK", -1, 18.5}}, 0, 0, {}, QStringLiteral("Storno von Barverkauf Nr. 1"));
    Speichere(3, bis, 0, {{"WEIN", 1, 77.0}});  // at the end of the range: left out
    Speichere(4, von.addDays(3), 6, {{"WEIN", 1, 6.0}}, 1, 2, von.addDays(4));
    TGastroJournaldruck d;
    d.O = o;
    d.Filter.Firma = 1, d.Filter.Kassa = 1, d.Filter.Von = von, d.Filter.Bis = bis;
    d.Ziel = Pdf(QStringLiteral("journal"));
    TReport r(QStringLiteral("rp_journal"));
    ASSERT_TRUE(DruckeGastroJournal(r, d, Db()));
    QString text = Text(d.Ziel.PdfDatei);
    EXPECT_TRUE(text.contains(QLatin1String("Artikeljournal"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("von Datum: 01.12.2024 00:00:00")));
    EXPECT_TRUE(text.contains(QLatin1String("bis Datum: 31.12.2024 23:59:59")));
    EXPECT_TRUE(text.contains(QLatin1String("Abgerechnet mit MwSt % 19,00")));
    EXPECT_TRUE(text.contains(QLatin1String("Gruppe: Getraenke")));
    EXPECT_TRUE(text.contains(QLatin1String("bier 2,00 Stk 8,00")));
    EXPECT_TRUE(text.contains(QLatin1String("wein 1,00 Stk 6,00")));
    // the steak sold and cancelled prints no line, the group sums what is left
    EXPECT_FALSE(text.contains(QLatin1String("steak")));
    EXPECT_TRUE(text.contains(QLatin1String("Summe: Speisen 5,00")));
    EXPECT_FALSE(text.contains(QLatin1String("77,00")));
    EXPECT_TRUE(text.contains(QLatin1String("Gesamt mit MwSt % 19,00 19,00")));
    EXPECT_TRUE(text.contains(QLatin1String("Summe Gesamt EUR 19,00")));
    EXPECT_FALSE(text.contains(QLatin1String("Name_KU")));

    d.O.cb_artikeljournalnurgruppensumme = true;
    TReport nur(QStringLiteral("rp_journal"));
    ASSERT_TRUE(DruckeGastroJournal(nur, d, Db()));
    text = Text(d.Ziel.PdfDatei);
    EXPECT_FALSE(text.contains(QLatin1String("Gruppe:")));
    EXPECT_FALSE(text.contains(QLatin1String("bier")));
    EXPECT_TRUE(text.contains(QLatin1String("Summe: Getraenke 14,00")));
    EXPECT_TRUE(text.contains(QLatin1String("Summe: Speisen 5,00")));
    EXPECT_TRUE(text.contains(QLatin1String("Abgerechnet mit MwSt % 19,00")));
    EXPECT_TRUE(text.contains(QLatin1String("Summe Gesamt EUR 19,00")));
}

TEST_P(GastroBerichtsdruckTest, TheEmployeeJournalGoesByPaymentKindIntoAFileOfItsFolder) {
    const QDateTime t(QDate(2025, 1, 1), QTime(20, 0));
    Speichere(1, t, 0, {{"BIER", 1, 4.5}, {"WEIN", 1, 8.0}});
    Speichere(2, t.addSecs(60), 1, {{"WEIN", 1, 7.3}});
    TGastroAngestelltenJournaldruck d;
    d.O = o;
    d.Firma = 1, d.Kassa = 1, d.AngNr = 5, d.Angestellte = QStringLiteral("Maria/Huber");
    const QString ordner = home->file(QStringLiteral("Ablage"));
    QDir().mkpath(ordner);
    d.Ziel.Ziel = TKassenDruck::TZiel::Pdf;
    d.Ziel.PdfDatei = AngestelltenJournalDatei(ordner, d.Angestellte + QStringLiteral("\n/../x"), Now());
    EXPECT_EQ(QFileInfo(d.Ziel.PdfDatei).absolutePath(), QDir(ordner).absolutePath());
    EXPECT_EQ(QFileInfo(d.Ziel.PdfDatei).fileName(), QStringLiteral("Artikeljournal MariaHuber..x2025_01_02 090000 .pdf"));
    TReport r(QStringLiteral("rp_journalangestellter"));
    ASSERT_TRUE(DruckeGastroAngestelltenJournal(r, d, Db()));
    const QString text = Text(d.Ziel.PdfDatei);
    EXPECT_TRUE(text.contains(QLatin1String("Angestellter: Maria/Huber"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Firma: Linde am Platz")));
    EXPECT_TRUE(text.contains(QLatin1String("Zahlungsart: BARZAHLUNG")));
    EXPECT_TRUE(text.contains(QLatin1String("Summe BARZAHLUNG 12,50")));
    EXPECT_TRUE(text.contains(QLatin1String("Summe EC-CARD 7,30")));
    EXPECT_TRUE(text.contains(QLatin1String("Summe Gesamt EUR 19,80")));

    // A closing of another employee has nothing for him.
    d.TagesabrechnungNummer = 9;
    prompts->AllowMessages();
    TReport leer(QStringLiteral("rp_journalangestellter"));
    EXPECT_FALSE(DruckeGastroAngestelltenJournal(leer, d, Db()));
    EXPECT_TRUE(prompts->SawText(kGastroKeineDruckdaten));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroBerichtsdruckTest, AllDialects(), DialectParamName);

} // namespace
