/*
 * Drives the customer field and the commands on receipt lines at an opened till window, then
 * checks the local receipt table, the payment total, the prompts and the log. SetUp stores a few
 * articles and customers whose two price lists differ, so a price alone shows which rule produced
 * it. Verkaufe puts lines on the receipt without the window, Tippe plays the customer field's
 * enter and exit, and the till's own handlers do the rest. Everything shares the one cursor of the
 * receipt table, so the position a helper leaves behind decides which line the next command works
 * on.
 */
#include "kassentest.h"

#include "core/data/query.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/uebergabe.h"
#include "documents/entry/frm_artikelliste.h"
#include "documents/rules/erfassungsdienste.h"
#include "tills/rules/bonzeilen.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/retail_instances.h"
#include "tills/rules/rksvsonderbelege.h"
#include "tills/rules/verkauf.h"

#include <QCheckBox>
#include <QLineEdit>

// The customer of the receipt and the commands on its keyed lines at an open till.
class KasseBonzeilenTest : public KassenTest {
protected:
    void SetUp() override {
        KassenTest::SetUp();
        // Without a database there is nothing to insert into, so the fixture stops here before the
        // first row is written.
        if (!tdb->Available())
            return;
        prompts->AllowMessages();
        Session().CurrentPreisart = 1;  // gross prices: the total is the sum of the lines
        Artikel(QStringLiteral("A"), 1, {{"Preis1", 10.0}, {"Preis2", 8.0}, {"Rabattfaehig", 1}});
        Artikel(QStringLiteral("D"), 1, {{"Preis1", 1.50}, {"Preis2", 1.40}, {"Pfandartikel", "P"}});
        // List 2 holds 0.50 on purpose: a deposit repriced for a list 2 customer would show 0.50
        // instead of the expected 0.25.
        Artikel(QStringLiteral("P"), 1, {{"Preis1", 0.25}, {"Preis2", 0.50}});
        Artikel(QStringLiteral("SET"), 1, {{"Preis1", 40.0}, {"Preis2", 20.0}});
        // The own list 2 price of 2.0 differs from the 5.0 that the set's share gives, so the
        // tests can tell the two apart.
        Artikel(QStringLiteral("K1"), 1, {{"Preis1", 3.0}, {"Preis2", 2.0}});
        Artikel(QStringLiteral("K2"), 1, {{"Preis1", 5.0}, {"Preis2", 4.0}});
        // K1 takes 25 % of the set's price per piece, twice per set: at a set price of 20 that is
        // 5.0 each and 10 for the line.
        InsertRow(Db(), QStringLiteral("Stuecklisten"), {{"Artikel", "SET"}, {"Subartikel", "K1"}, {"Menge", 2.0}, {"ProzBetragVonArtikel", 25.0}});
        // With a share of 0 the component goes by its own list price, 4.0 on list 2.
        InsertRow(Db(), QStringLiteral("Stuecklisten"), {{"Artikel", "SET"}, {"Subartikel", "K2"}, {"Menge", 1.0}, {"ProzBetragVonArtikel", 0.0}});
        Kunde(5, QStringLiteral("Meier GmbH"), QStringLiteral("MEIER"));
        Kunde(6, QStringLiteral("Huber OG"), QStringLiteral("HUBER"));
        // HUBER and HUBMANN both begin with HUB, which makes that entry ambiguous, while MEI fits
        // MEIER alone.
        Kunde(7, QStringLiteral("Hubmann"), QStringLiteral("HUBMANN"));
    }
    void TearDown() override {
        // The targets registered by a test may hold references to its local variables, as the
        // article list's lambda does, so they must be gone before the next test runs.
        ClearUebergabeZiele();
        RegisterBarverkaufZiel({});
        RegisterArtikelliste({});
        KassenTest::TearDown();
    }
    void Kunde(int nr, const QString& name, const QString& such) {
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", nr}, {"Name_KU", name}, {"Suchbegriff", such},
                                                        {"Preisliste", 2}, {"Rabatt", 0.0}});
    }
    TDataSet* Bon() { return dm->tbl_barverkauferfassen; }
    // Sells articles as the article buttons do, for the walk-in customer.
    void Verkaufe(const QStringList& artikel) {
        TVerkaufsOptionen o;
        TBonVerkauf v(*Bon(), o);
        for (const QString& nr : artikel) {
            TVerkaufsArtikel a;
            a.Artikel = nr;
            TArtikelDaten d;
            ReadArtikelDaten(nr, d, Db());
            // The deposit article has to be handed over with the sale; it is what makes D bring
            // its line P along. No price is handed over here.
            a.Daten.Pfandartikel = d.Pfandartikel;
            a.Daten.Name_AR = d.Name_AR;
            a.Daten.Rabattfaehig = d.Rabattfaehig;
            // A failed ASSERT leaves just this helper, not the calling test, which is why the
            // tests compare the lines again after selling.
            ASSERT_EQ(v.Verkaufe(QStringLiteral("0"), a), QString()) << nr.toStdString();
        }
    }
    QStringList Zeilen() {
        QStringList z;
        // Leaves the cursor on the last line. A test that goes on with another line has to move
        // there first.
        for (int i = 0; i < Bon()->RecordCount(); ++i) {
            Bon()->MoveTo(i);
            z << Bon()->AsString(QStringLiteral("Artikel"));
        }
        return z;
    }
    double Preis(const QString& artikel) {
        const int vorher = Bon()->RecNo();
        // Searches by article, so it cannot tell two lines of the same article apart; for K2 the
        // tests go by position instead.
        EXPECT_TRUE(Bon()->Locate(QStringLiteral("Artikel"), artikel));
        const double p = Bon()->AsFloat(QStringLiteral("Preis"));
        Bon()->MoveTo(vorher);
        return p;
    }
    // The user enters the customer field, types and leaves it.
    void Tippe(const QString& text) {
        // The handlers are called directly, so the outcome does not depend on which widget has the
        // focus.
        kasse->ed_kunde_bvEnter();
        kasse->Bon().ed_kunde_bv->setText(text);
        kasse->ed_kunde_bvExit();
    }
};

