// The DSFinV-K export of two days whose receipts went through the tills' own saves: the shop's save and storno,
// the restaurant's settlement and storno, both tills' day closings, a TSE recording every receipt, cash and
// card, a receipt cancelled the next day and the rates going from 16 and 5 % back to 19 and 7 % at midnight;
// discounted lines of fractional quantities; both cash books in use, with the login's opening cash, hand
// deposits and withdrawals the TSE recorded, a counting difference and the shop's cash-out after its closing.
// Each till's export passes the checker of tills/dsfinvk_pruefer.h (every sum and reference recomputed across
// the files, the lines against the receipts, each closing's cash against the cash level its Z report shows,
// every cash movement in its closing), its index is valid against the GDPdU DTD (xmllint --dtdvalid), and the
// files are byte for byte the golden files in tests/data/dsfinvk (RV_GOLDEN_SCHREIBEN=1 writes them anew from
// what the program made).

#include "tills/testtse.h"
#include "core/clock.h"
#include "core/data/query.h"
#include "core/programmversion.h"
#include "core/rules/belege.h"
#include "core/rules/numbering.h"
#include "support/rulesdb.h"
#include "tills/dsfinvk_pruefer.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/rules/gastrotisch.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/fiscal/zaehlhilfe.h"
#include "tills/rules/kellneranmeldung.h"
#include "tills/rules/gastroabrechnung.h"
#include "tills/rules/gastrostorno.h"
#include "tills/rules/gastrorunde.h"
#include "tills/rules/gastroteilung.h"
#include "tills/rules/barverkaufspeichern.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/rules/bonsummen.h"
#include "tills/rules/zahlungsartaendern.h"
#include "core/passwords.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/frm_pineingabe.h"
#include "tills/restaurant/panel_g_kellner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <tuple>

namespace {

using namespace dsfinvk;

// A TSE that records at the till's clock: transaction numbers and signature counters rising, start now, finish
// a second later, a fixed signature and key, so two runs give the same files. A code set in StartFehler or
// FinishFehler fails that step.
class TUhrTse : public TTestTseBasis {
public:
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString&) override {
        if (StartFehler != 0)
            return {-1, -1, StartFehler};
        return {++m_nummer, Now().toSecsSinceEpoch(), 0};
    }
    TTransaktionEnde FinishTransaction(const QString&, qint64 nr, const QByteArray&, const QString&) override {
        if (FinishFehler != 0)
            return {FinishFehler, -1, QString(), -1};
        m_zaehler += 2;
        return {0, m_zaehler, QStringLiteral("U0lHTkFUVVI%1").arg(nr), Now().toSecsSinceEpoch() + 1};
    }
    int StartFehler = 0, FinishFehler = 0;
    QString PublicKey() const override { return QStringLiteral("BHhWOeisRpPBTGQ1W4VUH95TXx2GARf8e2NYZXJoInjtGqnxJ8sZ3CQ="); }

private:
    qint64 m_nummer = 100, m_zaehler = 500;
};

// The firm line a till's closing writes, with the till's receipt header ("PLZ Ort" in one field).
QString Firmenzeile(const QString& kassenId) {
    return TagesabrechnungFirmenzeile(QStringLiteral("Muster GmbH"), QStringLiteral("Hauptstr. 1"), QStringLiteral("10115 Berlin"),
                                      QStringLiteral("1"), kassenId);
}

