#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegvorschau.h"
#include "documents/rules/erfassungsdienste.h"
#include "editor_testdaten.h"

namespace {

// The previews of firm 1 in the fixture's period: invoices and orders numbered from 0 as well. Every preview
// window is a recording routine that counts this run's rows of its document while it is shown.
class BelegVorschauTest : public EditorDbTest {
protected:
    struct TFenster {
        TAusgabeRoutine routine;
        TAusgabeAuftrag auftrag;
        int zeilen;
        bool transaktionOffen;
    };

    void SetUp() override {
        EditorDbTest::SetUp();
        if (!tdb->Available())
            return;
        Session().CurrentUser = QStringLiteral("tester");
        Session().CurrentSessionId = QStringLiteral("S-77");
        InsertRow(Db(), QStringLiteral("AuftragsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AT_Nummer", 4}});
        for (TAusgabeRoutine r : {TAusgabeRoutine::PreviewLieferschein, TAusgabeRoutine::PreviewRechnung, TAusgabeRoutine::PreviewAuftrag})
            RegisterAusgabe(r, [this, r](const TAusgabeAuftrag& a) {
                const char* spalten = r == TAusgabeRoutine::PreviewLieferschein ? "Periode_ls = %1 and Lieferschein_nr = %2"
                                      : r == TAusgabeRoutine::PreviewRechnung   ? "Periode_re = %1 and Rechnung_nr = %2"
                                                                                : "Periode_au = %1 and Auftrag_nr = %2";
                const int n = Vorschauzeilen(QString::fromLatin1(spalten).arg(a.Periode).arg(a.Nummer) +
                                             QStringLiteral(" and Benutzersession = '") + a.Session + QLatin1Char('\''));
                fenster << TFenster{r, a, n, TTransaktion::InTransaction(Db())};
                if (fensterFehler)
                    throw ETestException(QStringLiteral("Drucker nicht bereit"));
                return n > 0;
            });
    }
    void TearDown() override {
        for (TAusgabeRoutine r : {TAusgabeRoutine::PreviewLieferschein, TAusgabeRoutine::PreviewRechnung, TAusgabeRoutine::PreviewAuftrag})
            RegisterAusgabe(r, {});
        EditorDbTest::TearDown();
    }

    int Vorschauzeilen(const QString& bedingung = QStringLiteral("1 = 1")) {
        TQuery q(Db(), QStringLiteral("select count(*) as n from ArtikelpositionenVorschau where ") + bedingung);
        q.Open();
        return q.AsInteger(QStringLiteral("n"));
    }
    int Letzte(const char* tabelle, const char* spalte) {
        TQuery q(Db(), QStringLiteral("select %1 as n from %2 where Firma = 1 and Periode = :p").arg(QLatin1String(spalte), QLatin1String(tabelle)));
        q.Param(QStringLiteral("p"), kPeriode).Open();
        return q.AsInteger(QStringLiteral("n"));
    }
    QString Protokoll() {
        TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        q.Open();
        return q.IsEmpty() ? QString() : q.AsString(QStringLiteral("Aufzeichnung"));
    }
    TVorschauSeite Seite() {
        TVorschauSeite s;
        s.Status = [this](const QString& text) { status << text; };
        s.Gezeigt = [this](const TVorschauNummern& n) { gezeigt << n; };
        return s;
    }

    QList<TFenster> fenster;
    QStringList status;
    QList<TVorschauNummern> gezeigt;
    bool fensterFehler = false;
};

