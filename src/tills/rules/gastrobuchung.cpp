/*
 * Books, discounts, deletes and totals the order lines stored in GastroPositionen. An article tap
 * is turned into a list of one-unit lines priced by DetermineArtikelPreise, and SchreibeZeilen
 * numbers, checks and inserts them under a lock on the numbering; the tip takes the same path
 * through InsertGastroZeilen. Change stamps and the table discount are written in the transaction
 * of the lines they belong to, so they stand or fall with them. When a line number turns out to be
 * taken, the whole transaction is repeated, unless an outer transaction owns it. The tile
 * functions at the end turn the stored lines into the amount, text and colour of a table.
 */
#include "tills/rules/gastrobuchung.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/betragsgrenzen.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/report_format.h"
#include "tills/rules/gastrotisch.h"

#include <QThread>
#include <utility>

// The fixed width makes text order equal to time order. An invalid QDateTime gives an empty
// string.
QString RundenZeitStempelText(const QDateTime& wann) { return wann.toString(QStringLiteral("yyyyMMddHHmmsszzz")); }

// max() over no rows still delivers one row holding NULL, so the IsNull test is what catches a
// table without lines. With a highest number of 7 the result is 8. Gaps left by deleted lines
// further down are not filled, but deleting the highest line frees its number again.
int NextPositionsNummer(int tischnummer, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select max(Position_X) as MaxNummer from GastroPositionen where Tischnummer = :ptischnummer"));
    q.Param(QStringLiteral("ptischnummer"), tischnummer).Open();
    return (q.IsEmpty() || q.IsNull(QStringLiteral("MaxNummer"))) ? 1 : q.AsInteger(QStringLiteral("MaxNummer")) + 1;
}