class DsfinvkKassenTest : public RulesDbTest {
protected:
    static constexpr int kTisch = 12;

    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2020, 12, 31), QTime(9, 0)));
        prompts->AllowMessages();
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Muster GmbH"}, {"FirmaUID", "DE123456789"}});
        EnsureEinmalkunde(1, Db());
        // The receipt numbers of both tills, in the period the firm numbers in.
        InsertRow(Db(), QStringLiteral("BarverkaufNummern"), {{"Firma", 1}, {"Periode", 20200101}, {"Letzte_BV_Nummer", 0}});
        InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20200101}, {"Letzte_BV_Nummer", 40}});
        // The second half of 2020 at 16 and 5 %, from 2021 again 19 and 7 %; C the average rate, D none.
        Mwst(QDate(2020, 7, 1), 16, 5);
        Mwst(QDate(2021, 1, 1), 19, 7);
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Getränke"}});
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 2}, {"Name_AG", "Speisen"}});
        Artikel("KAFFEE", "Kaffee", 1, 1);
        Artikel("BROT", "Brot", 2, 2);
        Artikel("TORTE", "Torte", 2, 2);
        Artikel("HONIG", "Honig vom Hof", 3, 2);
        Artikel("PFAND", "Pfand", 4, 1);
        Artikel("BIER", "Bier", 1, 1);
        Artikel("SCHNITZEL", "Schnitzel", 2, 2);
        const QDateTime frueh(QDate(2020, 12, 31), QTime(8, 0));
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", frueh}, {"ZeitStempelSchank", frueh}, {"ZeitStempelGebaeck", frueh}});
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", kTisch}, {"Ort", 1}, {"Titel", "Fenster"}, {"Gesperrt", 0},
                                                          {"Guthaben", 0.0}, {"GuthabenAktiv", 0}});

        shop.KassenSichV.sw_kassensichv = true;
        shop.KassenSichV.ed_kassenID2 = QStringLiteral("KASSE1");
        shop.Kassenbuch.sw_kassenbuch = true;
        gastro.sw_kassensichv = true;
        gastro.ed_kassenID2 = QStringLiteral("GASTRO1");
        gastro.sw_kassenbuchg = true;
        shop2 = shop;
        shop2.Einstellungen1.ed_kassanummer = QStringLiteral("2");
        shop2.KassenSichV.ed_kassenID2 = QStringLiteral("KASSE2");
    }
    void TearDown() override {
        RegisterKartenbruecke({});
        uhr.reset();
        RulesDbTest::TearDown();
    }

    void Mwst(const QDate& ab, double a, double b) {
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDateTime(ab, QTime(0, 0))}, {"MWST_A", a}, {"MWST_B", b},
                                                 {"MWST_C", 10.7}, {"MWST_D", 0.0}});
    }
    void Artikel(const char* nr, const char* name, int klasse, int gruppe) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", QString::fromLatin1(nr)}, {"Name_AR", QString::fromLatin1(name)},
                                                         {"MWST", klasse}, {"Artikelgruppe", gruppe}, {"Einheit", "Stk"}});
    }
    void Uhr(const QDate& tag, const QTime& zeit) { uhr->Set(QDateTime(tag, zeit)); }
    // The last message the tills showed.
    std::string Meldung() const { return prompts->seen.isEmpty() ? std::string() : prompts->seen.last().text.toStdString(); }

    // ---- the shop: a receipt keyed and paid, as the payment handler stores it

    struct TZeile {
        const char* artikel;
        double menge, preis, rabatt = 0;
    };
    TBarverkaufNummer Shop(TZahlknopf knopf, const QList<TZeile>& zeilen, int kassa = 1) {
        const TBarverkaufErgebnis r = ShopVersuch(knopf, zeilen, kassa);
        EXPECT_TRUE(r.Gespeichert) << Meldung();
        return r.Beleg;
    }
    TBarverkaufErgebnis ShopVersuch(TZahlknopf knopf, const QList<TZeile>& zeilen, int kassa = 1) {
        TBonKontext k;
        k.Preisart = preisart;
        k.MitUst = mitUst;
        ReadMwstSaetze(1, Now(), k.Saetze, Db());
        TBarverkaufBeleg b;
        b.Knopf = knopf;
        b.KundeBruttoNetto = mitUst ? 0 : 1;
        b.Periode = GetAktuellePeriode(baBarverkauf, 1, Db());
        b.Erfassung = Now();
        b.AngestellterNr = QStringLiteral("-1");
        b.Saetze = k.Saetze;
        QList<TBonZeilenSplit> split;
        for (const TZeile& z : zeilen) {
            TBonZeile l;
            l.Artikel = QString::fromLatin1(z.artikel);
            l.Menge = z.menge;
            l.Preis = z.preis;
            l.Rabatt = z.rabatt;
            b.Zeilen << l;
            TArtikelDaten a;
            ReadArtikelDaten(l.Artikel, a, Db());
            TArtikelSteuer st;
            st.Klasse = a.MWST;
            split << SplitBonZeile(z.preis, z.menge, z.rabatt, st, k);
        }
        const TBelegSummen summen = SummiereBon(split, k);
        b.Gesamtbetrag = summen.Gesamtbetrag;
        TFiskalLaufzeit f;
        f.Tse = &ShopTse(kassa);
        return SpeichereBarverkauf(b, summen, ShopKasse(kassa), f, std::nullopt, Db(), 1);
    }
    void ShopStorno(const TBarverkaufNummer& beleg, int kassa = 1) {
        SchreibeBarverkaufStorno({1, beleg.Periode, beleg.Nummer}, Now(), ShopLage(kassa), Db());
    }
    TStornoLage ShopLage(int kassa) {
        TStornoLage lage;
        lage.E = ShopKasse(kassa);
        lage.Fiskal.Tse = &ShopTse(kassa);
        return lage;
    }
    // The firm's second shop till: its own number, TSE client and TSE.
    TKassenEinstellungen& ShopKasse(int kassa) { return kassa == 2 ? shop2 : shop; }
    TUhrTse& ShopTse(int kassa) { return kassa == 2 ? shop2Tse : shopTse; }

    // ---- the restaurant: lines ordered onto the table, the table settled

    TGastroAbrechnungsErgebnis Tisch(TGastroZahlknopf knopf, const QList<TZeile>& zeilen) {
        const TGastroAbrechnungsErgebnis r = TischVersuch(knopf, zeilen);
        EXPECT_TRUE(r.Gespeichert) << Meldung();
        return r;
    }
    // A settlement that may fail: the table's lines are cleared again when it did.
    TGastroAbrechnungsErgebnis TischVersuch(TGastroZahlknopf knopf, const QList<TZeile>& zeilen) {
        Bestellt(zeilen);
        TBelegSummen summen;
        TTischSummenArt art;
        art.Bruttopreise = preisart == 1;
        art.MitMwst = mitUst;
        gastro.Bruttopreise = art.Bruttopreise;
        ComputeTischSummen(kTisch, art, summen, Db(), 1);
        TGastroAbrechnung a;
        a.Knopf = knopf;
        a.Tischnummer = kTisch;
        a.Tischbezeichnung = QStringLiteral("Fenster");
        a.KundeBruttoNetto = mitUst ? 0 : 1;
        a.Periode = QString::number(GetAktuellePeriode(baBarverkaufGastro, 1, Db()));
        a.AngestellterNr = QStringLiteral("3");
        a.Angestellter = QStringLiteral("Anna");
        a.Gesamtbetrag = summen.Gesamtbetrag;
        TGastroFiskal f;
        f.Tse = &gastroTse;
        const TGastroAbrechnungsErgebnis r = AbrechneTisch(a, gastro, f, {}, Db(), 1);
        if (!r.Gespeichert)
            TQuery(Db(), QStringLiteral("delete from GastroPositionen where Tischnummer = %1").arg(kTisch)).ExecSQL();
        return r;
    }
    // The lines ordered onto the table.
    void Bestellt(const QList<TZeile>& zeilen) {
        int position = 0;
        for (const TZeile& z : zeilen)
            InsertRow(Db(), QStringLiteral("GastroPositionen"),
                      {{"Tischnummer", kTisch}, {"Position_X", ++position}, {"Artikel", QString::fromLatin1(z.artikel)}, {"Preis", z.preis},
                       {"PreisOriginal", z.preis}, {"Menge", z.menge}, {"MengeAbrechnen", z.menge}, {"Rabatt", z.rabatt},
                       {"Gesamt", RoundToCents(z.preis * z.menge)}, {"ZeitStempel", Now()}});
    }
    // The table settled without the till form (a mobile till's or an online order's checkout), in cash.
    int Kopflos(const QList<TZeile>& zeilen) {
        Bestellt(zeilen);
        TGastroKopflos k;
        k.Firma = 1;
        k.Tischnummer = kTisch;
        k.Tischbezeichnung = QStringLiteral("Fenster");
        k.Angestellte = QStringLiteral("Anna");
        k.AngNr = 3;
        k.MitMwst = mitUst;
        k.KassenID = gastro.ed_kassenID2;
        TGastroAbrechnungsOptionen o = gastro;
        o.Bruttopreise = preisart == 1;
        TGastroFiskal f;
        f.Tse = &gastroTse;
        const TGastroKopflosErgebnis r = RechneKopflosAb(k, o, f, Db());
        EXPECT_TRUE(r.Fehler.isEmpty()) << r.Fehler.toStdString();
        return r.Nummer;
    }
    void GastroStorno(const TGastroAbrechnungsErgebnis& beleg) {
        TGastroStornoLage lage;
        lage.O = gastro;
        lage.Fiskal.Tse = &gastroTse;
        qint64 tseNummer = -1;
        SchreibeGastroStorno({1, beleg.Periode, beleg.Nummer}, Now(), lage, false, Db(), tseNummer);
    }

    // The closing, and the cash its Z report shows: the cash book's level at that moment.
    void Abschluss(TAbrechnungsKasse kasse) {
        TTagesabrechnungAuftrag a;
        a.Firma = 1;
        a.Kassa = 1;
        a.Datum = Now();
        a.SteuerID = Firmenzeile(kasse == TAbrechnungsKasse::Shop ? shop.KassenSichV.ed_kassenID2 : gastro.ed_kassenID2);
        a.Kasse = kasse;
        const int nummer = SchreibeTagesabrechnung(a, Db()).Nummer;
        EXPECT_GT(nummer, 0);
        letzterAbschluss[kasse] = nummer + 1;  // the movements after it belong to the next one
        soll[kasse].Bargeld[QString::number(nummer)] =
            kasse == TAbrechnungsKasse::Shop ? ReadKassenstandShop(1, Db()) : ReadKassenstandGastro(1, Db());
        Vorfaelle(kasse, 1, nummer, soll[kasse]);
    }
    // The business cases beside the sales that the closing's Z report shows.
    void Vorfaelle(TAbrechnungsKasse kasse, int kassa, int nummer, TKassenSoll& s) {
        for (const TGeschaeftsvorfall& v : AbschlussGeschaeftsvorfaelle(kasse, 1, kassa, nummer, Db()))
            s.Vorfaelle << TKassenSoll::TVorfallSoll{QString::number(nummer), v.Typ, v.Satz, v.Brutto, v.Netto, v.Steuer};
    }

    // ---- the cash books: what the tills book and what must stand in the export

    TKassenTseLage Tse(TAbrechnungsKasse kasse) {
        TKassenTseLage l;
        l.KassenSichV = true;
        l.Tse = kasse == TAbrechnungsKasse::Shop ? static_cast<TKassenTse*>(&shopTse) : &gastroTse;
        l.TseOk = true;
        l.Status = QStringLiteral("TSE OK");
        l.ClientID = kasse == TAbrechnungsKasse::Shop ? shop.KassenSichV.ed_kassenID2 : gastro.ed_kassenID2;
        return l;
    }
    // A movement of the till's next closing.
    void Erwarte(TAbrechnungsKasse kasse, const char* typ, double betrag) {
        soll[kasse].Bewegungen << TKassenSoll::TBewegungSoll{QString::number(letzterAbschluss[kasse]), QString::fromLatin1(typ), betrag};
    }
    // A hand entry of the page "Kassenbuch" at class D (0 %), recorded by the till's TSE.
    void Hand(TAbrechnungsKasse kasse, bool einlage, const char* vorgang, double brutto, const char* typ) {
        TKassenbuchHandeintrag e;
        e.Buch = kasse == TAbrechnungsKasse::Shop ? TKassenbuch::Shop : TKassenbuch::Gastro;
        e.Einlage = einlage;
        e.Beleg = QStringLiteral("B-%1").arg(++belege);
        e.Vorgang = QString::fromUtf8(vorgang);
        e.Klasse = 3;
        e.Satz = 0;
        e.Brutto = brutto;
        e.Periode = GetAktuellePeriode(kasse == TAbrechnungsKasse::Shop ? baBarverkauf : baBarverkaufGastro, 1, Db());
        e.Datum = Now();
        ASSERT_TRUE(BucheKassenbuchHandeintrag(e, Tse(kasse), 1, Db())) << Meldung();
        Erwarte(kasse, typ, einlage ? brutto : -brutto);
    }

    // The card terminal's stand-in: it charges unless told to refuse; what it charged, in cents.
    void Terminal() {
        shop.Zahlungsterminal.sw_terminal_zvt = true;
        shop.Zahlungsterminal.ed_PortTerminal = QStringLiteral("20007");
        gastro.TerminalZvt = true;
        gastro.TerminalPort = QStringLiteral("20007");
        RegisterKartenbruecke([this](const TKartenzahlung& z) {
            ++terminalLaeufe;
            TKartenErgebnis e;
            if (terminalLehntAb) {
                e.Art = TKartenErgebnis::TArt::Abgelehnt;
                e.Exitcode = 5;
                e.Ergebnistext = QStringLiteral("Karte abgelehnt");
            } else {
                e.Art = TKartenErgebnis::TArt::Bezahlt;
                e.Exitcode = 0;
                e.Ergebnistext = QStringLiteral("Zahlung erfolgt");
                belastet << z.BetragCent;
            }
            return e;
        });
    }
    // What each till's TSE fails at while a sale is paid: its start before a cash sale (nothing stored) and before
    // a card (the terminal never runs), a card the terminal refuses after the start (the started transaction stays
    // in the export as an aborted receipt), and its finish after the terminal charged (the receipt is stored
    // without its TSE record). Returns the receipt stored without it.
    int TseFaelltAus(TAbrechnungsKasse kasse, const QDate& tag, const QTime& ab) {
        const bool istShop = kasse == TAbrechnungsKasse::Shop;
        TUhrTse& tse = istShop ? shopTse : gastroTse;
        const QString tabelle = BelegTabelle(kasse);
        const auto zeilen = [&] { return CountRows(Db(), tabelle); };
        const auto versuch = [&](bool karte, const QList<TZeile>& z) {
            if (istShop) {
                const TBarverkaufErgebnis r = ShopVersuch(karte ? TZahlknopf::Bankomat : TZahlknopf::Bargeld, z);
                return r.Gespeichert ? r.Beleg.Nummer : 0;
            }
            const TGastroAbrechnungsErgebnis r = TischVersuch(karte ? TGastroZahlknopf::Bankomat : TGastroZahlknopf::Bar, z);
            return r.Gespeichert ? r.Nummer : 0;
        };
        Terminal();
        const int vorher = zeilen(), laeufe = terminalLaeufe;
        const QList<qint64> charged = belastet;
        Uhr(tag, ab);
        tse.StartFehler = 2;
        EXPECT_EQ(versuch(false, {{"BROT", 1, 2.14}}), 0);
        EXPECT_EQ(versuch(true, {{"BROT", 1, 2.14}}), 0);
        tse.StartFehler = 0;
        EXPECT_EQ(terminalLaeufe, laeufe) << "the terminal ran although the TSE did not start";
        Uhr(tag, ab.addSecs(300));
        terminalLehntAb = true;
        EXPECT_EQ(versuch(true, {{"TORTE", 1, 4.20}}), 0);
        terminalLehntAb = false;
        EXPECT_EQ(terminalLaeufe, laeufe + 1);
        EXPECT_EQ(zeilen(), vorher);
        EXPECT_EQ(belastet, charged);
        Uhr(tag, ab.addSecs(600));
        tse.FinishFehler = 3;
        const int nummer = versuch(true, {{"HONIG", 1, 8.90}});
        tse.FinishFehler = 0;
        EXPECT_GT(nummer, 0) << "the card was charged: the receipt is stored";
        EXPECT_EQ(belastet, charged + QList<qint64>{890});
        shop.Zahlungsterminal.sw_terminal_zvt = false;
        gastro.TerminalZvt = false;
        return nummer;
    }

    // A hand entry at the till `kassa` of the page "Kassenbuch", at a class and its rate.
    void HandAn(TAbrechnungsKasse kasse, int kassa, bool einlage, const char* vorgang, double brutto, int klasse = 3, double satz = 0) {
        TKassenbuchHandeintrag e;
        e.Buch = kasse == TAbrechnungsKasse::Shop ? TKassenbuch::Shop : TKassenbuch::Gastro;
        e.Einlage = einlage;
        e.Beleg = QStringLiteral("B-%1").arg(++belege);
        e.Vorgang = QString::fromUtf8(vorgang);
        e.Klasse = klasse;
        e.Satz = satz;
        e.Brutto = brutto;
        e.Periode = GetAktuellePeriode(kasse == TAbrechnungsKasse::Shop ? baBarverkauf : baBarverkaufGastro, 1, Db());
        e.Datum = Now();
        e.Kassa = kassa;
        TKassenTseLage l = Tse(kasse);
        if (kasse == TAbrechnungsKasse::Shop) {
            l.Tse = &ShopTse(kassa);
            l.ClientID = ShopKasse(kassa).KassenSichV.ed_kassenID2;
        }
        ASSERT_TRUE(BucheKassenbuchHandeintrag(e, l, 1, Db())) << Meldung();
    }

    // Two days at both tills; with `ausfall` each till's TSE fails on the second day (TseFaelltAus).
    void ZweiTage(bool ausfall = false) {
        const QDate silvester(2020, 12, 31), neujahr(2021, 1, 1);
        letzterAbschluss[TAbrechnungsKasse::Shop] = letzterAbschluss[TAbrechnungsKasse::Gastro] = 1;
        Uhr(silvester, QTime(9, 30));
        // the login's opening cash, into both cash books
        ASSERT_EQ(BucheAnfangsbestand(150, true, true, 1, Db()), 2);
        Erwarte(TAbrechnungsKasse::Shop, "Anfangsbestand", 150);
        Erwarte(TAbrechnungsKasse::Gastro, "Anfangsbestand", 150);
        Uhr(silvester, QTime(10, 0));
        Hand(TAbrechnungsKasse::Shop, true, "Privateinlage", 50, "Privateinlage");
        Uhr(silvester, QTime(10, 15));
        Shop(TZahlknopf::Bargeld, {{"KAFFEE", 2, 3.50}, {"TORTE", 1, 4.20}, {"HONIG", 1, 8.90}, {"PFAND", 2, 0.25}});
        Uhr(silvester, QTime(11, 40, 12));
        karte = Shop(TZahlknopf::Bankomat, {{"KAFFEE", 1, 3.50, 10}, {"TORTE", 2, 4.20}, {"KAFFEE", 3, 2.99, 5}});
        Uhr(silvester, QTime(12, 5));
        const TBarverkaufNummer irrtum = Shop(TZahlknopf::Bargeld, {{"BROT", 3, 2.14}});
        Uhr(silvester, QTime(12, 6));
        ShopStorno(irrtum);
        Uhr(silvester, QTime(12, 10));
        // fractional quantities, one of them discounted: the lines' amounts are not MENGE × STK_BR
        Shop(TZahlknopf::Bargeld, {{"HONIG", 2.375, 2.70, 5}, {"BROT", 3, 0.333}});
        Uhr(silvester, QTime(12, 20));
        Hand(TAbrechnungsKasse::Shop, false, "Privatentnahme", 21.40, "Privatentnahme");
        Uhr(silvester, QTime(12, 30));
        Tisch(TGastroZahlknopf::Bar, {{"BIER", 2, 4.50}, {"SCHNITZEL", 1, 14.90}});
        Uhr(silvester, QTime(13, 10));
        gastroBar = Tisch(TGastroZahlknopf::Bar, {{"SCHNITZEL", 2, 14.90}, {"BIER", 3, 4.50}});
        Uhr(silvester, QTime(14, 0));
        Tisch(TGastroZahlknopf::Bankomat, {{"SCHNITZEL", 1, 14.90}});
        Uhr(silvester, QTime(14, 30));
        Tisch(TGastroZahlknopf::Bar, {{"BIER", 2.375, 2.70, 5}, {"SCHNITZEL", 3, 0.333}});
        Uhr(silvester, QTime(15, 0));
        Hand(TAbrechnungsKasse::Gastro, false, "Privatentnahme", 21.40, "Privatentnahme");
        Uhr(silvester, QTime(15, 10));
        Hand(TAbrechnungsKasse::Gastro, true, "Wechselgeld von der Bank", 30, "Einzahlung");
        Uhr(silvester, QTime(20, 0));
        Abschluss(TAbrechnungsKasse::Shop);
        Uhr(silvester, QTime(20, 5));
        // the shop empties its drawer after the closing: it moves to the next closing
        const double leerung = BucheKassenleerung(1, Db());
        EXPECT_EQ(leerung, soll[TAbrechnungsKasse::Shop].Bargeld.last());
        Erwarte(TAbrechnungsKasse::Shop, "Geldtransit", -leerung);
        Uhr(silvester, QTime(23, 0));
        Abschluss(TAbrechnungsKasse::Gastro);

        Uhr(neujahr, QTime(11, 0));
        Shop(TZahlknopf::Bargeld, {{"TORTE", 1, 4.20}, {"BROT", 1, 2.14}, {"KAFFEE", 1, 3.50}});
        Uhr(neujahr, QTime(11, 30));
        ShopStorno(karte);  // yesterday's card receipt, at yesterday's rates
        Uhr(neujahr, QTime(12, 0));
        Shop(TZahlknopf::Kreditkarte, {{"TORTE", 2, 4.20, 5}, {"HONIG", 1, 8.90}});
        Uhr(neujahr, QTime(12, 30));
        Hand(TAbrechnungsKasse::Shop, true, "Einzahlung", 100, "Einzahlung");
        Uhr(neujahr, QTime(12, 40));
        // the counting aid finds 0.50 less than expected and books the difference
        {
            const double erwartet = KassenSoll(neujahr, 1, Db());
            const TZaehldifferenz d = BucheZaehldifferenz(erwartet - 0.5, erwartet, Tse(TAbrechnungsKasse::Shop), 1, Db());
            ASSERT_TRUE(d.Gebucht) << Meldung();
            Erwarte(TAbrechnungsKasse::Shop, "DifferenzSollIst", -0.5);
        }
        if (ausfall)
            ohneTse[TAbrechnungsKasse::Shop] = TseFaelltAus(TAbrechnungsKasse::Shop, neujahr, QTime(12, 45));
        Uhr(neujahr, QTime(13, 0));
        Tisch(TGastroZahlknopf::Bar, {{"SCHNITZEL", 1, 14.90}, {"BIER", 1, 4.50}});
        Uhr(neujahr, QTime(13, 20));
        GastroStorno(gastroBar);  // yesterday's table
        Uhr(neujahr, QTime(14, 0));
        Tisch(TGastroZahlknopf::Bankomat, {{"BIER", 4, 4.50}});
        if (ausfall)
            ohneTse[TAbrechnungsKasse::Gastro] = TseFaelltAus(TAbrechnungsKasse::Gastro, neujahr, QTime(14, 20));
        Uhr(neujahr, QTime(15, 0));
        Hand(TAbrechnungsKasse::Gastro, true, "TrinkgeldAN", 12.5, "TrinkgeldAN");
        Uhr(neujahr, QTime(20, 0));
        Abschluss(TAbrechnungsKasse::Shop);
        Uhr(neujahr, QTime(23, 0));
        Abschluss(TAbrechnungsKasse::Gastro);
    }

    TDsfinvAuftrag Auftrag(TAbrechnungsKasse kasse, const QString& ordner) const {
        TDsfinvAuftrag a;
        a.Ordner = ordner;
        a.Von = QDate(2020, 12, 31);
        a.Bis = QDate(2021, 1, 1);
        a.Firma = 1;
        a.Kassa = 1;
        a.KassenFilter = 1;
        a.KassenSichV = true;
        a.KassenID = kasse == TAbrechnungsKasse::Shop ? QStringLiteral("KASSE1") : QStringLiteral("GASTRO1");
        a.Seriennummer = QStringLiteral("A1B2C3");
        a.Algorithmus = QStringLiteral("ecdsa-plain-SHA384");
        a.PublicKey = shopTse.PublicKey();
        a.Zertifikat = QStringLiteral("MIIB0zCCAXmgAwIBAgIU\r\nUmVp=\r\n");
        a.Kasse = kasse;
        return a;
    }

    // The stored QR text of each receipt of a till, and of each cash movement the TSE recorded ("KB" and its
    // entry number).
    QMap<QString, QString> QrTexte(TAbrechnungsKasse kasse) {
        QMap<QString, QString> qr;
        TQuery q(Db(), QStringLiteral("select distinct Barverkauf_nr, JWSString from ") + BelegTabelle(kasse));
        for (q.Open(); !q.Eof(); q.Next())
            qr.insert(q.AsString(QStringLiteral("Barverkauf_nr")), q.AsString(QStringLiteral("JWSString")));
        TQuery k(Db(), QStringLiteral("select ID_Kassenbuch, JWSString from ") +
                           KassenbuchTabelle(kasse == TAbrechnungsKasse::Shop ? TKassenbuch::Shop : TKassenbuch::Gastro) +
                           QStringLiteral(" where JWSString is not null"));
        for (k.Open(); !k.Eof(); k.Next())
            qr.insert(QStringLiteral("KB") + k.AsString(QStringLiteral("ID_Kassenbuch")), k.AsString(QStringLiteral("JWSString")));
        return qr;
    }

    // What the till charged for each line of a stored receipt, as it shows it (BerechneteZeilenbetraege over the
    // receipt's lines in their order, at the rates of its day), with the discount it gave.
    void Berechnet(TAbrechnungsKasse kasse, int nummer, QList<TKassenSoll::TZeilenSoll>& soll) {
        TQuery q(Db(), QStringLiteral("select b.Position_X, b.Menge, b.Preis, b.Rabatt, b.Erfassung, b.KundeBruttoNetto, a.MWST from ") +
                           BelegTabelle(kasse) +
                           QStringLiteral(" b left join Artikelstamm a on a.Artikel = b.Artikel where b.Barverkauf_nr = :pnr "
                                          "order by b.ID_Barverkaufspositionen"));
        q.Param(QStringLiteral("pnr"), nummer).Open();
        ASSERT_FALSE(q.IsEmpty());
        TBonKontext k;
        k.Preisart = preisart;
        k.MitUst = q.AsInteger(QStringLiteral("KundeBruttoNetto")) == 0;
        ReadMwstSaetze(1, q.AsDateTime(QStringLiteral("Erfassung")), k.Saetze, Db());
        QList<TBonZeilenSplit> split;
        QList<TKassenSoll::TZeilenSoll> zeilen;
        for (; !q.Eof(); q.Next()) {
            TArtikelSteuer st;
            st.Klasse = q.AsInteger(QStringLiteral("MWST"));
            const double rabatt = q.AsFloat(QStringLiteral("Rabatt"));
            split << SplitBonZeile(q.AsFloat(QStringLiteral("Preis")), q.AsFloat(QStringLiteral("Menge")), rabatt, st, k);
            zeilen << TKassenSoll::TZeilenSoll{QString::number(nummer), q.AsString(QStringLiteral("Position_X")), 0, rabatt};
        }
        const QList<double> betraege = BerechneteZeilenbetraege(split, k);
        for (qsizetype i = 0; i < zeilen.size(); ++i) {
            zeilen[i].Brutto = betraege.at(i);
            soll << zeilen[i];
        }
    }

    // The receipt a till stored last.
    int LetzteNummer(TAbrechnungsKasse kasse) {
        TQuery q(Db(), QStringLiteral("select max(Barverkauf_nr) as N from ") + BelegTabelle(kasse));
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }

    std::unique_ptr<FixedClock> uhr;
    int preisart = 1;  // CurrentPreisart of the tills: gross prices unless a test sells at net prices
    bool mitUst = true;  // rg_bruttonetto of both tills: "mit USt." unless a test sells without VAT
    TUhrTse shopTse, gastroTse, shop2Tse;
    TKassenEinstellungen shop, shop2;
    TGastroAbrechnungsOptionen gastro;
    TBarverkaufNummer karte;
    TGastroAbrechnungsErgebnis gastroBar;
    QMap<TAbrechnungsKasse, TKassenSoll> soll;
    QMap<TAbrechnungsKasse, int> letzterAbschluss;
    int belege = 0;
    QList<qint64> belastet;
    int terminalLaeufe = 0;
    bool terminalLehntAb = false;
    QMap<TAbrechnungsKasse, int> ohneTse;  // the receipt each till stored without its TSE record
};

