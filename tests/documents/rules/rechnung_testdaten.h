#pragma once

#include "core/settingsstore.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/rechnungssummen.h"
#include "rechnung_korpus.h"
#include "support/rulesdb.h"

#include <QLocale>
#include <QSettings>

// A main database of one firm with invoices in mind: countries of every rounding and conversion case,
// VAT rates that change in the middle of 2024, customers of every tax and terms case and articles of the
// four VAT classes.
//
//   countries  1 Österreich EUR; 2 Schweiz CHF, five cents on every amount; 3 Liechtenstein CHF, five
//              cents on the total; 4 Fremdland "FW", conversion factor 2; 5 Irrland, factor 0
//   VAT        from 2020: A 20 %, B 15 %, C 7 %, D 10 %; from 01.07.2024: A 19 %; from 2030: A 8,1 %,
//              B 2,6 %, C 3,8 %
//   customers  (terms: discount days / percent / net days)
//              10 Huber GmbH (AT, VAT, 10/3/30)     11 Kern OG (AT, VAT, 0/0/14)      12 Lang KG (AT, VAT, none)
//              13 Skonto GmbH (AT, VAT, 10/2/30)    20 Berner AG (CH, VAT, none)      21 Vaduz AG (LI, VAT, 10/3/30)
//              22 Vaduz Stiftung (LI, no VAT, 10/3/30)   30 Export Ltd (AT, no VAT: third country)
//              31 EU Handel GmbH (AT, no VAT, intra-community)   32 Bau GmbH (AT, no VAT, construction service)
//              40 Devisen AG (factor 2, VAT, 10/2/30)    41 Irrtum AG (factor 0, VAT)
//              50 Brutto KG (AT, VAT, shows gross amounts)      0 the one-time customer (AT, VAT)
//   articles   A1 Schraube M8 (A), B1 Buch (B), C1 Brot (C), D1 Pfand (D), N1 Montage (A, no cash discount),
//              T1 "." (A, prints its text only)
class RechnungDbTest : public RulesDbTest {
protected:
    static constexpr int kPeriode = 20240101;

    void SetUp() override {
        RulesDbTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        OpenProgramSettings()->remove(kBelegEditorSektion);
        Session().CurrentWaehrungskuerzel = QStringLiteral("EUR");
        Session().CurrentPreisart = 0;
        if (!tdb->Available())
            return;
        InsertRow(Db(), QStringLiteral("Firmenstamm"),
                  {{"Firma", 1}, {"Name_FI", "Velmar KG"}, {"Strasse_FI", "Ringstraße 1"}, {"PLZ_FI", "8010"},
                   {"Ort_FI", "Graz"}, {"Anschrift_FI", "Velmar KG, Ringstraße 1, 8010 Graz"},
                   {"Fusstext1", "Bank Steiermark"}, {"Fusstext1_e", "Bank account Styria"}});
        Land(1, "Österreich", "EUR", 1, 0);
        Land(2, "Schweiz", "CHF", 1, 2);
        Land(3, "Liechtenstein", "CHF", 1, 1);
        Land(4, "Fremdland", "FW", 2, 0);
        Land(5, "Irrland", "IR", 0, 0);
        Mwst(QDate(2020, 1, 1), 20, 15, 7, 10);
        Mwst(QDate(2024, 7, 1), 19, 15, 7, 10);
        Mwst(QDate(2030, 1, 1), 8.1, 2.6, 3.8, 0);
        Kunde(10, "Huber GmbH", 1, 1, 10, 3, 30, {{"Strasse_Hnr", "Hauptstraße 5"}, {"PLZ", "1010"}, {"Ort", "Wien"}});
        Kunde(11, "Kern OG", 1, 1, 0, 0, 14);
        Kunde(12, "Lang KG", 1, 1, 0, 0, 0);
        Kunde(13, "Skonto GmbH", 1, 1, 10, 2, 30);
        Kunde(20, "Berner AG", 2, 1, 0, 0, 0);
        Kunde(21, "Vaduz AG", 3, 1, 10, 3, 30);
        Kunde(22, "Vaduz Stiftung", 3, 0, 10, 3, 30);
        Kunde(30, "Export Ltd", 1, 0, 0, 0, 0);
        Kunde(31, "EU Handel GmbH", 1, 0, 0, 0, 0, {{"InnerGemLieferung", 1}});
        Kunde(32, "Bau GmbH", 1, 0, 0, 0, 0, {{"Mahnung", 1}});
        Kunde(40, "Devisen AG", 4, 1, 10, 2, 30);
        Kunde(41, "Irrtum AG", 5, 1, 0, 0, 0);
        Kunde(50, "Brutto KG", 1, 1, 0, 0, 0, {{"Bruttobetraganzeigen", 1}});
        Kunde(0, "Einmalkunden Erfassung", 1, 1, 0, 0, 0);
        Artikel("A1", "Schraube M8", 1);
        Artikel("B1", "Buch", 2);
        Artikel("C1", "Brot", 3);
        Artikel("D1", "Pfand", 4);
        Artikel("N1", "Montage", 1, {{"Skontofaehig", 0}});
        Artikel("T1", ".", 1);
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        Session().CurrentPreisart = 0;
        RulesDbTest::TearDown();
    }

