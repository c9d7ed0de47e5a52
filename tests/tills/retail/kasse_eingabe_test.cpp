#include "barverkaufstest.h"

#include "core/passwords.h"
#include "core/report/report.h"
#include "core/rules/lookups.h"
#include "core/startup.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/rules/kassenbarcode.h"
#include "tills/rules/kassengeraete.h"
#include "tills/rules/kassentastatur.h"
#include "tills/rules/kassenzugang.h"
#include "tills/retail/panel_bon.h"
#include "core/ui/fenstergrid.h"
#include "tills/retail/glasknopf.h"
#include "tills/retail/panel_knoepfe.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_einstellungen.h"
#include "tills/retail/seite_kassenbuch.h"
#include "tills/retail/seite_tagesabrechnung.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace {

TEST(Kassenbarcode, PrefixesMatchInTheirOrderOnlyOnLongerCodes) {
    const TBarcodePraefixe p{QStringLiteral(" 21 "), QString(), QStringLiteral("2")};
    struct Fall {
        const char* code;
        int praefix;
    } faelle[] = {
        {"2112345004994", 1}, {"2112345", 1},  // longer than 6 characters is enough to match
        {"211234", -1},                        // 6 characters never match
        {"2212345004991", 3}, {"1212345004994", -1}, {"", -1},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(MatchBarcodePrefix(QLatin1String(f.code), p), f.praefix) << f.code;
    // An empty prefix never matches.
    EXPECT_EQ(MatchBarcodePrefix(QStringLiteral("9999999999999"), TBarcodePraefixe{}), -1);
}

TEST(Kassenzugang, TheViewsOfTheTill) {
    const TAnsichtWerte voll = AnsichtWerte(TKassenAnsicht::Voll);
    EXPECT_TRUE(voll.pnl_rechtsaussen && voll.ts_einstellungen && voll.ts_lagerzugang && voll.ed_gesamt_heute);
    const TAnsichtWerte plus = AnsichtWerte(TKassenAnsicht::EingeschraenktPlus);
    // Restricted-plus keeps the day closing, its report, "BON's heute " and the cash book.
    EXPECT_TRUE(plus.btn_kassa_abrechnen && plus.btn_tagesabrechnung && plus.lbl_bonsheute && plus.ts_kassenjournal);
    EXPECT_FALSE(plus.pnl_rechtsaussen || plus.pnl_mitte || plus.lbl_gesamt3 || plus.ed_gesamt_heute || plus.ts_journal ||
                 plus.ts_einstellungen || plus.ts_lagerzugang);
    for (TKassenAnsicht a : {TKassenAnsicht::Eingeschraenkt, TKassenAnsicht::Gesperrt}) {
        const TAnsichtWerte w = AnsichtWerte(a);
        EXPECT_FALSE(w.pnl_rechtsaussen || w.btn_kassa_abrechnen || w.btn_tagesabrechnung || w.lbl_bonsheute || w.ts_kassenjournal ||
                     w.ts_einstellungen);
    }
}

// The till's barcode field, keys and access on a till with articles carrying barcodes and employees with PINs:
// "Chefin" (PIN 1234) holds the right, "Aushilfe" (PIN 5555) is restricted.
class KasseEingabeTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        VorlagenKopieren();
        vorher = SetDruckerAusgabe([](const TReportDocument&, const TReport&) {});
        Artikel(QStringLiteral("E"), 1, {{"Preis1", 3.0}, {"EANCode", "4001234567890"}, {"Rabattfaehig", 1}});
        Artikel(QStringLiteral("P1"), 1, {{"Preis1", 9.0}, {"EANCode", "2112345000000"}});
        Artikel(QStringLiteral("P3"), 1, {{"Preis1", 9.0}, {"EANCode", "2212345000000"}});
        Artikel(QStringLiteral("PLU"), 1, {{"Preis1", 9.0}, {"EANCode", "2254321000000"}, {"PLU", -1}});
        Artikel(QStringLiteral("G"), 1, {{"Preis1", 20.0}, {"EANCode3", "7770000000003"}, {"EANCode7", "7770000000007"}});
        Artikel(QStringLiteral("GS"), 1, {{"Preis1", 20.0}, {"EANCode", "7770000000099"}, {"ID_GS", 1}});
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 1}, {"Name", "Chefin"}, {"PIN", HashPassword(QStringLiteral("1234"), 1000)}});
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 2}, {"Name", "Aushilfe"}, {"KassaEingeschraenkt", 1},
                                                        {"PIN", HashPassword(QStringLiteral("5555"), 1000)}});
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 3}, {"Name", "Maria"}, {"KassaEingeschraenkt", 1},
                                                        {"KassaEingeschraenktPlus", 1}});
    }
    void TearDown() override {
        if (tdb->Available())
            SetDruckerAusgabe(vorher);
        RegisterFormOpener(QStringLiteral("Tfrm_kellnerlogin"), {});
        BarverkaufTest::TearDown();
    }
    TBonPanel& B() { return kasse->Bon(); }
    void Scanne(const QString& code) {
        B().ed_barcode->setText(code);
        QTest::keyClick(B().ed_barcode, Qt::Key_Return);
    }
    void Taste(int key, Qt::KeyboardModifiers mod = Qt::NoModifier) { QTest::keyClick(B().ed_barcode, static_cast<Qt::Key>(key), mod); }
    int Bonzeilen() { return Lokal(QStringLiteral("Artikelpositionen")); }
    TDataSet& Bon() { return *dm->tbl_barverkauferfassen; }
    // The operator of the till holds no right of his own.
    void OhneRecht() { Session().UserRights[brBarverkauf_Einstellungen] = false; }

    TDruckerAusgabe vorher;
};

