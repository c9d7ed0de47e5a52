#include "barverkaufstest.h"

#include "core/data/einstellungen.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "tills/rules/kartenterminal.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_drucker.h"
#include "tills/retail/frm_groessenwahl.h"
#include "tills/retail/frm_seriennummerwahl.h"
#include "tills/retail/glasknopf.h"
#include "tills/rules/kassentastatur.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_knoepfe.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/panel_zahlung.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

namespace {

// The sale page of an open till: an article button pressed, a payment button pressed, and what the till
// does before and after the save. Printing goes to a recorder instead of a printer.
class KasseSpeichernTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        VorlagenKopieren();
        for (const char* nr : {"A", "B", "C"})
            TQuery(Db(), QStringLiteral("update Artikelstamm set IstKassaArtikel = 1, IstFavorit = 1, Favoritenreihenfolge = :f, "
                                        "Buttontext1 = :a where Artikel = :a"))
                .Param(QStringLiteral("f"), nr[0] - 'A' + 1)
                .Param(QStringLiteral("a"), QString::fromLatin1(nr))
                .ExecSQL();
        vorher = SetDruckerAusgabe([this](const TReportDocument& doc, const TReport& r) {
            drucke << r.DocumentName;
            texte << doc.Texts(0).join(QLatin1Char('\n'));
        });
    }
    void TearDown() override {
        if (tdb->Available())
            SetDruckerAusgabe(vorher);
        BarverkaufTest::TearDown();
    }
    TKnopfPanel& P() { return kasse->Knoepfe(); }
    TZahlungPanel& Z() { return kasse->Zahlung(); }
    void Druecke(int knopf) { P().Artikel[knopf - 1]->click(); }
    int Bonzeilen() { return Lokal(QStringLiteral("Artikelpositionen")); }

    TDruckerAusgabe vorher;
    QStringList drucke, texte;
};

TEST_P(KasseSpeichernTest, PressingArticlesAndCashStoresPrintsAndBeginsTheNextSale) {
    Zeige();
    Druecke(1);
    Druecke(1);
    Druecke(2);
    EXPECT_EQ(Bonzeilen(), 3);
    EXPECT_DOUBLE_EQ(Z().ed_gesamtbetrag->Wert(), 25.00);
    Z().ed_baranzeige->SetWert(30);
    kasse->ShowWechselgeld();
    Z().btn_bargeld->click();
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 3);
    EXPECT_EQ(kasse->LetzterBonNummer, LetzteNummer());
    EXPECT_EQ(kasse->LetzterBonPeriode, Periode());
    ASSERT_EQ(drucke, QStringList{QStringLiteral("BON")});
    EXPECT_TRUE(texte[0].contains(QStringLiteral("Re-Nr.: %1").arg(kasse->LetzterBonNummer))) << texte[0].toStdString();
    // The next sale: no lines, the total, the amount given and the change stay on screen.
    EXPECT_EQ(Bonzeilen(), 0);
    EXPECT_DOUBLE_EQ(Z().ed_gesamtbetrag->Wert(), 25.00);
    EXPECT_DOUBLE_EQ(Z().ed_wechselgeld->Wert(), 5.00);
    TQuery q(Db(), QStringLiteral("select distinct Zahlgeld, Wechselgeld from Barverkaeufe"));
    q.Open();
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Zahlgeld")), 30);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Wechselgeld")), 5);
    EXPECT_TRUE(Z().btn_bargeld->isEnabled());
    // "SPEICH." stores without printing.
    Druecke(3);
    drucke.clear();
    Z().btn_speichern->show();
    Z().btn_speichern->click();
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 4);
    EXPECT_TRUE(drucke.isEmpty());
}