bool XmllintDa() { return !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty(); }

// The files of an export byte for byte against the golden set `golden` under tests/data/dsfinvk
// (RV_GOLDEN_SCHREIBEN=1 writes them anew from what the program made).
void Golden(const QString& ordner, const TBefund& b, const char* golden) {
    const QString soll = QStringLiteral(RV_SOURCE_DIR "/tests/data/dsfinvk/") + QLatin1String(golden);
    // The till software's version is the build's (KASSE_SW_VERSION): the golden set holds a mark in its
    // place, so the comparison checks the field against ProgramVersion() and holds at every commit.
    const QByteArray version = ProgramVersion().toUtf8(), marke = QByteArrayLiteral("@PROGRAMMVERSION@");
    QStringList dateien = Kopfzeilen().keys();
    dateien << QStringLiteral("index.xml");
    for (const QString& datei : dateien) {
        QFile ist(QDir(ordner).filePath(datei));
        ASSERT_TRUE(ist.open(QIODevice::ReadOnly));
        QByteArray inhalt = ist.readAll();
        if (datei == QLatin1String("cashregister.csv")) {
            EXPECT_EQ(inhalt.count(version), b.Dateien.value(datei).size()) << "one version per closing";
            inhalt.replace(version, marke);
        }
        if (qEnvironmentVariableIntValue("RV_GOLDEN_SCHREIBEN") == 1) {
            QDir().mkpath(soll);
            QFile f(QDir(soll).filePath(datei));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(inhalt);
            continue;
        }
        QFile g(QDir(soll).filePath(datei));
        ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << datei.toStdString() << " fehlt unter " << soll.toStdString();
        const QList<QByteArray> istZeilen = inhalt.split('\n'), sollZeilen = g.readAll().split('\n');
        for (qsizetype i = 0; i < std::max(istZeilen.size(), sollZeilen.size()); ++i)
            if (istZeilen.value(i) != sollZeilen.value(i)) {
                ADD_FAILURE() << datei.toStdString() << " Zeile " << i + 1 << ":\n  ist:  " << istZeilen.value(i).toStdString()
                              << "\n  soll: " << sollZeilen.value(i).toStdString();
                break;
            }
    }
}

