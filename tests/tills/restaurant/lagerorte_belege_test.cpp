// Stock kept in two stores ("mehrere Lagerorte verwalten"): every document that moves goods books the store
// it names, or the first store when it names none, so "Lagerbestand synchronisieren" (the totals rebuilt from
// the stores) keeps every sale; its storno or credit gives the goods back to the same store. Each document
// goes through the save the program runs: the invoice and the delivery note of the editor, the shop till's
// receipt, the restaurant's settlement, and their cancellations.

#include "core/clock.h"
#include "core/data/query.h"
#include "core/rules/belege.h"
#include "core/rules/numbering.h"
#include "core/rules/stock.h"
#include "documents/rules/lieferscheinspeichern.h"
#include "documents/rules/lieferscheinuebersicht.h"
#include "documents/rules/rechnungspeichern.h"
#include "documents/rules/storno.h"
#include "gasthaus_testdaten.h"
#include "support/rulesdb.h"
#include "tills/rules/barverkaufspeichern.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/rules/bonsummen.h"
#include "tills/rules/gastroabrechnung.h"
#include "tills/rules/gastrostorno.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/lagerabgang.h"

#include <functional>

namespace {

constexpr int kPeriode = 20250101;
constexpr int kTisch = 12;

// Article BIER keeps stock: 10 in store 1 "Halle", 6 in store 2 "Filiale", 16 in all.
class LagerorteBelegeTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0)));
        prompts->AllowMessages();
        LegeGasthausAn(Db(), 0);
        EnsureEinmalkunde(1, Db());
        InsertRow(Db(), QStringLiteral("BarverkaufNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_BV_Nummer", 0}});
        InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_RE_Nummer", 0}});
        InsertRow(Db(), QStringLiteral("LieferscheinNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_LS_Nummer", 0}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "BIER"}, {"Name_AR", "Bier"}, {"MWST", 1}, {"Preis1", 4.0},
                                                         {"Lagerfuehrung", 1}, {"Lagerbestand", 16.0}});
        Session().LagerorteAktiv = true;
        Session().LagerchronologieEnabled = false;
        Session().NegativerLagerbestandErlaubt = false;
        InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 1}, {"Name_LG", "Halle"}});
        InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 2}, {"Name_LG", "Filiale"}});
        CleanupLagerstamm(Db());
        Lager(1, 10);
        Lager(2, 6);
        shop.Kassenbuch.sw_kassenbuch = false;
        gastro.sw_kassenbuchg = false;
    }
    void TearDown() override {
        Session().LagerorteAktiv = false;
        Session().LagerchronologieEnabled = false;
        uhr.reset();
        RulesDbTest::TearDown();
    }

    void Lager(int lagerort, double bestand) {
        TQuery(Db(), QStringLiteral("update Lagerstamm set Lagerbestand = :b where LagerortID = :l and Artikel = 'BIER'"))
            .Param(QStringLiteral("b"), bestand)
            .Param(QStringLiteral("l"), lagerort)
            .ExecSQL();
    }
    double Bestand() {
        TQuery q(Db(), QStringLiteral("select Lagerbestand from Artikelstamm where Artikel = 'BIER'"));
        q.Open();
        return q.AsFloat(QStringLiteral("Lagerbestand"));
    }
    double Lagerbestand(int lagerort) {
        TQuery q(Db(), QStringLiteral("select Lagerbestand from Lagerstamm where LagerortID = :l and Artikel = 'BIER'"));
        q.Param(QStringLiteral("l"), lagerort).Open();
        return q.AsFloat(QStringLiteral("Lagerbestand"));
    }
    // The article's total and the two stores, before and after "Lagerbestand synchronisieren".
    void Stand(double gesamt, double halle, double filiale, const char* wann) {
        SCOPED_TRACE(wann);
        EXPECT_DOUBLE_EQ(Bestand(), gesamt);
        EXPECT_DOUBLE_EQ(Lagerbestand(1), halle);
        EXPECT_DOUBLE_EQ(Lagerbestand(2), filiale);
        RebuildLagerbestand(Db());
        EXPECT_DOUBLE_EQ(Bestand(), gesamt) << "after the synchronisation";
        EXPECT_DOUBLE_EQ(Lagerbestand(1), halle);
        EXPECT_DOUBLE_EQ(Lagerbestand(2), filiale);
    }

    static TErfassungsZeile Zeile(double menge) {
        TErfassungsZeile z;
        z.Artikel = QStringLiteral("BIER");
        z.ArtikelName = QStringLiteral("Bier");
        z.Menge = menge;
        z.Preis = 4.0;
        return z;
    }

    // ---- the editor's documents

    int Rechnung(int lagerort, double menge) {
        TRechnungsBeleg b;
        b.Periode = kPeriode;
        b.Datum = Now().date();
        b.Lagerort = lagerort;
        b.Zeilen = {Zeile(menge)};
        return SchreibeRechnung(b, {}, Db(), 1);
    }
    void RechnungStorno(int nummer, int lagerort) {
        TStornoAuftrag a;
        a.Firma = 1;
        a.Periode = kPeriode;
        a.Nummer = nummer;
        a.Lagerort = lagerort;
        a.Lagerabbuchen = true;
        SchreibeStorno(a, Db());
    }
    int Lieferschein(int lagerort, double menge) {
        TLieferscheinBeleg b;
        b.Periode = kPeriode;
        b.Lieferdatum = Now().date();
        b.Lagerort = lagerort;
        b.Zeilen = {Zeile(menge)};
        return SchreibeLieferschein(b, {}, Db(), 1);
    }

    // ---- the tills

    TBarverkaufNummer Kassenbon(int lagerort, double menge, TZahlknopf knopf = TZahlknopf::Bargeld) {
        shop.Einstellungen1.ed_lagerort = QString::number(lagerort);
        TBonKontext k;
        k.Preisart = 1;
        ReadMwstSaetze(1, Now(), k.Saetze, Db());
        TBarverkaufBeleg b;
        b.Knopf = knopf;
        b.Periode = kPeriode;
        b.Erfassung = Now();
        b.AngestellterNr = QStringLiteral("-1");
        b.Saetze = k.Saetze;
        TBonZeile l;
        l.Artikel = QStringLiteral("BIER");
        l.Menge = menge;
        l.Preis = 4.0;
        b.Zeilen << l;
        TArtikelSteuer st;
        st.Klasse = 1;
        const TBelegSummen summen = SummiereBon({SplitBonZeile(4.0, menge, 0, st, k)}, k);
        b.Gesamtbetrag = summen.Gesamtbetrag;
        const TBarverkaufErgebnis r = SpeichereBarverkauf(b, summen, shop, TFiskalLaufzeit(), std::nullopt, Db(), 1);
        EXPECT_TRUE(r.Gespeichert);
        return r.Beleg;
    }
    void KassenbonStorno(const TBarverkaufNummer& beleg, int lagerort) {
        shop.Einstellungen1.ed_lagerort = QString::number(lagerort);
        TStornoLage lage;
        lage.E = shop;
        SchreibeBarverkaufStorno({1, beleg.Periode, beleg.Nummer}, Now(), lage, Db());
    }
    TGastroAbrechnungsErgebnis Tisch(int lagerort, double menge) {
        gastro.ed_lagerort = QString::number(lagerort);
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", kTisch}, {"Position_X", 1}, {"Artikel", "BIER"}, {"Preis", 4.0}, {"PreisOriginal", 4.0}, {"Menge", menge},
                   {"MengeAbrechnen", menge}, {"Rabatt", 0.0}, {"Lagerfuehrung", 1}, {"Gesamt", 4.0 * menge}, {"ZeitStempel", Now()}});
        TGastroAbrechnung a;
        a.Knopf = TGastroZahlknopf::Bar;
        a.Tischnummer = kTisch;
        a.Periode = QString::number(kPeriode);
        a.Gesamtbetrag = 4.0 * menge;
        const TGastroAbrechnungsErgebnis e = AbrechneTisch(a, gastro, TGastroFiskal(), {}, Db(), 1);
        EXPECT_TRUE(e.Gespeichert);
        return e;
    }
    void TischStorno(const TGastroAbrechnungsErgebnis& beleg, int lagerort) {
        TGastroStornoLage lage;
        lage.O = gastro;
        lage.O.ed_lagerort = QString::number(lagerort);
        qint64 tseNummer = -1;
        SchreibeGastroStorno({1, beleg.Periode, beleg.Nummer}, Now(), lage, false, Db(), tseNummer);
    }

    // The ways a receipt of `menge` beers from store 2 is sold and cancelled: each till's receipt cancelled
    // itself, or first replaced by one of another payment kind (a storno and a new receipt, which takes again
    // what the first one took) and that one cancelled.
    struct TVerkaufsweg {
        const char* art;
        std::function<TBarverkaufNummer()> verkauf;      // sells, answers the receipt
        std::function<void(TBarverkaufNummer)> storno;  // cancels it (or the receipt that replaced it)
        const char* tabelle;
    };
    QList<TVerkaufsweg> Verkaufswege(double menge) {
        auto tischStorno = [this](TBarverkaufNummer b) {
            TGastroAbrechnungsErgebnis e;
            e.Gespeichert = true;
            e.Periode = b.Periode;
            e.Nummer = b.Nummer;
            TischStorno(e, 2);
        };
        return {
            {"Kassenbon", [this, menge] { return Kassenbon(2, menge); }, [this](TBarverkaufNummer b) { KassenbonStorno(b, 2); }, "Barverkaeufe"},
            {"Kassenbon, Zahlungsart geändert",
             [this, menge] {
                 const TBarverkaufNummer b = Kassenbon(2, menge);
                 TStornoLage lage;
                 lage.E = shop;
                 SchreibeBarverkaufStorno({1, b.Periode, b.Nummer}, Now(), lage, Db());
                 return SchreibeBarverkaufNeu({1, b.Periode, b.Nummer}, 1, Now(), lage, Db());
             },
             [this](TBarverkaufNummer b) { KassenbonStorno(b, 2); }, "Barverkaeufe"},
            {"Gastrobon",
             [this, menge] {
                 const TGastroAbrechnungsErgebnis e = Tisch(2, menge);
                 return TBarverkaufNummer{e.Periode, e.Nummer};
             },
             tischStorno, "BarverkaeufeGastro"},
            {"Gastrobon, Zahlungsart geändert",
             [this, menge] {
                 const TGastroAbrechnungsErgebnis e = Tisch(2, menge);
                 TGastroStornoLage lage;
                 lage.O = gastro;
                 lage.O.ed_lagerort = QStringLiteral("2");
                 qint64 tse = -1;
                 SchreibeGastroStorno({1, e.Periode, e.Nummer}, Now(), lage, false, Db(), tse);
                 return SchreibeGastroNeu({1, e.Periode, e.Nummer}, 1, Now(), lage, Db(), tse);
             },
             tischStorno, "BarverkaeufeGastro"},
        };
    }

    std::unique_ptr<FixedClock> uhr;
    TKassenEinstellungen shop;
    TGastroAbrechnungsOptionen gastro;
};