namespace {

const QString kGastroPositionen = QStringLiteral("GastroPositionen");

// Binds one line to the prepared insert and runs it. Texts are cut to fixed lengths here, so
// callers may pass longer ones; KuechenInfo is bound whole and its first 50 characters go to Text
// as well. The query is reused for the next line, so each parameter has to be bound on every call,
// or the value of the line before could be stored again.
void InsertZeile(TQuery& q, const TGastroZeile& z) {
    q.Param(QStringLiteral("Tischnummer"), z.Tischnummer)
        .Param(QStringLiteral("Position_X"), z.Position_X)
        .Param(QStringLiteral("Artikel"), z.Artikel.left(15))
        .Param(QStringLiteral("ArtikelName"), z.ArtikelName.left(50))
        .Param(QStringLiteral("Einheit"), z.Einheit.left(10))
        .Param(QStringLiteral("Info"), z.Info.left(50))
        .Param(QStringLiteral("KuechenInfo"), z.KuechenInfo)
        .Param(QStringLiteral("Text"), z.KuechenInfo.left(50))
        .Param(QStringLiteral("Markierung"), z.Markierung.left(1))
        .Param(QStringLiteral("Angestellter"), z.Angestellter.left(100))
        .Param(QStringLiteral("Menge"), z.Menge)
        .Param(QStringLiteral("MengeAbrechnen"), z.MengeAbrechnen)
        .Param(QStringLiteral("Preis"), z.Preis)
        .Param(QStringLiteral("PreisOriginal"), z.PreisOriginal)
        .Param(QStringLiteral("Einkaufspreis"), z.Einkaufspreis)
        .Param(QStringLiteral("Rabatt"), z.Rabatt)
        .Param(QStringLiteral("RabattFuerAnzeige"), z.RabattFuerAnzeige)
        .Param(QStringLiteral("Gesamt"), z.Gesamt)
        .Param(QStringLiteral("BonBetrag"), z.BonBetrag)
        .Param(QStringLiteral("IstKuechenArtikel"), z.IstKuechenArtikel)
        .Param(QStringLiteral("IstSchankArtikel"), z.IstSchankArtikel)
        .Param(QStringLiteral("IstGebaeckArtikel"), z.IstGebaeckArtikel)
        .Param(QStringLiteral("MwStSatz"), z.MWSTSatz)
        .Param(QStringLiteral("Lagerfuehrung"), z.Lagerfuehrung)
        .Param(QStringLiteral("Abrechnen"), z.Abrechnen)
        .Param(QStringLiteral("Erledigt"), z.Erledigt)
        .Param(QStringLiteral("ZeitStempel"), z.ZeitStempel.isValid() ? z.ZeitStempel : Now())
        .Param(QStringLiteral("ZeitStempelString"), z.ZeitStempelString.left(50));
    q.ExecSQL();
}

// The placeholder names must match the names bound in InsertZeile. A new column needs three
// entries: the column list, the values list and a Param call there.
const QString kInsertSql = QStringLiteral(
    "insert into GastroPositionen (Tischnummer, Position_X, Artikel, ArtikelName, Einheit, Info, KuechenInfo, Text, "
    "Markierung, Angestellter, Menge, MengeAbrechnen, Preis, PreisOriginal, Einkaufspreis, Rabatt, RabattFuerAnzeige, "
    "Gesamt, BonBetrag, IstKuechenArtikel, IstSchankArtikel, IstGebaeckArtikel, MwStSatz, Lagerfuehrung, Abrechnen, "
    "Erledigt, ZeitStempel, ZeitStempelString) values (:Tischnummer, :Position_X, :Artikel, :ArtikelName, :Einheit, "
    ":Info, :KuechenInfo, :Text, :Markierung, :Angestellter, :Menge, :MengeAbrechnen, :Preis, :PreisOriginal, "
    ":Einkaufspreis, :Rabatt, :RabattFuerAnzeige, :Gesamt, :BonBetrag, :IstKuechenArtikel, :IstSchankArtikel, "
    ":IstGebaeckArtikel, :MwStSatz, :Lagerfuehrung, :Abrechnen, :Erledigt, :ZeitStempel, :ZeitStempelString)");

// How often a batch is drawn again after a phone took one of its numbers. A phone storing a long order
// line by line on a busy database server can take the drawn number dozens of times in a row; 25 draws were
// seen to run out while the phone was still writing, and the waiter's tap was lost with a key error.
constexpr int kVersuche = 200;

// Before drawing again: a pause of 1 to 8 ms drawn at random. A writer that reads and inserts in a tight loop
// would otherwise meet every new draw at the same moment again and take the number each time.
void VorNeuemVersuch() { QThread::msleep(1 + RandomBounded(8)); }

// Stamps the kitchen, bar and pastry areas whose flag is exactly 1. The time is taken once, so an
// article that belongs to two areas gives both the same stamp. Callers run this before their
// commit, together with the change it announces.
void StempelFuer(int kueche, int schank, int gebaeck, const QSqlDatabase& db) {
    const QDateTime jetzt = Now();
    if (kueche == 1)
        SetZeitStempelKueche(jetzt, db);
    if (schank == 1)
        SetZeitStempelSchank(jetzt, db);
    if (gebaeck == 1)
        SetZeitStempelGebaeck(jetzt, db);
}

// The writes of a batch of lines, inside a transaction the caller owns or joins.
void SchreibeZeilen(QList<TGastroZeile>& zeilen, const QSqlDatabase& db, const std::function<void(int)>& nachZeile) {
    // Must come before the first NextPositionsNummer: without the lock two sessions could read the
    // same maximum and both insert the number after it.
    LockKeyTable(db, kGastroPositionen);
    TQuery q(db, kInsertSql);
    // A batch may hold lines of several tables, so the count is kept for each one. If table 5 ends
    // at 7, its first line asks the database and gets 8, and the following ones get 9 and 10 from
    // the map. The map lives for one attempt, so a repeated attempt reads the maximum afresh.
    QHash<int, int> naechste;  // per table: the number after the one drawn last in this batch
    for (int i = 0; i < zeilen.size(); ++i) {
        TGastroZeile& z = zeilen[i];
        auto it = naechste.find(z.Tischnummer);
        z.Position_X = it != naechste.end() ? *it : NextPositionsNummer(z.Tischnummer, db);
        // the price before a manual change is stored too: it must fit as the price does
        for (auto [menge, preis] : {std::pair{z.Menge, z.Preis}, {z.MengeAbrechnen, z.Preis}, {z.Menge, z.PreisOriginal}}) {
            // The number is drawn before this check because the message names the line. Lines
            // earlier in the batch are already inserted when a later one fails here, so the
            // exception has to leave the transaction uncommitted to take them back.
            const QString fehler = GastroZeilenFehler(z.Position_X, menge, preis, z.Rabatt, z.Einkaufspreis);
            if (!fehler.isEmpty())
                throw ETestException(fehler);
        }
        InsertZeile(q, z);
        naechste[z.Tischnummer] = z.Position_X + 1;
        if (nachZeile)
            nachZeile(i + 1);
    }
}

}  // namespace