TEST_P(KasseEingabeTest, BarcodesSellByEanSizeAndPrice) {
    Zeige();
    kasse->Einstellungen1().ed_prefixbarcode1->setText(QStringLiteral("21"));
    kasse->Einstellungen1().ed_prefixbarcode3->setText(QStringLiteral("22"));
    kasse->Groessenwahl = [](const QString&) -> int {
        ADD_FAILURE() << "a size barcode or an article without sizes asks no size";
        return -17;
    };
    struct Fall {
        const char* code;
        const char* artikel;
        double preis;
        int groesse;
    } faelle[] = {
        {"4001234567890", "E", 3.0, -17},
        // Characters 8 to 12 are the price in cents; the article's code is its first 7 characters and six zeros.
        {"2112345004994", "P1", 4.99, -17},
        {"2212345004991", "P3", -4.99, -17},
        {"2254321004990", "PLU", 4.99, -17},  // prefix 3 on an article with PLU -1: negated twice
        {"7770000000007", "G", 20.0, 7},
        {"211234500499", "-", 0, 0},  // 12 characters: a plain EAN no article has
    };
    int zeilen = 0;
    for (const Fall& f : faelle) {
        if (QLatin1String(f.artikel) == QLatin1String("-")) {
            prompts->Expect(kBarcodeUnbekannt, mrNo);
            Scanne(QLatin1String(f.code));
            EXPECT_EQ(Bonzeilen(), zeilen) << f.code;
            EXPECT_EQ(B().ed_barcode->text(), QLatin1String(f.code));  // kept for the cashier to see
            continue;
        }
        Scanne(QLatin1String(f.code));
        ASSERT_EQ(Bonzeilen(), ++zeilen) << f.code;
        EXPECT_EQ(Bon().AsString(QStringLiteral("Artikel")), QLatin1String(f.artikel)) << f.code;
        EXPECT_DOUBLE_EQ(Bon().AsFloat(QStringLiteral("Preis")), f.preis) << f.code;
        EXPECT_EQ(Bon().AsInteger(QStringLiteral("Groesse")), f.groesse) << f.code;
    }
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseEingabeTest, WhatABarcodeCannotSell) {
    Zeige();
    kasse->Einstellungen1().ed_prefixbarcode1->setText(QStringLiteral("21"));
    // Unreadable price digits.
    prompts->Expect(kBarcodePreisFehler);
    Scanne(QStringLiteral("21123450A4994"));
    // An unknown code: the question, and the assignment form that is not there yet.
    prompts->Expect(kBarcodeUnbekannt, mrYes).Expect(QStringLiteral("noch nicht verfügbar"));
    Scanne(QStringLiteral("0000000000000"));
    // A size scheme without a size barcode asks the size; no choice adds nothing.
    kasse->Groessenwahl = [](const QString&) { return -17; };
    prompts->Expect(kBarcodeGroesseFehlt);
    Scanne(QStringLiteral("7770000000099"));
    // Article-number mode: the number as typed; the cash code is an article number there too.
    Taste(Qt::Key_F5);
    EXPECT_TRUE(B().rb_artikel->isChecked() && !B().rb_barcode->isChecked());
    EXPECT_TRUE(B().ed_barcode->text().isEmpty());
    prompts->Expect(kBarcodeArtikelFehlt);
    Scanne(kBargeldBarcode);
    // A customer field that is no number: a message, no line.
    B().ed_kunde_bv->setText(QStringLiteral("x"));
    prompts->Expect(QString());
    Scanne(QStringLiteral("E"));
    EXPECT_EQ(Bonzeilen(), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    EXPECT_EQ(prompts->Remaining(), 0);
    B().ed_kunde_bv->setText(QStringLiteral("0"));
    Scanne(QStringLiteral("E"));
    EXPECT_EQ(Bonzeilen(), 1);
    Taste(Qt::Key_F4);
    EXPECT_TRUE(B().rb_barcode->isChecked() && !B().rb_artikel->isChecked());
}

TEST_P(KasseEingabeTest, TheCashCodeStoresTheReceiptOnEnter) {
    Zeige();
    Scanne(QStringLiteral("4001234567890"));
    B().ed_barcode->setText(kBargeldBarcode);
    // Another key while the field holds the code takes no payment.
    QTest::keyClick(B().ed_barcode, Qt::Key_Shift);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    QTest::keyClick(B().ed_barcode, Qt::Key_Return);
    ASSERT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 1);
    TQuery q(Db(), QStringLiteral("select Zahlungsart, Artikel, Preis from Barverkaeufe"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Zahlungsart")), 0) << "cash";
    EXPECT_EQ(q.AsString(QStringLiteral("Artikel")), QStringLiteral("E"));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis")), 3.0);
}

// A scanner sends its code and Enter into whatever has the keys, nothing before it: after each scan the
// barcode field is empty and has the focus, so scans follow each other; an unknown code says so and stays
// selected, and the next scan replaces it.
TEST_P(KasseEingabeTest, ScansFollowEachOtherWithoutF4) {
    Zeige();
    kasse->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kasse));
    B().ed_barcode->setFocus();
    auto scanner = [](const QString& code) {
        QWidget* ziel = QApplication::focusWidget();
        ASSERT_NE(ziel, nullptr);
        QTest::keyClicks(ziel, code);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    scanner(QStringLiteral("4001234567890"));
    scanner(QStringLiteral("4001234567890"));
    EXPECT_EQ(Bonzeilen(), 2);
    EXPECT_EQ(QApplication::focusWidget(), B().ed_barcode);
    EXPECT_TRUE(B().ed_barcode->text().isEmpty());
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);  // Enter pressed no button of the till

    prompts->Expect(kBarcodeUnbekannt, mrNo);
    scanner(QStringLiteral("0000000000017"));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(B().ed_barcode->text(), QStringLiteral("0000000000017"));  // kept for the cashier to see
    EXPECT_EQ(QApplication::focusWidget(), B().ed_barcode);
    scanner(QStringLiteral("4001234567890"));
    EXPECT_EQ(Bonzeilen(), 3);
    EXPECT_TRUE(B().ed_barcode->text().isEmpty());
}