// Every kind of document that books stock, sold from store 2 and given back by its storno or credit.
TEST_P(LagerorteBelegeTest, EveryDocumentBooksItsStoreAndTheSynchronisationKeepsIt) {
    const struct {
        const char* art;
        std::function<std::function<void()>()> verkauf;  // sells 4 from store 2; answers the storno
    } faelle[] = {
        {"Rechnung",
         [this] {
             const int n = Rechnung(2, 4);
             return std::function<void()>([this, n] { RechnungStorno(n, 2); });
         }},
        {"Lieferschein",
         [this] {
             const int n = Lieferschein(2, 4);
             return std::function<void()>([this, n] { LoescheLieferschein(kPeriode, n, 2, Db(), 1); });
         }},
        {"Kassenbon",
         [this] {
             const TBarverkaufNummer b = Kassenbon(2, 4);
             return std::function<void()>([this, b] { KassenbonStorno(b, 2); });
         }},
        {"Kassenbon mit Gutschrift",
         [this] {
             Kassenbon(2, 4);
             return std::function<void()>([this] { Kassenbon(2, -4, TZahlknopf::Gutschrift); });
         }},
        {"Gastrobon",
         [this] {
             const TGastroAbrechnungsErgebnis e = Tisch(2, 4);
             return std::function<void()>([this, e] { TischStorno(e, 2); });
         }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.art);
        TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerbestand = 16 where Artikel = 'BIER'")).ExecSQL();
        Lager(1, 10);
        Lager(2, 6);
        const std::function<void()> storno = f.verkauf();
        Stand(12, 10, 2, "sold from store 2");
        storno();
        Stand(16, 10, 6, "given back");
    }
}

