// The restaurant receipt and its tickets as they leave the program: stored receipts printed with the shipped
// layouts into PDF files and read back with pdftotext, every printed code read with zbarimg; the tickets of a
// settlement and the close of its round; the card surcharge's VAT class. The data runs on SQLite, PostgreSQL
// and MariaDB.

#include "../../core/report/report_test_util.h"
#include "core/clock.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/rules/belegbezug.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastroabrechnung.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/gastrobons.h"
#include "tills/rules/gastrorunde.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/tsebeleg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

namespace {

QString B64(const QByteArray& b) {
    return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
// A signed RKSV receipt as the signing tool returns it (header, receipt data, signature).
QString Jws(const QString& belegnummer) {
    return B64("{\"alg\":\"ES256\"}") + QLatin1Char('.') +
           B64(QStringLiteral("_R1-AT1_KASSE1_%1_2025-03-01T12:00:00_12,00_0,00_0,00_0,00_0,00_U3VtbWU=_1234_AAAA").arg(belegnummer).toUtf8()) +
           QLatin1Char('.') + B64(QByteArray("signatur-der-karte-0123456789"));
}

// The position of each text in `text` (-1 when missing), so tests can say what prints before what.
QList<qsizetype> Stellen(const QString& text, const QStringList& teile) {
    QList<qsizetype> l;
    for (const QString& t : teile)
        l << text.indexOf(t);
    return l;
}

TEST(GastroBondruck, TheTextsOfTheReceiptFields) {
    EXPECT_EQ(GastroBonNummerText(17, QStringLiteral("20240101"), true), QStringLiteral("Beleg Nr.: 2024-17"));
    EXPECT_EQ(GastroBonNummerText(17, QStringLiteral("20240101"), false), QStringLiteral("Beleg Nr.: 17"));
    EXPECT_EQ(GastroBonNummerText(-3, QStringLiteral("20240101"), true), QString());
    const struct {
        int zahlungsart, satzTyp, nummer;
        const char* text;
    } faelle[] = {
        {0, 0, 5, "BARZAHLUNG"}, {1, 0, 5, "EC-CARD"},   {2, 0, 5, "KREDITKARTE"}, {3, 0, 5, "SCHECK"},
        {4, 0, 5, "RECHNUNG"},   {5, 0, 5, "SONSTIGES"}, {6, 0, 5, ""},            {0, 1, 5, "Beleg BARZAHLUNG"},
        {6, 1, 5, "Beleg "},     {0, 0, -3, "HILFSZETTEL"}, {2, 1, -1, "HILFSZETTEL"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(GastroZahlungsartText(f.zahlungsart, f.satzTyp, f.nummer), QString::fromUtf8(f.text))
            << f.zahlungsart << "/" << f.satzTyp << "/" << f.nummer;
    EXPECT_EQ(GastroTicketText(QStringLiteral("Ticket"), QStringLiteral("7")), QStringLiteral("Ticket 7"));
}

// The handlers reach these names; a shipped layout (and its original) that lacked one would stop every print.
TEST(GastroBondruck, TheShippedLayoutsCarryEveryNameTheHandlersReach) {
    QStringList bon{"lbl_mwst2", "ed_artikelnamea4", "ed_mengea4", "ed_preisa4", "ed_summea4", "reg_kuecheninforechnung", "reg_abstand",
                    "reg_firma_e", "reg_strasse_e", "reg_ort_e", "reg_telefon_e", "reg_firmennummer_e", "reg_floskel_e", "reg_cutter_e",
                    "reg_kassa_e", "reg_zw", "reg_kunde", "reg_kundendaten", "reg_schank", "reg_ausfall", "reg_ticketrechnung",
                    "lbl_gesamtbetragzw", "lbl_firma_p_e", "lbl_strasse_p_e", "lbl_ort_p_e", "lbl_telefon_p_e", "lbl_firmennummer_p_e",
                    "lbl_floskel1_e", "lbl_floskel2_e", "lbl_gesamtbetrag", "ed_barverkaufnummer_e", "reg_lieferservice",
                    "reg_zahlterminal", "lbl_schank", "lbl_speisen", "lbl_gebaeck", "reg_rabatt", "reg_line1", "im_qrcode", "reg_qrcode",
                    "reg_ocrtext", "me_ocrtext", "reg_kassensichv", "lbl_transaktion", "lbl_signaturzaehler", "lbl_transvon",
                    "lbl_transbis", "me_pruefwert", "lbl_snkasse", "lbl_zeitformat", "lbl_algorithmus", "reg_storno", "lbl_storno",
                    "me_stornobezug", "reg_datum_e", "reg_renummer_e", "reg_line2",
                    "reg_gesamt_e", "reg_angestellte_e"};
    for (const char* k : {"a", "b", "c", "d"})
        bon << QStringLiteral("reg_mwst_") + QLatin1String(k) << QStringLiteral("lbl_mwst_") + QLatin1String(k)
            << QStringLiteral("sum_betrag_") + QLatin1String(k);
    const struct {
        const char* datei;
        QStringList elemente;
    } vorlagen[] = {
        {"EpsonBonGastro.rtm", bon},
        {"EpsonBonGastroA4.rtm", bon},
        {"EpsonKuechenBon.rtm", {"reg_cutter_e_kueche", "lbl_ticketkueche", "reg_kuecheninfo", "reg_bildinfo", "im_fax"}},
        {"EpsonSchankBon.rtm", {"reg_cutter_e_schank", "lbl_ticketschank", "reg_schankinfo", "reg_bildinfoschank", "im_faxschank"}},
        {"EpsonGebaeckBon.rtm", {"reg_cutter_e_gebaeck", "lbl_ticketgebaeck", "reg_gebaeckinfo", "reg_bildinfogebaeck", "im_faxgebaeck"}},
    };
    for (const char* ordner : {"/Reports/", "/Reports_Original/"})
        for (const auto& v : vorlagen) {
            SCOPED_TRACE(std::string(ordner) + v.datei);
            TReport r;
            r.LoadFromFile(QStringLiteral(RV_SOURCE_DIR) + QLatin1String(ordner) + QLatin1String(v.datei));
            for (const QString& e : v.elemente)
                EXPECT_NE(r.FindElement(e), nullptr) << e.toStdString();
        }
}

// A restaurant with its firm, the walk-in customer, a regular customer, rates of 20/10/13/0 % and the shipped
// layouts in the program folder; receipts are written as the settlement stores them.
class GastroBondruckTest : public RulesDbTest {
protected:
    const QDateTime kJetzt{QDate(2025, 3, 1), QTime(12, 0, 0)};
    static constexpr int kPeriode = 20240101;

    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(kJetzt);
        Session().CurrentPreisart = 1;
        Session().MwstLabel = QStringLiteral("MWST");
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthaus"}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Barverkauf"}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 5}, {"Name_KU", "Huber GmbH"}, {"PLZ", "1010"}, {"Ort", "Wien"}});
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 12}, {"Ort", 1}, {"Titel", "Fenster"}, {"Gesperrt", 0},
                                                          {"Guthaben", 0.0}, {"GuthabenAktiv", 0}});
        Artikel(QStringLiteral("SUPPE"), QStringLiteral("Gulaschsuppe"), 1, {{"IstKuechenArtikel", 1}, {"Buttontext1", "A Suppe"}});
        Artikel(QStringLiteral("COLA"), QStringLiteral("Cola"), 1, {{"IstSchankArtikel", 1}, {"Buttontext1", "Z Cola"}});
        Artikel(QStringLiteral("KIPFERL"), QStringLiteral("Kipferl"), 2, {{"IstGebaeckArtikel", 1}, {"Buttontext1", "M Kipferl"}});
        QDir().mkpath(home->file(QStringLiteral("Reports")));
        for (const char* v : {"EpsonBonGastro.rtm", "EpsonBonGastroA4.rtm", "EpsonKuechenBon.rtm", "EpsonSchankBon.rtm", "EpsonGebaeckBon.rtm"})
            QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(v), ReportTemplatePath(QLatin1String(v)));
        GastroDruckOptionen = TGastroBonOptionen();
        GastroDruckOptionen.ed_firma = QStringLiteral("Gasthaus Velmar");
        GastroDruckOptionen.ed_telefon = QStringLiteral("Tel. 01 234");
    }
    void TearDown() override {
        GastroDruckOptionen = TGastroBonOptionen();
        RegisterRksvCodes({});
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }

    void Artikel(const QString& artikel, const QString& name, int mwst, QVariantMap mehr = {}) {
        mehr.insert(QStringLiteral("Artikel"), artikel);
        mehr.insert(QStringLiteral("Name_AR"), name);
        mehr.insert(QStringLiteral("MWST"), mwst);
        InsertRow(Db(), QStringLiteral("Artikelstamm"), mehr);
    }
    // One receipt row; the header as the settlement writes it (gross 12.00 in class A by default).
    void Bonzeile(int nummer, int pos, const QString& artikel, double menge, double preis, QVariantMap mehr = {}) {
        const QVariantMap kopf{{"Firma", 1},          {"Periode_bv", kPeriode}, {"Barverkauf_nr", nummer},  {"Erfassung", kJetzt},
                               {"Kassa", 1},          {"Kunde", 0},            {"AngNr", 3},               {"Angestellte", "Anna"},
                               {"Zahlungsart", 0},    {"SatzTyp", 0},          {"Tischnummer", 12},        {"Tischbezeichnung", "Fenster"},
                               {"KundeBruttoNetto", 0}, {"AusserhausMwSt", -1.0}, {"BarBetrag", 12.0},      {"NettoABetrag", 10.0},
                               {"MWSTABetrag", 2.0},  {"JWSSignatur", "A"},     {"JWSString", "A"},         {"KassenID", "KASSE1"},
                               {"RabattFuerAnzeige", 0.0}, {"Status", 0}};
        QVariantMap z = kopf;
        for (auto it = mehr.cbegin(); it != mehr.cend(); ++it)
            z.insert(it.key(), it.value());
        z.insert(QStringLiteral("ID_Barverkaufspositionen"), nummer * 100 + pos);
        z.insert(QStringLiteral("Position_X"), pos);
        z.insert(QStringLiteral("Artikel"), artikel);
        z.insert(QStringLiteral("Menge"), menge);
        z.insert(QStringLiteral("Preis"), preis);
        z.insert(QStringLiteral("Rabatt"), 0.0);
        InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"), z);
    }
    void Setze(int nummer, const QString& spalte, const QVariant& wert) {
        TQuery(Db(), QStringLiteral("update BarverkaeufeGastro set ") + spalte + QStringLiteral(" = :w where Barverkauf_nr = :n"))
            .Param(QStringLiteral("w"), wert)
            .Param(QStringLiteral("n"), nummer)
            .ExecSQL();
    }
    // The receipt printed as PDF (into EMAILS, as the till's PDF print does).
    QString Pdf(int nummer, int sortierung = 0, const QString& format = QStringLiteral("BON")) {
        QFile::remove(GastroBonPdfDatei(nummer));
        EXPECT_TRUE(PrintGastroBon(1, kPeriode, nummer, QString(), QString(), QString(), 1, false, false, true, sortierung, format, Db()));
        return GastroBonPdfDatei(nummer);
    }
    QString Text(int nummer, int sortierung = 0, const QString& format = QStringLiteral("BON")) {
        return PdfText(Pdf(nummer, sortierung, format));
    }
    // The receipt laid out on a roll `breite` mm wide (the shipped roll layout, made narrower) as the printer gets it.
    QList<TReportPage> AufRolle(int nummer, double breite) {
        TReportTemplate t = LoadReportTemplate(QStringLiteral(RV_SOURCE_DIR "/Reports/EpsonBonGastro.rtm"));
        t.page.width = breite;
        SaveReportTemplate(t, ReportTemplatePath(QStringLiteral("EpsonBonGastro.rtm")));
        QList<TReportPage> seiten;
        const TDruckerAusgabe vorher = SetDruckerAusgabe([&](const TReportDocument& doc, const TReport&) { seiten = doc.pages; });
        TKassenDruck d;
        d.Drucker = QStringLiteral("Bondrucker");
        EXPECT_TRUE(PrintGastroBonNach(1, kPeriode, nummer, d, 0, QStringLiteral("BON"), Db()));
        SetDruckerAusgabe(vorher);
        return seiten;
    }

    std::unique_ptr<FixedClock> uhr;
};