TEST_P(KasseBonzeilenTest, TheCustomerFieldResolvesRefusesAndKeeps) {
    struct Fall {
        const char* text;
        bool erzwingen;
        const char* feld;
        const char* name;
        bool meldung;
    };
    const Fall faelle[] = {
        {"MEI", false, "5", "Meier GmbH", false},           // one customer's search word begins so
        {"6", false, "6", "Huber OG", false},
        {"xyz", false, "0", "Einmalkunde", true},           // nothing matches
        {"999", false, "0", "Einmalkunde", true},           // a number nobody has: never kept with prices of 0
        {"%", false, "0", "Einmalkunde", true},             // a wildcard is a plain character
        {"", false, "0", "Einmalkunden Erfassung", false},  // the walk-in customer of a new installation
        {"  ", true, "  ", "Einmalkunde", false},           // forced entry: the empty field stays empty
    };
    Zeige();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        // The cases share one window, so the name is put back before each. The refused entries
        // expect this same text afterwards, while the empty entry must replace it.
        kasse->Bon().ed_kunde_bv_name->setText(QStringLiteral("Einmalkunde"));
        kasse->Einstellungen1().cb_kundenerzwingen->setChecked(f.erzwingen);
        prompts->seen.clear();
        Tippe(QString::fromUtf8(f.text));
        EXPECT_EQ(kasse->Bon().ed_kunde_bv->text(), QString::fromUtf8(f.feld));
        EXPECT_EQ(kasse->Bon().ed_kunde_bv_name->text(), QString::fromUtf8(f.name));
        // Compared with the flag in both directions: a message on an accepted entry fails as much
        // as a missing one on a refused entry.
        EXPECT_EQ(prompts->SawText(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff")), f.meldung);
    }

    // A search word that begins several customers' opens the pick list; its choice is taken.
    const TMatchcodeAuswahl vorher = SetMatchcodeAuswahl([](TMatchcodeArt, const QString&, const QVariantMap&, const QString&) {
        // The pick list returns nothing; its choice travels through the session.
        Session().MatchcodeKunde = QStringLiteral("7");
    });
    // The last case above left forced entry switched on.
    kasse->Einstellungen1().cb_kundenerzwingen->setChecked(false);
    Tippe(QStringLiteral("HUB"));
    SetMatchcodeAuswahl(vorher);
    EXPECT_EQ(kasse->Bon().ed_kunde_bv->text(), QStringLiteral("7"));
    EXPECT_EQ(kasse->Bon().ed_kunde_bv_name->text(), QStringLiteral("Hubmann"));
}

TEST_P(KasseBonzeilenTest, AKeptCustomerIsStoredForTheNextOpening) {
    Zeige();
    kasse->Einstellungen1().cb_kundeneingabe->setChecked(true);
    kasse->Einstellungen1().cb_kundemerken->setChecked(true);
    Tippe(QStringLiteral("5"));
    EXPECT_EQ(kasse->Einstellungen1().ed_kunde_bv_merken->text(), QStringLiteral("5"));
    EXPECT_EQ(Gespeichert(QStringLiteral("ed_kunde_bv_merken.text")).toString(), QStringLiteral("5"));
    // Closing and opening again proves that the customer comes from the stored setting and not
    // from the old window.
    Schliesse();
    Zeige();
    EXPECT_EQ(kasse->Bon().ed_kunde_bv->text(), QStringLiteral("5"));
    EXPECT_EQ(kasse->Bon().ed_kunde_bv_name->text(), QStringLiteral("Meier GmbH"));
}

TEST_P(KasseBonzeilenTest, ANewCustomerRepricesTheLinesNotSetByHand) {
    Zeige();
    Verkaufe({QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("SET"), QStringLiteral("K2")});
    // D brings P, and SET brings K1 and K2. The K2 at position 5 belongs to the set, the one at
    // position 6 was sold by itself.
    ASSERT_EQ(Zeilen(), (QStringList{"A", "D", "P", "SET", "K1", "K2", "K2"}));
    // The last K2 got its price by hand.
    Bon()->Last();
    Bon()->Edit();
    Bon()->SetValue(QStringLiteral("Preis"), 1.0);
    Bon()->SetValue(QStringLiteral("Gesamt"), 1.0);
    // Goes with the price set by hand: this line is expected to stay at 1.0 while the set's K2
    // goes to 4.0.
    Bon()->SetValue(QStringLiteral("Info"), QStringLiteral("PM"));
    Bon()->Post();
    Bon()->First();

    Tippe(QStringLiteral("5"));  // price list 2
    EXPECT_DOUBLE_EQ(Preis(QStringLiteral("A")), 8.0);
    EXPECT_DOUBLE_EQ(Preis(QStringLiteral("D")), 1.40);
    EXPECT_DOUBLE_EQ(Preis(QStringLiteral("P")), 0.25);   // the deposit stays the list price
    EXPECT_DOUBLE_EQ(Preis(QStringLiteral("SET")), 20.0);
    EXPECT_DOUBLE_EQ(Preis(QStringLiteral("K1")), 5.0);   // 25 % of the set's new price
    Bon()->MoveTo(5);
    EXPECT_DOUBLE_EQ(Bon()->AsFloat(QStringLiteral("Preis")), 4.0);  // the set's K2
    Bon()->Last();
    EXPECT_DOUBLE_EQ(Bon()->AsFloat(QStringLiteral("Preis")), 1.0);
    // Positions count from 0, so 6 is the seventh line: repricing neither added nor dropped one.
    EXPECT_EQ(Bon()->RecNo(), 6);
    // 8 + 1.40 + 0.25 + 20 + 2 x 5 + 4 + 1, gross prices
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_gesamtbetrag->Wert(), 44.65);

    // Leaving the field again with the same customer changes nothing.
    Bon()->First();
    Bon()->Edit();
    // Info is not set this time and 7.0 is not the list price, so a second repricing would bring
    // back 8.0 and show itself.
    Bon()->SetValue(QStringLiteral("Preis"), 7.0);
    Bon()->Post();
    Tippe(QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(Preis(QStringLiteral("A")), 7.0);
}

TEST_P(KasseBonzeilenTest, DeletingALineTakesItsDepositAndComponentsWithIt) {
    Zeige();
    Verkaufe({QStringLiteral("SET"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("K1")});
    ASSERT_EQ(Zeilen(), (QStringList{"SET", "K1", "K2", "A", "D", "P", "K1"}));
    // Position 4 is D; its deposit P follows at position 5 and has to go with it.
    Bon()->MoveTo(4);
    kasse->btn_loeschenClick();
    EXPECT_EQ(Zeilen(), (QStringList{"SET", "K1", "K2", "A", "K1"}));
    EXPECT_TRUE(Protokolliert(QStringLiteral("Artikel Shopkasse D gelöscht")));
    // Deleting the set takes the K1 and K2 directly behind it, but not the K1 sold separately at
    // the end.
    Bon()->MoveTo(0);
    kasse->btn_loeschenClick();
    EXPECT_EQ(Zeilen(), (QStringList{"A", "K1"}));
    // A component on its own is only itself.
    Bon()->MoveTo(1);
    kasse->btn_loeschenClick();
    EXPECT_EQ(Zeilen(), (QStringList{"A"}));
    // Zeilen left the cursor on A, the one remaining line.
    kasse->btn_loeschenClick();
    EXPECT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 0);
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_gesamtbetrag->Wert(), 0.0);
    kasse->btn_loeschenClick();  // an empty receipt: nothing
    EXPECT_TRUE(Protokolliert(QStringLiteral("Artikel Shopkasse A gelöscht")));
}

