#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/numbering.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungsdienste.h"
#include "editor_testdaten.h"

namespace {

// The offer numbering of firm 1 starts in the fixture's period with last number 7.
class AngebotSpeichernTest : public EditorDbTest {
protected:
    void SetUp() override {
        EditorDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        Session().CurrentUser = QStringLiteral("tester");
        Session().CurrentSessionId = QStringLiteral("S-77");
        InsertRow(Db(), QStringLiteral("Angebotsnummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AN_Nummer", 7}});
        RegisterAusgabe(TAusgabeRoutine::PrintAngebot, [this](const TAusgabeAuftrag& a) {
            drucke << a;
            zeilenBeimDruck << Zeilen(QStringLiteral("Angebot_nr = %1 and BenutzerSession = '%2'")
                                          .arg(a.Nummer)
                                          .arg(a.Session.isEmpty() ? QStringLiteral("NOSESSION") : a.Session));
            offenBeimDruck << TTransaktion::InTransaction(Db());
            return zeilenBeimDruck.last() > 0;
        });
    }
    void TearDown() override {
        RegisterAusgabe(TAusgabeRoutine::PrintAngebot, {});
        RegisterBelegMail({});
        ClearErfassungsdienste();
        EditorDbTest::TearDown();
    }

    int LetzteNummer() {
        TQuery q(Db(), QStringLiteral("select Letzte_AN_Nummer from Angebotsnummern where Firma = 1 and Periode = :p"));
        q.Param(QStringLiteral("p"), kPeriode).Open();
        return q.AsInteger(QStringLiteral("Letzte_AN_Nummer"));
    }
    int Zeilen(const QString& wo = QStringLiteral("1=1")) { return CountRows(Db(), QStringLiteral("Angebotspositionen"), wo); }
    // Every stored column that matters, in position order: the table "before" to compare with "after".
    QStringList Tabelleninhalt() {
        QStringList s;
        TQuery q(Db(), QStringLiteral("select * from Angebotspositionen order by ID_Artikelpositionen"));
        for (q.Open(); !q.Eof(); q.Next())
            s << QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
                     .arg(q.AsInteger(QStringLiteral("ID_Artikelpositionen")))
                     .arg(q.AsInteger(QStringLiteral("Angebot_nr")))
                     .arg(q.AsInteger(QStringLiteral("Position_X")))
                     .arg(q.AsString(QStringLiteral("Artikel")))
                     .arg(q.AsFloat(QStringLiteral("Menge")))
                     .arg(q.AsInteger(QStringLiteral("Status")))
                     .arg(q.AsString(QStringLiteral("BenutzerSession")));
        return s;
    }
    static TAngebotBeleg Angebot(const QList<TErfassungsZeile>& zeilen) {
        TAngebotBeleg b;
        b.Periode = kPeriode;
        b.Angebotsdatum = QDate(2024, 3, 5);
        b.Kunde = 10;
        b.Rechnungsempfaenger = 20;
        b.Titel = QStringLiteral("Stiegengeländer");
        b.GueltigBis = QStringLiteral("31.03.2024");
        b.Kopftext = QStringLiteral("Kopf");
        b.Fusstext = QStringLiteral("Fuss");
        b.Zeilen = zeilen;
        return b;
    }
    static TErfassungsZeile Pseudo(const char* code) { return Zeile(code, 0); }

    QList<TAusgabeAuftrag> drucke;
    QList<int> zeilenBeimDruck;
    QList<bool> offenBeimDruck;
};

