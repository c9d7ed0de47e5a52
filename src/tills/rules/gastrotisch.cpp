/*
 * Reads, sums, locks and updates restaurant tables directly in the database, mostly with one
 * statement per routine. Summing goes from the order lines through the day's VAT rates to sums per
 * class and rate, and from there to VAT, net and total; a fast path adds up gross lines only.
 * MengeAbrechnen links the routines: the tick statements set it, the sums read it by default, and
 * the reduction after a settlement subtracts it. Locks rest on the row count of a conditional
 * update, so the database decides which till gets a table.
 */
#include "tills/rules/gastrotisch.h"

#include "core/arbeitsplatz.h"
#include "core/clock.h"
#include "core/exceptions.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/prices.h"
#include "core/rules/statistics.h"

#include <QHash>
#include <array>
#include <map>

void ReadGastroObjektDaten(int tischnummer, TGastroObjektDaten& daten, const QSqlDatabase& db) {
    daten = TGastroObjektDaten();
    TQuery q(db, QStringLiteral("select * from GastroObjekte where Tischnummer = :ptischnummer"));
    q.Param(QStringLiteral("ptischnummer"), tischnummer).Open();
    if (q.IsEmpty())
        return;
    daten.Gefunden = true;
    daten.Ort = q.AsInteger(QStringLiteral("Ort"));
    daten.Titel = q.AsString(QStringLiteral("Titel"));
    daten.Gesperrt = q.AsInteger(QStringLiteral("Gesperrt")) == 1;
    daten.GuthabenAktiv = q.AsInteger(QStringLiteral("GuthabenAktiv")) == 1;
    daten.Guthaben = q.AsFloat(QStringLiteral("Guthaben"));
    daten.StartZeitUnix = q.AsLargeInt(QStringLiteral("StartZeitUnix"));
    daten.Transaktionsnummer = q.AsLargeInt(QStringLiteral("Transaktionsnummer"));
}

int GastroRappenRundung(int firma, const QSqlDatabase& db) { return StatistikRappenRundung(firma, TKundenNr(0), db); }

double GastroZeilenBetrag(double preis, double menge, double rabatt, int rappenRundung) {
    return KassenZeilenbetrag(preis, menge, rabatt, rappenRundung);
}

namespace {

// Classes 1 to 4 stand for rates A to D; another class number has rate 0.
double Satz(const TMwstSaetze& s, int klasse) {
    switch (klasse) {
    case 1: return s.MWST_A;
    case 2: return s.MWST_B;
    case 3: return s.MWST_C;
    case 4: return s.MWST_D;
    default: return 0;
    }
}

// Only mode 2 rounds a VAT amount to five cents. Mode 1 rounds just the total, which
// ComputeTischSummen does at its end.
double Fuenfer(double betrag, int rappenRundung) { return rappenRundung == 2 ? RoundToFiveCents(betrag) : betrag; }

// The class must be 1 to 4, because the index klasse - 1 is not checked. ComputeTischSummen
// ensures this by leaving other classes out of its class sums; NettoFeld relies on the same.
double& MwstFeld(TBelegSummen& s, int klasse) {
    std::array<double*, 4> f{&s.MwstA, &s.MwstB, &s.MwstC, &s.MwstD};
    return *f[static_cast<size_t>(klasse - 1)];
}
double& NettoFeld(TBelegSummen& s, int klasse) {
    std::array<double*, 4> f{&s.NettoA, &s.NettoB, &s.NettoC, &s.NettoD};
    return *f[static_cast<size_t>(klasse - 1)];
}

// The article's own VAT class decides; a line whose article is gone keeps the class it was keyed with.
const QString kZeilenSql = QStringLiteral(
    "select g.Preis, g.Menge, g.MengeAbrechnen, g.Rabatt, g.ZeitStempel, g.MwStSatz, a.Artikel as ArtikelDa, a.MWST as ArtikelMwst, "
    "a.Hauptnummer from GastroPositionen g left join Artikelstamm a on a.Artikel = g.Artikel where g.Tischnummer = :ptischnummer");

}  // namespace