TEST_P(DsfinvkKassenTest, TwoDaysOfBothTillsAddUpAcrossTheFilesAndGiveTheGoldenFiles) {
    ZweiTage();
    struct TFall {
        TAbrechnungsKasse kasse;
        const char* golden;
    };
    for (const TFall& fall : {TFall{TAbrechnungsKasse::Shop, "kassen_shop"}, TFall{TAbrechnungsKasse::Gastro, "kassen_gastro"}}) {
        SCOPED_TRACE(fall.golden);
        QTemporaryDir ordner;
        ASSERT_TRUE(ordner.isValid());
        SchreibeDsfinvExport(Auftrag(fall.kasse, ordner.path()), Db());
        const TBefund b = PruefeDsfinv(ordner.path(), QrTexte(fall.kasse), soll.value(fall.kasse));
        ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();
        ASSERT_EQ(soll.value(fall.kasse).Bargeld.size(), 2);

        // The discounted line of 2.375 at 2.70 (5 %) stands as stored, its discount beside it; 3 × 0.333 is
        // rounded up to the cent, which the line declares as well.
        const QList<TSatz> zeilen = b.Dateien.value("lines.csv");
        const auto zeile = [&](const char* menge, const char* preis) {
            const auto it = std::find_if(zeilen.begin(), zeilen.end(), [&](const TSatz& s) { return s.value("MENGE") == menge && s.value("STK_BR") == preis; });
            return it == zeilen.end() ? TSatz() : *it;
        };
        const TSatz honig = zeile("2.375", "2.700"), brot = zeile("3.000", "0.333");
        ASSERT_FALSE(honig.isEmpty());
        ASSERT_FALSE(brot.isEmpty());
        QStringList preisfindung;
        for (const TSatz& s : b.Dateien.value("itemamounts.csv"))
            if ((Bon(s) == Bon(honig) && s.value("POS_ZEILE") == honig.value("POS_ZEILE")) ||
                (Bon(s) == Bon(brot) && s.value("POS_ZEILE") == brot.value("POS_ZEILE")))
                preisfindung << s.value("TYP") + '=' + s.value("PF_BRUTTO");
        EXPECT_EQ(preisfindung, (QStringList{"discount=-0.32250", "extra_amount=0.00100"}));
        // A movement the TSE recorded carries its transaction ("SonstigerVorgang"); the carried-over cash none.
        int sonstige = 0;
        for (const TSatz& s : b.Dateien.value("transactions_tse.csv"))
            sonstige += s.value("TSE_TA_VORGANGSART") == "SonstigerVorgang";
        EXPECT_EQ(sonstige, fall.kasse == TAbrechnungsKasse::Shop ? 4 : 3);

        // Two closings, each with its receipts, a storno referring to the day before.
        ASSERT_EQ(b.Dateien.value("cashpointclosing.csv").size(), 2);
        const QList<TSatz> verweise = b.Dateien.value("references.csv");
        ASSERT_EQ(verweise.size(), fall.kasse == TAbrechnungsKasse::Shop ? 2 : 1);
        const TSatz spaet = verweise.last();
        EXPECT_EQ(spaet.value("Z_NR"), b.Dateien.value("cashpointclosing.csv").at(1).value("Z_NR"));
        EXPECT_EQ(spaet.value("REF_Z_NR"), b.Dateien.value("cashpointclosing.csv").at(0).value("Z_NR"));
        // The keys of each day: yesterday 16 and 5 %, today 19 and 7 % and, from the storno of yesterday's
        // receipt, 16 and 5 % again.
        const QString z1 = b.Dateien.value("cashpointclosing.csv").at(0).value("Z_NR"), z2 = b.Dateien.value("cashpointclosing.csv").at(1).value("Z_NR");
        QStringList schluessel;
        for (const TSatz& s : b.Dateien.value("businesscases.csv"))
            schluessel << s.value("Z_NR") + ':' + s.value("UST_SCHLUESSEL");
        for (const QString& k : QStringList{z1 + ":11", z1 + ":12", z2 + ":1", z2 + ":2", z2 + ":11", z2 + ":12"})
            EXPECT_TRUE(schluessel.contains(k)) << k.toStdString() << " in " << schluessel.join(' ').toStdString();
        QStringList saetze;
        for (const TSatz& s : b.Dateien.value("vat.csv"))
            saetze << s.value("Z_NR") + ':' + s.value("UST_SCHLUESSEL") + '=' + s.value("UST_SATZ");
        EXPECT_TRUE(saetze.contains(z2 + ":11=16.00") && saetze.contains(z2 + ":1=19.00")) << saetze.join(' ').toStdString();
        for (const TSatz& s : b.Dateien.value("transactions.csv"))
            EXPECT_FALSE(s.value("BON_START").isEmpty()) << s.value("BON_ID").toStdString();
        // Cash per currency is only the cash.
        for (const TSatz& s : b.Dateien.value("cashpointclosing.csv"))
            EXPECT_NE(s.value("Z_SE_BARZAHLUNGEN"), s.value("Z_SE_ZAHLUNGEN")) << "every day had card payments";

        const QString index = QDir(ordner.path()).filePath(QStringLiteral("index.xml"));
        if (XmllintDa()) {
            QProcess x;
            x.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--valid"), index});
            ASSERT_TRUE(x.waitForFinished(60000));
            EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
        }

        Golden(ordner.path(), b, fall.golden);
    }
}