TEST_P(GastroBondruckTest, AReceiptPrintsItsHeaderItsLinesAndItsVatRows) {
    RV_REQUIRE_TOOL("pdftotext");
    // the same article, note and price twice: one line with the summed quantity and amount
    Bonzeile(17, 1, QStringLiteral("SUPPE"), 1, 4.50, {{"KuechenInfo", "ohne Zwiebel"}});
    Bonzeile(17, 2, QStringLiteral("SUPPE"), 1, 4.50, {{"KuechenInfo", "ohne Zwiebel"}});
    Bonzeile(17, 3, QStringLiteral("COLA"), 1, 3.00);
    const QString text = Text(17);
    EXPECT_EQ(QFileInfo(GastroBonPdfDatei(17)).fileName(), QStringLiteral("RechNr_17.pdf"));
    for (const char* t : {"Gasthaus Velmar", "Tel. 01 234", "Beleg Nr.: 17", "BARZAHLUNG", "Fenster 12", "Bedienung: Anna", "Kasse Nr.: 1",
                          "ohne Zwiebel", "9,00", "Danke für ihren Besuch", "Auf Wiedersehen", "Datum: 01.03.2025 12:00:00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Gulaschsuppe")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("2\\s+Gulaschsuppe\\s+4,50\\s+9,00")))) << text.toStdString();
    // gross 12.00 at 20 %: net 10.00 and VAT 2.00 beside the rate
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Netto\\s+10,00\\s+MWST 20,00%\\s+2,00")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("10,00%"))) << "only the classes with a net amount have a row";
    EXPECT_TRUE(text.contains(QStringLiteral("€ 12,00"))) << text.toStdString();
    // no customer, no hospitality form, no failure notice, no ticket number
    for (const char* t : {"Huber", "Bewirtete Person:", "Sicherheitseinrichtung", "Ticket"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(t))) << t;

    // switched off in the till: the telephone line, the kitchen notes; on: the hospitality form, the customer
    GastroDruckOptionen.cb_telefon = false;
    GastroDruckOptionen.cb_kuecheninfo = false;
    GastroDruckOptionen.cb_kundeunterschrift = true;
    Setze(17, QStringLiteral("Kunde"), 5);
    const QString anders = Text(17);
    EXPECT_FALSE(anders.contains(QStringLiteral("Tel. 01 234")));
    EXPECT_FALSE(anders.contains(QStringLiteral("ohne Zwiebel")));
    for (const char* t : {"Bewirtete Person:", "Bewirtungsanlass:", "Ort,Datum:", "Unterschrift:", "Huber GmbH", "1010 Wien"})
        EXPECT_TRUE(anders.contains(QString::fromUtf8(t))) << t << "\n" << anders.toStdString();
    // the A4 layout prints the same receipt on a sheet
    EXPECT_TRUE(Text(17, 0, QStringLiteral("A4")).contains(QStringLiteral("Beleg Nr.: 17")));
}

// A receipt printed again after the rates changed shows the rates it was made with.
TEST_P(GastroBondruckTest, AReprintKeepsTheRatesOfItsDay) {
    RV_REQUIRE_TOOL("pdftotext");
    Bonzeile(17, 1, QStringLiteral("SUPPE"), 1, 12.00);
    InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2025, 3, 2)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                             {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    uhr->Set(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    const QString text = Text(17);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Netto\\s+10,00\\s+MWST 20,00%\\s+2,00")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("19,00%")));
}

// A table ordered before a change of the rates and settled after it: each VAT row names the rates its lines
// were taxed at, never the day's rate beside VAT computed at another.
TEST_P(GastroBondruckTest, EachVatRowNamesTheRatesItsLinesWereTaxedAt) {
    RV_REQUIRE_TOOL("pdftotext");
    InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2025, 2, 1)}, {"MWST_A", 10.0}, {"MWST_B", 10.0},
                                             {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    // every line ordered at 20 %, settled at 10 %
    Bonzeile(17, 1, QStringLiteral("SUPPE"), 1, 12.00, {{"ArtikelMwSt", 20.0}, {"MwStProzent", 20.0}});
    const QString alt = Text(17);
    EXPECT_TRUE(alt.contains(QRegularExpression(QStringLiteral("Netto\\s+10,00\\s+MWST 20,00%\\s+2,00")))) << alt.toStdString();
    EXPECT_FALSE(alt.contains(QStringLiteral("10,00%"))) << alt.toStdString();
    // one line at each rate: one class, both rates
    const QVariantMap kopf{{"BarBetrag", 23.00}, {"NettoABetrag", 20.00}, {"MWSTABetrag", 3.00}};
    QVariantMap alte = kopf, neue = kopf;
    alte.insert(QStringLiteral("ArtikelMwSt"), 20.0);
    alte.insert(QStringLiteral("MwStProzent"), 20.0);
    neue.insert(QStringLiteral("ArtikelMwSt"), 10.0);
    neue.insert(QStringLiteral("MwStProzent"), 10.0);
    Bonzeile(18, 1, QStringLiteral("SUPPE"), 1, 12.00, alte);
    Bonzeile(18, 2, QStringLiteral("COLA"), 1, 11.00, neue);
    const QString beide = Text(18);
    EXPECT_TRUE(beide.contains(QRegularExpression(QStringLiteral("Netto\\s+20,00\\s+MWST 10,00%/20,00%\\s+3,00")))) << beide.toStdString();
}