TEST_P(KasseBonzeilenTest, MoveAndAdditionalTextWorkOnTheCurrentLine) {
    Zeige();
    int gefragt = 0;
    QString antwort = QStringLiteral("ohne Zwiebel");
    // Stands in for the text dialog and counts its calls; changing antwort later changes what the
    // next call returns.
    kasse->Zusatztextwahl = [&] {
        ++gefragt;
        return antwort;
    };
    kasse->btn_textClick();  // an empty receipt asks nothing
    EXPECT_EQ(gefragt, 0);
    kasse->btn_positionen_upClick();

    Verkaufe({QStringLiteral("A"), QStringLiteral("K1"), QStringLiteral("K2")});
    Bon()->Last();
    kasse->btn_positionen_upClick();
    kasse->btn_positionen_upClick();
    // Starting from position 2, the three presses give 1, 0 and 0 again.
    kasse->btn_positionen_upClick();  // the first line stays the first
    EXPECT_EQ(Bon()->RecNo(), 0);
    kasse->btn_positionen_downClick();
    EXPECT_EQ(Bon()->RecNo(), 1);
    kasse->btn_textClick();
    EXPECT_EQ(gefragt, 1);
    EXPECT_EQ(Zeilen(), (QStringList{"A", "K1", "K2"}));  // the lines keep their order
    // Zeilen moved the cursor to the last line, so it goes back to K1, which received the text.
    Bon()->MoveTo(1);
    EXPECT_EQ(Bon()->AsString(QStringLiteral("Zusatztext1")), QStringLiteral("ohne Zwiebel"));
    // The answer -1 counts as no choice: the text already on the line must survive it.
    antwort = QStringLiteral("-1");
    kasse->btn_textClick();
    EXPECT_EQ(Bon()->AsString(QStringLiteral("Zusatztext1")), QStringLiteral("ohne Zwiebel"));
}