// A scanner without an F4 prefix types into whatever has the keys. The till opens with them in the barcode
// field, and a press of an article button, of the keypad, of a banknote or of a payment button, or a click
// into the receipt grid, never loses the next scan: its first key takes the barcode field along.
TEST_P(KasseEingabeTest, AScanAfterAnyPressOfTheSalePageBooksTheArticle) {
    Artikel(QStringLiteral("KB"), 1,
            {{"Preis1", 2.0}, {"Buttontext1", "Kaffee"}, {"IstKassaArtikel", 1}, {"IstFavorit", 1}, {"Favoritenreihenfolge", 1}});
    Zeige();
    kasse->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kasse));
    EXPECT_EQ(QApplication::focusWidget(), B().ed_barcode);
    // Key by key into the widget that has the focus at that key, as the keyboard delivers them.
    auto scanner = [](const QString& code) {
        for (const QChar c : code)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    TTastaturPanel& t = kasse->Tastatur();
    const struct {
        const char* name;
        std::function<void()> druck;
    } faelle[] = {
        {"the opening", [] {}},
        {"an article button", [this] { QTest::mouseClick(kasse->Knoepfe().Artikel[0], Qt::LeftButton); }},
        {"a digit key", [&t] { QTest::mouseClick(t.Ziffern[2], Qt::LeftButton); }},
        {"the key Menge", [&t] { QTest::mouseClick(t.btn_menge, Qt::LeftButton); }},
        {"a banknote", [&t] { QTest::mouseClick(t.Banknoten[0], Qt::LeftButton); }},  // 500: enough for the cash payment
        {"the receipt grid", [this] { QTest::mouseClick(B().gr_barverkauf->viewport(), Qt::LeftButton); }},
        {"the cash payment", [this] { QTest::mouseClick(kasse->Zahlung().btn_bargeld, Qt::LeftButton); }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        f.druck();
        const int vorher = Bonzeilen();
        scanner(QStringLiteral("4001234567890"));
        ASSERT_EQ(Bonzeilen(), vorher + 1);
        EXPECT_EQ(Bon().AsString(QStringLiteral("Artikel")), QStringLiteral("E"));
        EXPECT_EQ(QApplication::focusWidget(), B().ed_barcode);
    }
    // The button sold its coffee, and the cash payment stored it with the scans before.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Artikel = 'KB'")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Artikel = 'E' and Menge = 2")), 1);
}

// The price a price barcode carries is the label's: a new customer, a new quantity or a merged press do not
// look it up again, and a prefix-3 line stays negative. A line priced from the list follows the customer.
TEST_P(KasseEingabeTest, APriceBarcodeLineKeepsItsPriceAndSignWhenTheCustomerChanges) {
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 5}, {"Name_KU", "Meier GmbH"}, {"Preisliste", 2}, {"Rabatt", 0.0}});
    TQuery(Db(), QStringLiteral("update Artikelstamm set Preis2 = 2.5 where Artikel = 'E'")).ExecSQL();
    Zeige();
    kasse->Einstellungen1().ed_prefixbarcode1->setText(QStringLiteral("21"));
    kasse->Einstellungen1().ed_prefixbarcode3->setText(QStringLiteral("22"));
    Scanne(QStringLiteral("2112345034991"));
    Scanne(QStringLiteral("2212345004991"));
    Scanne(QStringLiteral("4001234567890"));
    ASSERT_EQ(Bonzeilen(), 3);
    auto preise = [this] {
        QList<double> p;
        for (int i = 0; i < Bon().RecordCount(); ++i) {
            Bon().MoveTo(i);
            p << Bon().AsFloat(QStringLiteral("Preis"));
        }
        return p;
    };
    EXPECT_EQ(preise(), (QList<double>{34.99, -4.99, 3.0}));
    kasse->ed_kunde_bvEnter();
    B().ed_kunde_bv->setText(QStringLiteral("5"));
    kasse->ed_kunde_bvExit();
    EXPECT_EQ(B().ed_kunde_bv_name->text(), QStringLiteral("Meier GmbH"));
    EXPECT_EQ(preise(), (QList<double>{34.99, -4.99, 2.5}));
    // A quantity on the label's line keeps the label's price.
    Bon().MoveTo(0);
    TTastaturKontext k;
    k.Kunde = 5;
    EXPECT_TRUE(TTastaturRegel(Bon(), k, 1, Db()).Menge(QStringLiteral("2")).Angewandt);
    Bon().MoveTo(0);
    EXPECT_DOUBLE_EQ(Bon().AsFloat(QStringLiteral("Preis")), 34.99);
    EXPECT_DOUBLE_EQ(Bon().AsFloat(QStringLiteral("Gesamt")), 69.98);
    // Back to the walk-in customer: the list line follows, the label lines stay.
    kasse->ed_kunde_bvEnter();
    B().ed_kunde_bv->setText(QStringLiteral("0"));
    kasse->ed_kunde_bvExit();
    EXPECT_EQ(preise(), (QList<double>{34.99, -4.99, 3.0}));
    EXPECT_NEAR(kasse->Zahlung().ed_gesamtbetrag->Wert(), 67.99, 1e-9);
}

