// The settlement of a restaurant table without its form: the receipt rows, the refusals before anything is
// written, a failure inside the transaction, the TSE receipt, the card surcharge and the card terminal, the
// interim bill and two tills settling one table at once.

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "gasthaus_testdaten.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/kartenterminal.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "tills/rules/gastroabrechnung.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

void Exec(const QSqlDatabase& db, const QString& sql) { TQuery(db, sql).ExecSQL(); }

// A TSE that records what it is asked and answers fixed times: start 09:30:00 UTC, finish two seconds later.
class TTestTse : public TKassenTse {
public:
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    TTransaktionStart StartTransaction(const QString& clientId, const QByteArray&, const QString& typ) override {
        StartTyp = typ;
        Client = clientId;
        return {++Nummer, kStart, 0};
    }
    TTransaktionEnde FinishTransaction(const QString&, qint64, const QByteArray& daten, const QString& typ) override {
        EndTyp = typ;
        Daten = QString::fromUtf8(daten);
        return {FinishCode, 7, QStringLiteral("U0lH"), kStart + 2};
    }
    static constexpr qint64 kStart = 1710495000;  // 2024-03-15 09:30:00 UTC
    qint64 Nummer = 40;
    int FinishCode = 0;
    QString StartTyp, EndTyp, Daten, Client;
};

class GastroAbrechnungTest : public RulesDbTest {
protected:
    const QDateTime kJetzt{QDate(2025, 3, 1), QTime(12, 0, 0)};
    static constexpr int kTisch = 12;
    static constexpr int kPeriode = 20250101;

    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(kJetzt);
        LegeGasthausAn(Db(), 16);
        Artikel(QStringLiteral("BIER"), 1);
        Artikel(QStringLiteral("SUPPE"), 2);
        optionen.sw_kassenbuchg = true;
        RegisterKartenbruecke({});
    }
    void TearDown() override {
        RegisterKartenbruecke({});
        uhr.reset();
        RulesDbTest::TearDown();
    }

    void Artikel(const QString& artikel, int mwst) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", artikel}, {"Name_AR", QString(QStringLiteral("Name ") + artikel)},
                                                         {"MWST", mwst}});
    }
    void Zeile(int pos, const QString& artikel, double preis, double menge = 1, double abrechnen = -1, int tisch = kTisch,
               const QDateTime& bestellt = {}) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", tisch}, {"Position_X", pos}, {"Artikel", artikel},
                                                             {"Preis", preis}, {"PreisOriginal", preis}, {"Menge", menge},
                                                             {"MengeAbrechnen", abrechnen < 0 ? menge : abrechnen}, {"Rabatt", 0.0},
                                                             {"Gesamt", preis * menge},
                                                             {"ZeitStempel", bestellt.isValid() ? bestellt : kJetzt}});
    }
    // The lines of the table as the till's grid shows them.
    QList<TGastroZeilenStand> Angezeigt() {
        QList<TGastroZeilenStand> l;
        TQuery q(Db(), QStringLiteral("select Position_X, Artikel, Menge, MengeAbrechnen, Preis, Rabatt from GastroPositionen "
                                      "where Tischnummer = 12 order by Position_X desc"));
        for (q.Open(); !q.Eof(); q.Next())
            l.append({q.AsInteger(QStringLiteral("Position_X")), q.AsString(QStringLiteral("Artikel")), q.AsFloat(QStringLiteral("Menge")),
                      q.AsFloat(QStringLiteral("MengeAbrechnen")), q.AsFloat(QStringLiteral("Preis")), q.AsFloat(QStringLiteral("Rabatt"))});
        return l;
    }
    TGastroAbrechnung Beleg(TGastroZahlknopf knopf, double gesamt) const {
        TGastroAbrechnung a;
        a.Knopf = knopf;
        a.Tischnummer = kTisch;
        a.Tischbezeichnung = QStringLiteral(" Fenster ");
        a.Periode = QString::number(kPeriode);
        a.AngestellterNr = QStringLiteral("3");
        a.Angestellter = QStringLiteral("Anna");
        a.Gesamtbetrag = gesamt;
        return a;
    }
    TGastroAbrechnungsErgebnis Abrechnen(const TGastroAbrechnung& a, TKassenTse* tse = nullptr, const TGastroAbrechnungsHooks& h = {}) {
        TGastroFiskal f;
        f.Tse = tse;
        return AbrechneTisch(a, optionen, f, h, Db(), 1);
    }
    int LetzteNummer() {
        TQuery q(Db(), QStringLiteral("select Letzte_BV_Nummer from BarverkaufNummernGastro where Firma = 1"));
        q.Open();
        return q.AsInteger(QStringLiteral("Letzte_BV_Nummer"));
    }
    int Bonzeilen(const QString& where = QStringLiteral("1 = 1")) { return CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), where); }
    int Tischzeilen() { return CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = %1").arg(kTisch)); }
    // Nothing of a settlement was written.
    void NichtsGeschrieben() {
        EXPECT_EQ(Bonzeilen(), 0);
        EXPECT_EQ(LetzteNummer(), 16);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro")), 0);
    }

    TGastroAbrechnungsOptionen optionen;
    std::unique_ptr<FixedClock> uhr;
};