// A form whose store field names none ("kein Lagerort", the default) sells from the first store; a storno
// made with the same settings gives back there too.
TEST_P(LagerorteBelegeTest, WithoutAStoreChosenTheFirstStoreSells) {
    const int rechnung = Rechnung(-17, 3);
    Stand(13, 7, 6, "invoice");
    const TBarverkaufNummer bon = Kassenbon(-17, 2);
    Stand(11, 5, 6, "till receipt");
    RechnungStorno(rechnung, -17);
    KassenbonStorno(bon, -17);
    Stand(16, 10, 6, "both cancelled");
}

// With the stock history kept, the storno gives the goods back to the store the history names, though the
// form's store has changed since.
TEST_P(LagerorteBelegeTest, TheStornoGivesBackToTheStoreTheSaleLeft) {
    Session().LagerchronologieEnabled = true;
    const int rechnung = Rechnung(2, 4);
    Stand(12, 10, 2, "invoice from store 2");
    RechnungStorno(rechnung, 1);
    Stand(16, 10, 6, "cancelled while the editor names store 1");
    TQuery h(Db(), QStringLiteral("select LagerortID, Menge from LagerChronologie where Artikel = 'BIER' order by ID"));
    h.Open();
    QList<QPair<int, double>> zeilen;
    for (; !h.Eof(); h.Next())
        zeilen << qMakePair(h.AsInteger(QStringLiteral("LagerortID")), h.AsFloat(QStringLiteral("Menge")));
    EXPECT_EQ(zeilen, (QList<QPair<int, double>>{{2, -4.0}, {2, 4.0}}));
}