TEST(GastroBondruck, TheRatesOfEachVatClassComeFromTheRows) {
    TMwstSaetze tag;
    tag.MWST_A = 10;
    tag.MWST_B = 10;
    tag.MWST_C = 13;
    const auto zeile = [](QVariant klasse, double artikel, double prozent, double ausserhaus, int bruttoNetto = 0) {
        return QVariantMap{{"mwst", klasse}, {"artikelmwst", artikel}, {"mwstprozent", prozent}, {"ausserhausmwst", ausserhaus},
                           {"kundebruttonetto", bruttoNetto}};
    };
    const std::array<QList<double>, 4> s = GastroBonKlassenSaetze(
        {zeile(1, 20, 20, -1), zeile(1, 10, 10, -1), zeile(1, 20, 20, -1),  // class A at two rates, each once
         zeile(3, 13, 10, 10),                                              // taxed out of house: the class of 10 % on the day
         zeile(4, 0, 0, -1, 1),                                             // a guest without VAT: the article's rate
         zeile(QVariant(), 20, 20, -1),                                     // an article deleted since
         QVariantMap{{"mwst", 2}}},                                         // no rate stored
        tag);
    EXPECT_EQ(s[0], (QList<double>{10, 20}));
    EXPECT_TRUE(s[1].isEmpty());
    EXPECT_TRUE(s[2].isEmpty());
    EXPECT_EQ(s[3], QList<double>{0});
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GastroMwstLabel(QStringLiteral("MWST"), {10, 20}, QStringLiteral("A")), QStringLiteral("MWST 10,00%/20,00%A"));
    QLocale::setDefault(QLocale::c());
}

TEST_P(GastroBondruckTest, VoucherInterimBillAndThePeriodBeforeTheNumber) {
    RV_REQUIRE_TOOL("pdftotext");
    const struct {
        const char* name;
        int nummer;
        int satzTyp;
        int zahlungsart;
        bool periodeVorNummer;
        bool keineFirmendaten;
        QStringList drin;
        QStringList nicht;
        QString hinweis;  // a storno's or a replacement's remark
    } faelle[] = {
        {"period before the number", 17, 0, 0, true, false, {"Beleg Nr.: 2024-17", "Netto", "Huber GmbH", "Bewirtete Person:"}, {}, {}},
        // the hospitality form belongs to the receipt the guest was served on, not to its storno or replacement
        {"storno", 18, 0, 0, false, false, {"STORNO", "Beleg Nr.: 18", "Huber GmbH"}, {"Bewirtete Person:", "Bewirtungsanlass:", "Unterschrift:"},
         kStornoHinweis + QStringLiteral("17")},
        {"replacement", 19, 0, 1, false, false, {"ERSATZBELEG", "Beleg Nr.: 19", "Huber GmbH"},
         {"Bewirtete Person:", "Bewirtungsanlass:", "Unterschrift:"}, kErsatzHinweis + QStringLiteral("17")},
        {"voucher", 17, 1, 0, false, false, {"Beleg BARZAHLUNG", "Gasthaus Velmar"}, {"Netto", "Bewirtete Person:", "Beleg Nr.:", "Huber"}, {}},
        {"voucher without firm header", 17, 1, 0, false, true, {"Beleg BARZAHLUNG"}, {"Gasthaus Velmar", "Tel. 01 234", "Beleg Nr.:", "Netto"}, {}},
        {"interim bill of till 3", -3, 0, 0, false, false, {"HILFSZETTEL", "Gasthaus Velmar"},
         {"Beleg Nr.:", "BARZAHLUNG", "Netto", "Huber", "Bewirtete Person:"}, {}},
        {"payment kind 6", 17, 0, 6, false, false, {"Beleg Nr.: 17"},
         {"BARZAHLUNG", "EC-CARD", "KREDITKARTE", "SCHECK", "RECHNUNG", "SONSTIGES"}, {}},
    };
    GastroDruckOptionen.cb_kundeunterschrift = true;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TQuery(Db(), QStringLiteral("delete from BarverkaeufeGastro")).ExecSQL();
        Bonzeile(f.nummer, 1, QStringLiteral("SUPPE"), 1, 12.00,
                 {{"SatzTyp", f.satzTyp}, {"Zahlungsart", f.zahlungsart}, {"Kunde", 5}, {"Hinweis", f.hinweis}});
        Session().PrintPeriodeBeforeNumber = f.periodeVorNummer;
        GastroDruckOptionen.cb_belegkeinefirmendaten = f.keineFirmendaten;
        const QString text = Text(f.nummer);
        for (const QString& t : f.drin)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        for (const QString& t : f.nicht)
            EXPECT_FALSE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    }
    Session().PrintPeriodeBeforeNumber = false;
}

TEST_P(GastroBondruckTest, ZeroLinesTheDeliveryBlockAndTheCardReceipt) {
    RV_REQUIRE_TOOL("pdftotext");
    Bonzeile(17, 1, QStringLiteral("SUPPE"), 1, 12.00);
    Bonzeile(17, 2, QStringLiteral("COLA"), 1, 0.00);
    EXPECT_TRUE(Text(17).contains(QStringLiteral("Cola"))) << "a zero line prints unless the setting hides it";
    Session().HideZeroAmounts = true;
    const QString ohne = Text(17);
    Session().HideZeroAmounts = false;
    EXPECT_FALSE(ohne.contains(QStringLiteral("Cola"))) << ohne.toStdString();
    EXPECT_TRUE(ohne.contains(QStringLiteral("Gulaschsuppe")));

    // the delivery text shows from six characters on; then a zero line keeps its name
    Setze(17, QStringLiteral("Lieferservice"), QStringLiteral("Lief5"));
    EXPECT_FALSE(Text(17).contains(QStringLiteral("Lief5")));
    Setze(17, QStringLiteral("Lieferservice"), QStringLiteral("Lief 6"));
    Setze(17, QStringLiteral("Zahlterminal"), QStringLiteral("Terminal-ID 4711 genehmigt"));
    const QString liefer = Text(17);
    EXPECT_TRUE(liefer.contains(QStringLiteral("Lief 6"))) << liefer.toStdString();
    EXPECT_TRUE(liefer.contains(QStringLiteral("Cola"))) << liefer.toStdString();
    EXPECT_TRUE(liefer.contains(QStringLiteral("Terminal-ID 4711 genehmigt")));
}

TEST_P(GastroBondruckTest, TheThreeSortsOfTheLines) {
    RV_REQUIRE_TOOL("pdftotext");
    Bonzeile(17, 1, QStringLiteral("COLA"), 1, 3.00);
    Bonzeile(17, 2, QStringLiteral("SUPPE"), 1, 4.50);
    Bonzeile(17, 3, QStringLiteral("KIPFERL"), 1, 1.50);
    const QStringList namen{QStringLiteral("Cola"), QStringLiteral("Gulaschsuppe"), QStringLiteral("Kipferl")};
    // 0 by the button texts
    QList<qsizetype> s = Stellen(Text(17, 0), namen);
    EXPECT_TRUE(s[1] >= 0 && s[1] < s[2] && s[2] < s[0]) << s[0] << " " << s[1] << " " << s[2];
    // 1 food, drinks, pastry, each under its heading
    const QString nachArt = Text(17, 1);
    s = Stellen(nachArt, {QStringLiteral("SPEISEN"), QStringLiteral("Gulaschsuppe"), QStringLiteral("GETRÄNKE"), QStringLiteral("Cola"),
                          QStringLiteral("GEBÄCK"), QStringLiteral("Kipferl")});
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()) && s.first() >= 0) << nachArt.toStdString();
    // 2 in keying order
    s = Stellen(Text(17, 2), namen);
    EXPECT_TRUE(s[0] >= 0 && s[0] < s[1] && s[1] < s[2]) << s[0] << " " << s[1] << " " << s[2];
    EXPECT_FALSE(Text(17, 2).contains(QStringLiteral("GETRÄNKE"))) << "the headings belong to the sort by kind";
}