TEST_P(GastroAbrechnungTest, CashOnTwoLinesIsOneReceiptAndEmptiesTheTable) {
    Zeile(1, QStringLiteral("BIER"), 4.00);
    Zeile(2, QStringLiteral("SUPPE"), 6.50);
    prompts->AllowMessages();
    const TGastroAbrechnungsErgebnis e = Abrechnen(Beleg(TGastroZahlknopf::Bar, 10.50));
    ASSERT_TRUE(e.Gespeichert) << (prompts->seen.isEmpty() ? std::string() : prompts->seen.last().text.toStdString());
    EXPECT_EQ(e.Nummer, 17);
    EXPECT_EQ(LetzteNummer(), 17);

    TQuery q(Db(), QStringLiteral("select * from BarverkaeufeGastro order by Position_X"));
    q.Open();
    QList<int> positionen;
    QSet<QString> kopf;
    QSet<qint64> ids;
    for (; !q.Eof(); q.Next()) {
        positionen << q.AsInteger(QStringLiteral("Position_X"));
        ids << q.AsInteger(QStringLiteral("ID_Barverkaufspositionen"));
        kopf << q.AsDateTime(QStringLiteral("Erfassung")).toString(Qt::ISODate) + QLatin1Char('/') +
                    QString::number(q.AsFloat(QStringLiteral("BarBetrag")));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Barverkauf_nr")), 17);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 0);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Zahlungsart")), 0);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag")), 10.50);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag2")), 10.50);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Tischnummer")), kTisch);
        EXPECT_EQ(q.AsString(QStringLiteral("Tischbezeichnung")), QStringLiteral("Fenster"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("AngNr")), 3);
        EXPECT_EQ(q.AsString(QStringLiteral("Angestellte")), QStringLiteral("Anna"));
    }
    EXPECT_EQ(positionen, (QList<int>{1, 2}));
    EXPECT_EQ(ids.size(), 2);
    EXPECT_EQ(kopf.size(), 1) << "one Erfassung and one BarBetrag";
    EXPECT_EQ(Tischzeilen(), 0);
    // one cash-book row per VAT class the receipt holds
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro"), QStringLiteral("Vorgang = 'Kassenverkauf'")), 2);
}