// A new note with number 0: the rows of entry rows 1 and 3 under the number it would get, with the header in
// every row, committed before the window opens and gone afterwards; the number table stays.
TEST_P(BelegVorschauTest, NewDeliveryNoteShowsTheNextNumberAndLeavesNoTrace) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 3, 5), QTime(12, 30)));
    InsertRow(Db(), QStringLiteral("ArtikelpositionenVorschau"),
              {{"ID_Artikelpositionen", 900}, {"Firma", 1}, {"Status", -1}, {"Benutzersession", "ANDERER-PC"}, {"Artikel", "A1"}});
    TErfassungsZeile erste = Zeile("A1", 2, 10);
    erste.Rabatt = 5;
    erste.Mengen[0] = 2;
    erste.Info = QStringLiteral("KuRa");
    erste.Text = QStringLiteral("verzinkt");
    TLieferscheinBeleg b = Beleg({erste, Zeile("", 1), Zeile("A3", 1, 2)});
    b.Kopftext = QStringLiteral("Kopf");
    b.Hinweis = QStringLiteral("Rampe 2");
    TLieferscheinAusgabe ausgabe;
    ausgabe.Drucker = QStringLiteral("Lager");
    ausgabe.Kopien = 2;
    ausgabe.Leistungszeitraum = QStringLiteral("01.03.2024-05.03.2024");
    ausgabe.Sprache = 1;

    // What the window sees: checked inside it, while its rows exist.
    RegisterAusgabe(TAusgabeRoutine::PreviewLieferschein, [this](const TAusgabeAuftrag& a) {
        fenster << TFenster{TAusgabeRoutine::PreviewLieferschein, a, 0, TTransaktion::InTransaction(Db())};
        TQuery q(Db(), QStringLiteral("select * from ArtikelpositionenVorschau where Benutzersession = 'S-77' order by Position_X"));
        q.Open();
        struct {
            int position;
            const char* artikel;
        } erwartet[] = {{1, "A1"}, {3, "A3"}};
        for (const auto& x : erwartet) {
            EXPECT_FALSE(q.Eof());
            if (q.Eof())
                break;
            EXPECT_EQ(q.AsInteger(QStringLiteral("Position_X")), x.position);
            EXPECT_EQ(q.AsString(QStringLiteral("Artikel")), QLatin1String(x.artikel));
            EXPECT_EQ(q.AsInteger(QStringLiteral("Firma")), 1);
            EXPECT_EQ(q.AsInteger(QStringLiteral("Periode_ls")), kPeriode);
            EXPECT_EQ(q.AsInteger(QStringLiteral("Lieferschein_nr")), 1);
            EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnung_nr")), 0);
            EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), -1);
            EXPECT_EQ(q.AsInteger(QStringLiteral("Kunde")), 10);
            EXPECT_EQ(q.AsString(QStringLiteral("Identifikation")), QStringLiteral("LIEFERSCHEIN"));
            EXPECT_EQ(q.AsString(QStringLiteral("Aktionen")), QStringLiteral("202403051230LSE_"));
            EXPECT_EQ(q.AsString(QStringLiteral("Benutzer")), QStringLiteral("tester"));
            EXPECT_EQ(q.AsString(QStringLiteral("ZahlungsStatus")), QStringLiteral("Keine Zahlung"));
            EXPECT_EQ(q.AsString(QStringLiteral("Kopftext")), QStringLiteral("Kopf"));
            EXPECT_EQ(q.AsString(QStringLiteral("Hinweis")), QStringLiteral("Rampe 2"));
            EXPECT_EQ(q.AsString(QStringLiteral("Leistungszeitraum")), QStringLiteral("01.03.2024-05.03.2024"));
            EXPECT_EQ(q.AsDateTime(QStringLiteral("Lieferdatum")).date(), QDate(2024, 3, 5));
            EXPECT_EQ(q.AsDateTime(QStringLiteral("Auftragsdatum")).date(), QDate(1899, 12, 30));
            EXPECT_EQ(q.AsString(QStringLiteral("Name_EKU")), QString());
            if (x.position == 1) {
                EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 2.0);
                EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Rabatt")), 5.0);
                EXPECT_EQ(q.AsString(QStringLiteral("Text")), QStringLiteral("verzinkt"));
                // Sizes and info stay out of a preview.
                EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge1")), 0.0);
                EXPECT_EQ(q.AsString(QStringLiteral("Info")), QString());
            }
            q.Next();
        }
        EXPECT_TRUE(q.Eof());
        return true;
    });

    const auto n = ZeigeLieferscheinVorschau(b, ausgabe, Seite(), Db());
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->Nummer, 1);
    EXPECT_TRUE(n->Vorlaeufig);
    ASSERT_EQ(gezeigt.size(), 1);
    EXPECT_EQ(gezeigt[0].Nummer, 1);
    ASSERT_EQ(fenster.size(), 1);  // no invoice for choice 0
    EXPECT_FALSE(fenster[0].transaktionOffen);
    EXPECT_EQ(fenster[0].auftrag.Nummer, 1);
    EXPECT_EQ(fenster[0].auftrag.Session, QStringLiteral("S-77"));
    EXPECT_EQ(fenster[0].auftrag.Drucker, QStringLiteral("Lager"));
    EXPECT_EQ(fenster[0].auftrag.Kopien, 2);
    EXPECT_EQ(fenster[0].auftrag.Sprache, 1);
    EXPECT_EQ(Vorschauzeilen(QStringLiteral("Benutzersession = 'S-77'")), 0);
    EXPECT_EQ(Vorschauzeilen(QStringLiteral("Benutzersession = 'ANDERER-PC'")), 1);  // another workstation's preview stays
    EXPECT_EQ(LetzteNummer(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);
    EXPECT_EQ(status, (QStringList{QStringLiteral("Daten werden gespeichert"), QStringLiteral("Transaktion erfolgreich")}));
}