// A day at both tills with net prices, through the tills' own saves: the shop sells 2.50 net at 19 % for 2.97,
// two lines of a class whose VAT the receipt taxes once (2.97 and 2.98 with 0.95 VAT), a quantity, a discount, a
// 0 % line, a card and a credit note, and cancels a receipt; the restaurant settles three tables, one with a
// discount and half a glass, and cancels one. Each line stands in the export as the till charged it: STK_BR the
// gross unit price, lines_vat.csv its gross with its share of the VAT, and no price finding but its discount and
// the cents a three-decimal unit price leaves, which the checker recomputes line by line against what the till
// computes for each line; the files are byte for byte the golden sets netto_shop and netto_gastro.
TEST_P(DsfinvkKassenTest, NetPricesStandInTheExportAsChargedAndGiveTheGoldenFiles) {
    preisart = 0;
    Session().CurrentPreisart = 0;
    const QDate tag(2021, 1, 4);
    letzterAbschluss[TAbrechnungsKasse::Shop] = letzterAbschluss[TAbrechnungsKasse::Gastro] = 1;
    QMap<TAbrechnungsKasse, QList<int>> belege;
    const auto shop = [&](int h, int m, TZahlknopf knopf, const QList<TZeile>& zeilen) {
        Uhr(tag, QTime(h, m));
        const TBarverkaufNummer n = Shop(knopf, zeilen);
        belege[TAbrechnungsKasse::Shop] << n.Nummer;
        return n;
    };
    const auto tisch = [&](int h, int m, TGastroZahlknopf knopf, const QList<TZeile>& zeilen) {
        Uhr(tag, QTime(h, m));
        const TGastroAbrechnungsErgebnis r = Tisch(knopf, zeilen);
        belege[TAbrechnungsKasse::Gastro] << r.Nummer;
        return r;
    };
    const TBarverkaufNummer kaffee = shop(10, 0, TZahlknopf::Bargeld, {{"KAFFEE", 1, 2.50}});
    const TBarverkaufNummer zwei =
        shop(10, 10, TZahlknopf::Bargeld, {{"KAFFEE", 1, 2.50}, {"BROT", 3, 2.50}, {"KAFFEE", 1, 2.50}, {"HONIG", 1, 8.90}, {"PFAND", 2, 0.25}});
    shop(10, 20, TZahlknopf::Bankomat, {{"TORTE", 2, 4.20, 10}, {"KAFFEE", 2.5, 1.99}});
    shop(10, 30, TZahlknopf::Gutschrift, {{"HONIG", -1, 3.49}});
    Uhr(tag, QTime(10, 40));
    ShopStorno(zwei);
    const int storno = LetzteNummer(TAbrechnungsKasse::Shop);
    belege[TAbrechnungsKasse::Shop] << storno;
    tisch(12, 0, TGastroZahlknopf::Bar, {{"BIER", 1, 2.50}});
    const TGastroAbrechnungsErgebnis runde = tisch(12, 30, TGastroZahlknopf::Bar, {{"BIER", 2, 2.50}, {"SCHNITZEL", 1, 12.90}, {"BIER", 1, 2.50}});
    tisch(13, 0, TGastroZahlknopf::Bankomat, {{"SCHNITZEL", 2, 12.90, 5}, {"BIER", 0.5, 3.10}});
    Uhr(tag, QTime(13, 30));
    GastroStorno(runde);
    belege[TAbrechnungsKasse::Gastro] << LetzteNummer(TAbrechnungsKasse::Gastro);
    Uhr(tag, QTime(20, 0));
    Abschluss(TAbrechnungsKasse::Shop);
    Uhr(tag, QTime(23, 0));
    Abschluss(TAbrechnungsKasse::Gastro);

    for (const auto& [kasse, golden] : {std::pair{TAbrechnungsKasse::Shop, "netto_shop"}, std::pair{TAbrechnungsKasse::Gastro, "netto_gastro"}}) {
        SCOPED_TRACE(golden);
        TKassenSoll s = soll.value(kasse);
        for (const int nr : belege.value(kasse))
            Berechnet(kasse, nr, s.Zeilen);
        QTemporaryDir ordner;
        ASSERT_TRUE(ordner.isValid());
        TDsfinvAuftrag a = Auftrag(kasse, ordner.path());
        a.Von = a.Bis = tag;
        SchreibeDsfinvExport(a, Db());
        const TBefund b = PruefeDsfinv(ordner.path(), QrTexte(kasse), s);
        ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();
        // Every line was checked, and no line carries a surcharge.
        EXPECT_EQ(s.Zeilen.size(), b.Dateien.value("lines.csv").size()) << "each line of the export is one the till charged";
        for (const TSatz& p : b.Dateien.value("itemamounts.csv"))
            EXPECT_NE(p.value("TYP"), "extra_amount") << Bon(p).toStdString() << " " << p.value("PF_BRUTTO").toStdString();
        if (kasse == TAbrechnungsKasse::Shop) {
            // The one coffee: 2.50 net, charged 2.97.
            const QString bon = QString::number(kaffee.Nummer);
            const QList<TSatz> l = Wo(b.Dateien.value("lines.csv"), "BON_ID", bon);
            ASSERT_EQ(l.size(), 1);
            EXPECT_EQ(l.first().value("STK_BR"), "2.970");
            const QList<TSatz> lv = Wo(b.Dateien.value("lines_vat.csv"), "BON_ID", bon);
            ASSERT_EQ(lv.size(), 1);
            EXPECT_EQ(lv.first().value("POS_BRUTTO") + ' ' + lv.first().value("POS_NETTO") + ' ' + lv.first().value("POS_UST"),
                      "2.97000 2.50000 0.47000");
            EXPECT_TRUE(Wo(b.Dateien.value("itemamounts.csv"), "BON_ID", bon).isEmpty());
            // The two coffees of one receipt share its 0.95 VAT as the till charged them, and the storno takes
            // each back.
            for (const auto& [nr, preise] : {std::pair{zwei.Nummer, QStringList{"2.970", "2.980"}}, std::pair{storno, QStringList{"2.970", "2.980"}}}) {
                QStringList ist;
                for (const TSatz& z : Wo(Wo(b.Dateien.value("lines.csv"), "BON_ID", QString::number(nr)), "ART_NR", "KAFFEE"))
                    ist << z.value("STK_BR");
                EXPECT_EQ(ist, preise) << nr;
            }
        }
        Golden(ordner.path(), b, golden);
    }
}

// A receipt sold without VAT ("ohne USt.") at gross prices charges each line its net at the article's own rate
// (the shop in class D, the restaurant in the article's class, both without VAT): its lines stand at the unit
// price charged (2 × 3.57 at 19 % for 6.00: 3.000; 2.14 at 7 % for 2.00), not at the stored gross price with
// the VAT declared as a discount no one gave; a discounted line keeps its discount, a storno takes each line
// back at the price it was charged.
TEST_P(DsfinvkKassenTest, AReceiptWithoutVatStandsAtThePricesCharged) {
    mitUst = false;
    const QDate tag(2021, 1, 4);
    letzterAbschluss[TAbrechnungsKasse::Shop] = letzterAbschluss[TAbrechnungsKasse::Gastro] = 1;
    Uhr(tag, QTime(10, 0));
    const TBarverkaufNummer laden = Shop(TZahlknopf::Bargeld, {{"KAFFEE", 2, 3.57}, {"BROT", 1, 2.14}, {"KAFFEE", 1, 3.57, 10}});
    Uhr(tag, QTime(10, 30));
    ShopStorno(laden);
    const int ladenStorno = LetzteNummer(TAbrechnungsKasse::Shop);
    Uhr(tag, QTime(12, 0));
    const TGastroAbrechnungsErgebnis tisch = Tisch(TGastroZahlknopf::Bar, {{"BIER", 2, 3.57}, {"SCHNITZEL", 1, 12.90, 10}});
    Uhr(tag, QTime(12, 30));
    GastroStorno(tisch);
    const int tischStorno = LetzteNummer(TAbrechnungsKasse::Gastro);
    Uhr(tag, QTime(20, 0));
    Abschluss(TAbrechnungsKasse::Shop);
    Uhr(tag, QTime(23, 0));
    Abschluss(TAbrechnungsKasse::Gastro);

    struct TFall {
        TAbrechnungsKasse kasse;
        int beleg, storno;
        QStringList preise;  // MENGE x STK_BR of the receipt's lines
        QString summe;       // UMS_BRUTTO
    };
    // BIER 2 × 3.57 at 19 %: 6.00; SCHNITZEL 12.90 at 7 % less 10 %: 11.61 made net 10.85, its unit price 12.056 made
    // net with the discount on top.
    for (const TFall& f : {TFall{TAbrechnungsKasse::Shop, laden.Nummer, ladenStorno, {"2.000 x 3.000", "1.000 x 2.000", "1.000 x 3.000"}, "10.70"},
                           TFall{TAbrechnungsKasse::Gastro, tisch.Nummer, tischStorno, {"2.000 x 3.000", "1.000 x 12.056"}, "16.85"}}) {
        SCOPED_TRACE(f.kasse == TAbrechnungsKasse::Shop ? "shop" : "restaurant");
        TKassenSoll s = soll.value(f.kasse);
        Berechnet(f.kasse, f.beleg, s.Zeilen);
        Berechnet(f.kasse, f.storno, s.Zeilen);
        QTemporaryDir ordner;
        ASSERT_TRUE(ordner.isValid());
        TDsfinvAuftrag a = Auftrag(f.kasse, ordner.path());
        a.Von = a.Bis = tag;
        SchreibeDsfinvExport(a, Db());
        const TBefund b = PruefeDsfinv(ordner.path(), QrTexte(f.kasse), s);
        ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();
        for (const int nr : {f.beleg, f.storno}) {
            QStringList preise;
            for (const TSatz& z : Wo(b.Dateien.value("lines.csv"), "BON_ID", QString::number(nr)))
                preise << z.value("MENGE").remove('-') + " x " + z.value("STK_BR");
            EXPECT_EQ(preise, f.preise) << nr;
            EXPECT_EQ(Wo(b.Dateien.value("transactions.csv"), "BON_ID", QString::number(nr)).value(0).value("UMS_BRUTTO").remove('-'), f.summe) << nr;
        }
        for (const TSatz& p : b.Dateien.value("itemamounts.csv"))
            EXPECT_EQ(p.value("TYP"), "discount") << Bon(p).toStdString() << " " << p.value("PF_BRUTTO").toStdString();
    }
}

