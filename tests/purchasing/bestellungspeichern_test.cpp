#include "bestell_testdaten.h"
#include "core/clock.h"
#include "core/data/transaction.h"
#include "documents/rules/belegmail.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QSet>

namespace {

// The save of the purchase-order page on the three databases; printing is recorded, not done.
class BestellungSpeichernTest : public BestellDbTest {
protected:
    void SetUp() override {
        BestellDbTest::SetUp();
        if (!tdb->Available())
            return;
        RegisterAusgabe(TAusgabeRoutine::PrintBestellung, [this](const TAusgabeAuftrag& a) {
            drucke << a;
            zeilenBeimDruck << Zeilen(a.Nummer);
            return zeilenBeimDruck.last() > 0;
        });
    }

    QList<TAusgabeAuftrag> drucke;
    QList<int> zeilenBeimDruck;
};

TEST_P(BestellungSpeichernTest, RowsABlankBBecomePositionsOneAndThreeOfAnOpenOrderUnderTheNextNumber) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 3, 6), QTime(14, 30, 5)));
    TBestellBeleg b = Bestellung({Zeile("SCHR-12", 2.5, 1.2, "verzinkt"), Zeile("", 1), Zeile("MUT-8", 10, 0.5)});
    b.Lieferadresse = QStringLiteral("10");
    b.Zeilen[0].ArtikelName = QStringLiteral("Schraube M12 lang");
    b.Zeilen[0].Mengen[2] = 2.5;
    b.Zeilen[2].Zusatztext1 = QStringLiteral("<p>bitte einzeln</p>");
    QList<int> fortschritt;
    int gezogen = 0;
    ASSERT_EQ(SchreibeBestellung(b, [&](int z) { fortschritt << z; }, [&](int n) { gezogen = n; }, Db(), 1), 42);
    EXPECT_EQ(gezogen, 42);
    EXPECT_EQ(fortschritt, (QList<int>{1, 2, 3}));
    EXPECT_EQ(LetzteBestellnummer(), 42);

    TQuery q(Db(), QStringLiteral("select * from Bestellungen where Firma = 1 and Periode_be = :p and Bestell_nr = 42 order by Position_X"));
    q.Param(QStringLiteral("p"), kPeriode).Open();
    QList<int> positionen;
    QSet<int> ids;
    for (; !q.Eof(); q.Next()) {
        positionen << q.AsInteger(QStringLiteral("Position_X"));
        ids << q.AsInteger(QStringLiteral("ID_Bestellpositionen"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 0);
        EXPECT_EQ(q.AsString(QStringLiteral("Info")), QStringLiteral("PJ"));
        EXPECT_EQ(q.AsString(QStringLiteral("Identifikation")), QStringLiteral("Bestellung"));
        EXPECT_EQ(q.AsString(QStringLiteral("Aktionen")), QStringLiteral("202403061430BEE_"));
        EXPECT_EQ(q.AsString(QStringLiteral("Benutzer")), QStringLiteral("tester"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Lieferant")), 7);
        EXPECT_EQ(q.AsString(QStringLiteral("Lieferadresse")), QStringLiteral("10"));
        EXPECT_EQ(q.AsString(QStringLiteral("Versandart")), QStringLiteral("Spedition"));
        EXPECT_EQ(q.AsString(QStringLiteral("Zahlungsart")), QStringLiteral("30 Tage netto"));
        EXPECT_EQ(q.AsString(QStringLiteral("Kopftext")), QStringLiteral("Herzlichen Dank für ihre Bestellabwicklung"));
        EXPECT_EQ(q.AsString(QStringLiteral("Fusstext")), QStringLiteral("Lieferung bis Freitag\r\nzweite Zeile"));
        EXPECT_EQ(q.AsDateTime(QStringLiteral("Bestelldatum")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        EXPECT_EQ(q.AsDateTime(QStringLiteral("Erfassungzeit")), QDateTime(QDate(2024, 3, 6), QTime(14, 30, 5)));
        for (const char* leer : {"Name_ELI", "Strasse_Hnr_ELI", "PLZ_ELI", "Ort_ELI", "BestellStatus", "Hinweis", "Benutzersession"})
            EXPECT_EQ(q.AsString(QLatin1String(leer)), QString()) << leer;
        for (const char* null : {"Bestellbetrag", "BereitsGeliefert", "BE_TeilMenge", "NeuerEinkaufspreis"})
            EXPECT_EQ(q.AsFloat(QLatin1String(null)), 0.0) << null;
    }
    EXPECT_EQ(positionen, (QList<int>{1, 3}));
    EXPECT_EQ(ids.size(), 2);

    TQuery erste(Db(), QStringLiteral("select * from Bestellungen where Bestell_nr = 42 and Position_X = 1"));
    erste.Open();
    EXPECT_EQ(erste.AsString(QStringLiteral("Artikel")), QStringLiteral("SCHR-12"));
    EXPECT_EQ(erste.AsString(QStringLiteral("ArtikelName")), QStringLiteral("Schraube M12 lang"));
    EXPECT_EQ(erste.AsString(QStringLiteral("Text")), QStringLiteral("verzinkt"));
    EXPECT_DOUBLE_EQ(erste.AsFloat(QStringLiteral("Menge")), 2.5);
    EXPECT_DOUBLE_EQ(erste.AsFloat(QStringLiteral("Menge3")), 2.5);
    EXPECT_DOUBLE_EQ(erste.AsFloat(QStringLiteral("Preis")), 1.2);
    TQuery dritte(Db(), QStringLiteral("select Zusatztext1 from Bestellungen where Bestell_nr = 42 and Position_X = 3"));
    dritte.Open();
    EXPECT_EQ(dritte.AsString(QStringLiteral("Zusatztext1")), QStringLiteral("<p>bitte einzeln</p>"));

    // "ohne Preise" goes out without prices: Info "PN" in every row.
    TBestellBeleg ohne = Bestellung({Zeile("MUT-8", 1, 0.5)});
    ohne.OhnePreise = true;
    ASSERT_EQ(Speichern(ohne), 43);
    TQuery pn(Db(), QStringLiteral("select Info from Bestellungen where Bestell_nr = 43"));
    pn.Open();
    EXPECT_EQ(pn.AsString(QStringLiteral("Info")), QStringLiteral("PN"));
}

TEST_P(BestellungSpeichernTest, ChecksBeforeTheSaveInTheirOrder) {
    RV_REQUIRE_DB(*tdb);
    ASSERT_EQ(Speichern(Bestellung({Zeile("MUT-8", 1)}, 45)), 45);
    EXPECT_EQ(LetzteBestellnummer(), 41);  // a typed number is not the period's last

    EXPECT_EQ(PruefeBestellpositionen({}), QStringLiteral("keine Bestellpositionen zu speichern!"));
    EXPECT_EQ(PruefeBestellpositionen({Zeile("", 1), Zeile("  ", 2)}), QStringLiteral("keine gültigen Bestellpositionen zu speichern!"));
    EXPECT_EQ(PruefeBestellpositionen({Zeile("", 1), Zeile("MUT-8", 2)}), QString());

    struct Fall {
        QString modus;
        const char* nummer;
        const char* periode;
        QString fehler;
    } faelle[] = {
        {kModusErfassung, "45", "20240101", QStringLiteral("Bestellnummer existiert bereits!")},
        {kModusVonAuftrag, "45", "20240101", QStringLiteral("Bestellnummer existiert bereits!")},
        {kModusErfassung, "46", "20240101", QString()},
        {kModusErfassung, "0", "20240101", QString()},
        {kModusErfassung, "x", "20240101", QStringLiteral("Bestell-Nummer muß eine Zahl sein!")},
        {kModusErfassung, "0", "2024x", QStringLiteral("Periode muß Zahl sein!")},
        {kModusErfassung, "0", "20230101", QStringLiteral("Periode existiert nicht!")},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(PruefeBestellungKopf(f.modus, QLatin1String(f.nummer), QLatin1String(f.periode), Db(), 1), f.fehler)
            << f.modus.toStdString() << " " << f.nummer;
    EXPECT_EQ(PruefeBestellungKopf(kModusErfassung, QStringLiteral("0"), QStringLiteral("20240101"), Db(), 7),
              QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe."));

    // Taken since the check: the save refuses inside its transaction and writes nothing.
    prompts->Expect(QStringLiteral("Bestellnummer existiert bereits!"));
    EXPECT_FALSE(SpeichereBestellung(Bestellung({Zeile("SCHR-12", 1)}, 45), {}, {}, Db(), 1).Nummer.has_value());
    EXPECT_EQ(Zeilen(45), 1);
    EXPECT_TRUE(drucke.isEmpty());
}

TEST_P(BestellungSpeichernTest, AFailureRollsBackRowsAndCounterAndTheDrawnNumberIsKeptForTheNextTry) {
    RV_REQUIRE_DB(*tdb);
    prompts->Expect(QStringLiteral("Artikel GIBTSNICHT nicht vorhanden!Transaktion wird abgebrochen"));
    QStringList status;
    int gezogen = 0;
    TBestellHinweise h;
    h.Status = [&](const QString& s) { status << s; };
    h.NummerGezogen = [&](int n) { gezogen = n; };
    const TBestellErgebnis e = SpeichereBestellung(Bestellung({Zeile("MUT-8", 1), Zeile("GIBTSNICHT", 1)}), {}, h, Db(), 1);
    EXPECT_FALSE(e.Nummer.has_value());
    EXPECT_EQ(gezogen, 42);
    EXPECT_EQ(LetzteBestellnummer(), 41);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen")), 0);
    EXPECT_TRUE(drucke.isEmpty());
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: Artikel GIBTSNICHT")));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Transaktion wurde zurückgesetzt.")));
    EXPECT_EQ(status.value(0), QStringLiteral("Daten werden gespeichert"));
    EXPECT_TRUE(status.contains(QStringLiteral("Transaktion wurde zurückgesetzt")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler Bestellungspeicherung: Artikel GIBTSNICHT%'")), 1);

    // The page keeps the drawn number; saving again uses it like a typed one and leaves the counter.
    ASSERT_EQ(SpeichereBestellung(Bestellung({Zeile("MUT-8", 1)}, gezogen), {}, {}, Db(), 1).Nummer, 42);
    EXPECT_EQ(LetzteBestellnummer(), 41);
    ASSERT_EQ(SpeichereBestellung(Bestellung({Zeile("MUT-8", 1)}), {}, {}, Db(), 1).Nummer, 43);  // skips the used 42
}

TEST_P(BestellungSpeichernTest, PrintAndMailPdfRunInsideTheTransactionAndAnOrderWithoutPrintRowsRollsBack) {
    RV_REQUIRE_DB(*tdb);
    QList<TBelegArt> geleert;
    RegisterMailAnhaengeLoeschen([&](TBelegArt art) { geleert << art; });
    TBestellAusgabe ausgabe;
    ausgabe.Drucker = QStringLiteral("Etage 2");
    ausgabe.Papier = QStringLiteral("A4");
    ausgabe.Zufuhr = QStringLiteral("Fach 1");
    ausgabe.Kopien = 2;
    ausgabe.Sprache = 1;
    QStringList status;
    TBestellHinweise h;
    h.Status = [&](const QString& s) { status << s; };
    ASSERT_EQ(SpeichereBestellung(Bestellung({Zeile("MUT-8", 1)}), ausgabe, h, Db(), 1).Nummer, 42);
    ASSERT_EQ(drucke.size(), 1);
    EXPECT_TRUE(drucke[0].Drucken);
    EXPECT_FALSE(drucke[0].Pdf);
    EXPECT_EQ(drucke[0].Nummer, 42);
    EXPECT_EQ(drucke[0].Periode, kPeriode);
    EXPECT_EQ(drucke[0].Firma, 1);
    EXPECT_EQ(drucke[0].Drucker, QStringLiteral("Etage 2"));
    EXPECT_EQ(drucke[0].Zufuhr, QStringLiteral("Fach 1"));
    EXPECT_EQ(drucke[0].Kopien, 2);
    EXPECT_EQ(drucke[0].Sprache, 1);
    EXPECT_EQ(zeilenBeimDruck[0], 1);  // the rows are there when the order prints
    EXPECT_TRUE(geleert.isEmpty());
    EXPECT_EQ(status.last(), QStringLiteral("Transaktion erfolgreich"));

    // The mail: the folder emptied and the PDF written inside the transaction, the mail after the commit.
    bool offenBeimMail = true;
    RegisterBelegMail([&](const TBelegMail& m) {
        offenBeimMail = TTransaktion::InTransaction(Db());
        EXPECT_EQ(m.Art, baBestellung);
        EXPECT_EQ(m.Empfaenger, 7);
        EXPECT_EQ(m.Betreff, QStringLiteral("Bestellung"));
        return true;
    });
    ausgabe.Versand = TBestellVersand::Email;
    ausgabe.MailBetreff = QStringLiteral("Bestellung");
    const TBestellErgebnis mail = SpeichereBestellung(Bestellung({Zeile("MUT-8", 1)}), ausgabe, {}, Db(), 1);
    ASSERT_EQ(mail.Nummer, 43);
    EXPECT_TRUE(mail.Versendet);
    EXPECT_FALSE(offenBeimMail);
    EXPECT_EQ(geleert, (QList<TBelegArt>{baBestellung}));
    ASSERT_EQ(drucke.size(), 2);
    EXPECT_TRUE(drucke[1].Pdf);
    EXPECT_FALSE(drucke[1].Drucken);

    // A mail that does not leave keeps the stored order and says so.
    RegisterBelegMail([](const TBelegMail&) -> bool { throw ETestException(QStringLiteral("Lieferantendaten für PDF nicht gefunden!")); });
    prompts->Expect(QStringLiteral("Die Bestellung Nr. 44 wurde gespeichert.\r\rDie E-Mail konnte nicht gesendet werden:\rLieferantendaten"));
    const TBestellErgebnis ohneMail = SpeichereBestellung(Bestellung({Zeile("MUT-8", 1)}), ausgabe, {}, Db(), 1);
    EXPECT_EQ(ohneMail.Nummer, 44);
    EXPECT_FALSE(ohneMail.Versendet);
    EXPECT_EQ(Zeilen(44), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler Bestellung Email: Bestellung 44:%'")), 1);

    // Nothing to print (the routine finds no rows): rolled back with the program's message.
    RegisterAusgabe(TAusgabeRoutine::PrintBestellung, [](const TAusgabeAuftrag&) { return false; });
    ausgabe.Versand = TBestellVersand::Drucken;
    prompts->Expect(QStringLiteral("keine Daten für Bestellung gefunden"));
    EXPECT_FALSE(SpeichereBestellung(Bestellung({Zeile("MUT-8", 1)}), ausgabe, {}, Db(), 1).Nummer.has_value());
    EXPECT_EQ(LetzteBestellnummer(), 44);
    EXPECT_EQ(Zeilen(45), 0);
}

TEST_P(BestellungSpeichernTest, TwoWorkstationsSavingAtOnceGetDistinctNumbersAndKeys) {
    RV_REQUIRE_DB(*tdb);
    constexpr int kJe = 6;
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [](QSqlDatabase& db, int) {
        for (int i = 0; i < kJe; ++i)
            SchreibeBestellung(Bestellung({Zeile("SCHR-12", 1), Zeile("MUT-8", 2)}), {}, {}, db, 1);
    });
    ASSERT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(LetzteBestellnummer(), 41 + 2 * kJe);
    TQuery nummern(Db(), QStringLiteral("select count(distinct Bestell_nr) as n, count(distinct ID_Bestellpositionen) as k, "
                                        "count(*) as z, min(Bestell_nr) as von, max(Bestell_nr) as bis from Bestellungen"));
    nummern.Open();
    EXPECT_EQ(nummern.AsInteger(QStringLiteral("n")), 2 * kJe);
    EXPECT_EQ(nummern.AsInteger(QStringLiteral("z")), 4 * kJe);
    EXPECT_EQ(nummern.AsInteger(QStringLiteral("k")), 4 * kJe);
    EXPECT_EQ(nummern.AsInteger(QStringLiteral("von")), 42);
    EXPECT_EQ(nummern.AsInteger(QStringLiteral("bis")), 41 + 2 * kJe);
}

TEST_P(BestellungSpeichernTest, ThePreviewShowsTheNextNumberAndLeavesNothingBehind) {
    RV_REQUIRE_DB(*tdb);
    Session().CurrentSessionId = QStringLiteral("RUN-A");
    // Rows an earlier preview of this run left, and another workstation's, which stay.
    InsertRow(Db(), QStringLiteral("BestellungenVorschau"), {{"ID_Bestellpositionen", 900}, {"Status", -1}, {"BenutzerSession", "RUN-A"}});
    InsertRow(Db(), QStringLiteral("BestellungenVorschau"), {{"ID_Bestellpositionen", 901}, {"Status", -1}, {"BenutzerSession", "RUN-B"}});
    QList<TAusgabeAuftrag> vorschauen;
    int zeilenImFenster = 0, gezeigt = 0;
    bool offenImFenster = true;
    RegisterAusgabe(TAusgabeRoutine::PreviewBestellung, [&](const TAusgabeAuftrag& a) {
        vorschauen << a;
        offenImFenster = TTransaktion::InTransaction(Db());
        zeilenImFenster = CountRows(Db(), QStringLiteral("BestellungenVorschau"),
                                    QStringLiteral("BenutzerSession = 'RUN-A' and Status = -1 and Bestell_nr = %1").arg(a.Nummer));
        return true;
    });
    TBestellAusgabe ausgabe;
    ausgabe.Drucker = QStringLiteral("Etage 2");
    const auto n = ZeigeBestellungVorschau(Bestellung({Zeile("SCHR-12", 1), Zeile("", 1), Zeile("MUT-8", 2)}), ausgabe,
                                           [&](int nummer) { gezeigt = nummer; }, {}, Db(), 1);
    ASSERT_EQ(n, 42);
    EXPECT_EQ(gezeigt, 42);
    ASSERT_EQ(vorschauen.size(), 1);
    EXPECT_EQ(vorschauen[0].Nummer, 42);
    EXPECT_EQ(vorschauen[0].Session, QStringLiteral("RUN-A"));
    EXPECT_EQ(vorschauen[0].Drucker, QStringLiteral("Etage 2"));
    EXPECT_EQ(zeilenImFenster, 2);
    EXPECT_FALSE(offenImFenster);  // no transaction waits for the window
    EXPECT_EQ(LetzteBestellnummer(), 41);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BestellungenVorschau"), QStringLiteral("BenutzerSession = 'RUN-A'")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BestellungenVorschau"), QStringLiteral("BenutzerSession = 'RUN-B'")), 1);

    // A window that finds nothing: the rows go all the same, the error is said and logged.
    RegisterAusgabe(TAusgabeRoutine::PreviewBestellung, [](const TAusgabeAuftrag&) { return false; });
    prompts->Expect(QStringLiteral("keine Daten für Bestellung gefunden"));
    EXPECT_FALSE(ZeigeBestellungVorschau(Bestellung({Zeile("MUT-8", 1)}, 77), ausgabe, {}, {}, Db(), 1).has_value());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BestellungenVorschau"), QStringLiteral("BenutzerSession = 'RUN-A'")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("Aufzeichnung like 'Fehler BestellungVorschauspeicherung: keine Daten%'")), 1);
}

TEST_P(BestellungSpeichernTest, AWorkstationKilledMidSaveLeavesNoHalfOrderAndTheCounterAsItWas) {
    RV_REQUIRE_DB(*tdb);
    QString ziel = Db().databaseName();
    if (GetParam() != TSqlDialect::SQLite) {
        TQuery q(Db(), GetParam() == TSqlDialect::PostgreSQL ? QStringLiteral("select current_schema() as Ziel")
                                                            : QStringLiteral("select database() as Ziel"));
        q.Open();
        ziel = q.AsString(QStringLiteral("Ziel"));
    }
    QProcess abbruch;
    abbruch.start(QStringLiteral(RV_ABBRUCH_PATH), {QString::fromLatin1(DialectName(GetParam())), ziel});
    ASSERT_TRUE(abbruch.waitForFinished(120000));
    ASSERT_EQ(abbruch.exitStatus(), QProcess::CrashExit) << abbruch.readAllStandardError().toStdString();

    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen")), 0);
    EXPECT_EQ(LetzteBestellnummer(), 41);
    // Nothing of the dead workstation holds the number or the keys: the next save goes through at once.
    EXPECT_EQ(Speichern(Bestellung({Zeile("MUT-8", 1)})), 42);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen")), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BestellungSpeichernTest, AllDialects(), DialectParamName);

}  // namespace
