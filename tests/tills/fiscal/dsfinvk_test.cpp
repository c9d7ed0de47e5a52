// The DSFinV-K export of a till from receipt rows as the tills store them, read back by the checker of
// tills/dsfinvk_pruefer.h (the published file set, the export's own index, every sum and reference across the
// files). The index is validated with xmllint against the GDPdU DTD of ../shared. The export of receipts saved
// through the tills' own saves, with its golden files, is tests/tills/restaurant/dsfinvk_kassen_test.cpp.

#include "werkzeugtest.h"

#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/exceptions.h"
#include "core/programmversion.h"
#include "core/rules/prices.h"
#include "support/rulesdb.h"
#include "tills/fiscal/belegsummen.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "support/schemas.h"
#include "tills/dsfinvk_pruefer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace dsfinvk;

struct TPos {
    QString Artikel;
    double Menge;
    double Preis;
    int Klasse;  // 0..3 = A..D
    double Rabatt = 0;
};

const double kSaetze[4] = {19, 7, 10.7, 0};

} // namespace

class DsfinvkTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(ordner.isValid());
        InsertRow(Db(), "Firmenstamm", {{"Firma", 1}, {"Name_FI", "Muster GmbH"}, {"FirmaUID", "DE123456789"}});
        InsertRow(Db(), "Artikelgruppen", {{"Artikelgruppe", 1}, {"Name_AG", "Getränke"}});
        InsertRow(Db(), "Artikelgruppen", {{"Artikelgruppe", 2}, {"Name_AG", "Backwaren"}});
        InsertRow(Db(), "Artikelstamm", {{"Artikel", "A1"}, {"Name_AR", "Kaffee"}, {"Einheit", "Stk"}, {"Artikelgruppe", 1}});
        InsertRow(Db(), "Artikelstamm", {{"Artikel", "A2"}, {"Name_AR", "Brot; \"hell\""}, {"Einheit", "kg"}, {"Artikelgruppe", 2}});
        InsertRow(Db(), "Artikelstamm", {{"Artikel", "A3"}, {"Name_AR", "Bücher"}, {"Einheit", "Stk"}, {"Artikelgruppe", 2}});
    }

    // One closed receipt: a row per position with the receipt's amounts, VAT split and closing repeated.
    void Bon(int nr, int zahlart, const QList<TPos>& pos, const QDateTime& abschluss, int znr, int kassa = 1, int firma = 1,
             const QString& hinweis = QString(), const QString& qr = QString(), int status = 1, int seq = 0, int bis = 0) {
        double brutto[4] = {0, 0, 0, 0};
        double gesamt = 0;
        for (const TPos& p : pos) {
            brutto[p.Klasse] += RoundToCents(p.Menge * p.Preis);
            gesamt += RoundToCents(p.Menge * p.Preis);
        }
        QVariantMap zeile{{"Firma", firma},
                          {"Kassa", kassa},
                          {"Periode_bv", 2024},
                          {"Barverkauf_nr", nr},
                          {"Zahlungsart", zahlart},
                          {"BarBetrag", RoundToCents(gesamt)},
                          {"Status", status},
                          {"Erfassung", abschluss.addSecs(-3600)},
                          {"Tagesabrechnung", status ? QVariant(abschluss) : QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0)))},
                          {"TagesabrechnungNummer", status ? znr : 0},
                          {"SeqNoTransaction", seq},
                          {"SteuerIDNr", bis},
                          {"SteuerID", status ? QStringLiteral("Muster GmbH;Hauptstr. 1;;10115 Berlin;DE;12345;KASSE1;") : QString()},
                          {"Hinweis", hinweis},
                          {"JWSString", qr.isEmpty() ? QStringLiteral("A") : qr}};
        // As the saves store them: the start and finish of the receipt's TSE transaction beside its code.
        if (!qr.isEmpty()) {
            zeile["hashTransactionItems"] = qr.split(';').value(6);
            zeile["sig"] = qr.split(';').value(7);
        }
        for (int k = 0; k < 4; ++k) {
            const double netto = RoundToCents(brutto[k] * 100 / (100 + kSaetze[k]));
            zeile[QStringLiteral("Netto%1Betrag").arg(QChar('A' + k))] = netto;
            zeile[QStringLiteral("MWST%1Betrag").arg(QChar('A' + k))] = RoundToCents(brutto[k] - netto);
        }
        int position = 0;
        for (const TPos& p : pos) {
            QVariantMap z = zeile;
            z["ID_Barverkaufspositionen"] = ++id;
            z["Position_X"] = ++position;
            z["Artikel"] = p.Artikel;
            z["Menge"] = p.Menge;
            z["Preis"] = p.Preis;
            z["MwStProzent"] = kSaetze[p.Klasse];
            InsertRow(Db(), tabelle, z);
        }
    }

    // A receipt as a till with net prices stores it: the lines at their net prices, each class's net the sum of
    // its lines and its VAT taxed on that sum, the receipt's total the classes with their VAT.
    void NettoBon(int nr, const QList<TPos>& pos, const QDateTime& abschluss, int znr, const QString& hinweis = QString()) {
        double netto[4] = {0, 0, 0, 0};
        for (const TPos& p : pos)
            netto[p.Klasse] += PositionBetrag(baBarverkauf, p.Menge, p.Preis, p.Rabatt);
        QVariantMap zeile{{"Firma", 1}, {"Kassa", 1}, {"Periode_bv", 2024}, {"Barverkauf_nr", nr}, {"Zahlungsart", 0}, {"Status", 1},
                          {"Erfassung", abschluss.addSecs(-3600)}, {"Tagesabrechnung", abschluss}, {"TagesabrechnungNummer", znr},
                          {"SteuerID", QStringLiteral("Muster GmbH;Hauptstr. 1;;10115 Berlin;DE;12345;KASSE1;")}, {"Hinweis", hinweis},
                          {"JWSString", QStringLiteral("A")}};
        double gesamt = 0;
        for (int k = 0; k < 4; ++k) {
            const double mwst = MwstAufNetto(kSaetze[k], netto[k]);
            zeile[QStringLiteral("Netto%1Betrag").arg(QChar('A' + k))] = netto[k];
            zeile[QStringLiteral("MWST%1Betrag").arg(QChar('A' + k))] = mwst;
            gesamt += netto[k] + mwst;
        }
        zeile["BarBetrag"] = RoundToCents(gesamt);
        int position = 0;
        for (const TPos& p : pos) {
            QVariantMap z = zeile;
            z["ID_Barverkaufspositionen"] = ++id;
            z["Position_X"] = ++position;
            z["Artikel"] = p.Artikel;
            z["Menge"] = p.Menge;
            z["Preis"] = p.Preis;
            z["Rabatt"] = p.Rabatt;
            z["MwStProzent"] = kSaetze[p.Klasse];
            InsertRow(Db(), tabelle, z);
        }
    }

    // The code of a receipt the TSE recorded with the process data `daten`.
    static QString Qr(int transaktion, const QString& daten) {
        TTseQrDaten d;
        d.ClientID = "KASSE1";
        d.Prozessdaten = daten;
        d.Transaktion = transaktion;
        d.Signaturzaehler = transaktion * 2;
        d.Startzeit = 1709280000 + transaktion;
        d.Logzeit = 1709280001 + transaktion;
        d.Algorithmus = "ecdsa-plain-SHA384";
        d.Signatur = "MEUCIQ+signatur/" + QString::number(transaktion) + "==";
        d.PublicKey = "BHhWOeisRpPBTGQ1W4VUH95TXx2GARf8e2NYZXJoInjtGqnxJ8sZ3CQpYgjI+LhEnW5iuWrZnCgzzB7+K0LqkXo=";
        return TseQrText(d);
    }

    // Two closings of till 1 with receipts in every VAT class and five payment kinds, a storno and TSE codes;
    // beside them a closing of till 2, one of firm 2, one after the range and an open receipt of till 2.
    void ZweiAbschluesse() {
        const QDateTime z1(QDate(2024, 3, 1), QTime(20, 0)), z2(QDate(2024, 3, 2), QTime(19, 30));
        Bon(1, 0, {{"A1", 2, 3.5, 0}, {"A2", 1, 2.14, 1}}, z1, 1, 1, 1, {}, {}, 1, 1, 3);
        qr["2"] = Qr(2, "Beleg^3.50_0.00_10.70_0.00_0.00^14.20:Unbar");
        Bon(2, 1, {{"A1", 1, 3.5, 0}, {"A3", 1, 10.7, 2}}, z1, 1, 1, 1, {}, qr["2"], 1, 1, 3);
        Bon(3, 2, {{"X9", 1, 5, 3}}, z1, 1, 1, 1, {}, {}, 1, 1, 3);  // an article deleted since
        Bon(4, 0, {{"A1", 1, 3.5, 0}}, z2, 2, 1, 1, {}, {}, 1, 4, 7);
        Bon(5, 0, {{"A1", -1, 3.5, 0}}, z2, 2, 1, 1, "Storno von Barverkauf Nr. 4", {}, 1, 4, 7);
        qr["6"] = Qr(6, "Beleg^0.00_6.42_0.00_0.00_0.00^6.42:Unbar");
        Bon(6, 4, {{"A2", 3, 2.14, 1}}, z2, 2, 1, 1, {}, qr["6"], 1, 4, 7);
        Bon(7, 6, {{"A1", 1, 3.5, 0}}, z2, 2, 1, 1, {}, {}, 1, 4, 7);
        // Not exported: another till, another firm, after the range, not closed.
        Bon(8, 0, {{"A1", 1, 100, 0}}, z2, 3, 2);
        Bon(9, 0, {{"A1", 1, 100, 0}}, z1, 1, 1, 2);
        Bon(10, 0, {{"A1", 1, 100, 0}}, QDateTime(QDate(2024, 3, 4), QTime(0, 0)), 4);
        Bon(11, 0, {{"A1", 1, 100, 0}}, z2, 0, 2, 1, {}, {}, 0);
    }

    TDsfinvAuftrag Auftrag(const QDate& von = QDate(2024, 3, 1), const QDate& bis = QDate(2024, 3, 3)) const {
        TDsfinvAuftrag a;
        a.Ordner = '"' + ordner.path() + '"';
        a.Von = von;
        a.Bis = bis;
        a.Firma = 1;
        a.Kassa = 1;
        a.KassenFilter = 1;
        a.KassenSichV = true;
        a.KassenID = " KASSE1 ";
        a.Seriennummer = "A1B2C3";
        a.Algorithmus = "ecdsa-plain-SHA384";
        a.PublicKey = "BHhWOeisRpPBTGQ1W4VUH95TXx2GARf8\r\ne2NYZXJoInjtGqnxJ8sZ3CQ=\r\n";
        return a;
    }

    QStringList Inhalt() const {
        return QDir(ordner.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir ordner;
    QMap<QString, QString> qr;  // BON_ID -> stored QR text
    int id = 0;
    QString tabelle = QStringLiteral("Barverkaeufe");  // where Bon stores its rows
};

// Two closings read back by the checker: the files agree on closings and receipts, their sums add up, and
// the values the inspector reads first are those of the receipts.
TEST_P(DsfinvkTest, TwoClosingsAddUpAcrossTheFiles) {
    ZweiAbschluesse();
    // Till 2's open receipt does not concern the export of till 1.
    const TDsfinvErgebnis e = SchreibeDsfinvExport(Auftrag(), Db());
    const TBefund b = PruefeDsfinv(ordner.path(), qr);
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();

    QStringList erwartet = Kopfzeilen().keys();
    erwartet << "gdpdu-01-09-2004.dtd" << "index.xml";
    erwartet.sort();
    EXPECT_EQ(Inhalt(), erwartet);  // nothing else, no working folder left behind
    EXPECT_EQ(e.Zeilen.size(), 20);

    const QList<TSatz> kassen = b.Dateien.value("cashpointclosing.csv");
    ASSERT_EQ(kassen.size(), 2);  // neither till 2, firm 2, the day after the range nor the open receipt
    const TSatz& k1 = kassen.at(0);
    EXPECT_EQ(k1.value("Z_KASSE_ID"), "KASSE1");
    EXPECT_EQ(k1.value("Z_ERSTELLUNG"), "2024-03-01T20:00:00");
    EXPECT_EQ(k1.value("Z_NR"), "1");
    EXPECT_EQ(k1.value("Z_BUCHUNGSTAG"), "2024-03-01");
    EXPECT_EQ(k1.value("Z_START_ID"), "1");
    EXPECT_EQ(k1.value("Z_ENDE_ID"), "3");
    EXPECT_EQ(k1.value("NAME"), "Muster GmbH");
    EXPECT_EQ(k1.value("PLZ"), "10115");  // the till's "PLZ Ort" taken apart
    EXPECT_EQ(k1.value("ORT"), "Berlin");
    EXPECT_EQ(k1.value("LAND"), "DE");
    EXPECT_EQ(k1.value("STNR"), "");             // the firm number is no tax number
    EXPECT_EQ(k1.value("USTID"), "DE123456789");  // the firm's VAT id, not the till's client id
    EXPECT_EQ(k1.value("Z_SE_ZAHLUNGEN"), "28.34");
    EXPECT_EQ(k1.value("Z_SE_BARZAHLUNGEN"), "9.14");
    EXPECT_EQ(kassen.at(1).value("Z_SE_ZAHLUNGEN"), "9.92");
    EXPECT_EQ(kassen.at(1).value("Z_SE_BARZAHLUNGEN"), "0.00");  // a sale and its storno
    const TSatz ort = b.Dateien.value("location.csv").at(0);
    EXPECT_EQ(ort.value("LOC_PLZ"), "10115");
    EXPECT_EQ(ort.value("LOC_ORT"), "Berlin");
    EXPECT_EQ(ort.value("LOC_USTID"), "DE123456789");
    // Cash per currency is the cash: 9.14 of 28.34, and nothing where the cash sale was cancelled.
    EXPECT_EQ(b.Dateien.value("cash_per_currency.csv").at(0).value("ZAHLART_BETRAG_WAEH"), "9.14");
    EXPECT_EQ(b.Dateien.value("cash_per_currency.csv").at(1).value("ZAHLART_BETRAG_WAEH"), "0.00");

    // lines.csv: quantities and prices with three decimals; a name with ";" and quotes stays one field; a
    // line whose article was deleted is still there.
    const QList<TSatz> zeilen = b.Dateien.value("lines.csv");
    ASSERT_EQ(zeilen.size(), 9);
    EXPECT_EQ(zeilen.at(0).value("MENGE"), "2.000");
    EXPECT_EQ(zeilen.at(0).value("STK_BR"), "3.500");
    EXPECT_EQ(zeilen.at(0).value("ARTIKELTEXT"), "Kaffee");
    EXPECT_EQ(zeilen.at(0).value("WARENGR"), QString::fromLatin1("Getr\xe4nke"));  // Windows-1252
    EXPECT_EQ(zeilen.at(1).value("ARTIKELTEXT"), "Brot; \"hell\"");
    EXPECT_TRUE(b.Roh.value("lines.csv").contains(";\"Brot; \"\"hell\"\"\";"));
    ASSERT_EQ(Wo(zeilen, "BON_ID", "3").size(), 1);
    EXPECT_EQ(Wo(zeilen, "BON_ID", "3").at(0).value("ART_NR"), "X9");
    EXPECT_EQ(Wo(zeilen, "BON_ID", "5").at(0).value("MENGE"), "-1.000");
    EXPECT_EQ(Wo(zeilen, "BON_ID", "5").at(0).value("P_STORNO"), "1");
    EXPECT_EQ(Wo(zeilen, "BON_ID", "4").at(0).value("P_STORNO"), "0");

    // The storno names the receipt it cancels and that receipt's closing.
    const QList<TSatz> verweise = b.Dateien.value("references.csv");
    ASSERT_EQ(verweise.size(), 1);
    EXPECT_EQ(verweise.at(0).value("BON_ID"), "5");
    EXPECT_EQ(verweise.at(0).value("REF_TYP"), "Transaktion");
    EXPECT_EQ(verweise.at(0).value("REF_BON_ID"), "4");
    EXPECT_EQ(verweise.at(0).value("REF_Z_NR"), "2");
    EXPECT_EQ(verweise.at(0).value("REF_DATUM"), "2024-03-02T19:30:00");
    EXPECT_EQ(verweise.at(0).value("REF_Z_KASSE_ID"), "KASSE1");

    // lines_vat.csv: each line's VAT under the key of its rate, adding up to the receipt's.
    QStringList zeilenUst;
    for (const TSatz& s : Wo(b.Dateien.value("lines_vat.csv"), "BON_ID", "1"))
        zeilenUst << s.value("POS_ZEILE") + ':' + s.value("UST_SCHLUESSEL") + '=' + s.value("POS_BRUTTO") + '/' + s.value("POS_NETTO") +
                         '/' + s.value("POS_UST");
    EXPECT_EQ(zeilenUst, (QStringList{"1:1=7.00000/5.88000/1.12000", "2:2=2.14000/2.00000/0.14000"}));

    // transactions_vat.csv: classes A and C give keys 1 and 3.
    QStringList schluessel;
    for (const TSatz& s : Wo(b.Dateien.value("transactions_vat.csv"), "BON_ID", "2"))
        schluessel << s.value("UST_SCHLUESSEL");
    EXPECT_EQ(schluessel, (QStringList{"1", "3"}));

    // Payment types in the taxonomy's spelling.
    const QList<TSatz> zahlung = b.Dateien.value("datapayment.csv");
    EXPECT_EQ(Wo(zahlung, "BON_ID", "1").at(0).value("ZAHLART_TYP"), "Bar");
    EXPECT_EQ(Wo(zahlung, "BON_ID", "2").at(0).value("ZAHLART_TYP"), "ECKarte");
    EXPECT_EQ(Wo(zahlung, "BON_ID", "3").at(0).value("ZAHLART_TYP"), "Kreditkarte");
    EXPECT_EQ(Wo(zahlung, "BON_ID", "6").at(0).value("ZAHLART_TYP"), "Unbar");
    EXPECT_EQ(Wo(zahlung, "BON_ID", "6").at(0).value("ZAHLART_NAME"), "RECHNUNG");

    const QList<TSatz> bons = b.Dateien.value("transactions.csv");
    EXPECT_EQ(Wo(bons, "BON_ID", "5").at(0).value("BON_STORNO"), "1");
    EXPECT_EQ(Wo(bons, "BON_ID", "4").at(0).value("BON_STORNO"), "0");
    EXPECT_EQ(Wo(bons, "BON_ID", "5").at(0).value("UMS_BRUTTO"), "-3.50");
    EXPECT_EQ(Wo(b.Dateien.value("transactions_tse.csv"), "BON_ID", "1").at(0).value("TSE_TA_FEHLER"), "ohne TSE");
    EXPECT_EQ(Wo(b.Dateien.value("transactions_tse.csv"), "BON_ID", "2").at(0).value("TSE_TA_VORGANGSDATEN"),
              "Beleg^3.50_0.00_10.70_0.00_0.00^14.20:Unbar");

    // vat.csv: the rates of each closing with their keys.
    QStringList saetze;
    for (const TSatz& s : b.Dateien.value("vat.csv"))
        saetze << s.value("Z_NR") + ':' + s.value("UST_SCHLUESSEL") + '=' + s.value("UST_SATZ");
    EXPECT_EQ(saetze, (QStringList{"1:6=0.00", "1:2=7.00", "1:3=10.70", "1:1=19.00", "2:2=7.00", "2:1=19.00"}));

    // tse.csv: the key on one line.
    const TSatz tse = b.Dateien.value("tse.csv").at(0);
    EXPECT_EQ(tse.value("TSE_PUBLIC_KEY"), "BHhWOeisRpPBTGQ1W4VUH95TXx2GARf8e2NYZXJoInjtGqnxJ8sZ3CQ=");
    EXPECT_EQ(tse.value("TSE_SERIAL"), "A1B2C3");
    EXPECT_EQ(tse.value("TSE_PD_ENCODING"), "UTF-8");
    const TSatz kasse = b.Dateien.value("cashregister.csv").at(0);
    EXPECT_EQ(kasse.value("KASSE_BRAND"), "Brontel");
    EXPECT_EQ(kasse.value("KASSE_SERIENNR"), "KASSE1");
    // the build's own version, as the status panel shows it
    EXPECT_EQ(kasse.value("KASSE_SW_VERSION"), ProgramVersion());
}

// The checker is not blind: a receipt's amount changed in one file, a field too many, a lone LF and a wrong
// header are each found.
// A customer's country rounds the amount to pay to five cents while the VAT keeps cents: the rounding is a
// line of its own, not taxable (key 5), a surcharge where it raises what is paid or paid back, a discount
// where it lowers it; the receipt, its lines and VAT lines and the closing's business cases all add up to what
// was paid, and the TSE signed the rounding at 0 %.
TEST_P(DsfinvkTest, ARoundingToFiveCentsIsALineOfItsOwn) {
    const QDateTime z1(QDate(2024, 3, 1), QTime(20, 0));
    Bon(1, 0, {{"A1", 2, 3.5, 0}, {"A2", 1, 2.14, 1}}, z1, 1);  // 9.14, paid 9.15
    qr["2"] = Qr(2, "Beleg^-10.02_0.00_0.00_0.00_0.02^-10.00:Bar");
    Bon(2, 5, {{"A1", -1, 10.02, 0}}, z1, 1, 1, 1, {}, qr["2"]);  // -10.02, paid back 10.00
    Bon(3, 1, {{"A1", 1, 3.5, 0}}, z1, 1);                        // no rounding
    for (const auto& [nr, betrag] : {std::pair{1, 9.15}, std::pair{2, -10.00}})
        TQuery(Db(), QStringLiteral("update Barverkaeufe set BarBetrag = :b where Barverkauf_nr = :n")).Param("b", betrag).Param("n", nr).ExecSQL();
    SchreibeDsfinvExport(Auftrag(), Db());
    const TBefund b = PruefeDsfinv(ordner.path(), qr);
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();

    const QList<TSatz> zeilen = b.Dateien.value("lines.csv");
    const struct {
        const char* bon;
        const char* position;
        const char* typ;
        const char* betrag;
        const char* storno;
    } faelle[] = {{"1", "3", "Aufschlag", "0.010", "0"}, {"2", "2", "Rabatt", "0.020", "0"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bon);
        const QList<TSatz> l = Wo(Wo(zeilen, "BON_ID", f.bon), "ARTIKELTEXT", "Rundungsdifferenz");
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l.at(0).value("POS_ZEILE"), f.position);
        EXPECT_EQ(l.at(0).value("GV_TYP"), f.typ);
        EXPECT_EQ(l.at(0).value("MENGE"), "1.000");
        EXPECT_EQ(l.at(0).value("STK_BR"), f.betrag);
        EXPECT_EQ(l.at(0).value("P_STORNO"), f.storno);
        const QList<TSatz> ust = Wo(Wo(b.Dateien.value("lines_vat.csv"), "BON_ID", f.bon), "POS_ZEILE", f.position);
        ASSERT_EQ(ust.size(), 1);
        EXPECT_EQ(ust.at(0).value("UST_SCHLUESSEL"), "5");
        EXPECT_EQ(ust.at(0).value("POS_UST"), "0.00000");
    }
    EXPECT_TRUE(Wo(Wo(zeilen, "BON_ID", "3"), "ARTIKELTEXT", "Rundungsdifferenz").isEmpty());
    QStringList faelleDesAbschlusses;
    for (const TSatz& s : b.Dateien.value("businesscases.csv"))
        faelleDesAbschlusses << s.value("GV_TYP") + ' ' + s.value("UST_SCHLUESSEL") + ' ' + s.value("Z_UMS_BRUTTO");
    faelleDesAbschlusses.sort();
    EXPECT_EQ(faelleDesAbschlusses, (QStringList{"Aufschlag 5 0.01000", "Rabatt 5 0.02000", "Umsatz 1 0.48000", "Umsatz 2 2.14000"}));
    EXPECT_EQ(Wo(b.Dateien.value("vat.csv"), "UST_SCHLUESSEL", "5").size(), 1);
    EXPECT_EQ(b.Dateien.value("cashpointclosing.csv").at(0).value("Z_SE_BARZAHLUNGEN"), "-0.85");
}