TEST_P(GastroAbrechnungTest, APartialBillLeavesTheRestAndSkipsUnbilledLinesInTheNumbering) {
    Zeile(1, QStringLiteral("BIER"), 4.00, 3, 1);
    Zeile(2, QStringLiteral("SUPPE"), 6.50, 1, 0);
    Zeile(3, QStringLiteral("SUPPE"), 6.50);
    prompts->AllowMessages();
    ASSERT_TRUE(Abrechnen(Beleg(TGastroZahlknopf::Bar, 10.50)).Gespeichert);
    TQuery q(Db(), QStringLiteral("select Position_X, Menge from BarverkaeufeGastro order by Position_X"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Position_X")), 1);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 1.0);
    q.Next();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Position_X")), 3);
    TQuery t(Db(), QStringLiteral("select Position_X, Menge from GastroPositionen where Tischnummer = 12 order by Position_X"));
    t.Open();
    EXPECT_EQ(t.AsInteger(QStringLiteral("Position_X")), 1);
    EXPECT_DOUBLE_EQ(t.AsFloat(QStringLiteral("Menge")), 2.0);
    t.Next();
    EXPECT_EQ(t.AsInteger(QStringLiteral("Position_X")), 2);
    t.Next();
    EXPECT_TRUE(t.Eof());
}

TEST_P(GastroAbrechnungTest, RefusalsBeforeTheTransactionWriteNothing) {
    const struct {
        const char* name;
        std::function<void(TGastroAbrechnung&)> vorher;
        const char* meldung;
    } faelle[] = {
        {"shown total off by more than a cent", [](TGastroAbrechnung& a) { a.Gesamtbetrag = 10.52; },
         "Differenz in der Kalkulation!"},
        {"no line ticked",
         [this](TGastroAbrechnung&) { Exec(Db(), QStringLiteral("update GastroPositionen set MengeAbrechnen = 0")); },
         "Keine Positionen zum Abrechnen angehakt!"},
        {"RKSV and TSE together",
         [this](TGastroAbrechnung&) { optionen.sw_rksv2017 = optionen.sw_kassensichv = true; },
         "Es kann nicht RKSV und KassenSichV"},
        {"period not a number", [](TGastroAbrechnung& a) { a.Periode = QStringLiteral("x"); }, "Periode muß Zahl sein!"},
        {"period without numbers", [](TGastroAbrechnung& a) { a.Periode = QStringLiteral("20240101"); },
         "Periode existiert nicht!"},
        {"unknown customer", [](TGastroAbrechnung& a) { a.Kunde = QStringLiteral("77"); },
         "eingegebener Kunde wurde nicht gefunden"},
        {"employee required", [this](TGastroAbrechnung& a) {
             optionen.cb_angestellteerzwingen = true;
             a.AngestellterNr = QStringLiteral("x");
         },
         "kein(e) gültige Angestellte(r) ausgewählt!"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Exec(Db(), QStringLiteral("delete from GastroPositionen"));
        Zeile(1, QStringLiteral("BIER"), 4.00);
        Zeile(2, QStringLiteral("SUPPE"), 6.50);
        optionen = {};
        optionen.sw_kassenbuchg = true;
        TGastroAbrechnung a = Beleg(TGastroZahlknopf::Bar, 10.50);
        f.vorher(a);
        prompts->AllowMessages();
        prompts->seen.clear();
        EXPECT_FALSE(Abrechnen(a).Gespeichert);
        EXPECT_TRUE(prompts->SawText(QString::fromUtf8(f.meldung)));
        NichtsGeschrieben();
        EXPECT_EQ(Tischzeilen(), 2);
    }
}

TEST_P(GastroAbrechnungTest, AFailureInsideTheTransactionRollsEverythingBack) {
    Zeile(1, QStringLiteral("BIER"), 4.00);
    Zeile(2, QStringLiteral("SUPPE"), 6.50);
    prompts->AllowMessages();
    // the cash book cannot take the posting
    Exec(Db(), QStringLiteral("drop table KassenbuchGastro"));
    EXPECT_FALSE(Abrechnen(Beleg(TGastroZahlknopf::Bar, 10.50)).Gespeichert);
    ASSERT_FALSE(prompts->seen.isEmpty());
    const QString text = prompts->seen.last().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\rTransaktion wurde zurückgesetzt."))) << text.toStdString();
    EXPECT_EQ(Bonzeilen(), 0);
    EXPECT_EQ(LetzteNummer(), 16);
    EXPECT_EQ(Tischzeilen(), 2);
    TQuery p(Db(), QStringLiteral("select Aufzeichnung from Protokoll where Aufzeichnung like 'Fehler Gastrobarverkaufspeicherung: %'"));
    p.Open();
    ASSERT_FALSE(p.IsEmpty());
    EXPECT_LE(p.AsString(QStringLiteral("Aufzeichnung")).size(), 150);
}

TEST_P(GastroAbrechnungTest, ATseReceiptCarriesItsProcessDataCodeAndTimes) {
    Artikel(QStringLiteral("WEIN"), 1);
    Zeile(1, QStringLiteral("WEIN"), 10.00);
    optionen.sw_kassensichv = true;
    optionen.ed_kassenID2 = QStringLiteral(" KASSE1 ");
    TTestTse tse;
    prompts->AllowMessages();
    ASSERT_TRUE(Abrechnen(Beleg(TGastroZahlknopf::Bar, 10.00), &tse).Gespeichert);
    EXPECT_EQ(tse.StartTyp, QStringLiteral("Kassenbeleg-V1"));
    EXPECT_EQ(tse.EndTyp, QStringLiteral("Kassenbeleg-V1"));
    EXPECT_EQ(tse.Client, QStringLiteral("KASSE1"));
    EXPECT_EQ(tse.Daten, QStringLiteral("Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Bar"));
    TQuery q(Db(), QStringLiteral("select * from BarverkaeufeGastro"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    const QString qr = q.AsString(QStringLiteral("JWSString"));
    EXPECT_TRUE(qr.startsWith(QStringLiteral("V0;KASSE1;Kassenbeleg-V1;Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Bar;41;7;"
                                             "2024-03-15T09:30:00.000Z;2024-03-15T09:30:02.000Z;")))
        << qr.toStdString();
    EXPECT_EQ(q.AsString(QStringLiteral("JWSSignatur")), qr);
    EXPECT_EQ(q.AsString(QStringLiteral("hashTransactionItems")), QStringLiteral("2024-03-15T09:30:00.000Z"));
    EXPECT_EQ(q.AsString(QStringLiteral("sig")), QStringLiteral("2024-03-15T09:30:02.000Z"));
    EXPECT_EQ(q.AsString(QStringLiteral("KassenID")), QStringLiteral("KASSE1"));
}

TEST_P(GastroAbrechnungTest, CardKindsAreUnbarAndAFailedTseFinishStoresNothing) {
    Artikel(QStringLiteral("WEIN"), 1);
    optionen.sw_kassensichv = true;
    optionen.ed_kassenID2 = QStringLiteral("KASSE1");
    prompts->AllowMessages();
    for (TGastroZahlknopf k : {TGastroZahlknopf::Kreditkarte, TGastroZahlknopf::Rechnung}) {
        Exec(Db(), QStringLiteral("delete from GastroPositionen"));
        Zeile(1, QStringLiteral("WEIN"), 10.00);
        TTestTse tse;
        ASSERT_TRUE(Abrechnen(Beleg(k, 10.00), &tse).Gespeichert);
        EXPECT_TRUE(tse.Daten.endsWith(QStringLiteral("^10.00:Unbar"))) << tse.Daten.toStdString();
    }
    Zeile(1, QStringLiteral("WEIN"), 10.00);
    const int vorher = Bonzeilen();
    TTestTse kaputt;
    kaputt.FinishCode = 3;
    EXPECT_FALSE(Abrechnen(Beleg(TGastroZahlknopf::Bar, 10.00), &kaputt).Gespeichert);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("TSE-Transaktion abschließen fehlgeschlagen!")));
    EXPECT_EQ(Bonzeilen(), vorher);
    EXPECT_EQ(Tischzeilen(), 1);
}

TEST_P(GastroAbrechnungTest, TheDebitCardSurchargeIsChargedAndARefusalRemovesIt) {
    Zeile(1, QStringLiteral("SUPPE"), 50.00);
    optionen.AufschlagBankomatkarte = 2;
    optionen.TerminalZvt = true;
    QList<qint64> angefragt;
    int exitcode = 1;
    RegisterKartenbruecke([&](const TKartenzahlung& z) {
        // while the terminal waits the line is only counted: a till that dies now leaves nothing on the table
        EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Artikel = 'BANKOMATKARTE'")), 0);
        angefragt << z.BetragCent;
        TKartenErgebnis e;
        e.Art = exitcode == 0 ? TKartenErgebnis::TArt::Bezahlt : TKartenErgebnis::TArt::Abgelehnt;
        e.Exitcode = exitcode;
        e.Ergebnistext = QStringLiteral("Karte gesperrt");
        e.Drucktext = QStringLiteral("BELEG 0815");
        return e;
    });
    prompts->AllowMessages();
    // refused: a code above 0 and every negative one
    for (int code : {1, -1, -5}) {
        SCOPED_TRACE(code);
        exitcode = code;
        prompts->seen.clear();
        EXPECT_FALSE(Abrechnen(Beleg(TGastroZahlknopf::Bankomat, 50.00)).Gespeichert);
        ASSERT_FALSE(angefragt.isEmpty());
        EXPECT_EQ(angefragt.last(), 5100);
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Fehler bei Terminalbezahlung!\rKarte gesperrt")));
        NichtsGeschrieben();
        EXPECT_EQ(Tischzeilen(), 1) << "the surcharge line is gone";
    }
    exitcode = 0;
    ASSERT_TRUE(Abrechnen(Beleg(TGastroZahlknopf::Bankomat, 50.00)).Gespeichert);
    TQuery q(Db(), QStringLiteral("select * from BarverkaeufeGastro where Artikel = 'BANKOMATKARTE'"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis")), 1.00);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag")), 51.00);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag2")), 0.0);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Zahlungsart")), 1);
    EXPECT_EQ(q.AsString(QStringLiteral("Zahlterminal")), QStringLiteral("BELEG 0815"));
    EXPECT_EQ(Bonzeilen(), 2);
}

