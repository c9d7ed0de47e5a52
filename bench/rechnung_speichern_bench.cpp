// Saving an invoice of 200 positions as the invoice page does (SchreibeRechnung: number, rows, stock with its
// history, both monthly statistics, the stored totals; no output, which rechnung_bench measures) on a database
// of 100,000 articles the benchmark makes itself, beside a floor of the same work in plain prepared SQL: the
// number read and written, per row the row inserted with the same columns, the article's stock read under
// its lock and written back, the history row and both statistics rows, and at the end the invoice's rows read
// with their articles' VAT class and recipient and the totals written into them. Both in one transaction.
//
// Counters: "ms" (the save), "ms_boden" (the floor) and "Faktor" (save / floor; the goal is at most 2 on
// SQLite). Wall time, as the servers work in another process. Arg: 0 SQLite, 1 PostgreSQL (RV_TEST_PG),
// 2 MySQL (RV_TEST_MYSQL).
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/session.h"
#include "documents/rules/rechnungspeichern.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {
// Each save writes one Artikelpositionen row and one history row per position, so an iteration
// with its two saves adds 400 of each.
constexpr int kPositionen = 200;
// This must stay a multiple of the 250 rows Prepare writes per statement: 100000 / 250 gives 400
// full statements, while any other number would overshoot the range ArtikelNr draws from.
constexpr int kArtikel = 100000;
constexpr int kPeriode = 20240101;

// The product is taken modulo kArtikel before 100000 is added, so the result lies between 100000
// and 199999, the range Prepare fills. Because 7 shares no factor with 100000, different i below
// kArtikel give different articles: i = 661 gives 4627 and so "104627".
QString ArtikelNr(int i) { return QStringLiteral("%1").arg(100000 + i * 7 % kArtikel, 6, 10, QLatin1Char('0')); }

// Builds the whole starting state: master data, articles, the main database and the session. If
// the server is not available the object comes back early with nothing in it, so the caller has to
// ask Available() before using the connection.
std::unique_ptr<TTestDatabase> Prepare(TSqlDialect dialect) {
    auto tdb = std::make_unique<TTestDatabase>(dialect);
    if (!tdb->Available())
        return tdb;
    QSqlDatabase db = tdb->Db();
    CreateRulesTables(db);
    InsertRow(db, QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Velmar KG"}});
    InsertRow(db, QStringLiteral("Laender"), {{"Land", 1}, {"Name_LA", "Österreich"}, {"Umrechnung", 1.0}, {"RappenRundung", 0}});
    // The floor does not read this row but repeats the four rates as constants in Speichern; a
    // change here has to be made there too, or the two sides compute different totals.
    InsertRow(db, QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}, {"MWST_A", 20.0},
                                           {"MWST_B", 10.0}, {"MWST_C", 13.0}, {"MWST_D", 7.0}});
    // Starting at 0 makes the first invoice number 1, and lets the benchmark check at its end that
    // the last number equals the count of saved invoices.
    InsertRow(db, QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_RE_Nummer", 0}});
    // The customer is his own invoice recipient, so the floor's join on Rechnungsempfaenger finds
    // this row and takes the cash discount and payment terms from it.
    InsertRow(db, QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 10}, {"Name_KU", "Huber GmbH"}, {"Rechnungsempfaenger", 10},
                                                  {"Land", 1}, {"MWST", 1}, {"Skontotage", 10}, {"Skontoprozent", 2.0}, {"Nettotage", 30}});
    // The article master of a busy shop, written 250 rows a statement.
    constexpr int kJeAnweisung = 250;
    // Nine columns but eight placeholders per row, as Lagerfuehrung is fixed at 1; a full
    // statement therefore binds 2000 values.
    QStringList werte;
    for (int i = 0; i < kJeAnweisung; ++i)
        werte << QStringLiteral("(?, ?, ?, ?, ?, 1, ?, ?, ?)");
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("insert into Artikelstamm (Artikel, Name_AR, Suchbegriff, Preis1, Einkaufspreis, Lagerfuehrung, "
                               "Lagerbestand, MWST, Artikelgruppe) values ") + werte.join(QStringLiteral(", ")));
    {
        // One transaction spans all 400 statements, which spares a commit for each of them.
        TTransaktion t(db);
        for (int start = 0; start < kArtikel; start += kJeAnweisung) {
            // The position restarts with each statement, so the new values replace the bound ones
            // of the previous batch and the statement is prepared only once.
            int p = 0;
            for (int i = start; i < start + kJeAnweisung; ++i) {
                const QString name = QStringLiteral("Artikel %1 der Gruppe %2").arg(i).arg(i % 60);
                ins.bindValue(p++, QStringLiteral("%1").arg(100000 + i, 6, 10, QLatin1Char('0')));
                ins.bindValue(p++, name);
                // Upper case cut to 20 characters, for example "ARTIKEL 12345 DER GR".
                ins.bindValue(p++, name.toUpper().left(20));
                ins.bindValue(p++, 1.0 + i % 97);
                ins.bindValue(p++, 0.5 + i % 53);
                // Large enough for the whole run: an article appears at most twice per invoice
                // with at most 7 pieces each, so 40 saves take no more than 560.
                ins.bindValue(p++, 1e6);
                // Spreads the articles over the classes 1 to 4, which the floor uses as index k -
                // 1 into its four sums.
                ins.bindValue(p++, 1 + i % 4);
                ins.bindValue(p++, i % 60);
            }
            // A failed fill ends the program, since timings on a half-filled master would mean
            // nothing; an absent server, in contrast, only skips the benchmark.
            if (!ins.exec())
                qFatal("%s", qPrintable(ins.lastError().text()));
        }
        t.Commit();
    }
    // Main database and session are global state, set here once the data is committed and before
    // anything is timed. User and company match the "Bench" and 1 that the floor writes as
    // constants.
    SetMainDb(db);
    Session().CurrentFirma = 1;
    Session().CurrentUser = QStringLiteral("Bench");
    // The floor writes a LagerChronologie row for every position, so this has to stay on for the
    // comparison to hold.
    Session().LagerchronologieEnabled = true;
    Session().CurrentPreisart = 0;
    return tdb;
}