// A till with net prices charges each line its net price with its share of the class's VAT, as it shows it: the
// VAT of a class is taxed on the class's net once, and each line takes the VAT up to it less the VAT up to the
// line before (2 x 2.50 at 19 %: 0.95 VAT, the lines 2.97 and 2.98). STK_BR is that gross unit price, lines_vat.csv
// the line's gross, net and VAT, and no price finding declares the VAT a surcharge; a discount stays the discount
// it was, a quantity whose unit price cents cannot state exactly leaves the rounding, a 0 % line its price. The
// checker recomputes every line, receipt and closing against the receipts' totals.
TEST_P(DsfinvkTest, NetPriceLinesStandAsCharged) {
    const QDateTime z1(QDate(2024, 3, 1), QTime(20, 0));
    NettoBon(1, {{"A1", 1, 2.50, 0}}, z1, 1);                                          // 2.50 + 0.47
    NettoBon(2, {{"A1", 1, 2.50, 0}, {"A3", 1, 10.00, 2}, {"A1", 1, 2.50, 0}}, z1, 1);  // A: 5.00 + 0.95, C: 10.00 + 1.07
    NettoBon(3, {{"A2", 3, 2.50, 1}, {"A3", 2, 1.00, 3}}, z1, 1);                      // B: 7.50 + 0.53, D: 2.00
    NettoBon(4, {{"A1", 2, 2.50, 0, 10}}, z1, 1);                                      // 4.50 + 0.85
    NettoBon(5, {{"A1", -1, 2.50, 0}, {"A3", -1, 10.00, 2}, {"A1", -1, 2.50, 0}}, z1, 1, "Storno von Barverkauf Nr. 2");
    SchreibeDsfinvExport(Auftrag(), Db());
    TKassenSoll soll;
    const struct {
        const char* bon;
        const char* position;
        const char* stkBr;
        const char* brutto;
        const char* netto;
        const char* ust;
        const char* preisfindung;  // TYP=PF_BRUTTO, empty for none
        double rabatt;
    } faelle[] = {
        {"1", "1", "2.970", "2.97000", "2.50000", "0.47000", "", 0},
        {"2", "1", "2.970", "2.97000", "2.50000", "0.47000", "", 0},
        {"2", "2", "11.070", "11.07000", "10.00000", "1.07000", "", 0},
        {"2", "3", "2.980", "2.98000", "2.50000", "0.48000", "", 0},
        {"3", "1", "2.677", "8.03000", "7.50000", "0.53000", "discount=-0.00100", 0},
        {"3", "2", "1.000", "2.00000", "2.00000", "0.00000", "", 0},
        {"4", "1", "2.972", "5.35000", "4.50000", "0.85000", "discount=-0.59400", 10},
        {"5", "1", "2.970", "-2.97000", "-2.50000", "-0.47000", "", 0},
        {"5", "2", "11.070", "-11.07000", "-10.00000", "-1.07000", "", 0},
        {"5", "3", "2.980", "-2.98000", "-2.50000", "-0.48000", "", 0},
    };
    for (const auto& f : faelle)
        soll.Zeilen << TKassenSoll::TZeilenSoll{f.bon, f.position, QString::fromLatin1(f.brutto).toDouble(), f.rabatt};
    const TBefund b = PruefeDsfinv(ordner.path(), qr, soll);
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.bon) + "/" + f.position);
        const QList<TSatz> l = Wo(Wo(b.Dateien.value("lines.csv"), "BON_ID", f.bon), "POS_ZEILE", f.position);
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l.at(0).value("STK_BR"), f.stkBr);
        const QList<TSatz> ust = Wo(Wo(b.Dateien.value("lines_vat.csv"), "BON_ID", f.bon), "POS_ZEILE", f.position);
        ASSERT_EQ(ust.size(), 1);
        EXPECT_EQ(ust.at(0).value("POS_BRUTTO") + ' ' + ust.at(0).value("POS_NETTO") + ' ' + ust.at(0).value("POS_UST"),
                  QString::fromLatin1(f.brutto) + ' ' + f.netto + ' ' + f.ust);
        QStringList pf;
        for (const TSatz& s : Wo(Wo(b.Dateien.value("itemamounts.csv"), "BON_ID", f.bon), "POS_ZEILE", f.position))
            pf << s.value("TYP") + '=' + s.value("PF_BRUTTO");
        EXPECT_EQ(pf.join(' '), QString::fromLatin1(f.preisfindung));
    }
    // The receipts are what they cost: 2.97, 17.02, 10.03, 5.35 and the storno's -17.02.
    QStringList umsatz;
    for (const TSatz& s : b.Dateien.value("transactions.csv"))
        umsatz << s.value("UMS_BRUTTO");
    EXPECT_EQ(umsatz, (QStringList{"2.97", "17.02", "10.03", "5.35", "-17.02"}));

    // Written as the net price with the VAT declared as a surcharge, the files still add up; the checker finds
    // the surcharge no one gave.
    const QString lines = QDir(ordner.path()).filePath("lines.csv"), items = QDir(ordner.path()).filePath("itemamounts.csv");
    QByteArray l = LiesDatei(lines), i = LiesDatei(items);
    const QByteArray zeile1 = "KASSE1;2024-03-01T20:00:00;1;1;1;;Kaffee;1;Umsatz;;;0;0;A1;;1;Getr\xe4nke;1.000;;Stk;";
    const QByteArray geschrieben = zeile1 + "2.970\r\n", netto = zeile1 + "2.500\r\n";
    ASSERT_TRUE(l.contains(geschrieben));
    l.replace(geschrieben, netto);
    i += "KASSE1;2024-03-01T20:00:00;1;1;1;extra_amount;1;0.47000;0.39496;0.07504\r\n";
    SchreibeDatei(lines, l);
    SchreibeDatei(items, i);
    const QString fehler = PruefeDsfinv(ordner.path(), qr).Fehler.join('\n');
    EXPECT_TRUE(fehler.contains("Aufschlag 0.47000")) << fehler.toStdString();
    EXPECT_FALSE(fehler.contains("ergibt")) << "the sums still close: " << fehler.toStdString();
}

