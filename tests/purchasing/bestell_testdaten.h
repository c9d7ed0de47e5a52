#pragma once

#include "core/paths.h"
#include "core/report/report_files.h"
#include "core/settingsstore.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungsdienste.h"
#include "purchasing/bestellungspeichern.h"
#include "support/rulesdb.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <memory>

// A main database of the parameter's dialect beside a local scratch database (SQLite), the shipped
// purchase-order template in the program folder, German number formats, and what ordering needs:
//
//   firm 1     "Velmar KG", Ringstraße 1, 8010 Graz, Austria, EUR; purchase-order period 20240101, last number 41
//   countries  1 Österreich (EUR, factor 1), 2 Schweiz (CHF, factor 1, five-cent rounding on every amount)
//   VAT        from 2020: A 20 %, B 10 %, C 13 %, D 0 %
//   suppliers  7 Eisenwaren Huber (Austria, charges VAT, our number there "K-4711", additional name
//              "Großhandel"), 8 Berner Werkzeug (Switzerland), 9 Export Supplies (charges no VAT), 10 Ohneland
//              (a country without a row)
//   articles   SCHR-12 Schraube 12 (class A; supplier 7 at 1,20 with its own number "H-SCHR12", supplier 8 at
//              1,10), MUT-8 Mutter 8 (B; supplier 7 at 0,50), DICHT Dichtring (C), PFAND Pfand (D)
//   customer   10 of firm 1: Baustelle Nord, Feldweg 3, 4020 Linz (a delivery address)
class BestellDbTest : public RulesDbTest {
protected:
    static constexpr int kPeriode = 20240101;