QString GastroZeilenFehler(int position, double menge, double preis, double rabatt, double einkaufspreis) {
    return PositionsbetraegeFehler(position, {.Menge = menge, .Preis = preis, .Rabatt = rabatt, .Einkaufspreis = einkaufspreis, .Groessen = {}, .Zeile = {}});
}

// Walks the lines in ascending Position_X and stops at the first misfit, so the message names the
// lowest faulty line. Each line is tested twice with the same price, discount and purchase price,
// once for each of its two quantities.
QString GastroTischBetraegeFehler(int tischnummer, const QString& runde, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Position_X, Menge, MengeAbrechnen, Preis, Rabatt, Einkaufspreis from GastroPositionen "
                                "where Tischnummer = :ptisch") +
                     (runde.isEmpty() ? QString() : QStringLiteral(" and ZeitStempelString = :prunde")) + QStringLiteral(" order by Position_X"));
    q.Param(QStringLiteral("ptisch"), tischnummer);
    // The condition is part of the statement only when a round is given, so its parameter is bound
    // under the same test.
    if (!runde.isEmpty())
        q.Param(QStringLiteral("prunde"), runde);
    for (q.Open(); !q.Eof(); q.Next()) {
        // a column a phone left empty counts as 0, as every sum reads it
        const int position = q.AsInteger(QStringLiteral("Position_X"));
        const double preis = q.AsFloat(QStringLiteral("Preis"));
        const double rabatt = q.AsFloat(QStringLiteral("Rabatt"));
        const double einkauf = q.AsFloat(QStringLiteral("Einkaufspreis"));
        for (const char* spalte : {"Menge", "MengeAbrechnen"}) {
            const QString fehler = GastroZeilenFehler(position, q.AsFloat(QLatin1String(spalte)), preis, rabatt, einkauf);
            if (!fehler.isEmpty())
                return fehler;
        }
    }
    return QString();
}

// Each pass of the loop opens its own TTransaktion and leaves through Commit or an exception, or
// starts over. Only a duplicate key leads to another pass; a bounds error goes straight to the
// caller. The numbers a failed pass wrote into the list are overwritten by the next one, and
// `nachZeile` then counts from 1 again.
void InsertGastroZeilen(QList<TGastroZeile>& zeilen, const QSqlDatabase& db, const std::function<void(int)>& nachZeile) {
    for (int versuch = 1;; ++versuch) {
        TTransaktion tr(db);
        try {
            // Stays inside the try block together with the commit, so that a duplicate key
            // reported by either of them leads to a new draw.
            SchreibeZeilen(zeilen, db, nachZeile);
            tr.Commit();
            return;
        } catch (const EDoppelterSchluessel&) {
            // a writer outside this program took a number between our read and our insert: draw anew, unless
            // an outer transaction owns what was written so far
            if (!tr.Owner() || versuch >= kVersuche)
                throw;
        }
        VorNeuemVersuch();
    }
}

void DetermineArtikelPreise(const TArtikelDatenX* knopf, const QString& artikel, double menge, TPreisDaten& daten,
                            const QSqlDatabase& db) {
    // Cleared first, so that an article that is not found leaves no prices of an earlier lookup in
    // the caller's record.
    daten = TPreisDaten();
    daten.Preisliste = -1;
    std::array<double, 3> schwelle{};
    if (knopf) {
        daten.Preis = knopf->Preis;
        daten.Betrag_Verminderung = knopf->Betrag_Verminderung;
        daten.Einkaufspreis = knopf->Einkaufspreis;
        schwelle = knopf->Menge_Verminderung;
    } else {
        TArtikelDaten a;
        ReadArtikelDaten(artikel, a, db);
        if (!a.Gefunden)
            return;
        daten.Preis = a.Preis;
        daten.Betrag_Verminderung = a.Betrag_Verminderung;
        daten.Einkaufspreis = a.Einkaufspreis;
        schwelle = a.Menge_Verminderung;
    }
    // The list prices are the result when no quantity break applies; Preis itself stays unreduced
    // in either case.
    daten.PreisVermindert = daten.Preis;
    // Runs from the last break to the first and stops at the first hit, so breaks are not added
    // up. With thresholds 10, 20, 50 and reductions of 5, 10, 15 percent, a quantity of 25 misses
    // 50 and meets 20: a price of 8.00 becomes 90 * 8.00 / 100 = 7.20. The thresholds have to
    // ascend for the largest one reached to win.
    for (int stufe = 2; stufe >= 0; --stufe) {
        const auto s = static_cast<size_t>(stufe);
        // A threshold of 0 marks an unused break; without this test it would apply to any quantity
        // from 0 up. A negative quantity reaches no break.
        if (schwelle[s] > 0 && menge >= schwelle[s]) {
            for (size_t i = 0; i < 6; ++i)
                daten.PreisVermindert[i] = (100.0 - daten.Betrag_Verminderung[s]) * daten.Preis[i] / 100.0;
            break;
        }
    }
}