// Store 2 holds 6 of the 16 and a receipt sells 8 from it. Without negative stock the sale takes the 6 there
// are; with it, all 8. Its storno gives back exactly what it took, in the article and its store row, whether
// the receipt was cancelled itself or first replaced by one of another payment kind (a storno and a new
// receipt, which takes again what the first one took); a credit note's storno takes back what it gave.
TEST_P(LagerorteBelegeTest, AStornoGivesBackExactlyWhatItsSaleTook) {
    auto genommen = [this](const char* tabelle, const TBarverkaufNummer& b) {
        TQuery q(Db(), QStringLiteral("select LagerMenge from ") + QString::fromLatin1(tabelle) +
                           QStringLiteral(" where Firma = 1 and Periode_bv = :p and Barverkauf_nr = :n"));
        q.Param(QStringLiteral("p"), b.Periode).Param(QStringLiteral("n"), b.Nummer).Open();
        return q.AsFloat(QStringLiteral("LagerMenge"));
    };
    for (const bool negativ : {false, true}) {
        for (const TVerkaufsweg& f : Verkaufswege(8)) {
            SCOPED_TRACE(std::string(f.art) + (negativ ? ", negativer Bestand erlaubt" : ", kein negativer Bestand"));
            Session().NegativerLagerbestandErlaubt = negativ;
            TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerbestand = 16 where Artikel = 'BIER'")).ExecSQL();
            Lager(1, 10);
            Lager(2, 6);
            const TBarverkaufNummer beleg = f.verkauf();
            EXPECT_DOUBLE_EQ(genommen(f.tabelle, beleg), negativ ? 8.0 : 6.0);
            if (negativ)
                Stand(8, 10, -2, "sold 8");
            else
                Stand(10, 10, 0, "sold the 6 there were");
            f.storno(beleg);
            Stand(16, 10, 6, "given back what was taken");
        }
    }
    Session().NegativerLagerbestandErlaubt = false;

    // A credit note gave 3 back; its storno takes those 3 again, and the storno row says so.
    const TBarverkaufNummer gutschrift = Kassenbon(2, -3, TZahlknopf::Gutschrift);
    EXPECT_DOUBLE_EQ(genommen("Barverkaeufe", gutschrift), -3.0);
    Stand(19, 10, 9, "credit note");
    KassenbonStorno(gutschrift, 2);
    Stand(16, 10, 6, "credit note cancelled");
}