    void Land(int land, const char* name, const char* waehrung, double umrechnung, int rappen) {
        InsertRow(Db(), QStringLiteral("Laender"),
                  {{"Land", land}, {"Name_LA", QString::fromUtf8(name)}, {"Waehrung", QString::fromUtf8(waehrung)},
                   {"Umrechnung", umrechnung}, {"RappenRundung", rappen}});
    }
    void Mwst(const QDate& ab, double a, double b, double c, double d) {
        InsertRow(Db(), QStringLiteral("MWST"),
                  {{"Firma", 1}, {"GueltigAb", QDateTime(ab, QTime(0, 0))}, {"MWST_A", a}, {"MWST_B", b}, {"MWST_C", c}, {"MWST_D", d}});
    }
    void Kunde(int nr, const char* name, int land, int mwst, int skontotage, double skontoprozent, int nettotage,
               QVariantMap extra = {}) {
        extra.insert(QStringLiteral("Firma"), 1);
        extra.insert(QStringLiteral("Kunde"), nr);
        extra.insert(QStringLiteral("Name_KU"), QString::fromUtf8(name));
        extra.insert(QStringLiteral("Land"), land);
        extra.insert(QStringLiteral("MWST"), mwst);
        extra.insert(QStringLiteral("Skontotage"), skontotage);
        extra.insert(QStringLiteral("Skontoprozent"), skontoprozent);
        extra.insert(QStringLiteral("Nettotage"), nettotage);
        InsertRow(Db(), QStringLiteral("Kundenstamm"), extra);
    }
    void Artikel(const char* nr, const char* name, int klasse, QVariantMap extra = {}) {
        extra.insert(QStringLiteral("Artikel"), QString::fromUtf8(nr));
        extra.insert(QStringLiteral("Name_AR"), QString::fromUtf8(name));
        extra.insert(QStringLiteral("MWST"), klasse);
        InsertRow(Db(), QStringLiteral("Artikelstamm"), extra);
    }

    // One stored position of invoice `nummer` (firm 1, period 20240101, status 50, customer and recipient
    // `kunde`, invoice and value date 05.03.2024).
    void Position(int nummer, int pos, int kunde, const char* artikel, double menge, double preis, QVariantMap extra = {},
                  const QString& tabelle = QStringLiteral("Artikelpositionen")) {
        QVariantMap row{{"ID_Artikelpositionen", ++m_id},
                        {"Firma", 1},
                        {"Periode_re", kPeriode},
                        {"Rechnung_nr", nummer},
                        {"Position_X", pos},
                        {"Kunde", kunde},
                        {"Rechnungsempfaenger", kunde},
                        {"Status", 50},
                        {"Artikel", QString::fromUtf8(artikel)},
                        {"Menge", menge},
                        {"Preis", preis},
                        {"Rabatt", 0.0},
                        {"Lieferdatum", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                        {"Rechnungsdatum", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
                        {"Valutadatum", QDateTime(QDate(2024, 3, 5), QTime(0, 0))}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row.insert(it.key(), it.value());
        InsertRow(Db(), tabelle, row);
    }

    // The rows of a corpus invoice under `nummer`.
    void Anlegen(int nummer, const TKorpusFall& f) {
        int pos = 0;
        for (const TKorpusPosition& p : f.positionen) {
            QVariantMap extra = f.kopf;
            extra.insert(QStringLiteral("Rabatt"), p.rabatt);
            extra.insert(QStringLiteral("Status"), f.status);
            Position(nummer, ++pos, f.kunde, p.artikel, p.menge, p.preis, extra);
        }
    }

    // What every row of a stored invoice holds; fails the test when its rows differ.
    struct TGespeichert {
        int zeilen = 0;
        QVariant rechnungsbetrag, skontobasis, skontobetrag, skontoprozentA;
        QVariant mwstBetrag[4], mwstNetto[4];
        QDate skontoGueltigBis, zahlungBis;
    };
    TGespeichert Gespeichert(int nummer) {
        TGespeichert g;
        TQuery q(Db(), QStringLiteral("select * from Artikelpositionen where Firma = 1 and Periode_re = :p and Rechnung_nr = :n"));
        q.Param(QStringLiteral("p"), kPeriode).Param(QStringLiteral("n"), nummer).Open();
        bool erste = true;
        for (; !q.Eof(); q.Next(), ++g.zeilen) {
            TGespeichert z;
            z.rechnungsbetrag = q.Field(QStringLiteral("Rechnungsbetrag"));
            z.skontobasis = q.Field(QStringLiteral("Skontobasis"));
            z.skontobetrag = q.Field(QStringLiteral("Skontobetrag"));
            z.skontoprozentA = q.Field(QStringLiteral("SkontoprozentA"));
            const char* k[] = {"A", "B", "C", "D"};
            for (int i = 0; i < 4; ++i) {
                z.mwstBetrag[i] = q.Field(QStringLiteral("MWST%1Betrag_O").arg(QLatin1String(k[i])));
                z.mwstNetto[i] = q.Field(QStringLiteral("MWST%1Netto").arg(QLatin1String(k[i])));
            }
            z.skontoGueltigBis = q.IsNull(QStringLiteral("SkontoGueltigBis")) ? QDate() : q.AsDate(QStringLiteral("SkontoGueltigBis"));
            z.zahlungBis = q.IsNull(QStringLiteral("ZahlungBis")) ? QDate() : q.AsDate(QStringLiteral("ZahlungBis"));
            if (erste) {
                const int n = g.zeilen;
                g = z;
                g.zeilen = n;
                erste = false;
                continue;
            }
            EXPECT_EQ(z.rechnungsbetrag.toDouble(), g.rechnungsbetrag.toDouble()) << "rows of invoice " << nummer << " differ";
            EXPECT_EQ(z.zahlungBis, g.zahlungBis) << "rows of invoice " << nummer << " differ";
            EXPECT_EQ(z.skontobetrag.toDouble(), g.skontobetrag.toDouble()) << "rows of invoice " << nummer << " differ";
        }
        return g;
    }

private:
    int m_id = 0;
};