// "Nullpreise checken" refuses a receipt with a price of 0 when ticked; a 0 keyed by hand is asked first.
TEST_P(KasseEingabeTest, AZeroPriceKeyedByHandIsAskedFirst) {
    Zeige();
    EXPECT_EQ(kasse->Einstellungen1().cb_nullpreise->text(), QStringLiteral("Nullpreise checken"));
    Scanne(QStringLiteral("4001234567890"));
    TTastaturPanel& t = kasse->Tastatur();
    auto tippe = [&](const QList<QPushButton*>& tasten) {
        for (QPushButton* taste : tasten)
            QTest::mouseClick(taste, Qt::LeftButton);
    };
    tippe({t.Ziffern[0], t.btn_10, t.Ziffern[0]});
    EXPECT_EQ(t.ed_bar->text(), QStringLiteral("0,0"));
    prompts->Expect(QStringLiteral("wirklich zum Preis 0,00 verkauft werden?"), mrNo);
    tippe({t.btn_preis});
    EXPECT_DOUBLE_EQ(Bon().AsFloat(QStringLiteral("Preis")), 3.0);
    EXPECT_EQ(t.ed_bar->text(), QStringLiteral("0,0"));  // kept for a correction
    prompts->Expect(QStringLiteral("Soll \"E\" wirklich zum Preis 0,00 verkauft werden?"), mrYes);
    tippe({t.btn_preis});
    EXPECT_DOUBLE_EQ(Bon().AsFloat(QStringLiteral("Preis")), 0.0);
    // A price other than 0 asks nothing.
    tippe({t.Ziffern[1], t.btn_10, t.Ziffern[5]});
    tippe({t.btn_preis});
    EXPECT_DOUBLE_EQ(Bon().AsFloat(QStringLiteral("Preis")), 1.5);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseEingabeTest, HandPricesAndDiscountsNeedTheRightOrAnEntitledPin) {
    Zeige();
    Scanne(QStringLiteral("4001234567890"));
    OhneRecht();
    TTastaturKontext k;
    k.Freigabe = [](const QString& anlass) { return KassenFreigabe(anlass, false, MainDb()); };
    struct Fall {
        const char* pin;  // nullptr: cancelled
        bool angewandt;
        const char* meldung;
    } faelle[] = {{"5555", false, "Falsche PIN"}, {"9999", false, "Falsche PIN"}, {nullptr, false, ""},
                  {"1234", true, ""}};
    for (const Fall& f : faelle) {
        if (f.pin)
            prompts->Expect(kFreigabePin, mrOk, QLatin1String(f.pin));
        else
            prompts->Expect(kFreigabePin, mrCancel);
        const TTastaturErgebnis r = TTastaturRegel(Bon(), k, 1, Db()).Preis(QStringLiteral("1,5"));
        EXPECT_EQ(r.Angewandt, f.angewandt) << (f.pin ? f.pin : "-");
        // A cancelled PIN says nothing.
        EXPECT_EQ(r.Meldung.isEmpty(), f.meldung[0] == 0) << r.Meldung.toStdString();
        EXPECT_TRUE(r.Meldung.contains(QLatin1String(f.meldung))) << r.Meldung.toStdString();
        EXPECT_DOUBLE_EQ(Bon().AsFloat(QStringLiteral("Preis")), f.angewandt ? 1.5 : 3.0);
    }
    // the only entitled employee has no login (an older database): he is named by name and number
    EXPECT_TRUE(Protokolliert(QStringLiteral("Kasse Freigabe Preis von Hand verweigert, Benutzer Chefin (Nr. 1)")));
    EXPECT_TRUE(Protokolliert(QStringLiteral("Kasse Freigabe Preis von Hand: Chefin")));
    // The discount goes the same way; no PIN reaches the log.
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("1234"));
    EXPECT_TRUE(TTastaturRegel(Bon(), k, 1, Db()).Rabatt(QStringLiteral("10"), false).Angewandt);
    EXPECT_DOUBLE_EQ(Bon().AsFloat(QStringLiteral("Rabatt")), 10);
    EXPECT_TRUE(Protokolliert(QStringLiteral("Kasse Freigabe Rabatt von Hand: Chefin")));
    TQuery log(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
    for (log.Open(); !log.Eof(); log.Next())
        EXPECT_FALSE(log.AsString(QStringLiteral("Aufzeichnung")).contains(QLatin1String("1234")));
    // The operator with the right is asked nothing.
    Session().UserRights[brBarverkauf_Einstellungen] = true;
    EXPECT_TRUE(TTastaturRegel(Bon(), k, 1, Db()).Preis(QStringLiteral("2")).Angewandt);
    // While no entitled employee has a PIN, only the right decides.
    TQuery(Db(), QStringLiteral("update Angestellte set PIN = '' where ID_Ang = 1")).ExecSQL();
    OhneRecht();
    const TTastaturErgebnis r = TTastaturRegel(Bon(), k, 1, Db()).Preis(QStringLiteral("2,5"));
    EXPECT_FALSE(r.Angewandt);
    EXPECT_EQ(r.Meldung, kFreigabeKeinePin);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseEingabeTest, TheServiceKeysAskAnEntitledPin) {
    Zeige();
    QPushButton* fuellen = kasse->Rksv().btn_rksvfuellen;
    ASSERT_TRUE(fuellen->isHidden());
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("5555")).Expect(kFreigabeFalsch);
    Taste(Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(fuellen->isHidden());
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("1234"));
    Taste(Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(fuellen->isHidden());
    EXPECT_TRUE(Protokolliert(QStringLiteral("Kasse Freigabe Serviceeinstellungen: Chefin")));
    // Shift+F9 twice: the locked view, then the full one again.
    QTabWidget* pc = kasse->pc_main;
    for (TKassenAnsicht erwartet : {TKassenAnsicht::Gesperrt, TKassenAnsicht::Voll}) {
        prompts->Expect(kFreigabePin, mrOk, QStringLiteral("1234"));
        Taste(Qt::Key_F9, Qt::ShiftModifier);
        EXPECT_EQ(kasse->Ansicht(), erwartet);
        EXPECT_EQ(pc->isTabEnabled(pc->indexOf(kasse->ts_einstellungen)), erwartet == TKassenAnsicht::Voll);
        // The right panel of the day-closing page (closings, their prints, storno, tax export) is full access only.
        EXPECT_EQ(kasse->ts_tagesabrechnung->pnl_rechtsaussen->isHidden(), erwartet != TKassenAnsicht::Voll);
    }
    // F10 opens the drawer by its signal only with its option; it asks no PIN.
    int signale = 0;
    TKassenGeraete g;
    g.KassenladeSignal = [&signale](const TKassenEinstellungen&) { ++signale; };
    RegisterKassenGeraete(g);
    Taste(Qt::Key_F10);
    EXPECT_EQ(signale, 0);
    kasse->Einstellungen2().cb_kassenladeoeffnen->setChecked(true);
    Taste(Qt::Key_F10);
    EXPECT_EQ(signale, 1);
    // Shift+F3 with one PIN: the terminal and cash-book switches change their state.
    QWidget* zvt = kasse->findChild<QWidget*>(QStringLiteral("sw_terminal_zvt"));
    const bool vorher = zvt->isEnabled();
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("1234"));
    Taste(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_NE(zvt->isEnabled(), vorher);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseEingabeTest, TheLockKeepsThePageAndOnlyAnEntitledPinUnlocks) {
    Zeige();
    kasse->Einstellungen2().cb_sperre->click();
    QPushButton* stern = kasse->Knoepfe().pnl_sperre;
    ASSERT_FALSE(stern->isHidden());
    stern->click();  // locking asks nothing
    EXPECT_TRUE(kasse->ts_barverkauf->cb_gesperrt->isChecked());
    EXPECT_FALSE(kasse->Bon().isEnabled());
    kasse->pc_main->setCurrentWidget(kasse->ts_einstellungen);
    EXPECT_EQ(kasse->pc_main->currentWidget(), kasse->ts_barverkauf);
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("5555")).Expect(kFreigabeFalsch);
    stern->click();
    EXPECT_TRUE(kasse->ts_barverkauf->cb_gesperrt->isChecked());
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("1234"));
    stern->click();
    EXPECT_FALSE(kasse->ts_barverkauf->cb_gesperrt->isChecked());
    EXPECT_TRUE(kasse->Bon().isEnabled());
    EXPECT_TRUE(Protokolliert(QStringLiteral("Kasse Freigabe Kasse entsperren: Chefin")));
    EXPECT_EQ(prompts->Remaining(), 0);
}