TEST_P(AngebotSpeichernTest, PositionsCountEveryRowAndTheSubtotalAndPageBreakCountsRunUpToEachRow) {
    RV_REQUIRE_DB(*tdb);
    TAngebotBeleg b = Angebot({Zeile("A1", 2, 10), Zeile("", 1), Pseudo(" teilsumme"), Zeile("A2", 1, 5), Pseudo("NEUESEITE"),
                               Zeile("A3", 4, 2)});
    b.Zeilen[0].Formel = QStringLiteral("2*1");
    b.Zeilen[0].FormelDrucken = 1;
    QList<int> fortschritt;
    const TAngebotErgebnis e = SpeichereAngebot(b, TAngebotAktion::Drucken, {}, {}, [&](int z) { fortschritt << z; }, Db());
    ASSERT_EQ(e.Nummer, 8);
    EXPECT_EQ(LetzteNummer(), 8);
    EXPECT_EQ(fortschritt, (QList<int>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(drucke.size(), 1);
    EXPECT_TRUE(drucke[0].Drucken);
    EXPECT_FALSE(drucke[0].EigeneVorschau);
    EXPECT_EQ(zeilenBeimDruck[0], 5);  // the print reads the rows of the open transaction

    TQuery q(Db(), QStringLiteral("select * from Angebotspositionen where Firma = 1 and Periode_an = :p and Angebot_nr = 8 "
                                  "order by Position_X"));
    q.Param(QStringLiteral("p"), kPeriode).Open();
    struct Erwartet {
        int position;
        const char* artikel;
        int teilsumme, neueseite;
    } erwartet[] = {{1, "A1", 0, 0}, {3, "TEILSUMME", 1, 0}, {4, "A2", 1, 0}, {5, "NEUESEITE", 1, 1}, {6, "A3", 1, 1}};
    for (const Erwartet& x : erwartet) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.AsInteger(QStringLiteral("Position_X")), x.position);
        EXPECT_EQ(q.AsString(QStringLiteral("Artikel")), QLatin1String(x.artikel));
        EXPECT_EQ(q.AsInteger(QStringLiteral("TeilsummenIndikator")), x.teilsumme) << x.position;
        EXPECT_EQ(q.AsInteger(QStringLiteral("NeueseiteIndikator")), x.neueseite) << x.position;
        EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 10);
        EXPECT_EQ(q.AsString(QStringLiteral("BenutzerSession")), QStringLiteral("NOSESSION"));
        EXPECT_EQ(q.AsString(QStringLiteral("Identifikation")), QStringLiteral("ANGEBOT"));
        EXPECT_TRUE(q.AsString(QStringLiteral("Aktionen")).endsWith(QStringLiteral("ANE_")));
        EXPECT_EQ(q.AsString(QStringLiteral("Benutzer")), QStringLiteral("tester"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Kunde")), 10);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnungsempfaenger")), 20);
        EXPECT_EQ(q.AsString(QStringLiteral("AngebotsTitel")), QStringLiteral("Stiegengeländer"));
        EXPECT_EQ(q.AsString(QStringLiteral("AngebotGueltigBis")), QStringLiteral("31.03.2024"));
        EXPECT_EQ(q.AsString(QStringLiteral("Kopftext")), QStringLiteral("Kopf"));
        EXPECT_EQ(q.AsDateTime(QStringLiteral("Angebotsdatum")).date(), QDate(2024, 3, 5));
        if (x.position == 1) {
            EXPECT_EQ(q.AsString(QStringLiteral("Formel")), QStringLiteral("2*1"));
            EXPECT_EQ(q.AsInteger(QStringLiteral("FormelDrucken")), 1);
            EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis")), 10.0);
        }
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    // An offer books no stock.
    EXPECT_DOUBLE_EQ(Bestand("A1"), 100.0);
}