TEST_P(DsfinvkTest, TheCheckerFindsBrokenFiles) {
    ZweiAbschluesse();
    SchreibeDsfinvExport(Auftrag(), Db());
    ASSERT_TRUE(PruefeDsfinv(ordner.path(), qr).Fehler.isEmpty());
    const auto aendern = [&](const QString& datei, const QByteArray& von, const QByteArray& nach) {
        const QString pfad = QDir(ordner.path()).filePath(datei);
        QByteArray inhalt = LiesDatei(pfad);
        const QByteArray alt = inhalt;
        inhalt.replace(von, nach);
        EXPECT_NE(inhalt, alt) << datei.toStdString();
        SchreibeDatei(pfad, inhalt);
        const TBefund b = PruefeDsfinv(ordner.path(), qr);
        SchreibeDatei(pfad, alt);
        return b.Fehler.join('\n');
    };
    EXPECT_NE(aendern("transactions.csv", ";-3.50;", ";-3.40;"), "");
    EXPECT_NE(aendern("payment.csv", "Bar;", "Unbar;"), "");
    EXPECT_NE(aendern("lines.csv", "\r\n", "\n"), "");
    EXPECT_NE(aendern("vat.csv", "UST_BESCHR", "UST_TEXT"), "");
    EXPECT_NE(aendern("location.csv", "\r\nKASSE1;", "\r\nKASSE1;;"), "");
    EXPECT_NE(aendern("transactions_tse.csv", ";Kassenbeleg-V1;", ";Bestellung-V1;"), "");
    EXPECT_NE(aendern("transactions_tse.csv", "^14.20:Unbar", "^14.20:Bar"), "");
    EXPECT_NE(aendern("lines_vat.csv", ";5.88000;1.12000", ";5.87000;1.13000"), "");
    EXPECT_NE(aendern("references.csv", ";2;4\r\n", ";2;3\r\n"), "");
    EXPECT_NE(aendern("cash_per_currency.csv", ";9.14\r\n", ";28.34\r\n"), "");
    EXPECT_NE(aendern("lines.csv", ";Umsatz;;;1;", ";Umsatz;;;0;"), "");
    EXPECT_NE(aendern("transactions.csv", ";2024-03-01T", ";01.03.2024T"), "");
    EXPECT_NE(aendern("index.xml", "<Name>Z_NR</Name>\n                    <Numeric/>", "<Name>Z_NR</Name>\n                    <Date/>"), "");
}