    void SetUp() override {
        RulesDbTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        OpenProgramSettings()->remove(kBelegEditorSektion);
        lokal = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
        CreateLocalRulesTables(lokal->Db());
        SetLocalDb(lokal->Db());
        Session().CurrentWaehrungskuerzel = QStringLiteral("EUR");
        Session().CurrentPreisart = 0;
        Session().CurrentRappenRundung = 0;
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Bestellung.rtm"), ReportTemplatePath(QStringLiteral("Bestellung.rtm")));
        if (!tdb->Available())
            return;
        InsertRow(Db(), QStringLiteral("Firmenstamm"),
                  {{"Firma", 1}, {"Name_FI", "Velmar KG"}, {"Strasse_FI", "Ringstraße 1"}, {"PLZ_FI", "8010"}, {"Ort_FI", "Graz"},
                   {"Land", 1}, {"Telefon", "0316 1234"}, {"EMAIL1", "einkauf@velmar.at"}, {"Waehrungskuerzel", "EUR"},
                   {"Anschrift_FI", "Velmar KG, Ringstraße 1, 8010 Graz"}, {"Fusstext1", "Bank Steiermark"}});
        InsertRow(Db(), QStringLiteral("BestellNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_BE_Nummer", 41}});
        InsertRow(Db(), QStringLiteral("Laender"),
                  {{"Land", 1}, {"Name_LA", "Österreich"}, {"Waehrung", "EUR"}, {"Umrechnung", 1.0}, {"RappenRundung", 0}});
        InsertRow(Db(), QStringLiteral("Laender"),
                  {{"Land", 2}, {"Name_LA", "Schweiz"}, {"Waehrung", "CHF"}, {"Umrechnung", 1.0}, {"RappenRundung", 2}});
        InsertRow(Db(), QStringLiteral("MWST"),
                  {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                   {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        Lieferant(7, "Eisenwaren Huber", 1, 1,
                  {{"Zusatzname_LF", "Großhandel"}, {"EigeneKundennummer", "K-4711"}, {"Strasse_Hnr", "Hafenstraße 9"},
                   {"PLZ", "4020"}, {"Ort", "Linz"}, {"EMail1", "bestellung@huber.example"}});
        Lieferant(8, "Berner Werkzeug", 2, 1, {{"PLZ", "3000"}, {"Ort", "Bern"}});
        Lieferant(9, "Export Supplies", 1, 0);
        Lieferant(10, "Ohneland", 99, 1);
        Artikel("SCHR-12", "Schraube 12", 1,
                {{"Lieferant1", 7}, {"Lieferant1Einkaufspreis", 1.20}, {"FremdartikelnummerLieferant1", "H-SCHR12"},
                 {"Lieferant2", 8}, {"Lieferant2Einkaufspreis", 1.10}, {"Einheit", "Stk"}});
        Artikel("MUT-8", "Mutter 8", 2, {{"Lieferant1", 7}, {"Lieferant1Einkaufspreis", 0.50}});
        Artikel("DICHT", "Dichtring", 3);
        Artikel("PFAND", "Pfand", 4);
        InsertRow(Db(), QStringLiteral("Kundenstamm"),
                  {{"Firma", 1}, {"Kunde", 10}, {"Name_KU", "Baustelle Nord"}, {"Zusatzname_KU", "Halle 3"}, {"Strasse_Hnr", "Feldweg 3"},
                   {"PLZ", "4020"}, {"Ort", "Linz"}, {"Land", 1}, {"TelefonPrivat", "0732 55"}, {"MobilTelefon", "0664 1"},
                   {"FaxNummer", "0732 56"}, {"EMail1", "nord@bau.example"}, {"Sonstiges5", "BN-77"}});
    }
    void TearDown() override {
        RegisterAusgabe(TAusgabeRoutine::PrintBestellung, {});
        RegisterAusgabe(TAusgabeRoutine::PreviewBestellung, {});
        RegisterBelegMail({});
        ClearErfassungsdienste();
        SetLocalDb(QSqlDatabase());
        lokal.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }

    void Lieferant(int nr, const char* name, int land, int mwst, QVariantMap extra = {}) {
        extra.insert(QStringLiteral("Lieferant"), nr);
        extra.insert(QStringLiteral("Name_LF"), QString::fromUtf8(name));
        extra.insert(QStringLiteral("Land"), land);
        extra.insert(QStringLiteral("MWST"), mwst);
        InsertRow(Db(), QStringLiteral("Lieferanten"), extra);
    }
    void Artikel(const char* nr, const char* name, int klasse, QVariantMap extra = {}) {
        extra.insert(QStringLiteral("Artikel"), QString::fromUtf8(nr));
        extra.insert(QStringLiteral("Name_AR"), QString::fromUtf8(name));
        extra.insert(QStringLiteral("MWST"), klasse);
        InsertRow(Db(), QStringLiteral("Artikelstamm"), extra);
    }

    int LetzteBestellnummer() {
        TQuery q(Db(), QStringLiteral("select Letzte_BE_Nummer from BestellNummern where Firma = 1 and Periode = :p"));
        q.Param(QStringLiteral("p"), kPeriode).Open();
        return q.AsInteger(QStringLiteral("Letzte_BE_Nummer"));
    }
    int Zeilen(int nummer, const QString& tabelle = QStringLiteral("Bestellungen")) {
        return CountRows(Db(), tabelle, QStringLiteral("Bestell_nr = %1").arg(nummer));
    }

    static TErfassungsZeile Zeile(const char* artikel, double menge, double preis = 0, const char* text = "") {
        TErfassungsZeile z;
        z.Artikel = QString::fromUtf8(artikel);
        z.ArtikelName = QString();
        z.Menge = menge;
        z.Preis = preis;
        z.Text = QString::fromUtf8(text);
        return z;
    }
    // A new order to supplier 7 on 05.03.2024, delivered to the own firm.
    static TBestellBeleg Bestellung(const QList<TErfassungsZeile>& zeilen, int nummer = 0) {
        TBestellBeleg b;
        b.Periode = kPeriode;
        b.Nummer = nummer;
        b.Bestelldatum = QDate(2024, 3, 5);
        b.Lieferant = 7;
        b.Versandart = QStringLiteral("Spedition");
        b.Zahlungsart = QStringLiteral("30 Tage netto");
        b.Kopftext = QStringLiteral("Herzlichen Dank für ihre Bestellabwicklung");
        b.Fusstext = QStringLiteral("Lieferung bis Freitag\r\nzweite Zeile");
        b.Zeilen = zeilen;
        return b;
    }
    // A stored position as the save writes it, with what the test names.
    void Position(int nummer, int pos, const char* artikel, QVariantMap extra = {}) {
        static int id = 0;
        QVariantMap row;
        for (const auto& [spalte, wert] : BestellzeileStandardwerte())
            row.insert(spalte, wert);
        row.insert(QStringLiteral("ID_Bestellpositionen"), ++id);
        row.insert(QStringLiteral("Firma"), 1);
        row.insert(QStringLiteral("Periode_be"), kPeriode);
        row.insert(QStringLiteral("Bestell_nr"), nummer);
        row.insert(QStringLiteral("Position_X"), pos);
        row.insert(QStringLiteral("Lieferant"), 7);
        row.insert(QStringLiteral("Artikel"), QString::fromUtf8(artikel));
        row.insert(QStringLiteral("Menge"), 2.0);
        row.insert(QStringLiteral("Bestelldatum"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row.insert(it.key(), it.value());
        InsertRow(Db(), QStringLiteral("Bestellungen"), row);
    }
    // The stock switches as a shop without stores, history or size sums has them; the user may change
    // article data.
    static void LagerSchalterAus() {
        Session().LagerorteAktiv = false;
        Session().LagerchronologieEnabled = false;
        Session().GroessenLagerSynchron = false;
        Session().NegativerLagerbestandErlaubt = true;
        Session().UserRights[brArtikeldaten] = true;
    }
    // Stores an order as the save does, without output.
    int Speichern(const TBestellBeleg& b) { return SchreibeBestellung(b, {}, {}, Db(), 1); }

    std::unique_ptr<TTestDatabase> lokal;
};