// Net article prices at the till: each line shows what the till charges for it, VAT included, and that is
// what the receipt stores and prints. 2,50 net at 7 % is charged 2,67 (it showed 2,50); a second one makes the
// class's VAT 0,35, so that line carries 0,18 and the lines add up to the 5,35 charged.
TEST_P(KasseSpeichernTest, WithNetPricesEveryLineShowsWhatTheTillCharges) {
    Session().CurrentPreisart = 0;
    WriteArtikelPreisart(0, Db());
    TQuery(Db(), QStringLiteral("update MWST set MWST_A = 7")).ExecSQL();
    Zeige();
    auto gezeigt = [this](int zeile) {
        const QModelIndex i = kasse->Bon().gr_barverkauf->model()->index(zeile, 5);
        return qobject_cast<TSpaltenFormate*>(kasse->Bon().gr_barverkauf->itemDelegateForIndex(i))->Zellentext(i);
    };
    ASSERT_EQ(kasse->Bon().gr_barverkauf->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Gesamt"));
    Druecke(3);
    EXPECT_EQ(gezeigt(0), QStringLiteral("2,67"));
    EXPECT_DOUBLE_EQ(Z().ed_gesamtbetrag->Wert(), 2.67);
    Druecke(3);
    ASSERT_EQ(Bonzeilen(), 2);
    EXPECT_EQ(gezeigt(0), QStringLiteral("2,67"));
    EXPECT_EQ(gezeigt(1), QStringLiteral("2,68"));
    EXPECT_DOUBLE_EQ(Z().ed_gesamtbetrag->Wert(), 5.35);
    Z().btn_bargeld->click();
    TQuery q(Db(), QStringLiteral("select distinct BarBetrag, MWSTABetrag, NettoABetrag from Barverkaeufe"));
    q.Open();
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag")), 5.35);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("MWSTABetrag")), 0.35);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("NettoABetrag")), 5.00);
    ASSERT_EQ(texte.size(), 1);
    for (const char* betrag : {"2,67", "2,68", "5,35"})
        EXPECT_TRUE(texte[0].contains(QLatin1String(betrag))) << betrag << "\n" << texte[0].toStdString();
}

// 2,70 and 3,10 pressed, "Rab." 5 % on all lines, "BAR": the lines show 2,57 and 2,95, the till 5,52, and
// the receipt is stored with 5,52 (it was refused with "Differenz in der Kalkulation!" against a shown 5,50).
TEST_P(KasseSpeichernTest, ADiscountedReceiptIsStoredAsShown) {
    for (const auto& [nr, preis, platz] : {std::tuple{"R1", 2.70, 4}, std::tuple{"R2", 3.10, 5}})
        Artikel(QString::fromLatin1(nr), 1, {{"Preis1", preis}, {"Rabattfaehig", 1}, {"IstKassaArtikel", 1}, {"IstFavorit", 1},
                                             {"Favoritenreihenfolge", platz}, {"Buttontext1", QString::fromLatin1(nr)}});
    Zeige();
    Druecke(4);
    Druecke(5);
    ASSERT_EQ(Bonzeilen(), 2);
    TTastaturKontext k;
    ASSERT_TRUE(TTastaturRegel(*dm->tbl_barverkauferfassen, k, 1, Db()).Rabatt(QStringLiteral("5"), true).Angewandt);
    kasse->BonSummenZeigen();
    TQuery zeilen(lokal->Db(), QStringLiteral("select Gesamt from Artikelpositionen order by ID_Artikelposition"));
    zeilen.Open();
    EXPECT_EQ(zeilen.AsFloat(QStringLiteral("Gesamt")), 2.57);
    zeilen.Next();
    EXPECT_EQ(zeilen.AsFloat(QStringLiteral("Gesamt")), 2.95);
    EXPECT_EQ(Z().ed_gesamtbetrag->Wert(), 5.52);
    Z().btn_bargeld->click();
    TQuery q(Db(), QStringLiteral("select distinct BarBetrag, MWSTABetrag, NettoABetrag from Barverkaeufe"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsFloat(QStringLiteral("BarBetrag")), 5.52);
    EXPECT_EQ(RoundToCents(q.AsFloat(QStringLiteral("MWSTABetrag")) + q.AsFloat(QStringLiteral("NettoABetrag"))), 5.52);
    EXPECT_EQ(Z().ed_gesamtbetrag->Wert(), 5.52);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseSpeichernTest, RefusalsBeforeTheSaveLeaveTheReceiptAsItWas) {
    Zeige();
    // An empty customer field sells nothing.
    kasse->Bon().ed_kunde_bv->clear();
    prompts->Expect(QStringLiteral("Kundeneingabe darf nicht leer sein!"));
    Druecke(1);
    EXPECT_EQ(Bonzeilen(), 0);
    kasse->Bon().ed_kunde_bv->setText(QStringLiteral("0"));
    Druecke(1);

    // "RECH." needs a customer.
    kasse->Einstellungen2().rg_schaltknopfwahl->SetItemIndex(1);
    kasse->Einstellungen2().rg_schaltknopfwahlClick();
    prompts->Expect(QStringLiteral("bei Zahlung auf Rechnung muß ein Kunde angeführt werden!"));
    Z().btn_rechnung->click();
    // The total on screen must be the one the lines give, to the cent.
    Z().ed_gesamtbetrag->SetWert(10.02);
    prompts->Expect(QStringLiteral("Differenz in der Kalkulation!"));
    Z().btn_bargeld->click();
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);

    // A negative total is not paid by card, but in cash.
    kasse->btn_neuerbarverkaufClick(kasse->Bon().btn_neuerbarverkauf);
    Bonzeile(QStringLiteral("A"), -1, 5);
    dm->tbl_barverkauferfassen->Refresh();
    kasse->BonSummenZeigen();
    EXPECT_DOUBLE_EQ(Z().ed_gesamtbetrag->Wert(), -5.00);
    prompts->Expect(QStringLiteral("negativer Betrag bei Kartenzahlung nicht möglich!"));
    Z().btn_bankomat->click();
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    Z().btn_bargeld->click();
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseSpeichernTest, ATestReceiptPrintsTheKeyedLinesAndWritesNothing) {
    Zeige();
    Druecke(1);
    Druecke(2);
    kasse->Tickets().cb_ticketdruck->setChecked(true);
    TQuery(lokal->Db(), QStringLiteral("update Artikelpositionen set AnzahlTickets = 1")).ExecSQL();
    const int nummer = LetzteNummer();
    Z().btn_proforma->show();
    Z().btn_proforma->click();
    ASSERT_EQ(drucke, (QStringList{QStringLiteral("BON"), QStringLiteral("Ticketdruck"), QStringLiteral("Ticketdruck")}));
    EXPECT_FALSE(texte[0].contains(QLatin1String("Re-Nr."))) << texte[0].toStdString();
    EXPECT_TRUE(texte[0].contains(QLatin1String("15,00"))) << texte[0].toStdString();
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    EXPECT_EQ(LetzteNummer(), nummer);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), 100.0);
    EXPECT_EQ(Zeilen(QStringLiteral("Artikelstatistik")), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchShop")), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("LagerChronologie")), 0);
}