// Values no document may carry, left by a phone or an older version: refused naming the line before anything is
// summed, charged, signed or written, at the till and in the headless checkout.
TEST_P(GastroAbrechnungTest, ValuesNoDocumentMayCarryAreRefusedBeforeAnythingIsWrittenOrSigned) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        const char* spalte;
        double wert;
        const char* meldung;
    } faelle[] = {
        {"a NaN price", "Preis", std::nan(""), "Position 2: Der Preis ist keine gültige Zahl."},
        {"an infinite price", "Preis", inf, "Position 2: Der Preis ist keine gültige Zahl."},
        {"a price of minus infinity", "Preis", -inf, "Position 2: Der Preis ist keine gültige Zahl."},
        {"a price of 1e308", "Preis", 1e308, "Position 2: Der Preis"},
        {"sixteen nines", "Preis", 9999999999999999.0, "Position 2: Der Preis"},
        {"a quantity to bill of 1e12", "MengeAbrechnen", 1e12, "Position 2: Die Menge"},
    };
    optionen.sw_kassensichv = true;
    optionen.ed_kassenID2 = QStringLiteral("KASSE1");
    prompts->AllowMessages();
    int geprueft = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Exec(Db(), QStringLiteral("delete from GastroPositionen"));
        Zeile(1, QStringLiteral("BIER"), 4.00);
        Zeile(2, QStringLiteral("SUPPE"), 6.50);
        try {
            TQuery(Db(), QStringLiteral("update GastroPositionen set %1 = :w where Position_X = 2").arg(QLatin1String(f.spalte)))
                .Param(QStringLiteral("w"), f.wert)
                .ExecSQL();
        } catch (const std::exception&) {
            continue;  // a server that stores no such value: no line can carry it
        }
        TQuery gelesen(Db(), QStringLiteral("select %1 as Wert from GastroPositionen where Position_X = 2").arg(QLatin1String(f.spalte)));
        gelesen.Open();
        const double wert = gelesen.AsFloat(QStringLiteral("Wert"));
        if (std::isfinite(wert) && std::fabs(wert) < 1e9)
            continue;  // SQLite keeps NaN as NULL: read as 0
        ++geprueft;
        TTestTse tse;
        prompts->seen.clear();
        EXPECT_FALSE(Abrechnen(Beleg(TGastroZahlknopf::Bar, 10.50), &tse).Gespeichert);
        ASSERT_FALSE(prompts->seen.isEmpty());
        EXPECT_TRUE(prompts->seen.last().text.startsWith(QString::fromUtf8(f.meldung))) << prompts->seen.last().text.toStdString();
        EXPECT_EQ(tse.Nummer, 40) << "nothing signed";
        NichtsGeschrieben();

        TGastroKopflos k;
        k.Firma = 1;
        k.Tischnummer = kTisch;
        k.KassenID = QStringLiteral("KASSE1");
        const TGastroKopflosErgebnis e = RechneKopflosAb(k, optionen, {1, &tse, true, QString()}, Db());
        EXPECT_TRUE(e.Fehler.startsWith(QString::fromUtf8(f.meldung))) << e.Fehler.toStdString();
        EXPECT_EQ(tse.Nummer, 40);
        NichtsGeschrieben();
        EXPECT_EQ(Tischzeilen(), 2);
    }
    EXPECT_GE(geprueft, 2);

    // lines within their bounds whose sum no receipt can hold, and a shown total that is no number (with a
    // TSE that would sign, so the amounts are what is refused)
    TTestTse bereit;
    Exec(Db(), QStringLiteral("delete from GastroPositionen"));
    Zeile(1, QStringLiteral("BIER"), 600000000.00);
    Zeile(2, QStringLiteral("SUPPE"), 600000000.00);
    prompts->seen.clear();
    EXPECT_FALSE(Abrechnen(Beleg(TGastroZahlknopf::Bar, 1200000000.00), &bereit).Gespeichert);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Der Gesamtbetrag des Tisches liegt außerhalb des erlaubten Bereichs")));
    Exec(Db(), QStringLiteral("delete from GastroPositionen"));
    Zeile(1, QStringLiteral("BIER"), 4.00);
    for (double gezeigt : {std::nan(""), inf}) {
        prompts->seen.clear();
        EXPECT_FALSE(Abrechnen(Beleg(TGastroZahlknopf::Bar, gezeigt), &bereit).Gespeichert);
        EXPECT_TRUE(prompts->SawText(kDifferenzKalkulation));
    }
    NichtsGeschrieben();
}