// Works in three steps: the key gives count and sign, a template line is filled from the button's
// snapshot, and its copies are written in a transaction that is repeated on a duplicate key. The
// early returns before the write leave Zeilen empty and Anzahl at 0, which is how a caller sees
// that nothing was booked.
TGastroTippErgebnis BucheArtikelTipp(const TGastroTipp& tipp, const QSqlDatabase& db, const std::function<void(int)>& nachZeile) {
    TGastroTippErgebnis e;
    const TArtikelDatenX& k = tipp.Knopf;
    // A button without an article, or with "-1" in its place, books nothing, and neither does a
    // tap without a table.
    if (tipp.Tischnummer <= 0 || k.Artikel.trimmed().isEmpty() || k.Artikel.trimmed() == QLatin1String("-1"))
        return e;
    switch (tipp.Taste) {
    case TMengenTaste::MMinus: e.Anzahl = 1; e.Vorzeichen = -1; break;
    case TMengenTaste::M4: e.Anzahl = tipp.Anzahl; break;
    case TMengenTaste::M3: e.Anzahl = 10; break;
    case TMengenTaste::M2: e.Anzahl = 5; break;
    case TMengenTaste::M1: e.Anzahl = 1; break;
    }
    // Turns the sign for whichever key was used and leaves the count alone: a typed 3 with Minus
    // set gives three lines of -1.
    if (tipp.Minus)
        e.Vorzeichen = -1;
    if (e.Anzahl <= 0) {
        e.Anzahl = 0;
        return e;
    }
    // Tested before the list is built and the database is touched, so an oversized count leaves
    // nothing to undo.
    if (e.Anzahl > kMaxTippAnzahl)
        throw ETestException(kTippAnzahlMeldung.arg(kMaxTippAnzahl));

    // Each line carries one unit, so the price lookup is given 1 or -1 and not the number of units
    // keyed.
    const double menge = e.Vorzeichen;
    TPreisDaten preise;
    DetermineArtikelPreise(&k, k.Artikel, menge, preise, db);
    // A level outside 1 to 3 is pulled to the nearest end, which keeps the index into
    // PreisVermindert between 0 and 2.
    const int stufe = qBound(1, tipp.Preisstufe, 3);
    TGastroZeile z;
    z.Tischnummer = tipp.Tischnummer;
    z.Artikel = k.Artikel;
    z.Angestellter = tipp.Angestellter.trimmed().left(100);
    // Both quantities start equal, so a new line is due for billing in full.
    z.Menge = z.MengeAbrechnen = menge;
    z.ArtikelName = k.Name_AR;
    z.Einheit = k.Einheit;
    z.IstKuechenArtikel = k.IstKuechenArtikel;
    z.IstSchankArtikel = k.IstSchankArtikel;
    z.IstGebaeckArtikel = k.IstGebaeckArtikel;
    z.MWSTSatz = k.MWST;
    z.Lagerfuehrung = k.Lagerfuehrung ? 1 : 0;
    z.Preis = z.PreisOriginal = preise.PreisVermindert[static_cast<size_t>(stufe - 1)];
    z.Einkaufspreis = preise.Einkaufspreis;
    // Computed without a discount, as Rabatt is still 0 here. A table discount is added further
    // down by ApplyTischRabatt, which recomputes Gesamt.
    z.Gesamt = GastroZeilenBetrag(z.Preis, z.Menge, 0, tipp.RappenRundung);
    z.ZeitStempel = tipp.Runde;
    z.ZeitStempelString = RundenZeitStempelText(tipp.Runde);
    // LoescheGastroZeile looks for this "N" when it decides what a restricted waiter may delete.
    z.Markierung = QStringLiteral("N");
    // The copies are identical until SchreibeZeilen gives each its own Position_X.
    e.Zeilen = QList<TGastroZeile>(e.Anzahl, z);

    for (int versuch = 1;; ++versuch) {
        TTransaktion tr(db);
        try {
            // The loop of InsertGastroZeilen is repeated here because the stamps and the discount
            // belong to the same transaction: a new draw has to write them again with the lines.
            SchreibeZeilen(e.Zeilen, db, nachZeile);
            StempelFuer(k.IstKuechenArtikel, k.IstSchankArtikel, k.IstGebaeckArtikel, db);
            // Follows the insert so that the new lines receive the discount too. With 0 the call
            // is left out, and the rates already stored on the table's other lines stay as they
            // are.
            if (tipp.TischRabatt != 0)
                ApplyTischRabatt(tipp.Tischnummer, tipp.TischRabatt, db);
            tr.Commit();
            return e;
        } catch (const EDoppelterSchluessel&) {
            if (!tr.Owner() || versuch >= kVersuche)
                throw;
        }
        VorNeuemVersuch();
    }
}