TEST_P(KasseSpeichernTest, APrintFailureAfterTheCommitKeepsTheReceiptAndSaysSo) {
    QFile::remove(ReportTemplatePath(QStringLiteral("EpsonBon.rtm")));
    Zeige();
    Druecke(1);
    prompts->Expect(QStringLiteral("wurde gespeichert, aber nicht gedruckt!"));
    Z().btn_bargeld->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 1);
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Barverkauf %1 wurde gespeichert, aber nicht gedruckt!").arg(LetzteNummer())));
    EXPECT_EQ(Bonzeilen(), 0);
}

TEST_P(KasseSpeichernTest, ATicketPrintThatFailsAfterTheCommitIsToldAndTheReceiptStays) {
    QFile::remove(ReportTemplatePath(QStringLiteral("Ticket.rtm")));
    Zeige();
    kasse->Tickets().cb_ticketdruck->setChecked(true);
    Druecke(1);
    TQuery(lokal->Db(), QStringLiteral("update Artikelpositionen set AnzahlTickets = 2")).ExecSQL();
    prompts->Expect(QStringLiteral("wurde gespeichert, aber nicht gedruckt!"));
    Z().btn_bargeld->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    // The receipt itself printed; the tickets did not, and the till says so instead of going on silently.
    EXPECT_EQ(drucke, QStringList{QStringLiteral("BON")});
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 1);
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Barverkauf %1 wurde gespeichert, aber nicht gedruckt! Tickets: ").arg(LetzteNummer())));
    EXPECT_EQ(Bonzeilen(), 0);
}