TEST_P(GastroBondruckTest, ArticlesAndCustomersDeletedSincePrintAllTheSame) {
    RV_REQUIRE_TOOL("pdftotext");
    Bonzeile(17, 1, QStringLiteral("SUPPE"), 1, 9.00, {{"Kunde", 5}});
    Bonzeile(17, 2, QStringLiteral("COLA"), 1, 3.00, {{"Kunde", 5}});
    TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel = 'COLA'")).ExecSQL();
    TQuery(Db(), QStringLiteral("delete from Kundenstamm")).ExecSQL();
    const QString text = Text(17);
    EXPECT_TRUE(text.contains(QStringLiteral("Gulaschsuppe")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("COLA\\s+3,00\\s+3,00")))) << text.toStdString();
    // a receipt without rows prints nothing
    QFile::remove(GastroBonPdfDatei(18));
    EXPECT_FALSE(PrintGastroBon(1, kPeriode, 18, QString(), QString(), QString(), 1, false, false, true, 0, QStringLiteral("BON"), Db()));
    EXPECT_FALSE(QFile::exists(GastroBonPdfDatei(18)));
}

TEST_P(GastroBondruckTest, TheRksvCodeScansAndItsOcrTextPrints) {
    RV_REQUIRE_TOOL("pdftotext");
    RV_REQUIRE_TOOL("pdftoppm");
    RV_REQUIRE_TOOL("zbarimg");
    RegisterRksvCodes({[](const QString& jws) { return RksvQrInhalt(jws); }, [](const QString&) { return QStringLiteral("OCR-TEXT-DES-BELEGS"); }});
    Bonzeile(17, 1, QStringLiteral("SUPPE"), 1, 12.00, {{"JWSSignatur", Jws(QStringLiteral("20240101-17"))}});
    GastroDruckOptionen.sw_rksv2017 = true;
    GastroDruckOptionen.KartenleserTrust = 1;
    const QString pdf = Pdf(17);
    EXPECT_EQ(DecodeQrBytes(pdf, home->path()), RksvQrInhalt(Jws(QStringLiteral("20240101-17"))).toUtf8());
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Kasse ID: KASSE1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Sicherheitseinrichtung")));
    EXPECT_FALSE(text.contains(QStringLiteral("OCR-TEXT-DES-BELEGS")));
    EXPECT_FALSE(QFile::exists(home->file(QStringLiteral("Sicherungen/qrcode.bmp")))) << "the code is drawn in memory";

    GastroDruckOptionen.rg_qrcodetext = 1;
    const QString ocr = Pdf(17);
    EXPECT_TRUE(PdfText(ocr).contains(QStringLiteral("OCR-TEXT-DES-BELEGS")));
    EXPECT_TRUE(DecodeQrBytes(ocr, home->path()).isEmpty());

    // a card that is not ready prints the failure notice; an unsigned receipt prints no code and no text
    GastroDruckOptionen.KartenleserTrust = 0;
    Setze(17, QStringLiteral("JWSSignatur"), QStringLiteral("A"));
    GastroDruckOptionen.rg_qrcodetext = 0;
    const QString ohne = Pdf(17);
    EXPECT_TRUE(DecodeQrBytes(ohne, home->path()).isEmpty());
    EXPECT_TRUE(PdfText(ohne).contains(QStringLiteral("Sicherheitseinrichtung")));
    GastroDruckOptionen.rg_qrcodetext = 1;
    EXPECT_FALSE(Text(17).contains(QStringLiteral("OCR-TEXT-DES-BELEGS")));
}

TEST_P(GastroBondruckTest, TheTseCodeScansAsStoredAndItsFieldsPrint) {
    RV_REQUIRE_TOOL("pdftotext");
    RV_REQUIRE_TOOL("pdftoppm");
    RV_REQUIRE_TOOL("zbarimg");
    const QString qr = TseQrText({QStringLiteral("KASSE1"), QStringLiteral("Beleg^12.00_0.00_0.00_0.00_0.00^12.00:Bar"), 4711, 12,
                                  1740826800, 1740826802, QStringLiteral("ecdsa-plain-SHA384"), QStringLiteral("MEUCIQDsignatur+/="),
                                  QStringLiteral("BPUBKEY")});
    ASSERT_TRUE(qr.startsWith(QStringLiteral("V0;KASSE1;Kassenbeleg-V1;Beleg^")));
    Bonzeile(17, 1, QStringLiteral("SUPPE"), 1, 12.00, {{"JWSSignatur", qr}, {"JWSString", qr}});
    GastroDruckOptionen.sw_kassensichv = true;
    GastroDruckOptionen.cb_fehlfunktionaufrechnung = true;  // not with the signing unit on
    GastroDruckOptionen.ed_seriennummer = QStringLiteral(" TSE-SN-1 ");
    const QString pdf = Pdf(17);
    EXPECT_EQ(DecodeQrBytes(pdf, home->path()), qr.toUtf8());
    const QString text = PdfText(pdf);
    for (const QString& t : {QStringLiteral("Transaktion:"), GetCsvField(false, 5, qr), QStringLiteral("S/N Kasse:"), QStringLiteral("TSE-SN-1"),
                             QStringLiteral("Signatur:"), GetCsvField(false, 6, qr), GetCsvField(false, 11, qr)})
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Sicherheitseinrichtung")));
    // the start and the finish of the transaction are on the receipt as the law asks
    EXPECT_TRUE(OhneLeerraum(text).contains(ErwarteterTseBlock(qr, QStringLiteral("TSE-SN-1")))) << text.toStdString();

    Setze(17, QStringLiteral("JWSSignatur"), QStringLiteral("A"));
    const QString ohne = Pdf(17);
    EXPECT_TRUE(DecodeQrBytes(ohne, home->path()).isEmpty());
    EXPECT_FALSE(PdfText(ohne).contains(QStringLiteral("Transaktion:")));
    // without the signing unit the setting "Fehlfunktion andrucken" prints the notice
    GastroDruckOptionen.sw_kassensichv = false;
    EXPECT_TRUE(Text(17).contains(QStringLiteral("ausgefallen !!!")));
}

// A TSE receipt as long as they come on a roll of 80 and 58 mm and on the A4 sheet: the TSE block lies on the
// paper, nothing over anything, every text whole in its element, and reads back value by value.
TEST_P(GastroBondruckTest, TheTseBlockPrintsEveryValueWholeOnEveryPaper) {
    RV_REQUIRE_TOOL("pdftotext");
    const TLangerTseCode code = LangerTseCode(QStringLiteral("Beleg^12.00_0.00_0.00_0.00_0.00^12.00:Bar"), 1740826800);
    Bonzeile(17, 1, QStringLiteral("SUPPE"), 1, 12.00, {{"JWSSignatur", code.Qr}, {"JWSString", code.Qr}});
    GastroDruckOptionen.sw_kassensichv = true;
    GastroDruckOptionen.ed_seriennummer = code.Seriennummer;
    PruefeTseBlockAufJedemPapier(
        QStringLiteral("EpsonBonGastro.rtm"),
        [&](const TKassenDruck& d, const QString& format) { return PrintGastroBonNach(1, kPeriode, 17, d, 0, format, Db()); },
        [&](const QString& format) { return Text(17, 0, format); }, code);
}