// The lock opens only with an entitled employee's PIN: while no such PIN exists it is not set, and says why.
TEST_P(KasseEingabeTest, TheLockIsRefusedWhileNoEntitledEmployeeHasAPin) {
    Zeige();
    kasse->Einstellungen2().cb_sperre->click();
    QPushButton* stern = kasse->Knoepfe().pnl_sperre;
    const struct {
        const char* name;
        const char* sql;  // the employees as the shop keeps them
    } faelle[] = {
        {"nobody has a PIN", "update Angestellte set PIN = ''"},
        {"only the restricted one has a PIN", "update Angestellte set PIN = '' where ID_Ang = 1"},
        {"the entitled one is restricted now", "update Angestellte set KassaEingeschraenkt = 1 where ID_Ang = 1"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TQuery(Db(), QStringLiteral("update Angestellte set PIN = :p, KassaEingeschraenkt = 0 where ID_Ang = 1"))
            .Param(QStringLiteral("p"), HashPassword(QStringLiteral("1234"), 1000))
            .ExecSQL();
        TQuery(Db(), QLatin1String(f.sql)).ExecSQL();
        prompts->Expect(kSperreOhnePin);
        stern->click();
        EXPECT_FALSE(kasse->ts_barverkauf->cb_gesperrt->isChecked());
        EXPECT_TRUE(kasse->Bon().isEnabled());
        EXPECT_EQ(prompts->Remaining(), 0);
    }
    // The entitled PIN back: the lock is set and opens with it.
    TQuery(Db(), QStringLiteral("update Angestellte set PIN = :p, KassaEingeschraenkt = 0 where ID_Ang = 1"))
        .Param(QStringLiteral("p"), HashPassword(QStringLiteral("1234"), 1000))
        .ExecSQL();
    stern->click();
    EXPECT_TRUE(kasse->ts_barverkauf->cb_gesperrt->isChecked());
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("1234"));
    stern->click();
    EXPECT_FALSE(kasse->ts_barverkauf->cb_gesperrt->isChecked());
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseEingabeTest, LoginAndQuickLoginSetTheSellerAndTheView) {
    Zeige();
    // Without the employee login the button only says how to switch it on.
    Session().EmployeeLoginRequired = false;
    prompts->Expect(QStringLiteral("Sie müssen zuerst die Anmeldung für Angestellte aktivieren!"));
    kasse->ts_barverkauf->btn_anmelden->click();
    // A login of an employee with both restrictions gives the restricted-plus view.
    Session().EmployeeLoginRequired = true;
    RegisterFormOpener(QStringLiteral("Tfrm_kellnerlogin"), [](const QString&) {
        ReadAngestellteDaten(3, Session().CurrentAngestellter);
        Session().EmployeeLoggedIn = true;
    });
    kasse->ts_barverkauf->btn_anmelden->click();
    EXPECT_EQ(kasse->Ansicht(), TKassenAnsicht::EingeschraenktPlus);
    EXPECT_EQ(B().lbl_angestellter->text(), QStringLiteral("Maria"));
    EXPECT_EQ(B().ed_angestellter->text(), QStringLiteral("3"));
    QTabWidget* pc = kasse->pc_main;
    EXPECT_TRUE(pc->isTabEnabled(pc->indexOf(kasse->ts_kassenjournal)));
    EXPECT_FALSE(pc->isTabEnabled(pc->indexOf(kasse->ts_einstellungen)));

    // Quick login: the number of the button's own setting.
    Session().EmployeeLoggedIn = false;
    QList<QLineEdit*>& nr = kasse->Einstellungen3().ed_nra;
    nr[0]->setText(QStringLiteral("1"));
    nr[1]->setText(QStringLiteral("x"));
    nr[2]->setText(QStringLiteral("77"));
    kasse->ts_barverkauf->A[0]->click();
    EXPECT_EQ(B().ed_angestellter->text(), QStringLiteral("1"));
    EXPECT_EQ(B().lbl_angestellter->text(), QStringLiteral("Chefin"));
    prompts->Expect(kSchnellanmeldungPruefen).Expect(kAngestellteNichtGefunden);
    kasse->ts_barverkauf->A[1]->click();
    kasse->ts_barverkauf->A[2]->click();
    EXPECT_EQ(B().ed_angestellter->text(), QStringLiteral("-1"));
    EXPECT_TRUE(B().lbl_angestellter->text().isEmpty());
    // One without the right needs an entitled PIN to name a seller.
    OhneRecht();
    prompts->Expect(kFreigabePin, mrCancel);
    kasse->ts_barverkauf->A[0]->click();
    EXPECT_EQ(B().ed_angestellter->text(), QStringLiteral("-1"));
    // "kein Bediensteter": the receipt has no seller.
    nr[3]->setText(QStringLiteral("-1"));
    kasse->ts_barverkauf->A[3]->click();
    Scanne(QStringLiteral("4001234567890"));
    kasse->Zahlung().btn_bargeld->click();
    TQuery q(Db(), QStringLiteral("select AngNr, Angestellte from Barverkaeufe"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.AsInteger(QStringLiteral("AngNr")), -1);
    EXPECT_EQ(q.AsString(QStringLiteral("Angestellte")), QStringLiteral("keine Angabe"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseEingabeTest, AllDialects(), DialectParamName);

} // namespace