// A receipt sold without VAT charged no VAT at any rate: its TSE transaction signs all it charged among the
// amounts at 0 %, as its lines stand in the export (the restaurant signed 6.00 of beer in the slot of 19 % while
// the receipt and the export said 0 %). With gross and with net prices, paid by card (the process data are formed
// before the terminal charges, and again at the finish) and cancelled, and a table settled without the till form,
// whose rows keep the articles' rates; the checker compares each receipt's signed amounts with its VAT split.
TEST_P(DsfinvkKassenTest, AReceiptWithoutVatSignsAllItChargedAtZeroPercent) {
    mitUst = false;
    Terminal();
    struct TFall {
        const char* name;
        QDate tag;
        int preisart;
        QList<TZeile> laden, tisch;  // 2 coffees or beers at 19 % and a bread or schnitzel at 7 %: 6.00 + 2.00 charged
    };
    const TFall faelle[] = {
        {"gross prices", QDate(2021, 1, 4), 1, {{"KAFFEE", 2, 3.57}, {"BROT", 1, 2.14}}, {{"BIER", 2, 3.57}, {"SCHNITZEL", 1, 2.14}}},
        {"net prices", QDate(2021, 1, 5), 0, {{"KAFFEE", 2, 3.00}, {"BROT", 1, 2.00}}, {{"BIER", 2, 3.00}, {"SCHNITZEL", 1, 2.00}}},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        preisart = f.preisart;
        soll.clear();  // each day's export holds that day's closings only
        letzterAbschluss[TAbrechnungsKasse::Shop] = letzterAbschluss[TAbrechnungsKasse::Gastro] = 1;
        Uhr(f.tag, QTime(10, 0));
        const TBarverkaufNummer laden = Shop(TZahlknopf::Bankomat, f.laden);
        Uhr(f.tag, QTime(10, 10));
        ShopStorno(laden);
        const int ladenStorno = LetzteNummer(TAbrechnungsKasse::Shop);
        Uhr(f.tag, QTime(10, 20));
        const TGastroAbrechnungsErgebnis tisch = Tisch(TGastroZahlknopf::Bankomat, f.tisch);
        Uhr(f.tag, QTime(10, 30));
        GastroStorno(tisch);
        const int tischStorno = LetzteNummer(TAbrechnungsKasse::Gastro);
        Uhr(f.tag, QTime(10, 40));
        const int mobil = Kopflos(f.tisch);  // its rows keep the articles' rates, KundeBruttoNetto says none was charged
        Uhr(f.tag, QTime(20, 0));
        Abschluss(TAbrechnungsKasse::Shop);
        Uhr(f.tag, QTime(23, 0));
        Abschluss(TAbrechnungsKasse::Gastro);
        EXPECT_EQ(belastet.mid(belastet.size() - 2), (QList<qint64>{800, 800})) << "each card was charged what the receipt says";

        for (const auto& [kasse, beleg, storno] : {std::tuple{TAbrechnungsKasse::Shop, laden.Nummer, ladenStorno},
                                                   std::tuple{TAbrechnungsKasse::Gastro, tisch.Nummer, tischStorno}}) {
            SCOPED_TRACE(kasse == TAbrechnungsKasse::Shop ? "shop" : "restaurant");
            const QMap<QString, QString> qr = QrTexte(kasse);
            EXPECT_EQ(qr.value(QString::number(beleg)).section(';', 3, 3), "Beleg^0.00_0.00_0.00_0.00_8.00^8.00:Unbar");
            EXPECT_EQ(qr.value(QString::number(storno)).section(';', 3, 3), "Beleg^0.00_0.00_0.00_0.00_-8.00^-8.00:Unbar");
            TKassenSoll s = soll.value(kasse);
            Berechnet(kasse, beleg, s.Zeilen);
            Berechnet(kasse, storno, s.Zeilen);
            QList<int> belege{beleg, storno};
            if (kasse == TAbrechnungsKasse::Gastro) {
                EXPECT_EQ(qr.value(QString::number(mobil)).section(';', 3, 3), "Beleg^0.00_0.00_0.00_0.00_8.00^8.00:Bar");
                Berechnet(kasse, mobil, s.Zeilen);
                belege << mobil;
            }
            QTemporaryDir ordner;
            ASSERT_TRUE(ordner.isValid());
            TDsfinvAuftrag a = Auftrag(kasse, ordner.path());
            a.Von = a.Bis = f.tag;
            SchreibeDsfinvExport(a, Db());
            const TBefund b = PruefeDsfinv(ordner.path(), qr, s);
            ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();
            for (const int nr : belege) {
                const QList<TSatz> ust = Wo(b.Dateien.value("transactions_vat.csv"), "BON_ID", QString::number(nr));
                ASSERT_EQ(ust.size(), 1) << nr;
                EXPECT_EQ(QString(ust.first().value("UST_SCHLUESSEL") + QLatin1Char(' ') + ust.first().value("BON_UST")).toStdString(), "6 0.00000") << nr;
            }
        }
    }
}

// Each till's TSE fails on the second day (TseFaelltAus): the export of both tills still passes the checker, in
// which every foreign key index.xml declares finds its row (TSE_ID of every transaction the TSE did not record
// names the till's TSE of tse.csv) and every transaction has its start and end. The receipt stored without its
// TSE record carries its own time (it was stored at 12:55 / 14:30 on the fixed clock) and "TSE ausgefallen"; the
// movements the TSE never saw (the login's opening cash, the cash-out, the carried-over cash) say "ohne TSE";
// the card the terminal refused leaves its TSE transaction as an aborted receipt without amount, and so does the
// transaction whose finish failed once the journal settles it.
TEST_P(DsfinvkKassenTest, TransactionsTheTseDidNotRecordKeepEveryRelationAndTheirOwnTimes) {
    ZweiTage(true);
    struct TFall {
        TAbrechnungsKasse kasse;
        const char* zeit;  // when the receipt without TSE record was stored
    };
    for (const TFall& fall : {TFall{TAbrechnungsKasse::Shop, "2021-01-01T12:55:00"}, TFall{TAbrechnungsKasse::Gastro, "2021-01-01T14:30:00"}}) {
        SCOPED_TRACE(fall.zeit);
        QTemporaryDir ordner;
        ASSERT_TRUE(ordner.isValid());
        SchreibeDsfinvExport(Auftrag(fall.kasse, ordner.path()), Db());
        const TBefund b = PruefeDsfinv(ordner.path(), QrTexte(fall.kasse), soll.value(fall.kasse));
        ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();

        const QString bon = QString::number(ohneTse.value(fall.kasse));
        const QList<TSatz> tse = Wo(b.Dateien.value("transactions_tse.csv"), "BON_ID", bon);
        ASSERT_EQ(tse.size(), 1);
        EXPECT_EQ(tse.first().value("TSE_ID"), "1");
        EXPECT_EQ(tse.first().value("TSE_TA_FEHLER"), "TSE ausgefallen");
        const QList<TSatz> kopf = Wo(b.Dateien.value("transactions.csv"), "BON_ID", bon);
        ASSERT_EQ(kopf.size(), 1);
        EXPECT_EQ(kopf.first().value("BON_START"), fall.zeit);
        EXPECT_EQ(kopf.first().value("BON_ENDE"), fall.zeit);
        EXPECT_EQ(kopf.first().value("UMS_BRUTTO"), "8.90");

        QStringList ohne;
        for (const TSatz& s : b.Dateien.value("transactions_tse.csv"))
            if (s.value("TSE_TA_FEHLER") == "ohne TSE")
                ohne << s.value("BON_ID").left(2);
        ohne.sort();
        // the login's opening cash in closing 1; the shop's cash-out and the carried-over cash in closing 2
        EXPECT_EQ(ohne, fall.kasse == TAbrechnungsKasse::Shop ? (QStringList{"AB", "KB", "KB"}) : (QStringList{"AB", "KB"}))
            << ohne.join(' ').toStdString();

        // the restaurant's next TSE use (the tip at 15:00) also settles the transaction whose finish failed
        const QList<TSatz> abbrueche = Wo(b.Dateien.value("transactions.csv"), "BON_TYP", "AVBelegabbruch");
        ASSERT_EQ(abbrueche.size(), fall.kasse == TAbrechnungsKasse::Shop ? 1 : 2);
        EXPECT_EQ(abbrueche.first().value("UMS_BRUTTO"), "0.00");
        const QList<TSatz> abbruchTse = Wo(b.Dateien.value("transactions_tse.csv"), "BON_ID", abbrueche.first().value("BON_ID"));
        ASSERT_EQ(abbruchTse.size(), 1);
        EXPECT_EQ(abbruchTse.first().value("TSE_TA_VORGANGSDATEN"), kTseBelegabbruchDaten);

        if (XmllintDa()) {
            QProcess x;
            x.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--dtdvalid"), GdpduDtdPfad(),
                                                QDir(ordner.path()).filePath(QStringLiteral("index.xml"))});
            ASSERT_TRUE(x.waitForFinished(60000));
            EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
        }
    }
}

// The official DTD: the export's index is valid against the published GDPdU DTD itself, not only against the
// copy it ships.
TEST_P(DsfinvkKassenTest, TheIndexIsValidAgainstThePublishedDtd) {
    if (!XmllintDa())
        GTEST_SKIP() << "xmllint missing";
    ZweiTage();
    QTemporaryDir ordner;
    SchreibeDsfinvExport(Auftrag(TAbrechnungsKasse::Shop, ordner.path()), Db());
    QProcess x;
    x.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--dtdvalid"),
                                        GdpduDtdPfad(),
                                        QDir(ordner.path()).filePath(QStringLiteral("index.xml"))});
    ASSERT_TRUE(x.waitForFinished(60000));
    EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
}