// The VAT letter of a line stands where the receipt's other rows begin (2 mm, the dashed lines' and the VAT
// rows' left edge), not at the roll's very edge where a receipt printer prints nothing, and before the
// quantity: on a roll of 80 and of 58 mm, as laid out and as pdftotext reads the PDF back.
TEST_P(GastroBondruckTest, TheVatLetterOfALinePrintsInsideTheRollBeforeTheQuantity) {
    RV_REQUIRE_TOOL("pdftotext");
    Session().ShowMwstSymbol = true;
    Bonzeile(17, 1, QStringLiteral("SUPPE"), 2, 4.50);
    for (const double breite : {80.0, 58.0}) {
        SCOPED_TRACE(breite);
        const QList<TReportPage> seiten = AufRolle(17, breite);
        ASSERT_EQ(seiten.size(), 1);
        const TDrawItem* buchstabe = nullptr;
        const TDrawItem* menge = nullptr;
        double linienRand = breite;
        for (const TDrawItem& it : seiten[0].items) {
            if (it.element == QLatin1String("lbl_mwst2"))
                buchstabe = &it;
            if (it.element == QLatin1String("ed_mengea4"))
                menge = &it;
            if (it.kind == TDrawItem::Line)
                linienRand = std::min(linienRand, it.rect.left());
        }
        ASSERT_TRUE(buchstabe && menge);
        EXPECT_EQ(buchstabe->text, QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(buchstabe->rect.left(), linienRand);
        EXPECT_LE(buchstabe->rect.right(), menge->rect.left());
        EXPECT_LE(ReportTextSizeMm(*buchstabe).width(), buchstabe->rect.width());

        // pdftotext's boxes in points: the letter on the line of the article, 2 mm in, left of the quantity
        const QString boxen = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), Pdf(17), QStringLiteral("-")});
        static const QRegularExpression wort(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                                            "yMax=\"[0-9.]+\">([^<]*)</word>"));
        double aLinks = -1, aRechts = -1, aOben = -1, mengeLinks = -1, mengeOben = -1;
        for (auto m = wort.globalMatch(boxen); m.hasNext();) {
            const auto w = m.next();
            if (w.captured(4) == QLatin1String("Gulaschsuppe"))
                mengeOben = w.captured(2).toDouble();
        }
        for (auto m = wort.globalMatch(boxen); m.hasNext();) {
            const auto w = m.next();
            if (std::abs(w.captured(2).toDouble() - mengeOben) > 2)
                continue;
            if (w.captured(4) == QLatin1String("A")) {
                aLinks = w.captured(1).toDouble();
                aRechts = w.captured(3).toDouble();
                aOben = w.captured(2).toDouble();
            }
            if (w.captured(4) == QLatin1String("2"))
                mengeLinks = w.captured(1).toDouble();
        }
        constexpr double kPunktProMm = 72.0 / 25.4;
        ASSERT_GE(aOben, 0) << boxen.toStdString();
        EXPECT_GE(aLinks, 2.0 * kPunktProMm - 0.5);
        EXPECT_LT(aLinks, 3.0 * kPunktProMm);
        ASSERT_GE(mengeLinks, 0) << boxen.toStdString();
        EXPECT_LT(aRechts, mengeLinks);
    }
}

// An article name of 40 characters wraps on the roll beside its quantity, price and amount: on a roll of 80 and
// of 58 mm the whole name on the paper, nothing over it, the kitchen note below moved down; pdftotext reads the
// name's words in their order.
TEST_P(GastroBondruckTest, ALongArticleNamePrintsWholeOnTheRoll) {
    RV_REQUIRE_TOOL("pdftotext");
    const QString name = QStringLiteral("Wiener Schnitzel vom Kalb, Preiselbeeren");
    ASSERT_EQ(name.size(), 40);
    Artikel(QStringLiteral("SCHNITZEL"), name, 1, {{"IstKuechenArtikel", 1}});
    Bonzeile(17, 1, QStringLiteral("SCHNITZEL"), 2, 18.90, {{"KuechenInfo", "ohne Zitrone"}});
    Bonzeile(17, 2, QStringLiteral("COLA"), 1, 3.00);
    for (const double breite : {80.0, 58.0}) {
        SCOPED_TRACE(breite);
        const QList<TReportPage> seiten = AufRolle(17, breite);
        ASSERT_EQ(seiten.size(), 1);
        const TDrawItem* lang = nullptr;
        const TDrawItem* notiz = nullptr;
        for (const TDrawItem& it : seiten[0].items) {
            if (it.element == QLatin1String("ed_artikelnamea4") && it.text == name)
                lang = &it;
            if (it.element == QLatin1String("me_kuecheninforechnung") && it.text == QLatin1String("ohne Zitrone"))
                notiz = &it;
        }
        ASSERT_TRUE(lang && notiz);
        constexpr double eps = 1e-6;
        const QSizeF noetig = ReportTextSizeMm(*lang);
        EXPECT_LE(noetig.width(), lang->rect.width() + eps);
        EXPECT_LE(noetig.height(), lang->rect.height() + eps) << "the name is cut below its first line";
        EXPECT_GT(lang->rect.height(), 4.5) << "the name wraps onto a second line";
        EXPECT_LE(lang->rect.right(), seiten[0].width + eps);
        EXPECT_GE(notiz->rect.top(), lang->rect.bottom() - eps) << "the kitchen note moves below the name";
        for (const TDrawItem& andere : seiten[0].items) {
            if (&andere == lang || andere.kind == TDrawItem::Line)
                continue;
            const QRectF schnitt = lang->rect.intersected(andere.rect);
            EXPECT_FALSE(schnitt.width() > eps && schnitt.height() > eps)
                << "over " << andere.element.toStdString() << " \"" << andere.text.toStdString() << "\" at " << andere.rect.top() << " .. "
                << andere.rect.bottom() << ", the name at " << lang->rect.top() << " .. " << lang->rect.bottom();
        }

        // on paper: every word of the name in its order, on the 80 mm roll the amount of the line (2 x 18.90)
        const QString text = Text(17);
        QStringList woerter;
        for (const QString& w : name.split(QLatin1Char(' ')))
            woerter << QRegularExpression::escape(w);
        EXPECT_TRUE(text.contains(QRegularExpression(woerter.join(QStringLiteral("\\s+(?:[0-9,]+\\s+)*")))))
            << text.toStdString();
        if (breite == 80.0) {
            EXPECT_TRUE(text.contains(QStringLiteral("37,80"))) << text.toStdString();
        }
    }
}