// The restaurant's copy reads the restaurant's receipts only, with the same file rules: its closings add up in
// the checker, the shop's receipts and open rows play no part, the brand is the restaurant's and its receipts
// carry the times of their TSE transactions as start and end.
TEST_P(DsfinvkTest, TheRestaurantExportsItsOwnReceipts) {
    ZweiAbschluesse();  // the shop's receipts, with an open one at till 2
    Bon(30, 0, {{"A1", 1, 100, 0}}, QDateTime(QDate(2024, 3, 2), QTime(9, 0)), 0, 1, 1, {}, {}, 0);  // open at the shop's till 1
    tabelle = QStringLiteral("BarverkaeufeGastro");
    const QDateTime abend(QDate(2024, 3, 1), QTime(23, 30));
    const QString qr41 = Qr(41, "Beleg^14.00_0.00_21.40_0.00_0.00^35.40:Bar");
    Bon(41, 0, {{"A1", 4, 3.5, 0}, {"A3", 2, 10.7, 2}}, abend, 5, 1, 1, {}, qr41, 1, 41, 43);
    Bon(42, 1, {{"A2", 1, 2.14, 1}}, abend, 5, 1, 1, {}, {}, 1, 41, 43);
    Bon(43, 5, {{"A1", 2, 3.5, 0}, {"X9", 1, 4, 3}}, abend, 5, 1, 1, {}, {}, 1, 41, 43);
    Bon(44, 0, {{"A1", 1, 100, 0}}, abend, 6, 2);  // another till of the restaurant

    TDsfinvAuftrag a = Auftrag();
    a.Kasse = TAbrechnungsKasse::Gastro;
    const TDsfinvErgebnis e = SchreibeDsfinvExport(a, Db());
    const TBefund b = PruefeDsfinv(ordner.path(), {{"41", qr41}});
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();

    const QList<TSatz> kassen = b.Dateien.value("cashpointclosing.csv");
    ASSERT_EQ(kassen.size(), 1);
    EXPECT_EQ(kassen.at(0).value("Z_NR"), "5");
    EXPECT_EQ(kassen.at(0).value("Z_ERSTELLUNG"), "2024-03-01T23:30:00");
    EXPECT_EQ(kassen.at(0).value("Z_START_ID"), "41");
    EXPECT_EQ(kassen.at(0).value("Z_ENDE_ID"), "43");
    // 14.00 + 21.40 + 2.14 + 7.00 + 4.00, of which cash 35.40
    EXPECT_EQ(kassen.at(0).value("Z_SE_ZAHLUNGEN"), "48.54");
    EXPECT_EQ(kassen.at(0).value("Z_SE_BARZAHLUNGEN"), "35.40");
    QStringList bons;
    for (const TSatz& s : b.Dateien.value("transactions.csv"))
        bons << s.value("BON_ID");
    EXPECT_EQ(bons, (QStringList{"41", "42", "43"}));
    EXPECT_EQ(b.Dateien.value("lines.csv").size(), 5);
    EXPECT_EQ(e.Zeilen.value(0), 5);
    // Its TSE times, in local time as the closing's.
    const TSatz bon41 = Wo(b.Dateien.value("transactions.csv"), "BON_ID", "41").value(0);
    EXPECT_EQ(bon41.value("BON_START"), QDateTime::fromSecsSinceEpoch(1709280041).toString("yyyy-MM-ddTHH:mm:ss"));
    EXPECT_EQ(bon41.value("BON_ENDE"), QDateTime::fromSecsSinceEpoch(1709280042).toString("yyyy-MM-ddTHH:mm:ss"));
    // a receipt without TSE times has its own: its save time, an hour before the closing
    const TSatz bon42 = Wo(b.Dateien.value("transactions.csv"), "BON_ID", "42").value(0);
    EXPECT_EQ(bon42.value("BON_START"), "2024-03-01T22:30:00");
    EXPECT_EQ(bon42.value("BON_ENDE"), "2024-03-01T22:30:00");
    EXPECT_EQ(Wo(b.Dateien.value("transactions_tse.csv"), "BON_ID", "42").value(0).value("TSE_ID"), "1");
    QStringList zahlarten;
    for (const TSatz& s : b.Dateien.value("payment.csv"))
        zahlarten << s.value("ZAHLART_NAME") + '=' + s.value("Z_ZAHLART_BETRAG");
    EXPECT_EQ(zahlarten, (QStringList{"Bar=35.40", "ECKARTE=2.14", "SONSTIGES=11.00"}));
    const TSatz kasse = b.Dateien.value("cashregister.csv").value(0);
    EXPECT_EQ(kasse.value("KASSE_BRAND"), "Corvel-Gastro");
    EXPECT_EQ(kasse.value("KASSE_SW_BRAND"), "Corvel-Gastro");

    // An open receipt of the restaurant's till stops its export; the shop's open receipts did not.
    Bon(45, 0, {{"A1", 1, 3.5, 0}}, abend, 0, 1, 1, {}, {}, 0);
    try {
        SchreibeDsfinvExport(a, Db());
        ADD_FAILURE() << "an open restaurant receipt did not stop the export";
    } catch (const ETestException& f) {
        EXPECT_EQ(f.Message(), kDsfinvOffeneBons);
    }
}