TEST_P(AngebotSpeichernTest, HeaderChecksRefuseInTheirOrder) {
    RV_REQUIRE_DB(*tdb);
    ASSERT_EQ(SpeichereAngebot(Angebot({Zeile("A1", 1)}), TAngebotAktion::Drucken, {}, {}, {}, Db()).Nummer, 8);
    struct Fall {
        QString modus;
        const char* nummer;
        const char* periode;
        QString fehler;
    } faelle[] = {
        {kModusErfassung, "8", "20240101", QStringLiteral("Angebotsnummer existiert bereits!")},
        {kModusAngebotDuplikat, "8", "20240101", QStringLiteral("Angebotsnummer existiert bereits!")},
        {kModusAngebotAenderung, "8", "20240101", QString()},
        {kModusErfassung, "9", "20240101", QString()},
        {kModusErfassung, "0", "20240101", QString()},
        {kModusErfassung, "x", "20240101", QStringLiteral("Angebot-Nummer muß eine Zahl sein!")},
        {kModusErfassung, "0", "2024x", QStringLiteral("Periode muß Zahl sein!")},
        {kModusErfassung, "0", "20230101", QStringLiteral("Periode existiert nicht!")},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(PruefeAngebotKopf(f.modus, QLatin1String(f.nummer), QLatin1String(f.periode), Db(), 1), f.fehler)
            << f.modus.toStdString() << " " << f.nummer;
    EXPECT_EQ(PruefeAngebotKopf(kModusErfassung, QStringLiteral("0"), QStringLiteral("20240101"), Db(), 7),
              QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe."));
}

TEST_P(AngebotSpeichernTest, PreviewLeavesNumbersAndStoredRowsExactlyAsTheyWere) {
    RV_REQUIRE_DB(*tdb);
    // Another workstation's stored offer and this run's stored offer 8.
    ASSERT_EQ(SpeichereAngebot(Angebot({Zeile("A1", 1), Zeile("A2", 2)}), TAngebotAktion::Drucken, {}, {}, {}, Db()).Nummer, 8);
    const QStringList vorher = Tabelleninhalt();
    drucke.clear();
    zeilenBeimDruck.clear();
    offenBeimDruck.clear();

    // A new offer shows the number it would get, under this run's id, outside any transaction.
    TAngebotBeleg neu = Angebot({Zeile("A3", 5), Pseudo("TEILSUMME")});
    EXPECT_EQ(SpeichereAngebot(neu, TAngebotAktion::Vorschau, {}, {}, {}, Db()).Nummer, 9);
    ASSERT_EQ(drucke.size(), 1);
    EXPECT_TRUE(drucke[0].EigeneVorschau);
    EXPECT_TRUE(drucke[0].Drucken);
    EXPECT_EQ(drucke[0].Session, QStringLiteral("S-77"));
    EXPECT_EQ(zeilenBeimDruck[0], 2);
    EXPECT_FALSE(offenBeimDruck[0]);
    EXPECT_EQ(LetzteNummer(), 8);
    EXPECT_EQ(Tabelleninhalt(), vorher);

    // A changed offer is shown with its new positions under its number; the stored one stays as it was.
    TAngebotBeleg aenderung = Angebot({Zeile("A3", 1)});
    aenderung.Modus = kModusAngebotAenderung;
    aenderung.Nummer = 8;
    EXPECT_EQ(SpeichereAngebot(aenderung, TAngebotAktion::Vorschau, {}, {}, {}, Db()).Nummer, 8);
    ASSERT_EQ(drucke.size(), 2);
    EXPECT_EQ(drucke[1].Nummer, 8);
    EXPECT_EQ(zeilenBeimDruck[1], 1);  // only the preview's rows, not the stored two
    EXPECT_FALSE(offenBeimDruck[1]);
    EXPECT_EQ(LetzteNummer(), 8);
    EXPECT_EQ(Tabelleninhalt(), vorher);

    // A preview never rolls back a caller's work: the caller's open transaction keeps its rows.
    {
        TTransaktion t(Db());
        InsertRow(Db(), QStringLiteral("Angebotspositionen"),
                  {{"ID_Artikelpositionen", 500}, {"Firma", 1}, {"Periode_an", kPeriode}, {"Angebot_nr", 50}, {"Status", 10}});
        RegisterAusgabe(TAusgabeRoutine::PrintAngebot, [](const TAusgabeAuftrag&) -> bool {
            throw ETestException(QStringLiteral("Vorschaufenster geschlossen"));
        });
        prompts->Expect(QStringLiteral("Transaktion wurde zurückgesetzt."));
        EXPECT_FALSE(SpeichereAngebot(neu, TAngebotAktion::Vorschau, {}, {}, {}, Db()).Nummer.has_value());
        EXPECT_EQ(Zeilen(QStringLiteral("Angebot_nr = 50")), 1);
        EXPECT_EQ(Zeilen(QStringLiteral("Status = -1")), 0);
        t.Commit();
    }
    EXPECT_EQ(Zeilen(QStringLiteral("Angebot_nr = 50")), 1);
}

TEST_P(AngebotSpeichernTest, ChangeReplacesTheStoredRowsAndDuplicateTakesTheNextNumber) {
    RV_REQUIRE_DB(*tdb);
    for (int i = 0; i < 3; ++i)
        prompts->Expect(QStringLiteral("Angebot wurde gespeichert."));
    ASSERT_EQ(SpeichereAngebot(Angebot({Zeile("A1", 1), Zeile("A2", 2)}), TAngebotAktion::NurSpeichern, {}, {}, {}, Db()).Nummer, 8);
    EXPECT_TRUE(drucke.isEmpty());

    TAngebotBeleg b = Angebot({Zeile("A3", 3)});
    b.Modus = kModusAngebotAenderung;
    b.Nummer = 8;
    ASSERT_EQ(SpeichereAngebot(b, TAngebotAktion::NurSpeichern, {}, {}, {}, Db()).Nummer, 8);
    EXPECT_EQ(Zeilen(QStringLiteral("Angebot_nr = 8")), 1);
    EXPECT_EQ(Zeilen(QStringLiteral("Angebot_nr = 8 and Artikel = 'A3'")), 1);
    EXPECT_EQ(LetzteNummer(), 8);

    b.Modus = kModusAngebotDuplikat;
    ASSERT_EQ(SpeichereAngebot(b, TAngebotAktion::NurSpeichern, {}, {}, {}, Db()).Nummer, 9);
    EXPECT_EQ(Zeilen(QStringLiteral("Angebot_nr = 8")), 1);
    EXPECT_EQ(Zeilen(QStringLiteral("Angebot_nr = 9")), 1);
    EXPECT_EQ(LetzteNummer(), 9);
}

TEST_P(AngebotSpeichernTest, OneTimeCustomerStoresCustomerZeroWithTheOneTimePanel) {
    RV_REQUIRE_DB(*tdb);
    TAngebotBeleg b = Angebot({Zeile("A1", 1)});
    b.Einmalkunde = true;
    b.Name_EKU = QStringLiteral("Max Muster");
    b.Strasse_Hnr_EKU = QStringLiteral("Gasse 1");
    b.PLZ_EKU = QStringLiteral("4020");
    b.Ort_EKU = QStringLiteral("Linz");
    b.Titel_EKU = QStringLiteral("Zaun");
    b.GueltigBis_EKU = QStringLiteral("4 Wochen");
    prompts->Expect(QStringLiteral("Angebot wurde gespeichert."));
    ASSERT_EQ(SpeichereAngebot(b, TAngebotAktion::NurSpeichern, {}, {}, {}, Db()).Nummer, 8);
    TQuery q(Db(), QStringLiteral("select * from Angebotspositionen where Angebot_nr = 8"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Kunde")), 0);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnungsempfaenger")), 0);
    EXPECT_EQ(q.AsString(QStringLiteral("Name_EKU")), QStringLiteral("Max Muster"));
    EXPECT_EQ(q.AsString(QStringLiteral("Ort_EKU")), QStringLiteral("Linz"));
    EXPECT_EQ(q.AsString(QStringLiteral("AngebotsTitel")), QStringLiteral("Zaun"));
    EXPECT_EQ(q.AsString(QStringLiteral("AngebotGueltigBis")), QStringLiteral("4 Wochen"));
    EXPECT_EQ(q.AsString(QStringLiteral("Lieferadresse_EKU")), QString());
}

TEST_P(AngebotSpeichernTest, MailLeavesAfterTheCommitAndAFailedOutputRollsBackWithoutMail) {
    RV_REQUIRE_DB(*tdb);
    QList<TBelegMail> mails;
    QList<bool> offenBeiMail;
    RegisterBelegMail([&](const TBelegMail& m) {
        mails << m;
        offenBeiMail << TTransaktion::InTransaction(Db());
        return true;
    });
    QList<TBelegArt> geleert;
    RegisterMailAnhaengeLoeschen([&](TBelegArt art) { geleert << art; });
    TAngebotAusgabe ausgabe;
    ausgabe.Betreff = QStringLiteral("Angebot von Firma QUARVIN");
    ausgabe.Text = QStringLiteral("Hiermit");
    ausgabe.OhneEndpreis = true;
    ausgabe.Sprache = 2;
    ASSERT_EQ(SpeichereAngebot(Angebot({Zeile("A1", 1)}), TAngebotAktion::Mail, ausgabe, {}, {}, Db()).Nummer, 8);
    ASSERT_EQ(drucke.size(), 1);
    EXPECT_TRUE(drucke[0].Pdf);
    EXPECT_FALSE(drucke[0].Drucken);
    EXPECT_TRUE(drucke[0].OhneEndpreis);
    EXPECT_EQ(drucke[0].Sprache, 2);
    EXPECT_EQ(geleert, QList<TBelegArt>{baAngebot});
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(offenBeiMail, QList<bool>{false});
    EXPECT_EQ(mails[0].Art, baAngebot);
    EXPECT_EQ(mails[0].Empfaenger, 10);
    EXPECT_EQ(mails[0].Betreff, QStringLiteral("Angebot von Firma QUARVIN"));

    // No rows found by the print routine: offer and number rolled back, no mail.
    RegisterAusgabe(TAusgabeRoutine::PrintAngebot, [](const TAusgabeAuftrag&) { return false; });
    prompts->Expect(QStringLiteral("keine Daten für Angebot gefunden"));
    EXPECT_FALSE(SpeichereAngebot(Angebot({Zeile("A1", 1)}), TAngebotAktion::Mail, ausgabe, {}, {}, Db()).Nummer.has_value());
    EXPECT_EQ(mails.size(), 1);
    EXPECT_EQ(LetzteNummer(), 8);
    EXPECT_EQ(Zeilen(), 1);
}

TEST_P(AngebotSpeichernTest, AnUnknownArticleRollsBackAndIsLogged) {
    RV_REQUIRE_DB(*tdb);
    prompts->Expect(QStringLiteral("Artikel XX nicht vorhanden!Transaktion wird abgebrochen"));
    QStringList status;
    EXPECT_FALSE(SpeichereAngebot(Angebot({Zeile("A1", 1), Zeile("XX", 1)}), TAngebotAktion::Drucken, {},
                                  [&](const QString& s) { status << s; }, {}, Db())
                     .Nummer.has_value());
    EXPECT_EQ(Zeilen(), 0);
    EXPECT_EQ(LetzteNummer(), 7);
    EXPECT_TRUE(drucke.isEmpty());
    EXPECT_EQ(status, (QStringList{QStringLiteral("Daten werden gespeichert"), QStringLiteral("Fehler:Transaktion wird zurückgesetzt"),
                                   QStringLiteral("Transaktion wurde zurückgesetzt")}));
    TQuery log(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
    log.Open();
    ASSERT_FALSE(log.IsEmpty());
    EXPECT_TRUE(log.AsString(QStringLiteral("Aufzeichnung")).startsWith(QStringLiteral("Fehler Angebotspeicherung: Artikel XX")));
}

TEST(PseudoArtikel, RecognisedTrimmedAndInAnyCase) {
    struct Fall {
        const char* eingabe;
        QString erwartet;
    } faelle[] = {{"TEILSUMME", kTeilsumme}, {" teilsumme", kTeilsumme}, {"Neueseite ", kNeueSeite},
                  {"textbaustein", kTextbaustein}, {"TEILSUMMEN", QString()}, {"A1", QString()}, {"", QString()}};
    for (const Fall& f : faelle)
        EXPECT_EQ(PseudoArtikel(QLatin1String(f.eingabe)), f.erwartet) << f.eingabe;
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AngebotSpeichernTest, AllDialects(), DialectParamName);

} // namespace