// A storno says so under its number and names the receipt it cancels with its date; the receipt it cancels says
// nothing of the kind. The two receipts of a change of the payment kind name each other.
TEST_P(GastroBondruckTest, AStornoAndAChangeOfThePaymentKindSayWhatTheyAre) {
    RV_REQUIRE_TOOL("pdftotext");
    Bonzeile(17, 1, QStringLiteral("SUPPE"), 1, 12.00);
    Bonzeile(18, 1, QStringLiteral("SUPPE"), -1, 12.00,
             {{"Hinweis", QString(kStornoHinweis + QStringLiteral("17"))}, {"Erfassung", kJetzt.addSecs(3600)}, {"BarBetrag", -12.0}});
    QString text = Text(18);
    EXPECT_TRUE(text.contains(QStringLiteral("STORNO"))) << text.toStdString();
    EXPECT_TRUE(OhneLeerraum(text).contains(OhneLeerraum(QStringLiteral("Storno zu Beleg Nr.: 17 vom 01.03.2025 12:00")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Zahlungsart geändert")));
    EXPECT_TRUE(OhneLeerraum(Text(18, 0, QStringLiteral("A4"))).contains(OhneLeerraum(QStringLiteral("Storno zu Beleg Nr.: 17 vom 01.03.2025 12:00"))));
    EXPECT_FALSE(Text(17).contains(QStringLiteral("STORNO")));

    // the receipt that replaced 17 by card
    Bonzeile(19, 1, QStringLiteral("SUPPE"), 1, 12.00,
             {{"Hinweis", QString(kErsatzHinweis + QStringLiteral("17"))}, {"Erfassung", kJetzt.addSecs(3600)}, {"Zahlungsart", 1}});
    text = Text(18);
    EXPECT_TRUE(OhneLeerraum(text).contains(OhneLeerraum(QStringLiteral("Zahlungsart geändert, ersetzt durch Beleg Nr.: 19")))) << text.toStdString();
    text = Text(19);
    EXPECT_TRUE(text.contains(QStringLiteral("ERSATZBELEG"))) << text.toStdString();
    EXPECT_TRUE(OhneLeerraum(text).contains(OhneLeerraum(QStringLiteral("Ersatz für Beleg Nr.: 17 vom 01.03.2025 12:00")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zahlungsart geändert")));
    // with the period before the number, as the receipt prints its own
    Session().PrintPeriodeBeforeNumber = true;
    EXPECT_TRUE(OhneLeerraum(Text(18)).contains(OhneLeerraum(QStringLiteral("Storno zu Beleg Nr.: 2024-17 vom 01.03.2025 12:00"))));
    Session().PrintPeriodeBeforeNumber = false;
}

// The start receipt leaves the picture of its code for the tax advisor; the files with the cash box's AES key
// are written only where the user asks for them, never into "Sicherungen", which backups carry away.
TEST_P(GastroBondruckTest, TheStartReceiptLeavesItsPictureAndNoKeyInTheBackups) {
    RV_REQUIRE_TOOL("zbarimg");
    RegisterRksvCodes({[](const QString& jws) { return RksvQrInhalt(jws); }, {}});
    const QString jws = Jws(QStringLiteral("20240101-1"));
    Bonzeile(1, 1, QStringLiteral("SUPPE"), 1, 0.00, {{"JWSSignatur", jws}});
    GastroDruckOptionen.sw_rksv2017 = true;
    GastroDruckOptionen.KartenleserTrust = 1;
    GastroDruckOptionen.StartbelegDruck = true;
    GastroDruckOptionen.ed_kassenID = QStringLiteral("KASSE1");
    GastroDruckOptionen.ed_zertifikatseriennummer = QStringLiteral("12345678");
    GastroDruckOptionen.ed_benutzerschluessel = QStringLiteral("AES-GEHEIM-0123");
    Pdf(1);
    const QString sicherungen = home->file(QStringLiteral("Sicherungen"));
    const QString bild = sicherungen + QStringLiteral("/Startbeleg.bmp");
    ASSERT_TRUE(QFile::exists(bild));
    EXPECT_EQ(RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), bild}).trimmed(), RksvQrInhalt(jws));
    for (const QFileInfo& f : QDir(sicherungen).entryInfoList(QDir::Files)) {
        EXPECT_FALSE(f.fileName().startsWith(QStringLiteral("Fuer_Steuerberater"))) << f.fileName().toStdString();
        EXPECT_FALSE(LiesDatei(f.filePath()).contains("AES-GEHEIM-0123")) << f.fileName().toStdString();
    }

    // an ordinary receipt writes none
    QFile::remove(bild);
    GastroDruckOptionen.StartbelegDruck = false;
    Pdf(1);
    EXPECT_FALSE(QFile::exists(bild));
}

TEST_P(GastroBondruckTest, ThePhonesCodeColumns) {
    RegisterRksvCodes({[](const QString& jws) -> QString { return QStringLiteral("QR:") + jws; },
                       [](const QString& jws) -> QString { return QStringLiteral("OCR:") + jws; }});
    Bonzeile(17, 1, QStringLiteral("SUPPE"), 1, 12.00);
    Bonzeile(17, 2, QStringLiteral("COLA"), 1, 3.00);
    const QString lang = QString(300, QLatin1Char('x'));
    auto spalten = [this] {
        TQuery q(Db(), QStringLiteral("select OCRText, OCRText1, OCRText2, QRData, QRData1, QRData2, QRData3 from BarverkaeufeGastro "
                                      "where Barverkauf_nr = 17 and Position_X = 2"));
        q.Open();
        QStringList l;
        for (const char* s : {"OCRText", "OCRText1", "OCRText2", "QRData", "QRData1", "QRData2", "QRData3"})
            l << q.AsString(QLatin1String(s));
        return l;
    };
    UpdateGastroHandyCodes(1, kPeriode, 17, true, true, lang, Db());
    const QString ocr = QStringLiteral("OCR:") + lang, qr = QStringLiteral("QR:") + lang;
    EXPECT_EQ(spalten(), QStringList({ocr, ocr.left(255), ocr.mid(255), qr, qr.left(255), qr.mid(255), QString()}));
    UpdateGastroHandyCodes(1, kPeriode, 17, false, true, lang, Db());
    EXPECT_EQ(spalten(), QStringList(7, QStringLiteral("A")));
    TQuery(Db(), QStringLiteral("update BarverkaeufeGastro set OCRText = '', QRData = ''")).ExecSQL();
    UpdateGastroHandyCodes(1, kPeriode, 17, true, false, lang, Db());
    EXPECT_EQ(spalten(), QStringList({QString(), QStringLiteral("Falsch eingestellt!"), QStringLiteral("A"), QString(), lang.left(255),
                                      lang.mid(255), QString()}));
    EXPECT_THROW(UpdateGastroHandyCodes(1, kPeriode, 99, false, false, lang, Db()), ETestException);
}

// ---- tickets -----------------------------------------------------------------------------------------------

class GastroTicketTest : public GastroBondruckTest {
protected:
    static inline const QString kRunde = QStringLiteral("20250301120000000");
    void SetUp() override {
        GastroBondruckTest::SetUp();
        if (IsSkipped())
            return;
        vorher = SetDruckerAusgabe([this](const TReportDocument& doc, const TReport& r) {
            if (r.PrinterName == QLatin1String("Tot"))
                throw EReportFehler(QStringLiteral("Der Drucker hat den Auftrag abgelehnt."));
            Auftraege << Auftrag{r.PrinterName, doc.pages.value(0).height, doc.Texts(0).join(QLatin1Char(' ')), Bilder(doc)};
        });
    }
    void TearDown() override {
        SetDruckerAusgabe(vorher);
        GastroBondruckTest::TearDown();
    }
    static int Bilder(const TReportDocument& doc) {
        int n = 0;
        for (const TDrawItem& i : doc.pages.value(0).items)
            n += i.kind == TDrawItem::Image && !i.image.isNull() ? 1 : 0;
        return n;
    }
    void Zeile(int pos, const QString& artikel, const QString& name, double menge, double abrechnen, const QString& info = QString(),
               const QString& bild = QString()) {
        TArtikelDaten a;
        ReadArtikelDaten(artikel, a, Db());
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", 12}, {"Position_X", pos}, {"Artikel", artikel}, {"ArtikelName", name}, {"Menge", menge},
                   {"MengeAbrechnen", abrechnen}, {"Preis", 4.5}, {"PreisOriginal", 4.5}, {"Rabatt", 0.0}, {"Gesamt", 4.5 * menge},
                   {"IstKuechenArtikel", a.IstKuechenArtikel}, {"IstSchankArtikel", a.IstSchankArtikel},
                   {"IstGebaeckArtikel", a.IstGebaeckArtikel}, {"ZeitStempel", kJetzt}, {"ZeitStempelString", kRunde},
                   {"KuechenInfo", info}, {"BildDatei", bild}, {"Angestellter", "Anna"}, {"Bildnummer", 7}});
    }
    struct Auftrag {
        QString Drucker;
        double Hoehe = 0;
        QString Text;
        int Bilder = 0;
    };
    QList<Auftrag> Auftraege;
    TDruckerAusgabe vorher;
};

TEST_P(GastroTicketTest, TheTicketLayoutsWithNoteCutPictureAndTicketNumber) {
    QDir().mkpath(home->file(QStringLiteral("GastroFaxe")));
    QImage bild(40, 30, QImage::Format_RGB32);
    bild.fill(Qt::black);
    ASSERT_TRUE(bild.save(home->file(QStringLiteral("GastroFaxe/gulasch.png"))));
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Gulaschsuppe"), 1, 1, QStringLiteral("scharf"), QStringLiteral("gulasch.png"));
    Zeile(2, QStringLiteral("SUPPE"), QStringLiteral("Gulaschsuppe"), 1, 1, QStringLiteral("scharf"), QStringLiteral("gulasch.png"));
    Zeile(3, QStringLiteral("COLA"), QStringLiteral("Cola"), 1, 1, QString(), QStringLiteral("   "));
    Zeile(4, QStringLiteral("KIPFERL"), QStringLiteral("Kipferl"), 3, 3);
    TKassenDruck d;
    d.Drucker = QStringLiteral("Bon");
    auto drucke = [&](TBonArt art) {
        Auftraege.clear();
        for (const TGastroBon& b : BaueGastroBons(art, 12, kRunde, TBonModus::bmSammelbon, 0, {}, Db()))
            DruckeGastroBon(b, d);
        EXPECT_EQ(Auftraege.size(), 1);
        return Auftraege.value(0);
    };
    const Auftrag kueche = drucke(TBonArt::Kueche);
    for (const char* t : {"Bestellung für Küche", "Fenster", "12", "Bestellung:", "01.03.2025 12:00", "Angest.:", "Anna", "2 Gulaschsuppe", "scharf"})
        EXPECT_TRUE(kueche.Text.contains(QString::fromUtf8(t))) << t << "\n" << kueche.Text.toStdString();
    EXPECT_EQ(kueche.Text.count(QStringLiteral("Gulaschsuppe")), 1);
    EXPECT_FALSE(kueche.Text.contains(QStringLiteral("Ticket 7")));
    EXPECT_EQ(kueche.Bilder, 1) << "the picture of the line";
    const Auftrag schank = drucke(TBonArt::Schank);
    EXPECT_TRUE(schank.Text.contains(QStringLiteral("Bestellung für Schank")) && schank.Text.contains(QStringLiteral("1 Cola")))
        << schank.Text.toStdString();
    EXPECT_EQ(schank.Bilder, 0) << "a picture name of blanks shows no picture";
    EXPECT_TRUE(drucke(TBonArt::Gebaeck).Text.contains(QStringLiteral("Bestellung für Gebaeck")));

    // the cut follows "Papier abschneiden": the cut block makes the roll longer; the festival counter's number
    GastroDruckOptionen.cb_abschneiden = true;
    const double mitSchnitt = drucke(TBonArt::Schank).Hoehe;
    GastroDruckOptionen.cb_abschneiden = false;
    EXPECT_LT(drucke(TBonArt::Schank).Hoehe, mitSchnitt);
    GastroDruckOptionen.SofortWiederOeffnen = true;
    const Auftrag mitNummer = drucke(TBonArt::Schank);
    EXPECT_TRUE(mitNummer.Text.contains(QStringLiteral("Ticket 7"))) << mitNummer.Text.toStdString();
    GastroDruckOptionen.lbl_tickettextmerken = QStringLiteral("Nummer");
    EXPECT_TRUE(drucke(TBonArt::Kueche).Text.contains(QStringLiteral("Nummer 7")));
}

TEST_P(GastroTicketTest, GroupModePrintsOneKitchenTicketPerGroup) {
    TQuery(Db(), QStringLiteral("update Artikelstamm set Sonstiges5 = 'Vorspeise' where Artikel = 'SUPPE'")).ExecSQL();
    Artikel(QStringLiteral("STEAK"), QStringLiteral("Steak"), 1, {{"IstKuechenArtikel", 1}, {"Sonstiges5", "Hauptspeise"}});
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Gulaschsuppe"), 1, 1);
    Zeile(2, QStringLiteral("STEAK"), QStringLiteral("Steak"), 1, 1);
    ASSERT_TRUE(PrintKuechenBon(12, kRunde, QStringLiteral("Kueche"), QString(), QString(), 1, false, TBonModus::bmGruppenbon, 0, false));
    ASSERT_EQ(Auftraege.size(), 2);
    EXPECT_TRUE(Auftraege[0].Text.contains(QStringLiteral("Hauptspeise")) && Auftraege[0].Text.contains(QStringLiteral("Steak")) &&
                !Auftraege[0].Text.contains(QStringLiteral("Gulaschsuppe")))
        << Auftraege[0].Text.toStdString();
    EXPECT_TRUE(Auftraege[1].Text.contains(QStringLiteral("Vorspeise")) && Auftraege[1].Text.contains(QStringLiteral("Gulaschsuppe")));
    // a monitor shows them instead: nothing printed
    Auftraege.clear();
    EXPECT_TRUE(PrintKuechenBon(12, kRunde, QStringLiteral("Kueche"), QString(), QString(), 1, false, TBonModus::bmGruppenbon, 0, true));
    EXPECT_TRUE(Auftraege.isEmpty());
}

TEST_P(GastroTicketTest, AKitchenLineWhoseArticleWasDeletedStillPrintsUnderItsStoredName) {
    TQuery(Db(), QStringLiteral("update Artikelstamm set Sonstiges5 = 'Vorspeise' where Artikel = 'SUPPE'")).ExecSQL();
    Artikel(QStringLiteral("WILD"), QStringLiteral("Hirschragout"), 1, {{"IstKuechenArtikel", 1}, {"Sonstiges5", "Hauptspeise"}});
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Gulaschsuppe"), 1, 1);
    Zeile(2, QStringLiteral("WILD"), QStringLiteral("Hirschragout"), 2, 2);
    // the article leaves the master after it was ordered
    TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel = 'WILD'")).ExecSQL();
    struct Case {
        TBonModus modus;
        int sortierung;
        int tickets;
    } cases[] = {{TBonModus::bmSammelbon, 0, 1}, {TBonModus::bmSammelbon, 1, 1}, {TBonModus::bmEinzelbon, 0, 2},
                 {TBonModus::bmEinzelbon, 1, 2}, {TBonModus::bmGruppenbon, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.modus) << "/" << c.sortierung);
        Auftraege.clear();
        ASSERT_TRUE(PrintKuechenBon(12, kRunde, QStringLiteral("Kueche"), QString(), QString(), 1, false, c.modus, c.sortierung, false));
        ASSERT_EQ(Auftraege.size(), c.tickets);
        const QString alles = Auftraege.first().Text + QLatin1Char(' ') + Auftraege.last().Text;
        EXPECT_TRUE(alles.contains(QStringLiteral("2 Hirschragout"))) << alles.toStdString();
        EXPECT_TRUE(alles.contains(QStringLiteral("1 Gulaschsuppe"))) << alles.toStdString();
    }
    // in group mode the deleted article's line has its own ticket, the group without a name, printed once
    Auftraege.clear();
    PrintKuechenBon(12, kRunde, QStringLiteral("Kueche"), QString(), QString(), 1, false, TBonModus::bmGruppenbon, 0, false);
    ASSERT_EQ(Auftraege.size(), 2);
    EXPECT_TRUE(Auftraege[0].Text.contains(QStringLiteral("Hirschragout")) && !Auftraege[0].Text.contains(QStringLiteral("Gulaschsuppe")));
    EXPECT_TRUE(Auftraege[1].Text.contains(QStringLiteral("Vorspeise")) && !Auftraege[1].Text.contains(QStringLiteral("Hirschragout")));
}