// The output choices with invoice show the note, then the invoice under the next number of the current
// invoice period; the hand-written ones are told apart by their identification and action code.
TEST_P(BelegVorschauTest, DeliveryNoteWithInvoiceOpensTheNoteThenTheInvoice) {
    RV_REQUIRE_DB(*tdb);
    TQuery(Db(), QStringLiteral("update RechnungsNummern set Letzte_RE_Nummer = 41")).ExecSQL();
    InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", 20230101}, {"Letzte_RE_Nummer", 99}});
    const struct {
        int auswahl;
        int fensterzahl;
    } faelle[] = {{0, 1}, {1, 2}, {2, 1}, {3, 2}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.auswahl);
        fenster.clear();
        TLieferscheinBeleg b = Beleg({Zeile("A1", 1, 10)});
        b.Auswahl = f.auswahl;
        TLieferscheinAusgabe ausgabe;
        ausgabe.Faktura.Drucker = QStringLiteral("Buchhaltung");
        ASSERT_TRUE(ZeigeLieferscheinVorschau(b, ausgabe, {}, Db()).has_value());
        ASSERT_EQ(fenster.size(), f.fensterzahl);
        EXPECT_EQ(fenster[0].routine, TAusgabeRoutine::PreviewLieferschein);
        EXPECT_EQ(fenster[0].zeilen, 1);
        if (f.fensterzahl == 2) {
            EXPECT_EQ(fenster[1].routine, TAusgabeRoutine::PreviewRechnung);
            EXPECT_EQ(fenster[1].auftrag.Periode, kPeriode);
            EXPECT_EQ(fenster[1].auftrag.Nummer, 42);
            EXPECT_EQ(fenster[1].auftrag.Drucker, QStringLiteral("Buchhaltung"));
            EXPECT_EQ(fenster[1].zeilen, 1);  // the same rows
            EXPECT_FALSE(fenster[1].transaktionOffen);
        }
    }
    EXPECT_EQ(Letzte("RechnungsNummern", "Letzte_RE_Nummer"), 41);
    EXPECT_EQ(Vorschauzeilen(), 0);

    // The stamp of each choice, read inside the window.
    const struct {
        int auswahl;
        const char* identifikation;
        const char* code;
    } stempel[] = {{0, "LIEFERSCHEIN", "LSE_"}, {1, "LIEFERSCHEIN+RECHNUNG", "LSR_"}, {2, "HAND-LIEFERSCHEIN", "HLS_"},
                   {3, "HAND-LIEFERSCHEIN+RECHNUNG", "HLR_"}};
    for (const auto& s : stempel) {
        SCOPED_TRACE(s.auswahl);
        QString identifikation, aktionen;
        QDate rechnungsdatum;
        RegisterAusgabe(TAusgabeRoutine::PreviewLieferschein, [&](const TAusgabeAuftrag&) {
            TQuery q(Db(), QStringLiteral("select * from ArtikelpositionenVorschau"));
            q.Open();
            identifikation = q.AsString(QStringLiteral("Identifikation"));
            aktionen = q.AsString(QStringLiteral("Aktionen"));
            rechnungsdatum = q.AsDateTime(QStringLiteral("Rechnungsdatum")).date();
            return true;
        });
        TLieferscheinBeleg b = Beleg({Zeile("A1", 1)});
        b.Auswahl = s.auswahl;
        ASSERT_TRUE(ZeigeLieferscheinVorschau(b, {}, {}, Db()).has_value());
        EXPECT_EQ(identifikation, QLatin1String(s.identifikation));
        EXPECT_TRUE(aktionen.endsWith(QLatin1String(s.code))) << aktionen.toStdString();
        if (AuswahlMitRechnung(s.auswahl)) {
            EXPECT_EQ(rechnungsdatum, QDate(2024, 3, 5));
        }
    }
}