// The returned reference points into the hash, and a later call may insert a day and move the
// entries. Use it before the next call, as the summing loop does, or copy the rates.
const TMwstSaetze& TSatzVorrat::Am(const QDateTime& wann) {
    const QDate tag = wann.isValid() ? wann.date() : Now().date();
    auto it = m_saetze.find(tag);
    if (it == m_saetze.end()) {
        TMwstSaetze s;
        // Rates are read for noon of the day, so the cached entry does not depend on the time of
        // the line that happened to ask first.
        ReadMwstSaetze(m_firma, QDateTime(tag, QTime(12, 0)), s, m_db);
        it = m_saetze.insert(tag, s);
    }
    return *it;
}

// Works in two passes: the loop over the lines collects amounts by class and rate, then VAT is
// computed once per collected sum. Rounding therefore happens on the sum and not on each line's
// VAT. A table without lines returns early with zero sums, HatPositionen false and an empty Teile.
void ComputeTischSummen(int tischnummer, const TTischSummenArt& art, TBelegSummen& summen, const QSqlDatabase& db, int firma) {
    summen.Gesamtbetrag = 0;
    for (int k = 1; k <= 4; ++k)
        MwstFeld(summen, k) = NettoFeld(summen, k) = 0;
    summen.HatPositionen = false;
    summen.Teile.clear();
    summen.OhneUst = !art.MitMwst;

    TQuery q(db, kZeilenSql);
    q.Param(QStringLiteral("ptischnummer"), tischnummer).Open();
    if (q.IsEmpty())
        return;
    summen.HatPositionen = true;

    // The rate cache lives for this one call, so a later summation reads the rates afresh.
    TSatzVorrat saetze(firma, db);
    const int rr = art.RappenRundung;
    double s = 0;
    // class sums by (class, rate): a rate change between two rounds of one table taxes each at its own rate
    std::map<std::pair<int, double>, double> klassen;
    for (; !q.Eof(); q.Next()) {
        const int eigene = q.IsNull(QStringLiteral("ArtikelDa")) ? q.AsInteger(QStringLiteral("MwStSatz"))
                                                                   : q.AsInteger(QStringLiteral("ArtikelMwst"));
        const TMwstSaetze& satz = saetze.Am(q.AsDateTime(QStringLiteral("ZeitStempel")));
        const double preis = q.AsFloat(QStringLiteral("Preis"));
        const double menge = q.AsFloat(art.GanzeMenge ? QStringLiteral("Menge") : QStringLiteral("MengeAbrechnen"));
        const double rabatt = q.AsFloat(QStringLiteral("Rabatt"));
        double betrag = GastroZeilenBetrag(preis, menge, rabatt, rr);
        int klasse = eigene;
        if (art.Bruttopreise) {
            if (!art.MitMwst) {
                // the guest without VAT pays the line's net amount at the article's own rate
                const double roh = Zeilenwert(preis, menge, rabatt);
                // The raw value already contains quantity and discount, so they are passed on as 1
                // and 0 and not applied twice. A line without a class from 1 to 4 counts as 0
                // here.
                betrag = (eigene >= 1 && eigene <= 4) ? GastroZeilenBetrag(NetFromGross(roh, Satz(satz, eigene)), 1, 0, rr) : 0;
            }
            // Moves the line to the out-of-house class after its amount is fixed, so only the
            // taxation changes, not what the line costs. AusserhausIndex counts from 0 and classes
            // from 1, so index 1 gives class 2. With net prices this step is not reached.
            if (art.Ausserhaus && q.AsString(QStringLiteral("Hauptnummer")) == QLatin1String("1"))
                klasse = art.AusserhausIndex + 1;
        }
        s += betrag;
        if (klasse >= 1 && klasse <= 4)
            klassen[{klasse, Satz(satz, klasse)}] += betrag;
    }

    double netGesamt = 0;
    // The map is ordered by class and then by rate, so Teile comes out in that order. A class with
    // two rates passes here twice, which is why the fields below are added to and not assigned.
    for (const auto& [schluessel, sx] : klassen) {
        const auto [klasse, r] = schluessel;
        double mwst = 0;
        // With gross prices, a class sum of 12.00 at 20 percent has a net of 10.00, giving VAT
        // 2.00 and net 10.00.
        if (art.MitMwst)
            // with net prices the one computation of both tills, which the receipt's lines share out as printed
            mwst = Fuenfer(art.Bruttopreise ? RoundToCents(r / 100.0 * NetFromGross(sx, r)) : MwstAufNetto(r, sx), rr);
        // VAT is taken out only where the sum contains it. With net prices, or for a customer
        // without VAT, the class sum is already net.
        const double netto = (art.Bruttopreise && art.MitMwst) ? sx - mwst : sx;
        MwstFeld(summen, klasse) += mwst;
        NettoFeld(summen, klasse) += netto;
        summen.Teile.append({klasse, r, mwst, netto});
        netGesamt += sx + mwst;
    }
    // Net prices with VAT need the VAT added, so 10.00 at 20 percent becomes 12.00. Otherwise the
    // line amounts already are what the customer pays.
    const double gesamt = (!art.Bruttopreise && art.MitMwst) ? netGesamt : s;
    // VAT and net come from the sums before this rounding. In mode 1 a class sum of 12.32 keeps
    // VAT and net adding up to 12.32, while the total becomes 12.30.
    summen.Gesamtbetrag = (rr == 1 || rr == 2) ? RoundToFiveCents(gesamt) : gesamt;
}