// One payment kind per receipt and each till's own drawer: at two shop tills of one firm (each with its opening
// cash and a deposit) a credit note paid out in cash, a storno, a credit note cancelled, a card receipt changed to
// cash and a cash receipt changed to a card; the restaurant pays for bread out of its drawer (15.00 at 7 %).
// Each till's closing holds the cash of its own drawer: its Z report's "Kassensoll", its export's cash and the
// cash book's level of that till agree, and the two tills' cash make up the firm's cash book. The credit note is
// cash in the TSE's signed process data, in datapayment.csv, payment.csv and the closing's cash.
TEST_P(DsfinvkKassenTest, EachTillsCashIsItsOwnDrawerAndACreditNoteIsCashEverywhere) {
    const QDate tag(2021, 1, 4);
    const auto uhr = [&](int h, int m) { Uhr(tag, QTime(h, m)); };
    uhr(9, 0);
    ASSERT_EQ(BucheAnfangsbestand(100, true, false, 1, Db(), 1), 1);
    ASSERT_EQ(BucheAnfangsbestand(60, true, false, 1, Db(), 2), 1);
    uhr(10, 0);
    Shop(TZahlknopf::Bargeld, {{"KAFFEE", 2, 3.50}});
    uhr(10, 5);
    const TBarverkaufNummer gutschrift = Shop(TZahlknopf::Gutschrift, {{"HONIG", -1, 3.49}});
    uhr(10, 10);
    ShopStorno(Shop(TZahlknopf::Bargeld, {{"BROT", 2, 2.14}}));
    uhr(10, 15);
    const TBarverkaufNummer zurueck = Shop(TZahlknopf::Gutschrift, {{"TORTE", -1, 4.20}});
    uhr(10, 16);
    ShopStorno(zurueck);
    uhr(10, 20);
    // changed after the sale: a card receipt to cash, a cash receipt to a credit card (each recorded by the TSE,
    // so a storno and a new receipt replace it)
    const TBarverkaufNummer karte = Shop(TZahlknopf::Bankomat, {{"TORTE", 1, 4.20}});
    const TBarverkaufNummer bar = Shop(TZahlknopf::Bargeld, {{"KAFFEE", 1, 3.50}});
    uhr(10, 25);
    ASSERT_TRUE(AendereZahlungsart({1, karte.Periode, karte.Nummer}, 1, 0, ShopLage(1), Now(), Db()).Signiert);
    ASSERT_TRUE(AendereZahlungsart({1, bar.Periode, bar.Nummer}, 0, 2, ShopLage(1), Now(), Db()).Signiert);
    uhr(11, 0);
    Shop(TZahlknopf::Bargeld, {{"TORTE", 2, 4.20}}, 2);
    Shop(TZahlknopf::Kreditkarte, {{"HONIG", 1, 8.90}}, 2);
    uhr(11, 10);
    HandAn(TAbrechnungsKasse::Shop, 2, true, "Einzahlung", 20);
    uhr(11, 20);
    HandAn(TAbrechnungsKasse::Shop, 1, true, "Privateinlage", 30);
    uhr(12, 0);
    Tisch(TGastroZahlknopf::Bar, {{"BIER", 2, 4.50}, {"SCHNITZEL", 1, 14.90}});
    uhr(12, 30);
    HandAn(TAbrechnungsKasse::Gastro, 1, false, "Einkauf Brot", 15.00, 1, 7);

    // The credit note is cash where the TSE signed it.
    EXPECT_TRUE(QrTexte(TAbrechnungsKasse::Shop).value(QString::number(gutschrift.Nummer)).contains(QLatin1String("^-3.49:Bar;")));

    uhr(20, 0);
    struct TTill {
        TAbrechnungsKasse kasse;
        int kassa;
        const char* id;
        double bar;  // opening cash, cash sales, credit notes paid out, deposits
    };
    const TTill kassen[] = {{TAbrechnungsKasse::Shop, 1, "KASSE1", 100 + 7.00 - 3.49 + 4.20 + 30},
                            {TAbrechnungsKasse::Shop, 2, "KASSE2", 60 + 8.40 + 20},
                            {TAbrechnungsKasse::Gastro, 1, "GASTRO1", 9.00 + 14.90 - 15.00}};
    QMap<QString, TKassenSoll> sollJe;
    for (const TTill& k : kassen) {
        TTagesabrechnungAuftrag a;
        a.Firma = 1;
        a.Kassa = k.kassa;
        a.Datum = Now();
        a.SteuerID = Firmenzeile(QString::fromLatin1(k.id));
        a.Kasse = k.kasse;
        const TTagesabrechnung z = SchreibeTagesabrechnung(a, Db());
        ASSERT_GT(z.Nummer, 0);
        // the Z report's cash: opening cash − withdrawals + deposits, the cash sales among them
        const double kassensoll = RoundToCents(z.Kasse.Anfangsbestand - z.Kasse.Entnahmen + z.Kasse.Einlagen);
        EXPECT_NEAR(kassensoll, k.bar, 0.001) << k.id;
        const double stand = k.kasse == TAbrechnungsKasse::Shop ? ReadKassenstandShop(1, Db(), k.kassa) : ReadKassenstandGastro(1, Db(), k.kassa);
        EXPECT_NEAR(stand, k.bar, 0.001) << k.id;
        sollJe[QString::fromLatin1(k.id)].Bargeld[QString::number(z.Nummer)] = kassensoll;
        TKassenSoll& s = sollJe[QString::fromLatin1(k.id)];
        const QString znr = QString::number(z.Nummer);
        Vorfaelle(k.kasse, k.kassa, z.Nummer, s);
        if (k.kasse == TAbrechnungsKasse::Shop) {
            s.Bewegungen << TKassenSoll::TBewegungSoll{znr, QStringLiteral("Anfangsbestand"), k.kassa == 1 ? 100.0 : 60.0};
            s.Bewegungen << (k.kassa == 1 ? TKassenSoll::TBewegungSoll{znr, QStringLiteral("Privateinlage"), 30}
                                          : TKassenSoll::TBewegungSoll{znr, QStringLiteral("Einzahlung"), 20});
        } else {
            s.Bewegungen << TKassenSoll::TBewegungSoll{znr, QStringLiteral("Auszahlung"), -15};
        }
    }
    // The restaurant's Z report shows the bread as a payout at 7 % with its input VAT, apart from the output VAT of
    // its sales at 7 %.
    {
        const QList<TKassenSoll::TVorfallSoll> v = sollJe.value(QStringLiteral("GASTRO1")).Vorfaelle;
        ASSERT_EQ(v.size(), 1);
        EXPECT_EQ(v.first().Typ, QStringLiteral("Auszahlung"));
        EXPECT_EQ(v.first().Satz, 7.0);
        EXPECT_NEAR(v.first().Brutto, -15.00, 0.001);
        EXPECT_NEAR(v.first().Netto, -14.02, 0.001);
        EXPECT_NEAR(v.first().Steuer, -0.98, 0.001);
    }
    // The firm's cash book is the two shop tills' drawers.
    EXPECT_NEAR(ReadKassenstandShop(1, Db()), kassen[0].bar + kassen[1].bar, 0.001);

    for (const TTill& k : kassen) {
        SCOPED_TRACE(k.id);
        QTemporaryDir ordner;
        ASSERT_TRUE(ordner.isValid());
        TDsfinvAuftrag a = Auftrag(k.kasse, ordner.path());
        a.Von = a.Bis = tag;
        a.Kassa = a.KassenFilter = k.kassa;
        a.KassenID = QString::fromLatin1(k.id);
        SchreibeDsfinvExport(a, Db());
        const TBefund b = PruefeDsfinv(ordner.path(), QrTexte(k.kasse), sollJe.value(QString::fromLatin1(k.id)));
        ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();
        // one cash line per closing in payment.csv: the credit notes stand in it, not beside it
        QStringList zahlarten;
        for (const TSatz& s : b.Dateien.value("payment.csv"))
            zahlarten << s.value("ZAHLART_TYP") + '=' + s.value("Z_ZAHLART_BETRAG");
        const QString barText = QString::number(k.bar, 'f', 2);
        EXPECT_TRUE(zahlarten.contains(QStringLiteral("Bar=") + barText)) << zahlarten.join(' ').toStdString();
        EXPECT_EQ(b.Dateien.value("cashpointclosing.csv").value(0).value("Z_SE_BARZAHLUNGEN"), barText);
        if (k.kasse == TAbrechnungsKasse::Gastro) {
            // sales at 7 %: the output VAT of the Z report's sums; the payout stands beside them
            const TAbrechnungSummen z = SumTagesabrechnung(1, 1, b.Dateien.value("cashpointclosing.csv").value(0).value("Z_NR").toInt(),
                                                           TZahlartFilter::Alle(), TAbrechnungsKasse::Gastro, Db());
            QStringList zweier;
            for (const TSatz& s : b.Dateien.value("businesscases.csv"))
                if (s.value("UST_SCHLUESSEL") == "2")
                    zweier << s.value("GV_TYP") + '=' + s.value("Z_UST");
            EXPECT_EQ(zweier, (QStringList{QStringLiteral("Umsatz=") + DsfinvBetrag5(z.MwstB), QStringLiteral("Auszahlung=-0.98000")}));
        }
        if (k.kassa == 1 && k.kasse == TAbrechnungsKasse::Shop) {
            const QList<TSatz> zahlung = Wo(b.Dateien.value("datapayment.csv"), "BON_ID", QString::number(gutschrift.Nummer));
            ASSERT_EQ(zahlung.size(), 1);
            EXPECT_EQ(zahlung.first().value("ZAHLART_TYP"), QStringLiteral("Bar"));
            EXPECT_EQ(zahlung.first().value("ZAHLWAEH_BETRAG"), QStringLiteral("-3.49"));
        }
        if (XmllintDa()) {
            QProcess x;
            x.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--dtdvalid"), GdpduDtdPfad(),
                                                QDir(ordner.path()).filePath(QStringLiteral("index.xml"))});
            ASSERT_TRUE(x.waitForFinished(60000));
            EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
        }
    }
}