// A range without closings gives every file with its header line only; a closing at 23:59:59 of the last day
// belongs to the range, one at midnight after it does not.
TEST_P(DsfinvkTest, TheRangeEndsAtMidnight) {
    TDsfinvErgebnis e = SchreibeDsfinvExport(Auftrag(QDate(2024, 1, 1), QDate(2024, 1, 31)), Db());
    TBefund b = PruefeDsfinv(ordner.path());
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();
    for (auto it = Kopfzeilen().cbegin(); it != Kopfzeilen().cend(); ++it)
        EXPECT_EQ(b.Roh.value(it.key()), it.value().toLatin1() + "\r\n") << it.key().toStdString();
    EXPECT_EQ(e.Zeilen, QList<int>(20, 0));

    Bon(1, 0, {{"A1", 1, 3.5, 0}}, QDateTime(QDate(2024, 3, 3), QTime(23, 59, 59)), 1);
    Bon(2, 0, {{"A1", 1, 3.5, 0}}, QDateTime(QDate(2024, 3, 4), QTime(0, 0)), 2);
    Bon(3, 0, {{"A1", 1, 3.5, 0}}, QDateTime(QDate(2024, 3, 2), QTime(23, 59, 59)), 3);
    SchreibeDsfinvExport(Auftrag(QDate(2024, 3, 3), QDate(2024, 3, 3)), Db());
    b = PruefeDsfinv(ordner.path());
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();
    ASSERT_EQ(b.Dateien.value("cashpointclosing.csv").size(), 1);
    EXPECT_EQ(b.Dateien.value("cashpointclosing.csv").at(0).value("Z_NR"), "1");
    EXPECT_EQ(b.Dateien.value("transactions.csv").size(), 1);
}