namespace {
// SQLite knows no "for update"; it locks the database as a whole for a writer. The other dialects
// get the clause with a leading blank, ready to be appended to a select.
QString ZeilenSperre(const QSqlDatabase& db) {
    return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update");
}
}  // namespace

// Joins the transaction of BucheArtikelTipp when called from there, and otherwise opens its own.
// The rates are set first and Gesamt is derived from them afterwards, so the two updates must stay
// ahead of the select.
void ApplyTischRabatt(int tischnummer, double rabatt, const QSqlDatabase& db) {
    TTransaktion tr(db);
    TQuery(db, QStringLiteral("update GastroPositionen set RabattFuerAnzeige = :prabatt where Tischnummer = :ptischnummer"))
        .Param(QStringLiteral("prabatt"), rabatt)
        .Param(QStringLiteral("ptischnummer"), tischnummer)
        .ExecSQL();
    // Lines whose article is not marked discountable, or is no longer in the article master, keep
    // the Rabatt they have. They still carry the displayed rate from the update above.
    TQuery(db, QStringLiteral("update GastroPositionen set Rabatt = :prabatt where Tischnummer = :ptischnummer and Artikel in "
                              "(select Artikel from Artikelstamm where Rabattfaehig = 1)"))
        .Param(QStringLiteral("prabatt"), rabatt)
        .Param(QStringLiteral("ptischnummer"), tischnummer)
        .ExecSQL();
    // Gesamt follows the discount; the lines are read under their row locks, so no writer changes one
    // between this read and its update.
    TQuery zeilen(db, QStringLiteral("select Position_X, Preis, Menge, Rabatt, Gesamt from GastroPositionen where Tischnummer = :ptischnummer") +
                          ZeilenSperre(db));
    zeilen.Param(QStringLiteral("ptischnummer"), tischnummer).Open();
    // The where clause repeats the values Gesamt was computed from, so an amount can't be stored
    // on a line whose price, quantity or discount has changed since.
    TQuery upd(db, QStringLiteral("update GastroPositionen set Gesamt = :pgesamt where Tischnummer = :ptischnummer and Position_X = :ppos "
                                  "and Preis = :ppreis and Menge = :pmenge and Rabatt = :prabatt"));
    for (; !zeilen.Eof(); zeilen.Next()) {
        const double preis = zeilen.AsFloat(QStringLiteral("Preis"));
        const double menge = zeilen.AsFloat(QStringLiteral("Menge"));
        const double r = zeilen.AsFloat(QStringLiteral("Rabatt"));
        const double gesamt = GastroZeilenBetrag(preis, menge, r, 0);
        // A line whose amount is already right is not written. NULL is asked for separately
        // because it would read as 0 and pass for a correct amount on a line worth nothing.
        if (!zeilen.IsNull(QStringLiteral("Gesamt")) && zeilen.AsFloat(QStringLiteral("Gesamt")) == gesamt)
            continue;
        upd.Param(QStringLiteral("pgesamt"), gesamt)
            .Param(QStringLiteral("ptischnummer"), tischnummer)
            .Param(QStringLiteral("ppos"), zeilen.AsInteger(QStringLiteral("Position_X")))
            .Param(QStringLiteral("ppreis"), preis)
            .Param(QStringLiteral("pmenge"), menge)
            .Param(QStringLiteral("prabatt"), r);
        // Any row count other than 1 means the line no longer matches what was read. The exception
        // skips the commit, so the rates set above are not kept without their amounts.
        if (upd.ExecSQL() != 1)
            throw EFehler(QStringLiteral("Die Position %1 von Tisch %2 wurde gleichzeitig geändert.")
                              .arg(zeilen.AsInteger(QStringLiteral("Position_X")))
                              .arg(tischnummer));
    }
    tr.Commit();
}