// The loser of two tills settling one table hears that the table was changed at another place, whatever it
// meets first: the other till acts before the loser's checks, or after them while the loser's write begins
// (the race on the lock). The message is that reason alone, not inside the general error box, and the log
// keeps its line. A shown total that differs from lines nobody changed is a miscalculation.
TEST_P(GastroAbrechnungTest, TheLoserOfARaceHearsThatAnotherTillChangedTheTable) {
    const struct {
        const char* name;
        std::function<void()> anderer;
        QString meldung;
    } faelle[] = {
        {"another till settled the table first",
         [this] {
             TGastroAbrechnung a = Beleg(TGastroZahlknopf::Bar, 10.50);
             a.Angezeigt = Angezeigt();
             ASSERT_TRUE(Abrechnen(a).Gespeichert);
         },
         kTischGeaendert},
        {"a phone added a line", [this] { Zeile(3, QStringLiteral("BIER"), 4.00); }, kTischGeaendert},
        {"another till split the bill", [this] { Exec(Db(), QStringLiteral("update GastroPositionen set MengeAbrechnen = 0 where Position_X = 2")); },
         kTischGeaendert},
        {"a line's price was changed to the same total", [this] {
             Exec(Db(), QStringLiteral("update GastroPositionen set Preis = 5.00 where Position_X = 1"));
             Exec(Db(), QStringLiteral("update GastroPositionen set Preis = 5.50 where Position_X = 2"));
         },
         kTischGeaendert},
        {"nobody changed anything", [] {}, QString()},
    };
    prompts->AllowMessages();
    for (const auto& f : faelle) {
        for (const bool nachDenPruefungen : {false, true}) {
            SCOPED_TRACE(f.name);
            SCOPED_TRACE(nachDenPruefungen ? "after the loser's checks" : "before the loser's checks");
            Exec(Db(), QStringLiteral("delete from GastroPositionen"));
            Exec(Db(), QStringLiteral("delete from BarverkaeufeGastro"));
            Exec(Db(), QStringLiteral("delete from Protokoll"));
            Zeile(1, QStringLiteral("BIER"), 4.00);
            Zeile(2, QStringLiteral("SUPPE"), 6.50);
            TGastroAbrechnung verlierer = Beleg(TGastroZahlknopf::Bar, 10.50);
            verlierer.Angezeigt = Angezeigt();
            TGastroAbrechnungsHooks h;
            int bonzeilen = Bonzeilen();
            if (nachDenPruefungen) {
                h.Schreiben = [&](bool schreibt) {
                    if (!schreibt)
                        return;
                    f.anderer();
                    bonzeilen = Bonzeilen();
                };
            } else {
                f.anderer();
                bonzeilen = Bonzeilen();
            }
            prompts->seen.clear();
            const bool gespeichert = Abrechnen(verlierer, nullptr, h).Gespeichert;
            EXPECT_EQ(gespeichert, f.meldung.isEmpty());
            if (!f.meldung.isEmpty()) {
                ASSERT_FALSE(prompts->seen.isEmpty());
                EXPECT_EQ(prompts->seen.last().text, f.meldung);
                EXPECT_FALSE(prompts->SawText(kDifferenzKalkulation));
                EXPECT_FALSE(prompts->SawText(QStringLiteral("Ein Fehler ist aufgetreten!")));
                EXPECT_EQ(Bonzeilen(), bonzeilen);
                if (nachDenPruefungen) {
                    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                                        QStringLiteral("Aufzeichnung like 'Fehler Gastrobarverkaufspeicherung: Die Positionen des Tisches%'")),
                              1);
                }
            }
        }
    }
    // lines as shown, a total off by more than a cent
    Zeile(1, QStringLiteral("BIER"), 4.00);
    TGastroAbrechnung falsch = Beleg(TGastroZahlknopf::Bar, 10.00);
    falsch.Angezeigt = Angezeigt();
    prompts->seen.clear();
    EXPECT_FALSE(Abrechnen(falsch).Gespeichert);
    EXPECT_TRUE(prompts->SawText(kDifferenzKalkulation));
}