// The preconditions stop the run before any file is touched, also the files of the previous export.
TEST_P(DsfinvkTest, PreconditionsTouchNoFile) {
    ZweiAbschluesse();
    SchreibeDsfinvExport(Auftrag(), Db());
    const QByteArray vorher = LiesDatei(QDir(ordner.path()).filePath("transactions.csv"));
    const QStringList inhalt = Inhalt();
    Bon(20, 0, {{"A1", 1, 3.5, 0}}, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), 0, 1, 1, {}, {}, 0);  // open at this till
    struct TFall {
        const char* name;
        std::function<void(TDsfinvAuftrag&)> aendern;
        QString meldung;
    };
    const QList<TFall> faelle{
        {"TSE aus", [](TDsfinvAuftrag& a) { a.KassenSichV = false; }, kDsfinvTseAus},
        {"offene Belege", [](TDsfinvAuftrag&) {}, kDsfinvOffeneBons},
        // Another till's closings would stand under this till's client id and TSE: refused, whether this
        // workstation's till or the one filtered has open receipts.
        {"andere Kasse gefiltert", [](TDsfinvAuftrag& a) { a.Kassa = 3; }, DsfinvAndereKasse(1)},
        {"andere Kasse ohne offene Belege", [](TDsfinvAuftrag& a) { a.KassenFilter = 3; }, DsfinvAndereKasse(3)},
        {"Ordner fehlt",
         [&](TDsfinvAuftrag& a) {
             a.Ordner = ordner.filePath("fehlt");
             a.Kassa = a.KassenFilter = 3;  // a till without open receipts
         },
         kDsfinvOrdnerFehlt},
    };
    for (const TFall& f : faelle) {
        TDsfinvAuftrag a = Auftrag();
        f.aendern(a);
        try {
            SchreibeDsfinvExport(a, Db());
            ADD_FAILURE() << f.name << ": no error";
        } catch (const ETestException& e) {
            EXPECT_EQ(e.Message(), f.meldung) << f.name;
        }
        EXPECT_EQ(Inhalt(), inhalt) << f.name;
        EXPECT_EQ(LiesDatei(QDir(ordner.path()).filePath("transactions.csv")), vorher) << f.name;
    }
}