// The order matters: lines appended later without a discount carry 0, and the lowest numbered line
// still answers for the table.
double GespeicherterTischRabatt(int tischnummer, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select RabattFuerAnzeige from GastroPositionen where Tischnummer = :ptischnummer order by Position_X"));
    q.Param(QStringLiteral("ptischnummer"), tischnummer).Open();
    return q.IsEmpty() ? 0 : q.AsFloat(QStringLiteral("RabattFuerAnzeige"));
}

// Makes sure the tip article exists, then books one unit of it as an ordinary line. The drawn line
// number stays in the local list; the caller learns only whether the tip was booked.
bool AddTrinkgeldPosition(int tischnummer, double basisbetrag, double prozent, const QDateTime& runde, const QSqlDatabase& db) {
    const QString kTrinkgeld = QStringLiteral("TRINKGELD");
    TArtikelDaten a;
    ReadArtikelDaten(kTrinkgeld, a, db);
    if (!a.Gefunden) {
        try {
            TQuery(db, QStringLiteral("insert into Artikelstamm (Artikel, Name_AR, Suchbegriff, MWST) values (:partikel, :pname, :psuch, 4)"))
                .Param(QStringLiteral("partikel"), kTrinkgeld)
                .Param(QStringLiteral("pname"), QStringLiteral("Trinkgeld"))
                .Param(QStringLiteral("psuch"), kTrinkgeld)
                .ExecSQL();
        } catch (const EDoppelterSchluessel&) {
            // another workstation created it at the same moment
        }
        // Read again whether this call or another workstation created the article, since name,
        // unit and VAT class are taken from the stored row.
        ReadArtikelDaten(kTrinkgeld, a, db);
    }
    if (!a.Gefunden) {
        WriteProtokoll(QStringLiteral("Artikel für TRINKGELD nicht gefunden!"));
        return false;
    }
    TGastroZeile z;
    z.Tischnummer = tischnummer;
    z.Artikel = kTrinkgeld;
    z.Menge = z.MengeAbrechnen = 1;
    z.ArtikelName = a.Name_AR + QLatin1Char(' ') + FormatFloat(QStringLiteral("0.00;-0.00"), RoundToCents(prozent)) + QStringLiteral(" %");
    z.Einheit = a.Einheit;
    // The price keeps its fractions and only the amount is rounded: 5 percent of 23.45 gives a
    // price of 1.1725 and a Gesamt of 1.17.
    z.Preis = basisbetrag * prozent / 100.0;
    z.Gesamt = RoundToCents(z.Preis);
    // the receipt row and the table sums both take the tip in the article's VAT class
    z.MWSTSatz = a.MWST;
    z.ZeitStempel = runde;
    z.ZeitStempelString = RundenZeitStempelText(runde);
    QList<TGastroZeile> zeilen{z};
    InsertGastroZeilen(zeilen, db);
    return true;
}

bool IstEingeschraenkterKellner(const TAngestellteDaten& kellner) {
    return kellner.KassaEingeschraenkt || kellner.KassaEingeschraenktPlus;
}