// 200 positions of 150 articles spread over the whole master.
TRechnungsBeleg Beleg() {
    TRechnungsBeleg b;
    b.Periode = kPeriode;
    b.Datum = QDate(2024, 3, 5);
    b.Kunde = 10;
    b.Rechnungsempfaenger = 10;
    b.Lagerabbuchen = true;
    for (int i = 0; i < kPositionen; ++i) {
        TErfassungsZeile z;
        // The factor 661 spreads the articles over the master, and i % 150 repeats the first 50 of
        // them in positions 151 to 200. The repeated ones read a stock already changed within the
        // same invoice and add to a statistics row that already exists.
        z.Artikel = ArtikelNr((i % 150) * 661);
        z.ArtikelName = QStringLiteral("Artikel ") + z.Artikel;
        z.Menge = 1 + i % 7;
        z.Preis = 0.99 + (i % 13) * 1.5;
        z.Einkaufspreis = 0.5 + i % 5;
        // A percentage: every fifth position gets 10 % off, so both the discounted and the plain
        // case occur.
        z.Rabatt = i % 5 == 0 ? 10 : 0;
        b.Zeilen << z;
    }
    return b;
}

// The columns the save writes into every row, in the order the floor binds them.
const QStringList& Spalten() {
    // Built on the first call and shared afterwards. The list has 14 + 30 + 36 = 80 names, and
    // Speichern binds by position, so a column added, removed or moved here needs the same change
    // in its value list.
    static const QStringList s = [] {
        QStringList s{QStringLiteral("ID_Artikelpositionen"), QStringLiteral("Firma"), QStringLiteral("Periode_re"),
                      QStringLiteral("Rechnung_nr"), QStringLiteral("Position_X"), QStringLiteral("Kunde"),
                      QStringLiteral("Rechnungsempfaenger"), QStringLiteral("Status"), QStringLiteral("Artikel"),
                      QStringLiteral("ArtikelName"), QStringLiteral("Menge"), QStringLiteral("Preis"), QStringLiteral("Rabatt"),
                      QStringLiteral("Einkaufspreis")};
        for (int i = 1; i <= 30; ++i)
            s << QStringLiteral("Menge%1").arg(i);
        for (const char* n : {"Text", "Info", "Seriennummer", "Zusatztext1", "Kopftext", "Fusstext", "Name_EKU", "Strasse_Hnr_EKU",
                              "PLZ_EKU", "Ort_EKU", "Lieferadresse_EKU", "Identifikation", "Lieferdatum", "Rechnungsdatum",
                              "Valutadatum", "Auftragsdatum", "Erfassungzeit", "Benutzer", "Benutzerdatum", "Aktionen",
                              "Leistungszeitraum", "ZahlungsStatus", "Hinweis", "Benutzersession", "Periode_ls",
                              "Lieferschein_nr", "Periode_au", "Auftrag_nr", "Periode_bv", "Barverkauf_nr", "Periode_au_merken",
                              "Auftrag_nr_merken", "Rechnungsbetrag", "BereitsGeliefert", "BereitsVerrechnet", "LS_RE_TeilMenge"})
            s << QString::fromLatin1(n);
        return s;
    }();
    return s;
}