// The settlement and the close of its round: tickets at settlement come out once.
class GastroAbrechnungsdruckTest : public GastroTicketTest {
protected:
    void SetUp() override {
        GastroTicketTest::SetUp();
        if (IsSkipped())
            return;
        InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_BV_Nummer", 16}});
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", kJetzt}, {"ZeitStempelSchank", kJetzt}, {"ZeitStempelGebaeck", kJetzt}});
        e.Drucker.Slots[0].Drucker = QStringLiteral("Kasse");
        e.Drucker.Slots[1].Drucker = QStringLiteral("Kueche");
        e.Drucker.Rollen = {0, 1, 0, 0, 0};
        o.SchankKuechenGebaeckBeiAbrechnung = true;
        o.RappenRundung = 0;
        hooks.ErfasseTickets = [this](const TGastroTicketDruck& t) { ErfasseRundenBons(t.Tischnummer, kRunde, e, Db()); };
        hooks.DruckeTickets = [this](const TGastroTicketDruck& t) { DruckeRundenBons(t.Tischnummer, kRunde, &nicht, Db()); };
        hooks.DruckeBon = [this](const TGastroBonDruck& b) {
            if (!PrintGastroBon(b.Firma, b.Periode, b.Nummer, QStringLiteral("Kasse"), QString(), QString(), 1, false, true, false, b.Sortierung,
                                b.Format, Db()))
                throw ETestException(QStringLiteral("keine Daten für Barverkauf gefunden"));
        };
    }
    TGastroAbrechnungsErgebnis Abrechnen(TGastroZahlknopf knopf, double gesamt) {
        TGastroAbrechnung a;
        a.Knopf = knopf;
        a.Tischnummer = 12;
        a.Tischbezeichnung = QStringLiteral("Fenster");
        a.Periode = QString::number(kPeriode);
        a.AngestellterNr = QStringLiteral("3");
        a.Angestellter = QStringLiteral("Anna");
        a.Gesamtbetrag = gesamt;
        prompts->AllowMessages();
        return AbrechneTisch(a, o, TGastroFiskal(), hooks, Db(), 1);
    }
    QStringList Auf(const QString& drucker) const {
        QStringList l;
        for (const Auftrag& a : Auftraege)
            if (a.Drucker == drucker)
                l << a.Text;
        return l;
    }
    TRundenEinstellungen e;
    TGastroAbrechnungsOptionen o;
    TGastroAbrechnungsHooks hooks;
    QStringList nicht;
};

TEST_P(GastroAbrechnungsdruckTest, ASettlementAndTheCloseOfItsRoundPrintEachTicketOnce) {
    // two soups of which one is paid now, the other stays on the table
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Gulaschsuppe"), 2, 1);
    Zeile(2, QStringLiteral("COLA"), QStringLiteral("Cola"), 1, 1);
    const TGastroAbrechnungsErgebnis r = Abrechnen(TGastroZahlknopf::Bar, 9.00);
    ASSERT_TRUE(r.Gespeichert) << (prompts->seen.isEmpty() ? std::string() : prompts->seen.last().text.toStdString());
    ASSERT_EQ(Auf(QStringLiteral("Kueche")).size(), 1);
    EXPECT_TRUE(Auf(QStringLiteral("Kueche"))[0].contains(QStringLiteral("2 Gulaschsuppe"))) << Auf(QStringLiteral("Kueche"))[0].toStdString();
    // the receipt and the bar ticket on the receipt printer
    EXPECT_EQ(Auf(QStringLiteral("Kasse")).size(), 2);
    EXPECT_TRUE(nicht.isEmpty());

    TRundenAbschluss abschluss;
    const TRundenErgebnis rund = abschluss.Schliessen(12, kRunde, e, Db());
    EXPECT_EQ(rund.Gedruckt, 0);
    EXPECT_EQ(Auf(QStringLiteral("Kueche")).size(), 1) << "the close of the round prints no ticket again";
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroBonDrucke"), QStringLiteral("Status <> 1")), 0);
}