// A table ordered before a change of the rates and settled after it: each line is stored, summed, printed and
// signed at the rate in force when it was ordered; a class's TSE slot follows the rate of its lines.
TEST_P(GastroAbrechnungTest, ATableAcrossARateChangeIsStoredAndSignedAtEachLinesRate) {
    Exec(Db(), QStringLiteral("update MWST set MWST_C = 5.5"));
    InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2025, 2, 1)}, {"MWST_A", 10.0}, {"MWST_B", 10.0},
                                             {"MWST_C", 10.7}, {"MWST_D", 0.0}});
    Artikel(QStringLiteral("WEIN"), 3);
    const QDateTime vorher(QDate(2025, 1, 15), QTime(20, 0));
    const QDateTime nachher(QDate(2025, 2, 15), QTime(20, 0));
    Zeile(1, QStringLiteral("BIER"), 12.00, 1, -1, kTisch, vorher);   // A at 20 %
    Zeile(2, QStringLiteral("BIER"), 11.00, 1, -1, kTisch, nachher);  // A at 10 %
    Zeile(3, QStringLiteral("SUPPE"), 5.50, 1, -1, kTisch, vorher);   // B at 10 %
    Zeile(4, QStringLiteral("WEIN"), 10.55, 1, -1, kTisch, vorher);   // C at 5.5 %, 10.7 % today
    optionen.sw_kassensichv = true;
    optionen.ed_kassenID2 = QStringLiteral("KASSE1");
    TTestTse tse;
    prompts->AllowMessages();
    ASSERT_TRUE(Abrechnen(Beleg(TGastroZahlknopf::Bar, 39.05), &tse).Gespeichert);
    TQuery q(Db(), QStringLiteral("select Position_X, ArtikelMwSt, MwStProzent, MWSTABetrag, NettoABetrag, MWSTBBetrag, MWSTCBetrag, "
                                  "NettoCBetrag, BarBetrag from BarverkaeufeGastro order by Position_X"));
    QList<double> saetze, prozente;
    for (q.Open(); !q.Eof(); q.Next()) {
        saetze << q.AsFloat(QStringLiteral("ArtikelMwSt"));
        prozente << q.AsFloat(QStringLiteral("MwStProzent"));
        EXPECT_NEAR(q.AsFloat(QStringLiteral("MWSTABetrag")), 2.00 + 1.00, 1e-9);
        EXPECT_NEAR(q.AsFloat(QStringLiteral("NettoABetrag")), 20.00, 1e-9);
        EXPECT_NEAR(q.AsFloat(QStringLiteral("MWSTBBetrag")), 0.50, 1e-9);
        EXPECT_NEAR(q.AsFloat(QStringLiteral("MWSTCBetrag")), 0.55, 1e-9);
        EXPECT_NEAR(q.AsFloat(QStringLiteral("NettoCBetrag")), 10.00, 1e-9);
        EXPECT_NEAR(q.AsFloat(QStringLiteral("BarBetrag")), 39.05, 1e-9);
    }
    EXPECT_EQ(saetze, (QList<double>{20, 10, 10, 5.5}));
    EXPECT_EQ(prozente, saetze);
    // A's two rates in the general slot, B's in the reduced one, C in the slot of 5.5 %
    EXPECT_EQ(tse.Daten, QStringLiteral("Beleg^23.00_5.50_0.00_10.55_0.00^39.05:Bar"));
}

TEST_P(GastroAbrechnungTest, ARetryNeverAddsASecondSurchargeLine) {
    Zeile(1, QStringLiteral("SUPPE"), 50.00);
    optionen.AufschlagKreditkarte = 2;
    prompts->AllowMessages();
    // a surcharge line left on the table (the till died after adding it): the total shown includes it
    ASSERT_GT(AddKartenAufschlag(kTisch, true, 2, 50.00, kJetzt, Db()), 0);
    EXPECT_EQ(AddKartenAufschlag(kTisch, true, 2, 51.00, kJetzt, Db()), 0);
    ASSERT_TRUE(Abrechnen(Beleg(TGastroZahlknopf::Kreditkarte, 51.00)).Gespeichert);
    EXPECT_EQ(Bonzeilen(QStringLiteral("Artikel = 'KREDITKARTE'")), 1);
    EXPECT_EQ(Bonzeilen(), 2);
}