// Gives "Lager1, Lager2, ..., Lager30". In the stock query these follow Lagerbestand at column 0,
// so LagerN is found at column N.
QString Lager() {
    QStringList s;
    for (int i = 1; i <= 30; ++i)
        s << QStringLiteral("Lager%1").arg(i);
    return s.join(QStringLiteral(", "));
}

// The floor: the same writes in plain prepared SQL, its statements prepared once for the whole benchmark.
class TBoden {
public:
    // All queries belong to the connection passed in, so the object has to be destroyed before the
    // database is. Preparing here keeps the cost of parsing the SQL out of the timed saves.
    explicit TBoden(const QSqlDatabase& db) : m_db(db), steuer(db), nummerLesen(db), nummerSchreiben(db), maxId(db), maxChronik(db),
                                              bestand(db), buchen(db), zeile(db), chronik(db), artikelStat(db), kundenStat(db),
                                              rechnung(db), summen(db) {
        const TSqlDialect d = DialectOf(db);
        m_sqlite = d == TSqlDialect::SQLite;
        // SQLite knows no "for update"; there the write lock comes from "begin immediate" in
        // Speichern. On the servers the suffix locks the number row and the article row until the
        // commit.
        const QString sperre = m_sqlite ? QString() : QStringLiteral(" for update");
        nummerLesen.prepare(QStringLiteral("select Letzte_RE_Nummer from RechnungsNummern where Firma = ? and Periode = ?") + sperre);
        nummerSchreiben.prepare(QStringLiteral("update RechnungsNummern set Letzte_RE_Nummer = ? where Firma = ? and Periode = ?"));
        maxId.prepare(QStringLiteral("select max(ID_Artikelpositionen) from Artikelpositionen"));
        maxChronik.prepare(QStringLiteral("select max(ID) from LagerChronologie"));
        bestand.prepare(QStringLiteral("select Lagerbestand, ") + Lager() + QStringLiteral(" from Artikelstamm where Artikel = ?") + sperre);
        // 31 assignments and the key in the where clause make 32 placeholders, in the same order
        // as the columns of the stock query.
        QStringList sets{QStringLiteral("Lagerbestand = ?")};
        for (int i = 1; i <= 30; ++i)
            sets << QStringLiteral("Lager%1 = ?").arg(i);
        buchen.prepare(QStringLiteral("update Artikelstamm set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where Artikel = ?"));
        zeile.prepare(QStringLiteral("insert into Artikelpositionen (") + Spalten().join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                      QStringList(Spalten().size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'));
        // 18 columns with 13 placeholders: the size name and the numbers of the other document
        // kinds are constants, which the value list in Speichern leaves out.
        chronik.prepare(QStringLiteral("insert into LagerChronologie (ID, LagerortID, Artikel, ZeitStempel, Menge, Alterbestand, "
                                       "Angestellter, Groessenbezeichnung, Firma, Periode_re, Rechnung_nr, Periode_ls, Lieferschein_nr, "
                                       "Periode_bv, Barverkauf_nr, Anmerkung, Benutzer, Benutzerdatum) values "
                                       "(?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, 0, 0, 0, 0, ?, ?, ?)"));
        // Builds the insert-or-add statement for either statistics table; only the table and its
        // key column differ. It relies on a unique key over Firma, the key column, Jahr and Monat,
        // without which a second position would not meet the existing row.
        const auto upsert = [&](const char* tabelle, const char* schluessel) {
            const QString t = QLatin1String(tabelle), k = QLatin1String(schluessel);
            QString sql = QStringLiteral("insert into ") + t + QStringLiteral(" (Firma, ") + k +
                          QStringLiteral(", Jahr, Monat, Menge, Nettoerloes, VariableKosten) values (?, ?, ?, ?, ?, ?, ?)");
            // MySQL has its own syntax for this. In the other branch the target columns carry the
            // table name, because a bare Menge would be ambiguous beside excluded.Menge in
            // PostgreSQL.
            if (d == TSqlDialect::MySQL)
                sql += QStringLiteral(" on duplicate key update Menge = Menge + values(Menge), Nettoerloes = Nettoerloes + "
                                      "values(Nettoerloes), VariableKosten = VariableKosten + values(VariableKosten)");
            else
                sql += QStringLiteral(" on conflict (Firma, ") + k +
                       QStringLiteral(", Jahr, Monat) do update set Menge = %1.Menge + excluded.Menge, Nettoerloes = %1.Nettoerloes + "
                                      "excluded.Nettoerloes, VariableKosten = %1.VariableKosten + excluded.VariableKosten")
                           .arg(t);
            return sql;
        };
        artikelStat.prepare(upsert("Artikelstatistik", "Artikel"));
        kundenStat.prepare(upsert("Kundenstatistik", "Kunde"));
        // Left joins keep a position in the result even if its article, recipient or country is
        // not found. The loop in Speichern reads the columns by index, so their order is fixed.
        rechnung.prepare(QStringLiteral("select P.Preis, P.Menge, P.Rabatt, A.MWST, A.Skontofaehig, R.MWST, R.Skontotage, R.Skontoprozent, "
                                        "R.Nettotage, L.Umrechnung from Artikelpositionen P left join Artikelstamm A on A.Artikel = P.Artikel "
                                        "left join Kundenstamm R on R.Firma = P.Firma and R.Kunde = P.Rechnungsempfaenger left join Laender L "
                                        "on L.Land = R.Land where P.Firma = ? and P.Periode_re = ? and P.Rechnung_nr = ?"));
        // 14 values and 3 key parts, bound by position from the list at the end of Speichern; the
        // one update reaches all rows of the invoice.
        summen.prepare(QStringLiteral("update Artikelpositionen set Rechnungsbetrag = ?, MWSTABetrag_O = ?, MWSTBBetrag_O = ?, "
                                      "MWSTCBetrag_O = ?, MWSTDBetrag_O = ?, MWSTANetto = ?, MWSTBNetto = ?, MWSTCNetto = ?, MWSTDNetto = ?, "
                                      "Skontobasis = ?, Skontobetrag = ?, SkontoprozentA = ?, SkontoGueltigBis = ?, ZahlungBis = ? "
                                      "where Firma = ? and Periode_re = ? and Rechnung_nr = ?"));
    }

    // Rounds to two decimals, halves away from zero.
    static double Cent(double v) { return std::round(v * 100.0) / 100.0; }

    // Runs one complete save in its own transaction and returns the number drawn. Number and
    // starting ids come first because every row needs them; the totals come last because they are
    // computed from the rows just inserted.
    int Speichern(const TRechnungsBeleg& b) {
        // "begin immediate" takes SQLite's write lock at once, so nobody else can write between
        // reading the number and storing it.
        steuer.exec(m_sqlite ? QStringLiteral("begin immediate") : QStringLiteral("begin"));
        nummerLesen.addBindValue(1);
        nummerLesen.addBindValue(kPeriode);
        nummerLesen.exec();
        nummerLesen.next();
        const int nummer = nummerLesen.value(0).toInt() + 1;
        // Releases the result but keeps the statement prepared for the next save.
        nummerLesen.finish();
        nummerSchreiben.addBindValue(nummer);
        nummerSchreiben.addBindValue(1);
        nummerSchreiben.addBindValue(kPeriode);
        nummerSchreiben.exec();
        maxId.exec();
        maxId.next();
        // The highest id is read once and then counted up per row. On an empty table max() is
        // null, which toInt() turns into 0, so the first id is 1.
        int id = maxId.value(0).toInt() + 1;
        maxId.finish();
        maxChronik.exec();
        maxChronik.next();
        int chronikId = maxChronik.value(0).toInt() + 1;
        maxChronik.finish();

        const QDateTime jetzt = Now();
        const QDateTime tag(b.Datum, QTime(0, 0));
        const QDateTime leer(QDate(1899, 12, 30), QTime(0, 0));
        int position = 0;
        for (const TErfassungsZeile& z : b.Zeilen) {
            ++position;
            // These 14 values, the 30 size quantities and the 36 that follow have to match the
            // order of Spalten() exactly.
            QVariantList w{id++, 1, kPeriode, nummer, position, 10, 10, 50, z.Artikel, z.ArtikelName, z.Menge, z.Preis, z.Rabatt,
                           z.Einkaufspreis};
            for (int i = 0; i < 30; ++i)
                w << z.Mengen[i];
            w << z.Text << z.Info << z.Seriennummer << z.Zusatztext1 << b.Kopftext << b.Fusstext << QString() << QString() << QString()
              << QString() << QString() << QStringLiteral("RECHNUNG") << tag << tag << tag << leer << jetzt << QStringLiteral("Bench")
              << jetzt << QStringLiteral("202403051200REE_") << b.Leistungszeitraum << QStringLiteral("Keine Zahlung") << QString()
              << QString();
            // The eight period and number columns of the other documents, from Periode_ls to
            // Auftrag_nr_merken. The four amounts after them start at 0.0; Rechnungsbetrag gets
            // its real value from the closing update.
            for (int i = 0; i < 8; ++i)
                w << 0;
            w << 0.0 << 0.0 << 0.0 << 0.0;
            for (int i = 0; i < w.size(); ++i)
                zeile.bindValue(i, w[i]);
            zeile.exec();

            bestand.addBindValue(z.Artikel);
            bestand.exec();
            bestand.next();
            QVariantList neu{bestand.value(0).toDouble() - z.Menge};
            // The stock before the booking, kept for the history row. With 1000000 in stock and a
            // quantity of 4, the article gets 999996 and the history -4 with an old stock of
            // 1000000.
            const double alt = bestand.value(0).toDouble();
            for (int i = 1; i <= 30; ++i)
                neu << bestand.value(i).toDouble() - z.Mengen[i - 1];
            bestand.finish();
            // The article goes last, as its placeholder stands in the where clause.
            neu << z.Artikel;
            for (int i = 0; i < neu.size(); ++i)
                buchen.bindValue(i, neu[i]);
            buchen.exec();
            const QVariantList c{chronikId++, b.Lagerort, z.Artikel, jetzt, -z.Menge, alt, QStringLiteral("Bench"), 1, kPeriode, nummer,
                                 QStringLiteral("Lagerabbuchung Rechnung"), QStringLiteral("Bench"), jetzt};
            for (int i = 0; i < c.size(); ++i)
                chronik.bindValue(i, c[i]);
            chronik.exec();

            // Revenue is net of the discount, cost is not affected by it. The sixth position has 6
            // pieces at 8.49 less 10 %: 45.846 becomes 45.85, and the cost is 6 * 0.5 = 3.00.
            const double erloes = Cent(z.Menge * z.Preis * (100.0 - z.Rabatt) / 100.0), kosten = Cent(z.Menge * z.Einkaufspreis);
            // Both statements share one placeholder order and differ only in the key at index 1.
            // All 200 positions add to the same customer row for March 2024, while the article
            // rows are spread.
            for (QSqlQuery* s : {&artikelStat, &kundenStat}) {
                s->bindValue(0, 1);
                s->bindValue(1, s == &artikelStat ? QVariant(z.Artikel) : QVariant(10));
                s->bindValue(2, b.Datum.year());
                s->bindValue(3, b.Datum.month());
                s->bindValue(4, z.Menge);
                s->bindValue(5, erloes);
                s->bindValue(6, kosten);
                s->exec();
            }
        }

        // The totals: the rows with their classes, the VAT split, cash discount and due dates, written into every row.
        rechnung.addBindValue(1);
        rechnung.addBindValue(kPeriode);
        rechnung.addBindValue(nummer);
        rechnung.exec();
        // Net sums per VAT class, A to D.
        double klasse[4] = {0, 0, 0, 0}, skontofaehig = 0, skontoprozent = 0;
        int skontotage = 0, nettotage = 0;
        while (rechnung.next()) {
            // Price times the country's conversion factor, quantity and discount, rounded per row
            // before summing, so the total is the sum of rounded row amounts.
            const double betrag = Cent(rechnung.value(0).toDouble() * rechnung.value(9).toDouble() * rechnung.value(1).toDouble() *
                                       (100.0 - rechnung.value(2).toDouble()) / 100.0);
            const int k = rechnung.value(3).toInt();
            // A missing article yields a null class, read as 0, and is added to no class.
            if (k >= 1 && k <= 4)
                klasse[k - 1] += betrag;
            if (rechnung.value(4).toInt() == 1)
                skontofaehig += betrag;
            // All rows have the same recipient, so it does not matter that the last row's terms
            // win.
            skontotage = rechnung.value(6).toInt();
            skontoprozent = rechnung.value(7).toDouble();
            nettotage = rechnung.value(8).toInt();
        }
        rechnung.finish();
        // In the order of the classes A to D, equal to the rates stored by Prepare.
        const double saetze[4] = {20, 10, 13, 7};
        double gesamt = 0;
        QVariantList werte;
        double mwst[4];
        for (int k = 0; k < 4; ++k) {
            // VAT is rounded once per class and added on top, so prices are treated as net: 100.10
            // at 13 % gives 13.01.
            mwst[k] = Cent(klasse[k] * saetze[k] / 100.0);
            gesamt += klasse[k] + mwst[k];
        }
        werte << Cent(gesamt);
        for (int k = 0; k < 4; ++k)
            werte << mwst[k];
        for (int k = 0; k < 4; ++k)
            werte << Cent(klasse[k]);
        // With 2 % discount, a discountable net of 100 gives a basis of 120.00 and a discount of
        // 2.40. From 5 March 2024 the terms of 10 and 30 days lead to 15 March and 4 April.
        werte << Cent(skontofaehig * 1.2) << Cent(skontofaehig * 1.2 * skontoprozent / 100.0) << skontoprozent
              << QDateTime(b.Datum.addDays(skontotage), QTime(0, 0)) << QDateTime(b.Datum.addDays(nettotage), QTime(0, 0)) << 1 << kPeriode
              << nummer;
        for (int i = 0; i < werte.size(); ++i)
            summen.bindValue(i, werte[i]);
        summen.exec();
        // Ends the transaction and releases its locks; the time of the commit belongs to the
        // measured floor.
        steuer.exec(QStringLiteral("commit"));
        return nummer;
    }

private:
    QSqlDatabase m_db;
    // Decides between the locking clause and "begin immediate", so both have to follow the same
    // flag.
    bool m_sqlite = true;
    QSqlQuery steuer, nummerLesen, nummerSchreiben, maxId, maxChronik, bestand, buchen, zeile, chronik, artikelStat, kundenStat,
        rechnung, summen;
};

// Times the program's save and the floor by turns on one database, so both work on tables of
// nearly the same size as these grow. The argument is cast straight to the dialect, so the enum
// values have to match the numbers passed to Arg.
void BM_Rechnung200Speichern(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    const TRechnungsBeleg beleg = Beleg();
    // Declared after tdb and therefore destroyed before it, while the connection still exists.
    TBoden boden(tdb->Db());
    qint64 lauf = 0, bodenZeit = 0;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        SchreibeRechnung(beleg, {}, tdb->Db(), 1);
        const qint64 l = t.nsecsElapsed();
        // The clock starts again, so the floor's time excludes the save before it.
        t.restart();
        boden.Speichern(beleg);
        const qint64 b = t.nsecsElapsed();
        lauf += l;
        bodenZeit += b;
        ++n;
        // Only the program's save counts as iteration time, in seconds; the floor appears in the
        // counters alone.
        state.SetIterationTime(double(l) / 1e9);
    }
    // Each iteration saved twice: the program's and the floor's invoice.
    if (CountRows(tdb->Db(), QStringLiteral("RechnungsNummern"), QStringLiteral("Letzte_RE_Nummer = %1").arg(2 * n)) != 1)
        state.SkipWithError("numbers were not drawn one by one");
    state.counters["ms"] = double(lauf) / n / 1e6;
    state.counters["ms_boden"] = double(bodenZeit) / n / 1e6;
    // Ratio of the summed times, not a mean of single ratios, so one slow iteration weighs by its
    // duration.
    state.counters["Faktor"] = bodenZeit > 0 ? double(lauf) / double(bodenZeit) : 0.0;
    state.SetItemsProcessed(state.iterations() * kPositionen);
}

// The fixed count gives each database the same growth, 20 * 400 = 8000 positions, instead of
// letting the library choose a count by speed.
BENCHMARK(BM_Rechnung200Speichern)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
} // namespace

int main(int argc, char** argv) {
    // Has to exist before a database is opened, because Qt loads its SQL drivers as plugins.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