// Adds up the same line amounts, with the same final rounding, as ComputeTischSummen does for
// gross prices and a customer with VAT. The return value tells whether the method applies, not
// whether lines were found: an empty table gives true with total 0. Teile and OhneUst keep their
// old contents.
bool ComputeTischSummeFast(int tischnummer, int rappenRundung, bool bruttopreise, TBelegSummen& summen, const QSqlDatabase& db,
                           bool ganzeMenge) {
    if (!bruttopreise)
        return false;
    summen.Gesamtbetrag = 0;
    for (int k = 1; k <= 4; ++k)
        MwstFeld(summen, k) = 0;
    summen.HatPositionen = false;
    const QString menge = ganzeMenge ? QStringLiteral("Menge") : QStringLiteral("MengeAbrechnen");
    // The chosen column is always named Menge in the result, so the loop reads one name in both
    // cases.
    TQuery q(db, QStringLiteral("select Preis, %1 as Menge, Rabatt from GastroPositionen where Tischnummer = :ptischnummer").arg(menge));
    q.Param(QStringLiteral("ptischnummer"), tischnummer).Open();
    if (q.IsEmpty())
        return true;
    summen.HatPositionen = true;
    double s = 0;
    for (; !q.Eof(); q.Next())
        s += GastroZeilenBetrag(q.AsFloat(QStringLiteral("Preis")), q.AsFloat(QStringLiteral("Menge")),
                                q.AsFloat(QStringLiteral("Rabatt")), rappenRundung);
    summen.Gesamtbetrag = (rappenRundung == 1 || rappenRundung == 2) ? RoundToFiveCents(s) : s;
    return true;
}

QString GastroArbeitsplatz() { return Arbeitsplatzname(); }

// Test and set are one update, so of two tills asking at once only one changes the row. A second
// call by the holder also gives false, since Gesperrt is already 1.
bool LockTisch(int tischnummer, const QSqlDatabase& db, const QString& arbeitsplatz) {
    TQuery q(db, QStringLiteral("update GastroObjekte set Gesperrt = 1, GesperrtVon = :pvon, GesperrtSeit = :pseit "
                                "where Tischnummer = :ptischnummer and (Gesperrt = 0 or Gesperrt is null)"));
    // The name is cut to 100 characters here and in UnlockEigeneTische; both cuts must stay equal,
    // or a long name would no longer match its own locks.
    q.Param(QStringLiteral("pvon"), arbeitsplatz.left(100)).Param(QStringLiteral("pseit"), Now()).Param(QStringLiteral("ptischnummer"), tischnummer);
    return q.ExecSQL() == 1;
}