TEST_P(GastroAbrechnungTest, ACardTakenForAFailedSettlementIsReportedAndItsReversalOffered) {
    Zeile(1, QStringLiteral("SUPPE"), 20.00);
    optionen.TerminalZvt = true;
    RegisterKartenbruecke([](const TKartenzahlung&) {
        TKartenErgebnis e;
        e.Art = TKartenErgebnis::TArt::Bezahlt;
        e.Exitcode = 0;
        e.Ergebnistext = QStringLiteral("Zahlung erfolgt");
        return e;
    });
    Exec(Db(), QStringLiteral("drop table KassenbuchGastro"));
    qint64 storniert = 0;
    TGastroAbrechnungsHooks h;
    h.KartenStorno = [&](const TKartenzahlung&, qint64 cent, const QString&) {
        storniert = cent;
        return true;
    };
    prompts->AllowMessages();
    prompts->Expect(QStringLiteral("Soll die Zahlung am Terminal storniert werden?"), mrYes);
    EXPECT_FALSE(Abrechnen(Beleg(TGastroZahlknopf::Bankomat, 20.00), nullptr, h).Gespeichert);
    // the amount in the system's number format
    EXPECT_TRUE(prompts->SawText(QStringLiteral("20,00")) || prompts->SawText(QStringLiteral("20.00")));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Zahlung erfolgt")));
    EXPECT_EQ(storniert, 2000);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Kartenzahlung ohne gespeicherten Gastrobeleg%'")), 1);
    EXPECT_EQ(Bonzeilen(), 0);
}

TEST_P(GastroAbrechnungTest, TheInterimBillIsPrintedUnderMinusTheTillAndLeavesNoRows) {
    Zeile(1, QStringLiteral("BIER"), 4.00);
    optionen.Kassennummer = QStringLiteral("3");
    // the previous interim bill of this till
    InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"), {{"ID_Barverkaufspositionen", 900}, {"Firma", 1}, {"Periode_bv", kPeriode},
                                                           {"Barverkauf_nr", -3}, {"Kassa", 3}, {"Artikel", "BIER"}});
    QList<int> gedruckt;
    int zeilenBeimDruck = 0;
    TGastroAbrechnungsHooks h;
    h.DruckeBon = [&](const TGastroBonDruck& d) {
        gedruckt << d.Nummer;
        zeilenBeimDruck = Bonzeilen(QStringLiteral("Barverkauf_nr = -3"));
    };
    prompts->AllowMessages();
    ASSERT_TRUE(Abrechnen(Beleg(TGastroZahlknopf::Hilfszettel, 4.00), nullptr, h).Gespeichert);
    EXPECT_EQ(gedruckt, QList<int>{-3});
    EXPECT_EQ(zeilenBeimDruck, 1);
    EXPECT_EQ(Bonzeilen(), 0);
    EXPECT_EQ(LetzteNummer(), 16);
    EXPECT_EQ(Tischzeilen(), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro")), 0);
}

TEST_P(GastroAbrechnungTest, APrinterThatFailsLeavesTheReceiptStored) {
    Zeile(1, QStringLiteral("BIER"), 4.00);
    TGastroAbrechnungsHooks h;
    h.DruckeBon = [](const TGastroBonDruck&) { throw ETestException(QStringLiteral("Drucker nicht bereit")); };
    prompts->AllowMessages();
    EXPECT_TRUE(Abrechnen(Beleg(TGastroZahlknopf::Bar, 4.00), nullptr, h).Gespeichert);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("nicht gedruckt")));
    EXPECT_EQ(Bonzeilen(), 1);
    EXPECT_EQ(Tischzeilen(), 0);
}

TEST_P(GastroAbrechnungTest, TwoTillsSettlingOneTableNeverBillALineTwice) {
    Zeile(1, QStringLiteral("BIER"), 4.00, 2);
    Zeile(2, QStringLiteral("SUPPE"), 6.50);
    prompts->AllowMessages();
    QList<bool> gespeichert;
    std::mutex m;
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int) {
        TGastroFiskal f;
        const bool ok = AbrechneTisch(Beleg(TGastroZahlknopf::Bar, 14.50), optionen, f, {}, db, 1).Gespeichert;
        std::lock_guard<std::mutex> l(m);
        gespeichert << ok;
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gespeichert.count(true), 1);
    EXPECT_EQ(Bonzeilen(), 2);
    EXPECT_EQ(LetzteNummer(), 17);
    EXPECT_EQ(Tischzeilen(), 0);
}