// BIER draws on the keg FASS (half a keg a beer), held in store 2. A receipt sells 8 beers from store 2, which
// need 4 of the keg. Without negative stock the keg gives what it holds, with it all 4; its storno gives back to
// the keg and its store row exactly what left them, whether the receipt was cancelled itself or first replaced
// by one of another payment kind, and also where the beer itself gave nothing. A credit note's storno takes
// back what the note gave the keg.
TEST_P(LagerorteBelegeTest, AStornoGivesBackToTheCollectiveArticleExactlyWhatItsSaleTook) {
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "FASS"}, {"Name_AR", "Fass 50 L"}, {"MWST", 1}, {"Lagerfuehrung", 1}});
    CleanupLagerstamm(Db());
    TQuery(Db(), QStringLiteral("update Artikelstamm set BestandSammelArtikel2 = 'FASS', SammelArtikelUmrechnung2 = 0.5 where Artikel = 'BIER'"))
        .ExecSQL();
    auto fass = [this](double bestand) {
        TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerbestand = :b where Artikel = 'FASS'")).Param(QStringLiteral("b"), bestand).ExecSQL();
        for (int lagerort : {1, 2})
            TQuery(Db(), QStringLiteral("update Lagerstamm set Lagerbestand = :b where LagerortID = :l and Artikel = 'FASS'"))
                .Param(QStringLiteral("b"), lagerort == 2 ? bestand : 0.0)
                .Param(QStringLiteral("l"), lagerort)
                .ExecSQL();
    };
    auto fassStand = [this](double bestand, const char* wann) {
        SCOPED_TRACE(wann);
        for (int i = 0; i < 2; ++i) {
            TQuery a(Db(), QStringLiteral("select Lagerbestand from Artikelstamm where Artikel = 'FASS'"));
            a.Open();
            EXPECT_DOUBLE_EQ(a.AsFloat(QStringLiteral("Lagerbestand")), bestand) << (i ? "after the synchronisation" : "");
            TQuery l(Db(), QStringLiteral("select Lagerbestand from Lagerstamm where LagerortID = 2 and Artikel = 'FASS'"));
            l.Open();
            EXPECT_DOUBLE_EQ(l.AsFloat(QStringLiteral("Lagerbestand")), bestand);
            RebuildLagerbestand(Db());
        }
    };
    auto genommen = [this](const char* tabelle, const TBarverkaufNummer& b) {
        TQuery q(Db(), QStringLiteral("select SammelLagerMengen from ") + QString::fromLatin1(tabelle) +
                           QStringLiteral(" where Firma = 1 and Periode_bv = :p and Barverkauf_nr = :n"));
        q.Param(QStringLiteral("p"), b.Periode).Param(QStringLiteral("n"), b.Nummer).Open();
        return SammelLagerAusWert(q.Field(QStringLiteral("SammelLagerMengen")));
    };
    const struct {
        const char* lage;
        bool negativ;
        double bier;    // the beer in store 2
        double vorher;  // the keg in store 2
        double nimmt;   // what the sale takes from the keg
    } faelle[] = {
        {"genug im Fass", false, 6, 10, 4},
        {"Fass reicht nicht", false, 6, 2.5, 2.5},
        {"Fass reicht nicht, negativer Bestand erlaubt", true, 6, 2.5, 4},
        {"kein Bier mehr, Fass reicht nicht", false, 0, 2.5, 2.5},
    };
    for (const auto& f : faelle) {
        for (const TVerkaufsweg& k : Verkaufswege(8)) {
            SCOPED_TRACE(std::string(k.art) + ", " + f.lage);
            Session().NegativerLagerbestandErlaubt = f.negativ;
            TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerbestand = :b where Artikel = 'BIER'"))
                .Param(QStringLiteral("b"), 10 + f.bier)
                .ExecSQL();
            Lager(1, 10);
            Lager(2, f.bier);
            fass(f.vorher);
            const TBarverkaufNummer beleg = k.verkauf();
            const auto sammel = genommen(k.tabelle, beleg);
            ASSERT_TRUE(sammel.has_value());
            EXPECT_EQ(*sammel, (QList<TSammelAbgang>{{QStringLiteral("FASS"), f.nimmt}}));
            fassStand(f.vorher - f.nimmt, "sold");
            k.storno(beleg);
            fassStand(f.vorher, "given back what was taken");
            Stand(10 + f.bier, 10, f.bier, "the beer given back");
        }
    }
    Session().NegativerLagerbestandErlaubt = false;

    // A credit note gave 1,5 of the keg back; its storno takes those again, and the storno row says so.
    fass(2.5);
    const TBarverkaufNummer gutschrift = Kassenbon(2, -3, TZahlknopf::Gutschrift);
    EXPECT_EQ(genommen("Barverkaeufe", gutschrift), (QList<TSammelAbgang>{{QStringLiteral("FASS"), -1.5}}));
    fassStand(4, "credit note");
    KassenbonStorno(gutschrift, 2);
    fassStand(2.5, "credit note cancelled");
    EXPECT_EQ(genommen("Barverkaeufe", {kPeriode, gutschrift.Nummer + 1}), (QList<TSammelAbgang>{{QStringLiteral("FASS"), 1.5}}));

    // A line of an older program keeps no such record: its storno gives back its quantity times the factor, as
    // it did.
    fass(10);
    const TBarverkaufNummer alt = Kassenbon(2, 2);
    TQuery(Db(), QStringLiteral("update Barverkaeufe set LagerMenge = null, SammelLagerMengen = null")).ExecSQL();
    fassStand(9, "sold by an older program");
    KassenbonStorno(alt, 2);
    fassStand(10, "cancelled");
}

// A line stored by an older program keeps no record of what it took: its storno gives back its quantity, as
// before. A line of an article that kept no stock when it was sold gives nothing back, though the article
// keeps stock now.
TEST_P(LagerorteBelegeTest, AStornoOfALineWithoutItsRecordGivesBackItsQuantity) {
    const TBarverkaufNummer alt = Kassenbon(2, 4);
    TQuery(Db(), QStringLiteral("update Barverkaeufe set LagerMenge = null")).ExecSQL();
    Stand(12, 10, 2, "sold");
    KassenbonStorno(alt, 2);
    Stand(16, 10, 6, "cancelled");

    TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerfuehrung = 0 where Artikel = 'BIER'")).ExecSQL();
    const TBarverkaufNummer ohne = Kassenbon(2, 4);
    TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerfuehrung = 1 where Artikel = 'BIER'")).ExecSQL();
    KassenbonStorno(ohne, 2);
    Stand(16, 10, 6, "nothing was taken, nothing given back");
}

INSTANTIATE_TEST_SUITE_P(Dialekte, LagerorteBelegeTest, AllDialects(), DialectParamName);

}  // namespace