TEST_P(GastroAbrechnungsdruckTest, ATicketThePrinterRefusedAtSettlementComesOutOnceAtTheClose) {
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Gulaschsuppe"), 1, 1);
    e.Drucker.Slots[1].Drucker = QStringLiteral("Tot");
    ASSERT_TRUE(Abrechnen(TGastroZahlknopf::Bar, 4.50).Gespeichert);
    ASSERT_EQ(nicht.size(), 1);
    EXPECT_TRUE(nicht[0].startsWith(QStringLiteral("Küchenbon nicht gedruckt"))) << nicht[0].toStdString();
    e.Drucker.Slots[1].Drucker = QStringLiteral("Kueche");
    // the ticket was recorded with the printer that refused; the plan's reprint takes the role's printer now
    EXPECT_EQ(DruckeOffeneBons(&e.Drucker, nullptr, Db()), 1);
    TRundenAbschluss abschluss;
    abschluss.Schliessen(12, kRunde, e, Db());
    EXPECT_EQ(Auf(QStringLiteral("Kueche")).size(), 1);
}

TEST_P(GastroAbrechnungsdruckTest, AnInterimBillPrintsAndLeavesNoRows) {
    RV_REQUIRE_TOOL("pdftotext");
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Gulaschsuppe"), 1, 1);
    o.Kassennummer = QStringLiteral("3");
    QString text;
    hooks.DruckeBon = [&](const TGastroBonDruck& b) {
        EXPECT_EQ(b.Nummer, -3);
        ASSERT_TRUE(PrintGastroBon(b.Firma, b.Periode, b.Nummer, QString(), QString(), QString(), 1, false, false, true, b.Sortierung,
                                   b.Format, Db()));
        text = PdfText(GastroBonPdfDatei(b.Nummer));
    };
    ASSERT_TRUE(Abrechnen(TGastroZahlknopf::Hilfszettel, 4.50).Gespeichert);
    EXPECT_TRUE(text.contains(QStringLiteral("HILFSZETTEL"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Beleg Nr.:")));
    EXPECT_FALSE(text.contains(QStringLiteral("Netto")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 0);
    EXPECT_TRUE(Auf(QStringLiteral("Kueche")).isEmpty()) << "an interim bill prints no tickets";
}

// A card surcharge is taxed in the class of the till's new articles, so the VAT rows of the receipt add up
// to its total.
TEST_P(GastroAbrechnungsdruckTest, TheCardSurchargeIsTaxedAndTheVatRowsAddUpToTheTotal) {
    RV_REQUIRE_TOOL("pdftotext");
    const struct {
        const char* name;
        TGastroZahlknopf knopf;
        bool kleinunternehmer;
        const char* artikel;
        int klasse;
        const char* zeile;  // the VAT row as printed
    } faelle[] = {
        {"debit card", TGastroZahlknopf::Bankomat, false, "BANKOMATKARTE", 1, "Netto\\s+42,50\\s+MWST 20,00%\\s+8,50"},
        {"credit card of a small business", TGastroZahlknopf::Kreditkarte, true, "KREDITKARTE", 4, "Netto\\s+1,00\\s+MWST 0,00%\\s+0,00"},
    };
    o.AufschlagBankomatkarte = 2;
    o.AufschlagKreditkarte = 2;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "SUPPE"}, {"ArtikelName", "Gulaschsuppe"}, {"Menge", 1.0},
                   {"MengeAbrechnen", 1.0}, {"Preis", 50.0}, {"PreisOriginal", 50.0}, {"Rabatt", 0.0}, {"Gesamt", 50.0},
                   {"ZeitStempel", kJetzt}, {"ZeitStempelString", kRunde}});
        Session().KleinunternehmerMode = f.kleinunternehmer;
        QString text;
        hooks.DruckeBon = [&](const TGastroBonDruck& b) {
            ASSERT_TRUE(PrintGastroBon(b.Firma, b.Periode, b.Nummer, QString(), QString(), QString(), 1, false, false, true, b.Sortierung,
                                       b.Format, Db()));
            text = PdfText(GastroBonPdfDatei(b.Nummer));
        };
        const TGastroAbrechnungsErgebnis r = Abrechnen(f.knopf, 50.00);
        Session().KleinunternehmerMode = false;
        ASSERT_TRUE(r.Gespeichert);
        TArtikelDaten a;
        ReadArtikelDaten(QLatin1String(f.artikel), a, Db());
        ASSERT_TRUE(a.Gefunden);
        EXPECT_EQ(a.MWST, f.klasse);
        TQuery q(Db(), QStringLiteral("select BarBetrag, NettoABetrag, NettoBBetrag, NettoCBetrag, NettoDBetrag, MWSTABetrag, MWSTBBetrag, "
                                      "MWSTCBetrag, MWSTDBetrag from BarverkaeufeGastro where Barverkauf_nr = :n"));
        q.Param(QStringLiteral("n"), r.Nummer).Open();
        double klassen = 0;
        for (const char* k : {"A", "B", "C", "D"})
            klassen += q.AsFloat(QStringLiteral("Netto%1Betrag").arg(QLatin1String(k))) + q.AsFloat(QStringLiteral("MWST%1Betrag").arg(QLatin1String(k)));
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag")), 51.00);
        EXPECT_NEAR(klassen, 51.00, 0.001);
        EXPECT_TRUE(text.contains(QRegularExpression(QLatin1String(f.zeile)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("€ 51,00"))) << text.toStdString();
    }
}

// The till prints the receipt on the receipt role's printer as often as the role's copies say.
class GastroKasseBondruckTest : public GastroTicketTest {
protected:
    void TearDown() override {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        GastroTicketTest::TearDown();
    }
};

TEST_P(GastroKasseBondruckTest, TheReceiptRolesCopiesAndTheA4Printer) {
    Bonzeile(17, 1, QStringLiteral("SUPPE"), 1, 12.00);
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->Drucker.Slots[2] = {QStringLiteral("Bondrucker"), QString(), QString(), 2};
    kasse->Drucker.Rollen = {2, 0, 0, 0, 0};
    GastroDruckOptionen.cb_druckera4 = QStringLiteral("Laser");
    const TGastroBonDruck beleg{1, kPeriode, 17, QStringLiteral("BON"), 0, false};
    kasse->DruckeGastroBeleg(beleg);
    ASSERT_EQ(Auftraege.size(), 2);
    EXPECT_EQ(Auftraege[0].Drucker, QStringLiteral("Bondrucker"));
    EXPECT_TRUE(Auftraege[1].Text.contains(QStringLiteral("Beleg Nr.: 17")));
    Auftraege.clear();
    kasse->Drucker.Slots[2].Anzahl = 0;
    kasse->DruckeGastroBeleg(beleg);
    EXPECT_TRUE(Auftraege.isEmpty()) << "no copies: no receipt";
    kasse->Drucker.Slots[2].Anzahl = 1;
    TGastroBonDruck a4 = beleg;
    a4.Format = QStringLiteral("A4");
    kasse->DruckeGastroBeleg(a4);
    ASSERT_EQ(Auftraege.size(), 1);
    EXPECT_EQ(Auftraege[0].Drucker, QStringLiteral("Laser"));
    EXPECT_DOUBLE_EQ(Auftraege[0].Hoehe, 297.0);
    // a role without a printer prints nowhere; a receipt without rows is said
    kasse->Drucker.Rollen = {7, 0, 0, 0, 0};
    EXPECT_THROW(kasse->DruckeGastroBeleg(beleg), ETestException);
    kasse->Drucker.Rollen = {2, 0, 0, 0, 0};
    TGastroBonDruck fehlt = beleg;
    fehlt.Nummer = 99;
    EXPECT_THROW(kasse->DruckeGastroBeleg(fehlt), ETestException);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroBondruckTest, AllDialects(), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroTicketTest, AllDialects(), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroAbrechnungsdruckTest, AllDialects(), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroKasseBondruckTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