// Two tills settle fifty tables each at the same moment: every receipt gets its own number, every row its own
// id, and no table keeps a line.
TEST_P(GastroAbrechnungTest, TwoTillsSettlingAHundredTablesDrawNoNumberOrRowIdTwice) {
    constexpr int kTische = 100;
    for (int t = 1; t <= kTische; ++t) {
        Zeile(1, QStringLiteral("BIER"), 4.00, 1, -1, t);
        Zeile(2, QStringLiteral("SUPPE"), 6.50, 1, -1, t);
    }
    prompts->AllowMessages();
    std::atomic<int> gespeichert{0};
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int platz) {
        for (int t = platz; t <= kTische; t += 2) {
            TGastroAbrechnung a = Beleg(TGastroZahlknopf::Bar, 10.50);
            a.Tischnummer = t;
            TGastroFiskal f;
            if (AbrechneTisch(a, optionen, f, {}, db, 1).Gespeichert)
                ++gespeichert;
        }
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gespeichert.load(), kTische);
    EXPECT_EQ(Bonzeilen(), 2 * kTische);
    EXPECT_EQ(LetzteNummer(), 16 + kTische);
    TQuery q(Db(), QStringLiteral("select count(distinct Barverkauf_nr) as Nummern, count(distinct ID_Barverkaufspositionen) as Ids "
                                  "from BarverkaeufeGastro"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Nummern")), kTische);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Ids")), 2 * kTische);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0);
}

TEST_P(GastroAbrechnungTest, ADuplicatedLineIsACopyUnderTheNextNumberAndStampsItsMonitor) {
    Zeile(1, QStringLiteral("BIER"), 4.00, 2, 1);
    Zeile(2, QStringLiteral("SUPPE"), 6.50);
    Exec(Db(), QStringLiteral("update GastroPositionen set IstSchankArtikel = 1, KuechenInfo = 'ohne Schaum' where Position_X = 1"));
    ASSERT_TRUE(DupliziereGastroZeile(kTisch, 1, Db()));
    TQuery q(Db(), QStringLiteral("select * from GastroPositionen where Tischnummer = 12 and Position_X = 3"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsString(QStringLiteral("Artikel")), QStringLiteral("BIER"));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 2.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("MengeAbrechnen")), 1.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis")), 4.00);
    EXPECT_EQ(q.AsString(QStringLiteral("KuechenInfo")), QStringLiteral("ohne Schaum"));
    EXPECT_EQ(GetZeitStempelSchank(Db()).toString(Qt::ISODate), kJetzt.toString(Qt::ISODate));
    EXPECT_EQ(GetZeitStempelKueche(Db()).date(), QDate(2025, 1, 1)) << "not a kitchen line";
    EXPECT_FALSE(DupliziereGastroZeile(kTisch, 9, Db()));
    EXPECT_EQ(Tischzeilen(), 3);
}

TEST(GastroAbrechnungKnoepfe, EachButtonHasItsKindAndDuties) {
    const struct {
        TGastroZahlknopf knopf;
        const char* caption;
        int zahlungsart, satzTyp;
        bool drucken, hilfszettel, karte;
    } faelle[] = {
        {TGastroZahlknopf::Bar, "BAR", 0, 0, true, false, false},
        {TGastroZahlknopf::Beleg, "Beleg", 0, 1, true, false, false},
        {TGastroZahlknopf::NurSpeichern, "SPEICH.", 0, 0, false, false, false},
        {TGastroZahlknopf::Bankomat, "BANKOM.", 1, 0, true, false, true},
        {TGastroZahlknopf::Kreditkarte, "KREDIT", 2, 0, true, false, true},
        {TGastroZahlknopf::Scheck, "SCHECK", 3, 0, true, false, false},
        {TGastroZahlknopf::Rechnung, "RECH.", 4, 0, true, false, false},
        {TGastroZahlknopf::Sonstiges, "SONST", 5, 0, true, false, false},
        {TGastroZahlknopf::Rfid, "RFID", 6, 0, true, false, false},
        {TGastroZahlknopf::Hilfszettel, "Hilfszettel drucken", 0, 0, true, true, false},
    };
    for (const auto& f : faelle) {
        const TGastroKnopfArt& a = GastroKnopfArt(f.knopf);
        SCOPED_TRACE(f.caption);
        EXPECT_EQ(a.Caption, QString::fromUtf8(f.caption));
        EXPECT_EQ(a.Zahlungsart, f.zahlungsart);
        EXPECT_EQ(a.SatzTyp, f.satzTyp);
        EXPECT_EQ(a.Drucken, f.drucken);
        EXPECT_EQ(a.Hilfszettel, f.hilfszettel);
        EXPECT_EQ(a.Karte, f.karte);
    }
}

TEST(GastroAbrechnungDateien, TheSigningToolsExchangeFilesAreRemoved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* n : {"ATrustUmsatzZaehlerEncoded.txt", "ATrustSignJWS.txt", "andere.txt"}) {
        QFile f(dir.filePath(QLatin1String(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DeleteRksvAustauschdateien(dir.path());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ATrustSignJWS.txt"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ATrustUmsatzZaehlerEncoded.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("andere.txt"))));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroAbrechnungTest, AllDialects(), DialectParamName);