// The order rounds the TSE recorded ("Bestellung-V1") stand in the export as orders ("AVBestellung") of the
// closing their finish falls in, each with its TSE transaction, the order text it signed and its waiter: a round
// whose table was settled by two bills, and a round left on the table at the closing. Every transaction names its
// operator: the receipts the waiter who served them, the closing's own rows the one who closed.
TEST_P(DsfinvkKassenTest, EveryOrderRoundOfTheTseStandsInTheExportWithItsWaiter) {
    uhr->Set(QDateTime(QDate(2021, 1, 1), QTime(12, 0)));
    TAngestellteDaten anna;
    anna.Gefunden = true;
    anna.ID_Ang = 3;
    anna.Name = QStringLiteral("Anna");
    Session().CurrentAngestellter = anna;
    TRundenEinstellungen e;
    e.sw_kassensichv = true;
    e.TseStatus = QStringLiteral("TSE OK");
    e.GastroTSE = &gastroTse;
    e.ed_kassenID2 = gastro.ed_kassenID2;
    e.Kuechenbon = e.Schankbon = e.Gebaeckbon = false;
    TRundenAbschluss abschluss;
    const auto bestellen = [&](int position, const char* artikel, double menge, double preis, const QString& runde) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", kTisch}, {"Position_X", position}, {"Artikel", QString::fromLatin1(artikel)},
                   {"ArtikelName", QString::fromLatin1(artikel)}, {"Preis", preis}, {"PreisOriginal", preis}, {"Menge", menge},
                   {"MengeAbrechnen", menge}, {"Rabatt", 0.0}, {"Gesamt", RoundToCents(preis * menge)}, {"ZeitStempel", Now()},
                   {"ZeitStempelString", runde}});
    };
    QMap<qint64, QString> bestellungen;  // transaction -> the order text signed
    const auto runde = [&](const QString& stempel) {
        const TRundenErgebnis r = abschluss.Schliessen(kTisch, stempel, e, Db());
        EXPECT_TRUE(r.TseAufgezeichnet);
        bestellungen.insert(r.Tse.Start.TransactionNumber, r.Bestelltext);
    };
    // the first round, settled by two bills: the beer first, the schnitzel after
    bestellen(1, "BIER", 2, 4.5, QStringLiteral("20210101120000000"));
    bestellen(2, "SCHNITZEL", 1, 14.9, QStringLiteral("20210101120000000"));
    runde(QStringLiteral("20210101120000000"));
    uhr->Set(QDateTime(QDate(2021, 1, 1), QTime(13, 0)));
    ASSERT_TRUE(SetzeMengeAbrechnen(kTisch, 2, false, Db()));
    Tisch(TGastroZahlknopf::Bar, {});
    ASSERT_TRUE(SetzeMengeAbrechnen(kTisch, 2, true, Db()));
    Tisch(TGastroZahlknopf::Bar, {});
    // a second round stays on the table over the closing
    uhr->Set(QDateTime(QDate(2021, 1, 1), QTime(14, 0)));
    bestellen(3, "BIER", 1, 4.5, QStringLiteral("20210101140000000"));
    runde(QStringLiteral("20210101140000000"));
    uhr->Set(QDateTime(QDate(2021, 1, 1), QTime(15, 0)));
    Session().CurrentAngestellter = TAngestellteDaten();
    Abschluss(TAbrechnungsKasse::Gastro);
    ASSERT_EQ(bestellungen.size(), 2);

    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    SchreibeDsfinvExport(Auftrag(TAbrechnungsKasse::Gastro, ordner.path()), Db());
    TKassenSoll s = soll.value(TAbrechnungsKasse::Gastro);
    s.TseTransaktionen = bestellungen.keys();
    const TBefund b = PruefeDsfinv(ordner.path(), QrTexte(TAbrechnungsKasse::Gastro), s);
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();

    QMap<QString, TSatz> transaktionen;
    for (const TSatz& t : b.Dateien.value("transactions.csv"))
        transaktionen.insert(t.value("BON_ID"), t);
    int belege = 0;
    for (const TSatz& t : b.Dateien.value("transactions.csv")) {
        SCOPED_TRACE(t.value("BON_TYP").toStdString() + " " + t.value("BON_ID").toStdString());
        if (t.value("BON_TYP") == "Beleg" || t.value("BON_TYP") == "AVBestellung") {
            belege += t.value("BON_TYP") == "Beleg";
            EXPECT_EQ(t.value("BEDIENER_ID"), "3");
            EXPECT_EQ(t.value("BEDIENER_NAME"), "Anna");
        } else {
            // the closing's own rows: who closed it, the program user
            EXPECT_EQ(t.value("BEDIENER_ID"), "tester");
            EXPECT_EQ(t.value("BEDIENER_NAME"), "tester");
        }
    }
    EXPECT_EQ(belege, 2) << "the two bills of the split table";
    for (auto it = bestellungen.cbegin(); it != bestellungen.cend(); ++it) {
        const QString bon = QStringLiteral("TSE%1").arg(it.key());
        ASSERT_TRUE(transaktionen.contains(bon)) << bon.toStdString();
        EXPECT_EQ(transaktionen.value(bon).value("BON_TYP"), "AVBestellung");
        EXPECT_EQ(transaktionen.value(bon).value("UMS_BRUTTO"), "0.00");
        const QList<TSatz> tse = Wo(b.Dateien.value("transactions_tse.csv"), "BON_ID", bon);
        ASSERT_EQ(tse.size(), 1);
        EXPECT_EQ(tse.first().value("TSE_TANR"), QString::number(it.key()));
        EXPECT_EQ(tse.first().value("TSE_TA_VORGANGSART"), "Bestellung-V1");
        EXPECT_EQ(tse.first().value("TSE_TA_VORGANGSDATEN"), it.value());
    }
}

// Each order round names the waiter the till shows when it is closed, who keyed it: one who chose his button with
// his PIN, one who needs none (while the session's last PIN login is another's), the waiter switched to within a
// round, and nobody chosen (the program's user). So its TSE order, its kitchen ticket and its transaction in the
// export name him.
TEST_P(DsfinvkKassenTest, EachRoundNamesTheWaiterTheTillShowsWithOrWithoutAPin) {
    uhr->Set(QDateTime(QDate(2021, 1, 1), QTime(12, 0)));
    InsertRow(Db(), QStringLiteral("Angestellte"),
              {{"ID_Ang", 4}, {"Name", "Eva Service"}, {"BenutzerLogin", "eva"}, {"PIN", HashPassword(QStringLiteral("4711"), 1000)}});
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 7}, {"Name", "Tom Kellner"}, {"BenutzerLogin", "tom"}, {"KassaEingeschraenkt", 1}});
    Session().CurrentAngestellter = TAngestellteDaten();
    auto* kasse = new Tfrm_barverkauf_g;
    const auto weg = qScopeGuard([] {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
    });
    kasse->Optionen.ed_nra[0] = QStringLiteral("4");  // A1 Eva, full access: her PIN
    kasse->Optionen.ed_nra[1] = QStringLiteral("7");  // A2 Tom, restricted: no PIN
    kasse->Optionen.cb_pinfordern = true;
    kasse->Optionen.rg_angestelltenmerken = 2;
    // the pad as Eva uses it: her PIN and Enter
    kasse->PinEingabe = [kasse](const QString& login) {
        Tfrm_pineingabe pad(kasse);
        pad.ed_benutzer->setText(login);
        for (const QChar c : QStringLiteral("4711"))
            pad.btn_ziffern[c.digitValue()]->click();
        QTest::keyClick(pad.ed_passwort, Qt::Key_Return);
        return Session().EmployeeLoggedIn;
    };
    TRundenEinstellungen e;
    e.sw_kassensichv = true;
    e.TseStatus = QStringLiteral("TSE OK");
    e.GastroTSE = &gastroTse;
    e.ed_kassenID2 = gastro.ed_kassenID2;
    e.Kuechenbon = true;
    e.Schankbon = e.Gebaeckbon = false;
    int position = 0;
    struct TRunde {
        const char* fall;
        QList<int> knoepfe;  // the employee buttons pressed, one before each line
        QString id, name;    // the operator it names
    };
    const QList<TRunde> runden{
        {"Eva by her PIN", {1}, QStringLiteral("4"), QStringLiteral("Eva Service")},
        {"Tom, who needs no PIN, after Eva's PIN login", {2}, QStringLiteral("7"), QStringLiteral("Tom Kellner")},
        {"Eva's line, then Tom takes over the round", {1, 2}, QStringLiteral("7"), QStringLiteral("Tom Kellner")},
        {"nobody chosen", {0}, QStringLiteral("tester"), QStringLiteral("tester")},
    };
    QMap<qint64, std::pair<QString, QString>> bediener;  // transaction -> operator
    for (const TRunde& r : runden) {
        SCOPED_TRACE(r.fall);
        uhr->Set(Now().addSecs(600));
        kasse->OeffneTisch(kTisch, QStringLiteral("Fenster"));
        kasse->RundenOptionen = e;
        kasse->show();
        for (const int knopf : r.knoepfe) {
            if (knopf == 0)
                kasse->Kellner()->SetzeKellner(-1, QString());
            else
                kasse->Kellner()->A[knopf - 1]->click();
            InsertRow(Db(), QStringLiteral("GastroPositionen"),
                      {{"Tischnummer", kTisch}, {"Position_X", ++position}, {"Artikel", "SCHNITZEL"}, {"ArtikelName", "Schnitzel"}, {"Preis", 14.9},
                       {"PreisOriginal", 14.9}, {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", 14.9}, {"IstKuechenArtikel", 1},
                       {"Angestellter", kasse->Kellner()->lbl_angestelltename->text()}, {"ZeitStempel", Now()},
                       {"ZeitStempelString", kasse->RundenZeitStempelString()}});
        }
        kasse->btn_schliessen->click();
        ASSERT_FALSE(kasse->isVisible());
        const TRundenErgebnis& ergebnis = kasse->LetzteRunde;
        ASSERT_TRUE(ergebnis.TseAufgezeichnet);
        bediener.insert(ergebnis.Tse.Start.TransactionNumber, {r.id, r.name});
        TQuery q(Db(), QStringLiteral("select BedienerID, Bediener from TseBestellungen where Transaktion = :n"));
        q.Param(QStringLiteral("n"), ergebnis.Tse.Start.TransactionNumber).Open();
        EXPECT_EQ(q.AsString(QStringLiteral("BedienerID")), r.id);
        EXPECT_EQ(q.AsString(QStringLiteral("Bediener")), r.name);
        // the round's kitchen ticket names him too
        TQuery bon(Db(), QStringLiteral("select Inhalt from GastroBonDrucke where Runde = :r"));
        bon.Param(QStringLiteral("r"), kasse->RundenZeitStempelString()).Open();
        ASSERT_FALSE(bon.IsEmpty());
        EXPECT_TRUE(bon.AsString(QStringLiteral("Inhalt")).contains(QStringLiteral("\"Angestellter\":\"") + r.name + QLatin1Char('"')))
            << bon.AsString(QStringLiteral("Inhalt")).toStdString();
    }
    EXPECT_EQ(Session().CurrentAngestellter.Name, QStringLiteral("Eva Service")) << "the session's last PIN login";
    uhr->Set(Now().addSecs(600));
    Tisch(TGastroZahlknopf::Bar, {});
    Abschluss(TAbrechnungsKasse::Gastro);

    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    SchreibeDsfinvExport(Auftrag(TAbrechnungsKasse::Gastro, ordner.path()), Db());
    TKassenSoll s = soll.value(TAbrechnungsKasse::Gastro);
    s.TseTransaktionen = bediener.keys();
    const TBefund b = PruefeDsfinv(ordner.path(), QrTexte(TAbrechnungsKasse::Gastro), s);
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();
    int bestellungen = 0;
    for (const TSatz& t : b.Dateien.value("transactions.csv")) {
        if (t.value("BON_TYP") != "AVBestellung")
            continue;
        ++bestellungen;
        const qint64 nr = t.value("BON_ID").mid(3).toLongLong();
        SCOPED_TRACE(nr);
        ASSERT_TRUE(bediener.contains(nr));
        EXPECT_EQ(t.value("BEDIENER_ID"), bediener.value(nr).first);
        EXPECT_EQ(t.value("BEDIENER_NAME"), bediener.value(nr).second);
    }
    EXPECT_EQ(bestellungen, runden.size());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, DsfinvkKassenTest, AllDialects(), DialectParamName);

} // namespace