// Holder and time are cleared together with the flag, so a free table does not name an old holder.
void UnlockTisch(int tischnummer, const QSqlDatabase& db) {
    TQuery(db, QStringLiteral("update GastroObjekte set Gesperrt = 0, GesperrtVon = null, GesperrtSeit = null where Tischnummer = :ptischnummer"))
        .Param(QStringLiteral("ptischnummer"), tischnummer)
        .ExecSQL();
}

// Returns the number of rows the update reports, that is, the locks freed.
int UnlockEigeneTische(const QSqlDatabase& db, const QString& arbeitsplatz) {
    TQuery q(db, QStringLiteral("update GastroObjekte set Gesperrt = 0, GesperrtVon = null, GesperrtSeit = null "
                                "where Gesperrt = 1 and GesperrtVon = :pvon"));
    q.Param(QStringLiteral("pvon"), arbeitsplatz.left(100));
    return q.ExecSQL();
}

// Geblockt is a separate flag: clearing it leaves the lock in Gesperrt as it is.
void UnblockTisch(int tischnummer, const QSqlDatabase& db) {
    TQuery(db, QStringLiteral("update GastroObjekte set Geblockt = 0 where Tischnummer = :ptischnummer"))
        .Param(QStringLiteral("ptischnummer"), tischnummer)
        .ExecSQL();
}