TEST_P(KasseBonzeilenTest, TheMastersHandOverAndTheArticleListReachTheTill) {
    // The hand-over of a customer and of picked articles needs these targets; TearDown clears them
    // again.
    RegisterBonZeilenZiele();
    Zeige();
    Verkaufe({QStringLiteral("A")});
    EXPECT_EQ(UebergebeKunde(akBarverkauf, {1, 6, QStringLiteral("Huber OG"), {}, {}}), TUebergabeErgebnis::Uebernommen);
    EXPECT_EQ(kasse->Bon().ed_kunde_bv->text(), QStringLiteral("6"));
    EXPECT_EQ(kasse->Bon().ed_kunde_bv_name->text(), QStringLiteral("Huber OG"));
    // Customer 6 has price list 2, so a customer handed over reprices the line just as a typed one
    // does.
    EXPECT_DOUBLE_EQ(Preis(QStringLiteral("A")), 8.0);

    TAufrufKontext gezeigt = akKeiner;
    // Replaces the article list window: it notes who called it and at once hands back two pieces
    // of K2.
    RegisterArtikelliste([&](TAufrufKontext code) {
        gezeigt = code;
        TPickZeile z;
        z.Auswahl = true;
        z.Menge = 2;
        z.Artikel = QStringLiteral("K2");
        UebergibArtikelauswahl(code, {z}, {}, Db());
    });
    kasse->btn_artikellisteClick();
    EXPECT_EQ(gezeigt, akBarverkauf);
    EXPECT_EQ(Zeilen(), (QStringList{"A", "K2"}));
    Bon()->Last();
    EXPECT_DOUBLE_EQ(Bon()->AsFloat(QStringLiteral("Menge")), 2.0);
    EXPECT_DOUBLE_EQ(Bon()->AsFloat(QStringLiteral("Preis")), 4.0);  // the customer's price list
    // A at 8 plus 2 x 4 for K2.
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_gesamtbetrag->Wert(), 16.0);

    // Without a customer under forced entry nothing is picked.
    kasse->Bon().ed_kunde_bv->clear();
    // Reset, so that a value still unchanged after the click proves the list was not opened.
    gezeigt = akKeiner;
    kasse->btn_artikellisteClick();
    EXPECT_EQ(gezeigt, akKeiner);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Kundeneingabe darf nicht leer sein!")));
}