// A reopened note is shown under its stored number; a typed number of a new note is used as it is.
TEST_P(BelegVorschauTest, ChangedNoteKeepsItsNumberAndNothingIsDrawn) {
    RV_REQUIRE_DB(*tdb);
    TLieferscheinBeleg b = Beleg({Zeile("A1", 1)});
    b.Modus = kModusAenderung;
    b.Nummer = 7;
    auto n = ZeigeLieferscheinVorschau(b, {}, {}, Db());
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->Nummer, 7);
    EXPECT_FALSE(n->Vorlaeufig);
    b.Modus = kModusAusAngebot;
    b.Nummer = 12;
    n = ZeigeLieferscheinVorschau(b, {}, {}, Db());
    EXPECT_EQ(n->Nummer, 12);
    EXPECT_FALSE(n->Vorlaeufig);
    b.Nummer = 0;
    n = ZeigeLieferscheinVorschau(b, {}, {}, Db());
    EXPECT_TRUE(n->Vorlaeufig);
    EXPECT_EQ(LetzteNummer(), 0);
}

// Errors while writing roll the rows back; errors of the window remove them; both are told and logged.
TEST_P(BelegVorschauTest, FailuresRollBackOrRemoveTheRowsAndAreLogged) {
    RV_REQUIRE_DB(*tdb);
    prompts->Expect(QStringLiteral("Fehler: Artikel ZZ nicht vorhanden!Transaktion wird abgebrochen"));
    EXPECT_FALSE(ZeigeLieferscheinVorschau(Beleg({Zeile("A1", 1), Zeile("ZZ", 1)}), {}, Seite(), Db()).has_value());
    EXPECT_TRUE(fenster.isEmpty());
    EXPECT_EQ(Vorschauzeilen(), 0);
    EXPECT_TRUE(Protokoll().startsWith(QStringLiteral("Fehler Lieferscheinspeicherung: Artikel ZZ"))) << Protokoll().toStdString();
    EXPECT_EQ(status, (QStringList{QStringLiteral("Daten werden gespeichert"), QStringLiteral("Fehler:Transaktion wird zurückgesetzt"),
                                   QStringLiteral("Transaktion wurde zurückgesetzt")}));

    // A window that finds no rows (a customer missing from the master data) and a window that fails.
    TQuery(Db(), QStringLiteral("delete from Protokoll")).ExecSQL();
    RegisterAusgabe(TAusgabeRoutine::PreviewRechnung, [](const TAusgabeAuftrag&) { return false; });
    TRechnungsBeleg re;
    re.Periode = kPeriode;
    re.Datum = QDate(2024, 3, 5);
    re.Kunde = re.Rechnungsempfaenger = 10;
    re.Zeilen = {Zeile("A1", 1)};
    prompts->Expect(QStringLiteral("Fehler: keine Daten für Rechnung gefunden\r\rTransaktion wurde zurückgesetzt."));
    EXPECT_FALSE(ZeigeRechnungVorschau(re, {}, {}, Db()).has_value());
    EXPECT_EQ(Vorschauzeilen(), 0);
    EXPECT_TRUE(Protokoll().startsWith(QStringLiteral("Fehler Rechnungspeicherung: keine Daten für Rechnung gefunden")));

    fensterFehler = true;
    TAuftragBeleg au;
    au.Periode = kPeriode;
    au.Auftragsdatum = QDate(2024, 3, 5);
    au.Kunde = au.Rechnungsempfaenger = 10;
    au.Zeilen = {Zeile("A1", 1)};
    prompts->Expect(QStringLiteral("Fehler: Drucker nicht bereit"));
    EXPECT_FALSE(ZeigeAuftragVorschau(au, {}, {}, Db()).has_value());
    EXPECT_EQ(Vorschauzeilen(), 0);
    EXPECT_EQ(Letzte("AuftragsNummern", "Letzte_AT_Nummer"), 4);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// The invoice and the order: their own columns, the one-time customer's address, the next number untaken.
TEST_P(BelegVorschauTest, InvoiceAndOrderRowsCarryTheirOwnHeader) {
    RV_REQUIRE_DB(*tdb);
    QVariantMap zeile;
    auto merken = [&](TAusgabeRoutine r) {
        RegisterAusgabe(r, [&](const TAusgabeAuftrag& a) {
            TQuery q(Db(), QStringLiteral("select * from ArtikelpositionenVorschau"));
            q.Open();
            zeile.clear();
            for (const char* s : {"Identifikation", "Aktionen", "Periode_re", "Rechnung_nr", "Periode_au", "Auftrag_nr", "Kunde",
                                  "Rechnungsempfaenger", "Name_EKU", "Ort_EKU", "Lieferadresse_EKU", "Leistungszeitraum", "Hinweis"})
                zeile.insert(QLatin1String(s), q.AsString(QLatin1String(s)));
            zeile.insert(QStringLiteral("Valutadatum"), q.AsDateTime(QStringLiteral("Valutadatum")).date());
            zeile.insert(QStringLiteral("Auftragsdatum"), q.AsDateTime(QStringLiteral("Auftragsdatum")).date());
            zeile.insert(QStringLiteral("Nummer"), a.Nummer);
            return true;
        });
    };
    merken(TAusgabeRoutine::PreviewRechnung);
    TRechnungsBeleg re;
    re.Periode = kPeriode;
    re.Datum = QDate(2024, 3, 5);
    re.Einmalkunde = true;
    re.Kunde = re.Rechnungsempfaenger = 0;
    re.Name_EKU = QStringLiteral("Max Muster");
    re.Ort_EKU = QStringLiteral("Linz");
    re.Leistungszeitraum = QStringLiteral("März 2024");
    re.Zeilen = {Zeile("A1", 1)};
    const auto n = ZeigeRechnungVorschau(re, {}, {}, Db());
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->Nummer, 1);
    EXPECT_EQ(zeile.value("Nummer").toInt(), 1);
    EXPECT_EQ(zeile.value("Identifikation").toString(), QStringLiteral("RECHNUNG"));
    EXPECT_TRUE(zeile.value("Aktionen").toString().endsWith(QStringLiteral("REE_")));
    EXPECT_EQ(zeile.value("Rechnung_nr").toInt(), 1);
    EXPECT_EQ(zeile.value("Name_EKU").toString(), QStringLiteral("Max Muster"));
    EXPECT_EQ(zeile.value("Ort_EKU").toString(), QStringLiteral("Linz"));
    EXPECT_EQ(zeile.value("Leistungszeitraum").toString(), QStringLiteral("März 2024"));
    EXPECT_EQ(zeile.value("Valutadatum").toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(Letzte("RechnungsNummern", "Letzte_RE_Nummer"), 0);

    merken(TAusgabeRoutine::PreviewAuftrag);
    TAuftragBeleg au;
    au.Periode = kPeriode;
    au.Auftragsdatum = QDate(2024, 3, 6);
    au.Kunde = 11;
    au.Rechnungsempfaenger = 20;
    au.Hinweis = QStringLiteral("abholen");
    au.Zeilen = {Zeile("A2", 3)};
    const struct {
        int auswahl;
        const char* identifikation;
    } faelle[] = {{0, "AUFTRAG_M_DRUCK"}, {1, "AUFTRAG_O_DRUCK"}};
    for (const auto& f : faelle) {
        au.Auswahl = f.auswahl;
        ASSERT_TRUE(ZeigeAuftragVorschau(au, {}, {}, Db()).has_value());
        EXPECT_EQ(zeile.value("Nummer").toInt(), 5);
        EXPECT_EQ(zeile.value("Auftrag_nr").toInt(), 5);
        EXPECT_EQ(zeile.value("Identifikation").toString(), QLatin1String(f.identifikation));
        EXPECT_TRUE(zeile.value("Aktionen").toString().endsWith(QStringLiteral("AUE_")));
        EXPECT_EQ(zeile.value("Kunde").toInt(), 11);
        EXPECT_EQ(zeile.value("Rechnungsempfaenger").toInt(), 20);
        EXPECT_EQ(zeile.value("Hinweis").toString(), QStringLiteral("abholen"));
        EXPECT_EQ(zeile.value("Auftragsdatum").toDate(), QDate(2024, 3, 6));
    }
    EXPECT_EQ(Letzte("AuftragsNummern", "Letzte_AT_Nummer"), 4);
    EXPECT_EQ(Vorschauzeilen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BelegVorschauTest, AllDialects(), DialectParamName);

} // namespace