TEST_P(KasseSpeichernTest, ACardChargedForAFailedSaveIsTakenByTheNextPressNotChargedAgain) {
    int belastet = 0;
    RegisterKartenbruecke([&](const TKartenzahlung&) {
        ++belastet;
        TKartenErgebnis r;
        r.Art = TKartenErgebnis::TArt::Bezahlt;
        r.Exitcode = 0;
        return r;
    });
    Zeige();
    kasse->findChild<QCheckBox*>(QStringLiteral("sw_terminal_zvt"))->setChecked(true);
    kasse->Einstellungen1().cb_nullpreise->setChecked(true);
    Druecke(1);
    Bonzeile(QStringLiteral("C"), 1, 0);  // a line at price 0: the save refuses it inside its transaction
    dm->tbl_barverkauferfassen->Refresh();
    prompts->Expect(QStringLiteral("Eine Position mit Preis 0 ist vorhanden!"));
    prompts->Expect(QStringLiteral("Die Kartenzahlung über € 10,00 wurde durchgeführt, der Beleg ist aber nicht gespeichert!"));
    Z().btn_bankomat->click();
    EXPECT_EQ(belastet, 1);
    ASSERT_TRUE(kasse->OffeneKartenzahlung.has_value());
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    EXPECT_EQ(Bonzeilen(), 2);  // the keyed receipt stays as it was

    TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen where Artikel = 'C'")).ExecSQL();
    dm->tbl_barverkauferfassen->Refresh();
    Z().btn_bargeld->click();
    EXPECT_EQ(belastet, 1);
    EXPECT_FALSE(kasse->OffeneKartenzahlung.has_value());
    TQuery q(Db(), QStringLiteral("select distinct Zahlungsart from Barverkaeufe"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Zahlungsart")), 1);
    RegisterKartenbruecke({});
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseSpeichernTest, SizeAndSerialNumberOfAPress) {
    InsertRow(Db(), QStringLiteral("Groessenschemas"), {{"ID_GS", 3}, {"Bez1", "klein"}, {"Bez3", "gross"}});
    TQuery(Db(), QStringLiteral("update Artikelstamm set ID_GS = 3, HatSeriennummern = 1 where Artikel = 'A'")).ExecSQL();
    Zeige();
    int groesse = -17;
    kasse->Groessenwahl = [&](const QString& artikel) {
        EXPECT_EQ(artikel, QStringLiteral("A"));
        return groesse;
    };
    kasse->Seriennummernwahl = [](const QString&, const QString& name) {
        EXPECT_EQ(name, QStringLiteral("A"));
        return QStringLiteral("SN-77");
    };
    Druecke(1);  // no size chosen: nothing added
    EXPECT_EQ(Bonzeilen(), 0);
    groesse = 3;
    Druecke(1);
    TQuery q(lokal->Db(), QStringLiteral("select Groesse, Menge3, Groessenbezeichnung, Seriennummer from Artikelpositionen"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Groesse")), 3);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge3")), 1);
    EXPECT_EQ(q.AsString(QStringLiteral("Groessenbezeichnung")), QStringLiteral("gross"));
    EXPECT_EQ(q.AsString(QStringLiteral("Seriennummer")), QStringLiteral("SN-77"));
}

TEST_P(KasseSpeichernTest, TheSizeDialogOffersTheSchemesThirtySizes) {
    InsertRow(Db(), QStringLiteral("Groessenschemas"), {{"ID_GS", 3}, {"Bez1", " klein "}, {"Bez3", "gross"}});
    TQuery(Db(), QStringLiteral("update Artikelstamm set ID_GS = 3 where Artikel = 'A'")).ExecSQL();
    Tfrm_groessenwahl d;
    d.ed_artikel->setText(QStringLiteral("A"));
    d.FormShow();
    ASSERT_NE(d.rg_groessenauswahl->Button(29), nullptr);
    EXPECT_EQ(d.rg_groessenauswahl->Button(0)->text(), QStringLiteral("klein"));
    Session().DialogChoice = -17;
    prompts->Expect(QStringLiteral("keine Größenauswahl getroffen!"));
    d.btn_uebergebenClick();
    d.rg_groessenauswahl->SetItemIndex(1);
    prompts->Expect(QStringLiteral("keine gültige größe gewählt!"));
    d.btn_uebergebenClick();
    EXPECT_EQ(Session().DialogChoice, -17);
    d.rg_groessenauswahl->SetItemIndex(2);
    d.btn_uebergebenClick();
    EXPECT_EQ(Session().DialogChoice, 3);
}

TEST_P(KasseSpeichernTest, TheSerialDialogListsTheNewestFirst) {
    InsertRow(Db(), QStringLiteral("Seriennummern"), {{"Artikel", "A"}, {"Seriennummer", "ALT-1"}, {"Datum", QDateTime(QDate(2023, 1, 1), QTime(0, 0))}});
    InsertRow(Db(), QStringLiteral("Seriennummern"), {{"Artikel", "A"}, {"Seriennummer", "NEU-2"}, {"Datum", QDateTime(QDate(2024, 1, 1), QTime(0, 0))}});
    InsertRow(Db(), QStringLiteral("Seriennummern"), {{"Artikel", "B"}, {"Seriennummer", "ANDERS"}, {"Datum", QDateTime(QDate(2024, 2, 1), QTime(0, 0))}});
    Tfrm_seriennummerwahl d;
    d.ed_artikel->setText(QStringLiteral("A"));
    d.FormShow();
    ASSERT_EQ(d.qry_seriennummern->RecordCount(), 2);
    EXPECT_EQ(d.qry_seriennummern->AsString(QStringLiteral("Seriennummer")), QStringLiteral("NEU-2"));
    d.ed_seriennummerfinden->setText(QStringLiteral("al"));
    d.btn_uebergebenClick();
    EXPECT_EQ(Session().SelectedCode, QStringLiteral("ALT-1"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseSpeichernTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

// The payment of a receipt through the till's keys and buttons, on every database: the cash handed over,
// and a card charged for a receipt that is not stored yet.
class KasseZahlungTest : public KasseSpeichernTest {
protected:
    void SetUp() override {
        KasseSpeichernTest::SetUp();
        RegisterKartenbruecke([this](const TKartenzahlung& z) {
            belastet << z.BetragCent;
            TKartenErgebnis r;
            r.Art = TKartenErgebnis::TArt::Bezahlt;
            r.Exitcode = 0;
            return r;
        });
    }
    void TearDown() override {
        RegisterKartenbruecke({});
        KasseSpeichernTest::TearDown();
    }
    // Keys of the keypad, as the cashier presses them.
    void Tippe(const QString& text, QPushButton* funktion) {
        TTastaturPanel& t = kasse->Tastatur();
        for (const QChar c : text)
            QTest::mouseClick(c == QLatin1Char(',') ? t.btn_10 : t.Ziffern[c.digitValue()], Qt::LeftButton);
        QTest::mouseClick(funktion, Qt::LeftButton);
    }
    QVariantMap Gespeichert(int nummer) {
        TQuery q(Db(), QStringLiteral("select Zahlungsart, Zahlgeld, Wechselgeld, BarBetrag from Barverkaeufe where Barverkauf_nr = :n"));
        q.Param(QStringLiteral("n"), nummer).Open();
        QVariantMap m;
        for (const char* f : {"Zahlungsart", "Zahlgeld", "Wechselgeld", "BarBetrag"})
            m.insert(QLatin1String(f), q.Eof() ? QVariant() : q.Field(QLatin1String(f)));
        return m;
    }
    QList<qint64> belastet;
};

// Cash that does not reach the total is no cash payment of it; no cash typed pays the exact total.
TEST_P(KasseZahlungTest, CashBelowTheTotalIsRefusedAndCashBeforeACardIsCleared) {
    Zeige();
    Druecke(1);  // 10,00
    Tippe(QStringLiteral("8"), kasse->Tastatur().btn_bar);
    EXPECT_DOUBLE_EQ(Z().ed_baranzeige->Wert(), 8.0);
    prompts->Expect(QStringLiteral("Der gegebene Betrag von € 8,00 ist kleiner als der Gesamtbetrag von € 10,00!"));
    Z().btn_bargeld->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    EXPECT_EQ(Bonzeilen(), 1);  // the receipt waits for the right amount
    Tippe(QStringLiteral("20"), kasse->Tastatur().btn_bar);
    Z().btn_bargeld->click();
    const int bar = kasse->LetzterBonNummer;
    EXPECT_EQ(Gespeichert(bar).value(QStringLiteral("Zahlgeld")).toDouble(), 20.0);
    EXPECT_EQ(Gespeichert(bar).value(QStringLiteral("Wechselgeld")).toDouble(), 10.0);

    // No cash typed: the exact total.
    Druecke(2);
    Z().btn_bargeld->click();
    EXPECT_EQ(Gespeichert(kasse->LetzterBonNummer).value(QStringLiteral("Zahlungsart")).toInt(), 0);

    // Cash typed, then the card: the card is charged the total, the receipt carries no cash.
    kasse->findChild<QCheckBox*>(QStringLiteral("sw_terminal_zvt"))->setChecked(true);
    Druecke(1);
    Druecke(2);
    Tippe(QStringLiteral("5"), kasse->Tastatur().btn_bar);
    Z().btn_bankomat->click();
    EXPECT_EQ(belastet, QList<qint64>{1500});
    const QVariantMap karte = Gespeichert(kasse->LetzterBonNummer);
    EXPECT_EQ(karte.value(QStringLiteral("Zahlungsart")).toInt(), 1);
    EXPECT_DOUBLE_EQ(karte.value(QStringLiteral("Zahlgeld")).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(karte.value(QStringLiteral("Wechselgeld")).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(karte.value(QStringLiteral("BarBetrag")).toDouble(), 15.0);
    EXPECT_DOUBLE_EQ(Z().ed_baranzeige->Wert(), 0.0);
}

// A card charged for a receipt whose save failed stays with that receipt: "Neu" keeps it unless the charge
// was reversed at the terminal, parking takes it along and fetching brings it back, and its save charges
// the card no second time.
TEST_P(KasseZahlungTest, ACardChargeStaysWithItsReceiptAcrossParkRecallAndNeu) {
    Zeige();
    kasse->findChild<QCheckBox*>(QStringLiteral("sw_terminal_zvt"))->setChecked(true);
    kasse->Einstellungen1().cb_nullpreise->setChecked(true);
    Druecke(1);
    Bonzeile(QStringLiteral("C"), 1, 0);  // refused inside the save's transaction
    dm->tbl_barverkauferfassen->Refresh();
    prompts->Expect(QStringLiteral("Eine Position mit Preis 0 ist vorhanden!"));
    prompts->Expect(QStringLiteral("Die Kartenzahlung über € 10,00 wurde durchgeführt"));
    Z().btn_bankomat->click();
    ASSERT_EQ(belastet, QList<qint64>{1000});
    ASSERT_TRUE(kasse->OffeneKartenzahlung.has_value());

    // "Neu": not without the charge reversed.
    prompts->Expect(QStringLiteral("Wurde die Zahlung am Terminal storniert?"), mrNo);
    kasse->Bon().btn_neuerbarverkauf->click();
    EXPECT_EQ(Bonzeilen(), 2);
    EXPECT_TRUE(kasse->OffeneKartenzahlung.has_value());
    TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen where Artikel = 'C'")).ExecSQL();
    dm->tbl_barverkauferfassen->Refresh();

    // Parked with its charge; the next customer pays cash and takes nothing of it.
    kasse->Bon().btn_parken->click();
    EXPECT_EQ(Bonzeilen(), 0);
    EXPECT_FALSE(kasse->OffeneKartenzahlung.has_value());
    Druecke(2);
    Z().btn_bargeld->click();
    EXPECT_EQ(Gespeichert(kasse->LetzterBonNummer).value(QStringLiteral("Zahlungsart")).toInt(), 0);
    // A receipt parked over the paid one would throw the paid one away.
    Druecke(3);
    prompts->Expect(QStringLiteral("Für den geparkten Beleg wurde bereits eine Kartenzahlung über € 10,00 durchgeführt!"));
    kasse->Bon().btn_parken->click();
    EXPECT_EQ(Bonzeilen(), 1);
    Z().btn_bargeld->click();

    // Fetched, it is stored with the card charged before, whichever button, and the card is not charged again.
    kasse->Bon().btn_holen->click();
    EXPECT_EQ(Bonzeilen(), 1);
    ASSERT_TRUE(kasse->OffeneKartenzahlung.has_value());
    EXPECT_EQ(kasse->OffeneKartenzahlung->BetragCent, 1000);
    Z().btn_bargeld->click();
    EXPECT_EQ(belastet, QList<qint64>{1000});
    EXPECT_EQ(Gespeichert(kasse->LetzterBonNummer).value(QStringLiteral("Zahlungsart")).toInt(), 1);
    EXPECT_FALSE(kasse->OffeneKartenzahlung.has_value());
    // Fetched once more, the parked lines are a sale of their own: no charge comes with them.
    kasse->Bon().btn_holen->click();
    EXPECT_FALSE(kasse->OffeneKartenzahlung.has_value());

    // Reversed at the terminal: the receipt may go.
    kasse->OffeneKartenzahlung = TKartenbeleg{1000, 1, QString(), QString()};
    prompts->Expect(QStringLiteral("Wurde die Zahlung am Terminal storniert?"), mrYes);
    kasse->Bon().btn_neuerbarverkauf->click();
    EXPECT_EQ(Bonzeilen(), 0);
    EXPECT_FALSE(kasse->OffeneKartenzahlung.has_value());
    EXPECT_TRUE(Protokolliert(QStringLiteral("Kartenzahlung am Terminal storniert, Beleg verworfen: € 10,00")));
    EXPECT_EQ(prompts->Remaining(), 0);
}

// A weighed quantity keyed with three places: the grid shows what is stored, charged and printed (it
// showed 2,38 for 2,375); a piece count keeps the grid's two places.
TEST_P(KasseZahlungTest, AWeighedQuantityShowsItsThreePlacesAsStoredAndPrinted) {
    Zeige();
    Druecke(1);  // 10,00
    Tippe(QStringLiteral("2,375"), kasse->Tastatur().btn_menge);
    Druecke(2);  // 5,00
    auto gezeigt = [this](int zeile) {
        const QModelIndex i = kasse->Bon().gr_barverkauf->model()->index(zeile, 0);
        return qobject_cast<TSpaltenFormate*>(kasse->Bon().gr_barverkauf->itemDelegateForIndex(i))->Zellentext(i);
    };
    ASSERT_EQ(Bonzeilen(), 2);
    EXPECT_EQ(gezeigt(0), QStringLiteral("2,375"));
    EXPECT_EQ(gezeigt(1), QStringLiteral("1,00"));
    EXPECT_DOUBLE_EQ(Z().ed_gesamtbetrag->Wert(), 28.75);
    // The till's three-place setting shows both with three.
    kasse->Bon().SetzeMengenformat(QStringLiteral(",0.000;-,0.000"));
    EXPECT_EQ(gezeigt(1), QStringLiteral("1,000"));
    kasse->Bon().SetzeMengenformat(QStringLiteral(",0.00;-,0.00"));
    Z().btn_bargeld->click();
    TQuery q(Db(), QStringLiteral("select Menge, BarBetrag from Barverkaeufe where Artikel = 'A'"));
    q.Open();
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 2.375);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag")), 28.75);
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].contains(QStringLiteral("2,375"))) << texte[0].toStdString();
    EXPECT_TRUE(texte[0].contains(QStringLiteral("23,75"))) << texte[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseZahlungTest, AllDialects(), DialectParamName);

} // namespace