TEST_P(KasseBonzeilenTest, AnArticleTheTillCreatesHasTheTillDefaults) {
    for (const bool klein : {false, true}) {
        SCOPED_TRACE(klein);
        // The second pass would otherwise meet the article created by the first and check its old
        // values.
        TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel = 'MONATSBELEG'")).ExecSQL();
        ASSERT_TRUE(SonderartikelAnlegen(*Sonderbeleg(sbMonat), klein, Db()));
        TQuery q(Db(), QStringLiteral("select * from Artikelstamm where Artikel = 'MONATSBELEG'"));
        q.Open();
        // The one column whose expected value depends on the flag: 4 when it is set, 1 otherwise.
        EXPECT_EQ(q.AsInteger(QStringLiteral("MWST")), klein ? 4 : 1);
        EXPECT_EQ(q.AsInteger(QStringLiteral("ButtonFarbe")), 12632256);
        EXPECT_EQ(q.AsInteger(QStringLiteral("ID_GS")), -1);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Rabattfaehig")), 1);
        EXPECT_EQ(q.AsInteger(QStringLiteral("PreisAenderbar")), 1);
        EXPECT_EQ(q.AsString(QStringLiteral("Seriennummer")), QStringLiteral("0"));
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Mindestbestand")), 1.0);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Favoritenreihenfolge")), -1);
        EXPECT_EQ(q.AsInteger(QStringLiteral("IstKassaArtikel")), 0);
        EXPECT_EQ(q.AsString(QStringLiteral("Name_AR")), QStringLiteral("für Monatsumsatz"));
        // An exact time can be expected here only if the till's clock stands still during the
        // test.
        EXPECT_EQ(q.AsDateTime(QStringLiteral("Anlagedatum")), QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    }
}

// Runs each test above once for every database dialect that AllDialects returns.
INSTANTIATE_TEST_SUITE_P(Dialekte, KasseBonzeilenTest, AllDialects(), DialectParamName);