namespace {
// Surrounding spaces are accepted, so " 12 " gives 12, while "12a" or an empty text throws with
// the text as typed. The range is not checked here.
int TischAusText(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw ETestException(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return n;
}
}  // namespace

// A number without a table row updates nothing and raises no error, unlike DebitGuthaben.
void SetTischStart(const QString& tischnummer, qint64 transaktionsnummer, qint64 startZeitUnix, const QSqlDatabase& db) {
    TQuery(db, QStringLiteral("update GastroObjekte set StartZeitUnix = :pstart, Transaktionsnummer = :pnr where Tischnummer = :ptischnummer"))
        .Param(QStringLiteral("pstart"), startZeitUnix)
        .Param(QStringLiteral("pnr"), transaktionsnummer)
        .Param(QStringLiteral("ptischnummer"), TischAusText(tischnummer))
        .ExecSQL();
}

bool IsTischStartMissing(const QString& tischnummer, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select StartZeitUnix from GastroObjekte where Tischnummer = :ptischnummer"));
    q.Param(QStringLiteral("ptischnummer"), TischAusText(tischnummer)).Open();
    return q.IsEmpty() || q.AsLargeInt(QStringLiteral("StartZeitUnix")) <= 0;
}

void DebitGuthaben(int tischnummer, double betrag, const QSqlDatabase& db) {
    // one statement: a phone debiting the same table at the same moment cannot undo this debit
    TQuery q(db, QStringLiteral("update GastroObjekte set Guthaben = coalesce(Guthaben, 0) - :pbetrag where Tischnummer = :ptischnummer"));
    q.Param(QStringLiteral("pbetrag"), betrag).Param(QStringLiteral("ptischnummer"), tischnummer);
    if (q.ExecSQL() < 1)
        throw ETestException(QStringLiteral("Gastroobjekt für Guthaben abbuchen nicht gefunden!"));
}

// A ticked line with Menge 3 and MengeAbrechnen 3 drops to 0 and is deleted; an unticked one with
// 3 and 0 stays at 3. The subtraction must run before the delete, and the shared transaction keeps
// other connections from finding lines left at 0.
void ReduceTischBestellmengen(int tischnummer, const QSqlDatabase& db) {
    TTransaktion tr(db);
    TQuery(db, QStringLiteral("update GastroPositionen set Menge = Menge - MengeAbrechnen where Tischnummer = :ptischnummer"))
        .Param(QStringLiteral("ptischnummer"), tischnummer)
        .ExecSQL();
    TQuery(db, QStringLiteral("delete from GastroPositionen where Tischnummer = :ptischnummer and Menge = 0"))
        .Param(QStringLiteral("ptischnummer"), tischnummer)
        .ExecSQL();
    tr.Commit();
}

namespace {
// A column name cannot be bound as a parameter, so it is inserted into the text; the time is
// bound. The update has no where clause because the table holds a single row.
void SetzeStempel(const QString& spalte, const QDateTime& wann, const QSqlDatabase& db) {
    // spalte is one of the three fixed column names below, never input
    TQuery(db, QStringLiteral("update Aenderungen set %1 = :pwann").arg(spalte)).Param(QStringLiteral("pwann"), wann).ExecSQL();
}
QDateTime LiesStempel(const QString& spalte, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select %1 as Stempel from Aenderungen").arg(spalte));
    q.Open();
    return q.IsEmpty() ? QDateTime() : q.AsDateTime(QStringLiteral("Stempel"));
}
}  // namespace

void SetZeitStempelKueche(const QDateTime& wann, const QSqlDatabase& db) { SetzeStempel(QStringLiteral("ZeitStempelKueche"), wann, db); }
void SetZeitStempelSchank(const QDateTime& wann, const QSqlDatabase& db) { SetzeStempel(QStringLiteral("ZeitStempelSchank"), wann, db); }
void SetZeitStempelGebaeck(const QDateTime& wann, const QSqlDatabase& db) { SetzeStempel(QStringLiteral("ZeitStempelGebaeck"), wann, db); }
QDateTime GetZeitStempelKueche(const QSqlDatabase& db) { return LiesStempel(QStringLiteral("ZeitStempelKueche"), db); }
QDateTime GetZeitStempelSchank(const QSqlDatabase& db) { return LiesStempel(QStringLiteral("ZeitStempelSchank"), db); }

namespace {
// The statement passed in must contain the placeholder :ptischnummer, the one parameter bound
// here.
void TischAnweisung(const QString& sql, int tischnummer, const QSqlDatabase& db) {
    TQuery(db, sql).Param(QStringLiteral("ptischnummer"), tischnummer).ExecSQL();
}
}  // namespace

void UpdateAbrechnungsmenge(int tischnummer, const QSqlDatabase& db) {
    TischAnweisung(QStringLiteral("update GastroPositionen set MengeAbrechnen = Menge where Tischnummer = :ptischnummer"), tischnummer, db);
}

void UpdateAbrechnungsmengeNull(int tischnummer, const QSqlDatabase& db) {
    TischAnweisung(QStringLiteral("update GastroPositionen set MengeAbrechnen = 0 where Tischnummer = :ptischnummer"), tischnummer, db);
}

void MarkierungAufLeer(int tischnummer, const QSqlDatabase& db) {
    TischAnweisung(QStringLiteral("update GastroPositionen set Markierung = '' where Tischnummer = :ptischnummer"), tischnummer, db);
}

// Only the order lines go; the table's row in GastroObjekte keeps its lock, credit and order
// start.
void TischLeeren(int tischnummer, const QSqlDatabase& db) {
    TischAnweisung(QStringLiteral("delete from GastroPositionen where Tischnummer = :ptischnummer"), tischnummer, db);
}

void MarkiereErledigt(int tischnummer, int position, const QSqlDatabase& db) {
    TQuery(db, QStringLiteral("update GastroPositionen set Erledigt = 2 where Tischnummer = :ptischnummer and Position_X = :pposition"))
        .Param(QStringLiteral("ptischnummer"), tischnummer)
        .Param(QStringLiteral("pposition"), position)
        .ExecSQL();
}

// The sign keeps interim bills apart from positive receipt numbers: till 3 deletes the rows
// numbered -3.
void DeleteProformaGastro(int kassa, const QSqlDatabase& db) {
    TQuery(db, QStringLiteral("delete from BarverkaeufeGastro where Barverkauf_nr = :pnummer")).Param(QStringLiteral("pnummer"), -kassa).ExecSQL();
}

void UnblockAlleTische(const QSqlDatabase& db) { TQuery(db, QStringLiteral("update GastroObjekte set Geblockt = 0")).ExecSQL(); }