// A run that fails on a file says which one and leaves the previous export whole: no file of the new one,
// no working folder, and the old one still adds up.
TEST_P(DsfinvkTest, AFailedRunLeavesThePreviousExport) {
    ZweiAbschluesse();
    SchreibeDsfinvExport(Auftrag(), Db());
    const QStringList inhalt = Inhalt();
    const QByteArray vorher = LiesDatei(QDir(ordner.path()).filePath("transactions.csv"));
    Bon(30, 0, {{"A1", 1, 3.5, 0}}, QDateTime(QDate(2024, 3, 3), QTime(12, 0)), 3, 1, 1, {}, {}, 1, 30, 30);
    // The rows cannot be read any more.
    TQuery(Db(), "alter table Barverkaeufe rename column SteuerIDNr to SteuerIDNrAlt").ExecSQL();
    try {
        SchreibeDsfinvExport(Auftrag(), Db());
        ADD_FAILURE() << "no error";
    } catch (const EDatencheck& e) {
        EXPECT_TRUE(e.Message().startsWith("Die Datei lines.csv kann nicht geschrieben werden.")) << e.Message().toStdString();
    }
    EXPECT_EQ(Inhalt(), inhalt);
    EXPECT_EQ(LiesDatei(QDir(ordner.path()).filePath("transactions.csv")), vorher);
    EXPECT_TRUE(PruefeDsfinv(ordner.path(), qr).Fehler.isEmpty());
}

// A file that cannot take its place (here a folder of its name is in the way) stops the run with a message
// naming it; the folder then holds no index, so it never looks like a complete export.
TEST_P(DsfinvkTest, AFileThatCannotTakeItsPlaceLeavesNoIndex) {
    ZweiAbschluesse();
    SchreibeDsfinvExport(Auftrag(), Db());
    QDir o(ordner.path());
    ASSERT_TRUE(o.remove("lines.csv"));
    ASSERT_TRUE(o.mkpath("lines.csv/belegt"));
    try {
        SchreibeDsfinvExport(Auftrag(), Db());
        ADD_FAILURE() << "no error";
    } catch (const EDatencheck& e) {
        EXPECT_TRUE(e.Message().contains("lines.csv")) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(o.filePath("index.xml")));
    EXPECT_TRUE(o.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(".dsfinvk").isEmpty());
}

// What the inspector's tools read: index.xml is valid against the GDPdU DTD, the DTD beside it is the
// published one byte for byte, and iconv reads every file as Windows-1252.
TEST_P(DsfinvkTest, TheInspectorsToolsReadTheExport) {
    if (!ProgrammDa("xmllint") || !ProgrammDa("iconv"))
        GTEST_SKIP() << "xmllint or iconv missing";
    ZweiAbschluesse();
    SchreibeDsfinvExport(Auftrag(), Db());
    const QString dtd = SchemaPfad("dsfinvk/gdpdu-01-09-2004.dtd");
    const QString index = QDir(ordner.path()).filePath("index.xml");
    const TLauf x = Starten("xmllint", {"--noout", "--nonet", "--dtdvalid", dtd, index});
    EXPECT_EQ(x.code, 0) << x.fehler.toStdString();
    EXPECT_EQ(LiesDatei(QDir(ordner.path()).filePath("gdpdu-01-09-2004.dtd")), LiesDatei(dtd));
    // The index describes each file with the columns of its header.
    const QByteArray xml = LiesDatei(index);
    for (auto it = Kopfzeilen().cbegin(); it != Kopfzeilen().cend(); ++it) {
        EXPECT_TRUE(xml.contains(QByteArray("<URL>" + it.key().toLatin1() + "</URL>"))) << it.key().toStdString();
        for (const QString& spalte : it.value().split(';'))
            EXPECT_TRUE(xml.contains(QByteArray("<Name>" + spalte.toLatin1() + "</Name>"))) << spalte.toStdString();
    }
    for (const QString& datei : Kopfzeilen().keys()) {
        const TLauf i = Starten("iconv", {"-f", "CP1252", "-t", "UTF-8", QDir(ordner.path()).filePath(datei)});
        EXPECT_EQ(i.code, 0) << datei.toStdString() << i.fehler.toStdString();
        if (datei == "lines.csv") {
            EXPECT_TRUE(i.ausgabe.contains("Getränke"));
        }
    }
}

