#pragma once

#include "core/rules/lookups.h"
#include "core/settingsstore.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/lieferscheinspeichern.h"
#include "support/rulesdb.h"

#include <QLocale>
#include <QSettings>
#include <memory>

// A main database of the parameter's dialect beside a local scratch database (SQLite) of this workstation,
// with what keying a delivery note needs:
//
//   firm 1 "Velmar KG" (EUR); number periods 20240101 for delivery notes and invoices, last numbers 0
//   customers 10 Huber GmbH (level 2, 5 % discount, its own recipient), 11 Filiale Huber (level 1, no
//              discount, recipient 20), 20 Zentrale AG (level 3, 10 % discount), 0 the one-time customer
//   articles   A1 Schraube (10 / 9 / 8, 10 % from 10 pieces, discountable, purchase 4, stock 100, 10 in size 1),
//              A2 Mutter (5, not discountable, stock 50), A3 Dichtring (2, stock 20); all keep stock
class EditorDbTest : public RulesDbTest {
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
        Session().LagerchronologieEnabled = true;
        if (!tdb->Available())
            return;
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Velmar KG"}, {"Strasse_FI", "Ringstraße 1"}, {"PLZ_FI", "8010"},
                                                        {"Ort_FI", "Graz"}, {"Waehrungskuerzel", "EUR"}});
        InsertRow(Db(), QStringLiteral("LieferscheinNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_LS_Nummer", 0}});
        InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_RE_Nummer", 0}});
        InsertRow(Db(), QStringLiteral("Kundengruppen"), {{"Kundengruppe", 1}, {"Name_KG", "Stamm"}});
        InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 1}, {"Name_LA", "Österreich"}, {"Umrechnung", 1.0}});
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}, {"MWST_A", 20.0}});
        Kunde(10, "Huber GmbH", "HUBER", 2, 5, 10, {{"Strasse_Hnr", "Hauptstraße 5"}, {"PLZ", " 1010 "}, {"Ort", "Wien "}});
        Kunde(11, "Filiale Huber", "FILIALE", 1, 0, 20);
        Kunde(20, "Zentrale AG", "ZENTRALE", 3, 10, 20);
        Kunde(0, "Einmalkunden Erfassung", "EINMAL", 1, 0, 0);
        Artikel("A1", "Schraube", {{"Preis1", 10.0}, {"Preis2", 9.0}, {"Preis3", 8.0}, {"Rabattfaehig", 1}, {"Einkaufspreis", 4.0},
                                   {"Betrag_Verminderung_1", 10.0}, {"Menge_Verminderung_1", 10.0}, {"Lagerbestand", 100.0}, {"Lager1", 10.0},
                                   {"Name_AR_e", "Screw"}, {"Einheit", "Stk"}});
        Artikel("A2", "Mutter", {{"Preis1", 5.0}, {"Preis2", 5.0}, {"Preis3", 5.0}, {"Rabattfaehig", 0}, {"Lagerbestand", 50.0}});
        Artikel("A3", "Dichtring", {{"Preis1", 2.0}, {"Preis2", 2.0}, {"Preis3", 2.0}, {"Lagerbestand", 20.0}});
    }
    void TearDown() override {
        SetLocalDb(QSqlDatabase());
        lokal.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }

    void Kunde(int nr, const char* name, const char* such, int preisliste, double rabatt, int empfaenger, QVariantMap extra = {}) {
        extra.insert(QStringLiteral("Firma"), 1);
        extra.insert(QStringLiteral("Kunde"), nr);
        extra.insert(QStringLiteral("Name_KU"), QString::fromUtf8(name));
        extra.insert(QStringLiteral("Suchbegriff"), QString::fromUtf8(such));
        extra.insert(QStringLiteral("Preisliste"), preisliste);
        extra.insert(QStringLiteral("Rabatt"), rabatt);
        extra.insert(QStringLiteral("Rechnungsempfaenger"), empfaenger);
        extra.insert(QStringLiteral("Kundengruppe"), 1);
        extra.insert(QStringLiteral("Land"), 1);
        InsertRow(Db(), QStringLiteral("Kundenstamm"), extra);
    }
    void Artikel(const char* nr, const char* name, QVariantMap extra = {}) {
        extra.insert(QStringLiteral("Artikel"), QString::fromUtf8(nr));
        extra.insert(QStringLiteral("Name_AR"), QString::fromUtf8(name));
        extra.insert(QStringLiteral("Suchbegriff"), QString::fromUtf8(name).toUpper());
        extra.insert(QStringLiteral("Artikelgruppe"), 1);
        extra.insert(QStringLiteral("MWST"), 1);
        extra.insert(QStringLiteral("Lagerfuehrung"), 1);
        InsertRow(Db(), QStringLiteral("Artikelstamm"), extra);
    }

    double Bestand(const char* artikel) {
        TArtikelDaten a;
        ReadArtikelDaten(QString::fromLatin1(artikel), a);
        return a.Lagerbestand;
    }
    int LetzteNummer() {
        TQuery q(Db(), QStringLiteral("select Letzte_LS_Nummer from LieferscheinNummern where Firma = 1 and Periode = :p"));
        q.Param(QStringLiteral("p"), kPeriode).Open();
        return q.AsInteger(QStringLiteral("Letzte_LS_Nummer"));
    }

    static TErfassungsZeile Zeile(const char* artikel, double menge, double preis = 0) {
        TErfassungsZeile z;
        z.Artikel = QString::fromLatin1(artikel);
        z.ArtikelName = z.Artikel;
        z.Menge = menge;
        z.Preis = preis;
        return z;
    }
    // A new note of customer 10 on 05.03.2024 with the given rows.
    static TLieferscheinBeleg Beleg(const QList<TErfassungsZeile>& zeilen) {
        TLieferscheinBeleg b;
        b.Periode = kPeriode;
        b.Lieferdatum = QDate(2024, 3, 5);
        b.Kunde = 10;
        b.Rechnungsempfaenger = 10;
        b.Zeilen = zeilen;
        return b;
    }

    // The local entry table bound as the delivery-note module binds it.
    std::unique_ptr<TErfassungsTabelle> Erfassungstabelle() {
        auto t = std::make_unique<TErfassungsTabelle>(baLieferschein, QStringLiteral("tbl_lieferscheinerfassen"));
        TErfassungsTabelle* p = t.get();
        p->SummeUndMargeAnzeigen = true;
        p->OnNewRecord = [p](TDataSet&) { p->NeueZeile(); };
        p->BeforePost = [p](TDataSet&) { p->PruefeZeile(); };
        p->AfterPost = [p](TDataSet&) { p->ZeigeSummen(); };
        p->AfterDelete = [p](TDataSet&) { p->ZeigeSummen(); };
        p->AfterScroll = [p](TDataSet&) { p->ZeigePreisliste(); };
        return t;
    }

    std::unique_ptr<TTestDatabase> lokal;
};