// Reads the line under its row lock, checks the right, deletes and stamps in one transaction. The
// early returns come before the commit and leave Geloescht false.
TGeloeschteZeile LoescheGastroZeile(int tischnummer, int position, const TAngestellteDaten& kellner, bool nurNeueLoeschbar,
                                    const QSqlDatabase& db) {
    TGeloeschteZeile g;
    TTransaktion tr(db);
    TQuery z(db, QStringLiteral("select Artikel, Markierung, IstKuechenArtikel, IstSchankArtikel, IstGebaeckArtikel from GastroPositionen "
                                "where Tischnummer = :ptischnummer and Position_X = :ppos") +
                     ZeilenSperre(db));
    z.Param(QStringLiteral("ptischnummer"), tischnummer).Param(QStringLiteral("ppos"), position).Open();
    if (z.IsEmpty())
        return g;
    // All three conditions must hold for a refusal: the line isn't new, the rule is switched on
    // and the waiter is restricted.
    if (z.AsString(QStringLiteral("Markierung")) != QLatin1String("N") && nurNeueLoeschbar && IstEingeschraenkterKellner(kellner))
        throw ETestException(kNurNeueLoeschbar);
    // Set before the delete, so a result can name an article although no line was removed. Callers
    // have to test Geloescht, not Artikel.
    g.Artikel = z.AsString(QStringLiteral("Artikel"));
    TArtikelDaten a;
    ReadArtikelDaten(g.Artikel, a, db);
    const bool da = a.Gefunden;
    TQuery del(db, QStringLiteral("delete from GastroPositionen where Tischnummer = :ptischnummer and Position_X = :ppos"));
    del.Param(QStringLiteral("ptischnummer"), tischnummer).Param(QStringLiteral("ppos"), position);
    if (del.ExecSQL() != 1)
        return g;
    // The article master decides which areas are stamped. If the article has been removed from it,
    // the flags stored with the line stand in, so the monitors still learn of the deletion.
    StempelFuer(da ? a.IstKuechenArtikel : z.AsInteger(QStringLiteral("IstKuechenArtikel")),
                da ? a.IstSchankArtikel : z.AsInteger(QStringLiteral("IstSchankArtikel")),
                da ? a.IstGebaeckArtikel : z.AsInteger(QStringLiteral("IstGebaeckArtikel")), db);
    tr.Commit();
    // Set after the commit, as is the log entry below, so a commit that throws neither reports nor
    // logs a deletion.
    g.Geloescht = true;
    g.PLU = da ? a.PLU : 0;
    WriteProtokoll(ProtokollText(QStringLiteral("Artikel Gastrokasse ") + g.Artikel + QStringLiteral(" gelöscht.Angestellter ") +
                                 kellner.Name.trimmed() + QStringLiteral("/Tisch ") + QString::number(tischnummer)));
    return g;
}

TTischKachelStand RefreshTischKachelStand(int tischnummer, const TTischSummenArt& art, const QString& waehrung, const QSqlDatabase& db,
                                          int firma) {
    // Writes to the lines before the total is read. The amount doesn't depend on it, because
    // ReadTischKachelStand counts whole quantities anyway; the call is there for the next bill.
    UpdateAbrechnungsmenge(tischnummer, db);
    return ReadTischKachelStand(tischnummer, art, waehrung, db, firma);
}

TTischKachelStand ReadTischKachelStand(int tischnummer, const TTischSummenArt& art, const QString& waehrung, const QSqlDatabase& db,
                                       int firma) {
    // The tile shows what the table owes: every line at its whole quantity, also when a split bill left lines
    // unticked (a till that died during one leaves them so until the table is opened again).
    TBelegSummen s;
    // The fast sum serves one case, gross prices with VAT. In the others the caller's settings are
    // copied and VAT is switched on, so the tile shows what is to be paid even if `art` asks for a
    // total without it.
    if (!art.Bruttopreise || !art.MitMwst) {
        TTischSummenArt voll = art;
        voll.MitMwst = true;
        voll.Ausserhaus = false;
        voll.AusserhausIndex = 0;
        voll.GanzeMenge = true;
        ComputeTischSummen(tischnummer, voll, s, db, firma);
    } else {
        ComputeTischSummeFast(tischnummer, art.RappenRundung, true, s, db, true);
    }
    TTischKachelStand k;
    k.Gesamt = s.Gesamtbetrag;
    k.HatPositionen = s.HatPositionen;
    // A blank currency falls back to the euro sign. Any other text is used untrimmed, so a
    // trailing blank separates it from the amount.
    const QString w = waehrung.trimmed().isEmpty() ? QStringLiteral("€") : waehrung;
    // The sign is placed by hand between currency and digits, hence the absolute value: -12.5 in
    // euros reads "€-12,50".
    k.Text = w + (s.Gesamtbetrag < 0 ? QStringLiteral("-") : QString()) + FormatFloat(QStringLiteral(",0.00"), qAbs(s.Gesamtbetrag));
    // The colour follows the presence of lines, not the amount: a table whose lines add up to 0
    // still shows as occupied.
    k.Farbe = s.HatPositionen ? kKachelFarbeBelegt : kKachelFarbeFrei;
    return k;
}