// The run reads the closed lines through the index of the closing date, in its order, never by scanning or
// sorting the receipts.
TEST_P(DsfinvkTest, TheExportReadsThroughIndexes) {
    if (GetParam() == TSqlDialect::PostgreSQL) {
        // A few rows are read fastest by a scan and a sort: with both ruled out the plan shows whether an index
        // gives the order by itself, as it must for a year of lines.
        for (const char* aus : {"enable_seqscan", "enable_bitmapscan", "enable_sort", "enable_incremental_sort"})
            TQuery(Db(), QStringLiteral("set %1 = off").arg(QLatin1String(aus))).ExecSQL();
        QString sql = DsfinvAbfrage("Barverkaeufe", TSqlDialect::PostgreSQL);
        sql.replace(":pfirma", "1").replace(":pvonkassa", "1").replace(":pbiskassa", "1");
        sql.replace(":pvondatum", "'2024-03-01'").replace(":pbisdatum", "'2024-03-04'");
        TQuery q(Db(), "explain (costs off) " + sql);
        QStringList p;
        for (q.Open(); !q.Eof(); q.Next())
            p << q.Raw().value(0).toString();
        for (const char* aus : {"enable_seqscan", "enable_bitmapscan", "enable_sort", "enable_incremental_sort"})
            TQuery(Db(), QStringLiteral("reset %1").arg(QLatin1String(aus))).ExecSQL();
        EXPECT_TRUE(p.join('\n').contains("Index Scan using")) << p.join('\n').toStdString();
        EXPECT_FALSE(p.join('\n').contains("Sort")) << p.join('\n').toStdString();
        return;
    }
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "InnoDB keeps the key in the date's index";
    const auto plan = [&](const QString& sql, const QVariantMap& werte) {
        TQuery q(Db(), "explain query plan " + sql);
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            q.Param(it.key(), it.value());
        QStringList zeilen;
        for (q.Open(); !q.Eof(); q.Next())
            zeilen << q.AsString("detail");
        return zeilen;
    };
    const QStringList p = plan(DsfinvAbfrage("Barverkaeufe", TSqlDialect::SQLite), {{"pfirma", 1}, {"pvonkassa", 1}, {"pbiskassa", 1},
                                                              {"pvondatum", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                                                              {"pbisdatum", QDateTime(QDate(2024, 3, 4), QTime(0, 0))}});
    EXPECT_TRUE(p.join('\n').contains("SEARCH b USING INDEX")) << p.join('\n').toStdString();
    for (const QString& zeile : p) {
        EXPECT_FALSE(zeile.startsWith("SCAN b") && !zeile.contains("INDEX")) << zeile.toStdString();
        // the index gives the order: a year of lines is never sorted
        EXPECT_FALSE(zeile.contains("TEMP B-TREE")) << zeile.toStdString();
    }
}

// The values of the files by their rules.
TEST(DsfinvkWerte, AmountsAndFields) {
    struct {
        double wert;
        const char *b2, *b3, *b5;
    } const betraege[] = {
        {2, "2.00", "2.000", "2.00000"},          {3.5, "3.50", "3.500", "3.50000"},
        {-1.5, "-1.50", "-1.500", "-1.50000"},    {-0.001, "0.00", "-0.001", "-0.00100"},
        {1234567.891, "1234567.89", "1234567.891", "1234567.89100"},
        // amounts: the program's one rounding, a half goes to the even cent; quantities and unit prices as stored
        {0.125, "0.12", "0.125", "0.12500"},      {2.375, "2.38", "2.375", "2.37500"},
        {0.333, "0.33", "0.333", "0.33300"},      {-0.0004, "0.00", "0.000", "-0.00040"},
    };
    for (const auto& f : betraege) {
        EXPECT_EQ(DsfinvBetrag2(f.wert), f.b2) << f.wert;
        EXPECT_EQ(DsfinvBetrag3(f.wert), f.b3) << f.wert;
        EXPECT_EQ(DsfinvBetrag5(f.wert), f.b5) << f.wert;
    }
    EXPECT_EQ(DsfinvFeld("Kaffee"), "Kaffee");
    EXPECT_EQ(DsfinvFeld("a;b"), "\"a;b\"");
    EXPECT_EQ(DsfinvFeld("5\" Rohr"), "\"5\"\" Rohr\"");
    EXPECT_EQ(DsfinvFeld("Zeile\r\nzwei"), "\"Zeile\r\nzwei\"");
    EXPECT_EQ(DsfinvErstellung(QDateTime(QDate(2024, 3, 1), QTime(7, 5, 9))), "2024-03-01T07:05:09");
    EXPECT_EQ(DsfinvDateien().size(), 20);
    EXPECT_EQ(DsfinvDateien().first(), "lines.csv");
    EXPECT_EQ(DsfinvDateien().at(1), "lines_vat.csv");
    EXPECT_EQ(DsfinvDateien().last(), "cash_per_currency.csv");
    // The keys of the rates, those of the second half of 2020 as well, a rate by its tenths of a percent; a
    // rate without key has none.
    const struct {
        double satz;
        const char* schluessel;
    } schluessel[] = {{19, "1"}, {7, "2"}, {10.7, "3"}, {5.5, "4"}, {0, "6"}, {16, "11"}, {5, "12"}, {20, ""}, {10.69, "3"}, {10.64, ""}};
    for (const auto& f : schluessel)
        EXPECT_EQ(DsfinvSteuerschluessel(f.satz), f.schluessel) << f.satz;
    // The business case of a cash-book movement: what the program books itself, the preset texts (the
    // published types), and any other text by its direction.
    const struct {
        const char* vorgang;
        bool einlage;
        const char* typ;
    } vorfaelle[] = {{"Einlage", true, "Anfangsbestand"},          {"Entnahme", false, "Geldtransit"},
                     {"Zähldifferenz", false, "DifferenzSollIst"}, {"Zähldifferenz", true, "DifferenzSollIst"},
                     {"Privateinlage", true, "Privateinlage"},     {"privatentnahme ", false, "Privatentnahme"},
                     {"Lohnzahlung", false, "Lohnzahlung"},        {"TrinkgeldAG", true, "TrinkgeldAG"},
                     {"DifferenzSollIst", false, "DifferenzSollIst"}, {"Wechselgeld", true, "Einzahlung"},
                     {"Blumen", false, "Auszahlung"},              {"", false, "Auszahlung"}};
    for (const auto& f : vorfaelle)
        EXPECT_EQ(DsfinvGeschaeftsvorfall(QString::fromUtf8(f.vorgang), f.einlage), f.typ) << f.vorgang;
    // The TSE's times become local times like the closing's, also on both sides of a change of the offset
    // (Central Europe moved its clocks at 01:00 UTC on 31 March 2024; run in the program's zone); what is no
    // time stays empty.
    // The TSE's own form is read apart from the others: with and without milliseconds, an offset, no zone
    // (local time), a day that does not exist.
    for (const char* zeit : {"2024-03-31T00:59:59.000Z", "2024-03-31T01:00:00.000Z", "2024-10-27T00:59:59.000Z", "2024-10-27T01:00:01.000Z",
                             "2024-03-31T00:30:00.000Z", "2024-12-31T23:59:59Z", "2024-03-01T21:10:05.999Z", "2024-03-01T21:10:05+05:30",
                             "2024-07-01T08:00:00", "2024-02-30T10:00:00.000Z", "2024-03-01T25:10:05.000Z", "1969-12-31T23:59:59.000Z"})
        EXPECT_EQ(DsfinvZeitpunkt(zeit), QDateTime::fromString(zeit, Qt::ISODateWithMs).toLocalTime().toString("yyyy-MM-ddTHH:mm:ss")) << zeit;
    EXPECT_EQ(DsfinvZeitpunkt("2024-03-01T21:10:05.000Z"), QDateTime(QDate(2024, 3, 1), QTime(21, 10, 5), QTimeZone::utc())
                                                                  .toLocalTime()
                                                                  .toString("yyyy-MM-ddTHH:mm:ss"));
    EXPECT_EQ(DsfinvZeitpunkt(""), "");
    // The till exported: the day-closing page's filter, or this till while the filter holds no number.
    EXPECT_EQ(DsfinvKassenFilter(" 2 ", 3), 2);
    EXPECT_EQ(DsfinvKassenFilter("0", 3), 0);
    EXPECT_EQ(DsfinvKassenFilter("", 3), 3);
    EXPECT_EQ(DsfinvKassenFilter("x", 3), 3);
    EXPECT_EQ(DsfinvZeitpunkt("A"), "");
}

// Closings that the till's automation moved into the archive stay in the export: the files are the same as
// before the move.
TEST_P(DsfinvkTest, ArchivedClosingsStayInTheExport) {
    ZweiAbschluesse();
    SchreibeDsfinvExport(Auftrag(), Db());
    QMap<QString, QByteArray> vorher;
    for (const QString& datei : Kopfzeilen().keys())
        vorher.insert(datei, LiesDatei(QDir(ordner.path()).filePath(datei)));
    const QString wo = QStringLiteral(" where TagesabrechnungNummer = 1");
    const QString spalten = SchemaColumns(QStringLiteral("Barverkaeufe")).join(QStringLiteral(", "));
    EXPECT_GT(TQuery(Db(), QStringLiteral("insert into BarverkaeufeShopVerschieben (") + spalten + QStringLiteral(") select ") + spalten +
                               QStringLiteral(" from Barverkaeufe") + wo)
                  .ExecSQL(),
              0);
    TQuery(Db(), QStringLiteral("delete from Barverkaeufe") + wo).ExecSQL();

    SchreibeDsfinvExport(Auftrag(), Db());
    for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
        EXPECT_EQ(LiesDatei(QDir(ordner.path()).filePath(it.key())), it.value()) << it.key().toStdString();
    EXPECT_TRUE(PruefeDsfinv(ordner.path(), qr).Fehler.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, DsfinvkTest, AllDialects(), DialectParamName);
