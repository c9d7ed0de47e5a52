/*
 * Applies the rules for article barcodes and for capturing stock, and shapes the rows of the stock
 * list with sizes. An assignment checks and writes the code in one transaction, while a scan is
 * only looked up and yields the article and size that ZaehleScan can then count. Typed values and
 * counted scans both end in Buche, which locks the article row, lets a callback derive the new
 * values from the stored ones, books the stock difference and updates the prices. Refusals are
 * thrown as ETestException before the commit. Size numbers run from 1 to 30, with 0 for the
 * article itself, while the arrays count from 0.
 */
#include "purchasing/barcoderegeln.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "masterdata/artikellager.h"

#include <QLocale>
#include <functional>

namespace {

// Returns the lock clause with its leading space, ready to append to a select. SQLite knows no
// "for update" and would reject the statement, so it gets an empty string there.
QString ForUpdate(const QSqlDatabase& db) {
    return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update");
}

// Both writing paths call this before they open their transaction, so a user without the right
// causes no lock.
void PruefeArtikelRecht() {
    if (!Session().UserRights[brArtikeldaten])
        throw ETestException(QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!"));
}

// Builds the column name that goes straight into the SQL text, 0 giving EANCode and 7 giving
// EANCode7. A column cannot be a bound parameter, so the caller must have checked the range 0 to
// 30 first.
QString CodeSpalte(int groesse) { return groesse == 0 ? QStringLiteral("EANCode") : QStringLiteral("EANCode%1").arg(groesse); }

// The refusal for a code some article carries already, as the article or as one of its sizes.
void PruefeCodeFrei(const QString& code, const QSqlDatabase& db) {
    // Expects the trimmed code. The result holds only as long as the caller keeps the lock on the
    // article codes. A code the target itself already carries is refused too, even when
    // overwriting is allowed.
    if (code.isEmpty())
        throw ETestException(QStringLiteral("kein Barcode für Zuweisung!"));
    if (const std::optional<QString> artikel = FindArtikelByEan(code, db))
        throw ETestException(QStringLiteral("Dieser Barcode ist bereits Artikel Nr. ") + *artikel + QStringLiteral(" zugewiesen!"));
    // The size lookup reports through its out parameter; a Groesse of -17 afterwards is taken as
    // no hit, here and in SucheScan.
    TArtikelPlusGroesse groesse;
    ReadArtikelByGroessenEan(code, groesse, db);
    if (groesse.Groesse != -17)
        throw ETestException(QStringLiteral("Dieser Barcode ist bereits Artikel Nr. ") + groesse.Artikel + QStringLiteral(" bei den Größen zugewiesen!"));
}

// The select list for Lese. Each column named here is read there by name, so a new value has to be
// added in both places.
QString WerteSpalten() {
    QString s = QStringLiteral("Lagerbestand, Preis1, Preis2, Preis3, Einkaufspreis, ID_GS");
    for (int i = 1; i <= 30; ++i)
        s += QStringLiteral(", Lager%1").arg(i);
    return s;
}

// The scheme flag stays outside TErfassungsWerte, so it takes no part in the comparison with the
// values read earlier.
struct TGelesen {
    TErfassungsWerte Werte;
    bool Groessenschema = false;
};

// Yields nullopt for an unknown article and leaves the message to the caller. With `sperren` the
// row stays locked until the surrounding transaction ends, so that call belongs inside one.
std::optional<TGelesen> Lese(const QString& artikel, bool sperren, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select ") + WerteSpalten() + QStringLiteral(" from Artikelstamm where Artikel = :partikel") +
                     (sperren ? ForUpdate(db) : QString()));
    q.Param(QStringLiteral("partikel"), artikel).Open();
    if (q.IsEmpty())
        return std::nullopt;
    TGelesen g;
    g.Werte.Lagerbestand = q.AsFloat(QStringLiteral("Lagerbestand"));
    g.Werte.Preis1 = q.AsFloat(QStringLiteral("Preis1"));
    g.Werte.Preis2 = q.AsFloat(QStringLiteral("Preis2"));
    g.Werte.Preis3 = q.AsFloat(QStringLiteral("Preis3"));
    g.Werte.Einkaufspreis = q.AsFloat(QStringLiteral("Einkaufspreis"));
    // Slot numbers are shifted by one: Lager1 goes to Groessen[0] and Lager30 to Groessen[29].
    for (int i = 0; i < 30; ++i)
        g.Werte.Groessen[i] = q.AsFloat(QStringLiteral("Lager%1").arg(i + 1));
    // A null or negative ID_GS means the article has no size scheme; 0 is a valid one.
    g.Groessenschema = !q.IsNull(QStringLiteral("ID_GS")) && q.AsInteger(QStringLiteral("ID_GS")) >= 0;
    return g;
}

QString ArtikelWeg(const QString& artikel) { return QStringLiteral("Artikel ") + artikel + QStringLiteral(" nicht gefunden!"); }

// Reads the row under lock, lets `aendern` make the new values from what is stored and books the change.
TErfassungsWerte Buche(const QString& artikel, int lagerortId, const std::function<TErfassungsWerte(const TErfassungsWerte&)>& aendern,
                       const QSqlDatabase& db) {
    PruefeArtikelRecht();
    TTransaktion t(db);
    // `aendern` must see values nobody else can change before the commit, hence the locking read.
    // An exception from the callback leaves before anything is written.
    const std::optional<TGelesen> jetzt = Lese(artikel, true, db);
    if (!jetzt)
        throw ETestException(ArtikelWeg(artikel));
    TErfassungsWerte neu = aendern(jetzt->Werte);
    // Here the sizes decide: with 2, 3 and 1 in the slots the stock becomes 6, whatever the
    // callback put into Lagerbestand.
    if (Session().GroessenLagerSynchron && jetzt->Groessenschema) {
        double summe = 0.0;
        for (double g : neu.Groessen)
            summe += g;
        neu.Lagerbestand = summe;
    }
    // Holds outflows, old minus new, so an increase is negative: a slot going from 4 to 5 gives
    // -1. The total passed to the booking below follows the same sign.
    TGroessenArray abgang{};
    bool bewegt = neu.Lagerbestand != jetzt->Werte.Lagerbestand;
    for (int i = 0; i < 30; ++i) {
        abgang[i] = jetzt->Werte.Groessen[i] - neu.Groessen[i];
        bewegt = bewegt || abgang[i] != 0.0;
    }
    // A change of prices alone skips the booking and so leaves no row in the stock history.
    if (bewegt) {
        TLagerChronologieZeile chronik;
        // A negative store is recorded as 0 in the history row, while the booking call still
        // receives the number as given.
        chronik.LagerortID = lagerortId < 0 ? 0 : lagerortId;
        chronik.Angestellter = Session().CurrentUser;
        chronik.ZeitStempel = Now();
        chronik.Firma = Session().CurrentFirma;
        chronik.Anmerkung = QStringLiteral("Lagerbestand Schnellerfassung");
        BookLagerbestandMitChronologie(artikel, abgang, lagerortId, jetzt->Werte.Lagerbestand - neu.Lagerbestand, chronik, db);
    }
    // Leaves the stock columns out on purpose, because stock changes go through the booking above;
    // setting them here as well would bypass it.
    TQuery u(db, QStringLiteral("update Artikelstamm set Preis1 = :pp1, Preis2 = :pp2, Preis3 = :pp3, Einkaufspreis = :pek, Exportiert = 0,"
                                " benutzer = :pbenutzer, benutzerdatum = :pjetzt where Artikel = :partikel"));
    u.Param(QStringLiteral("pp1"), neu.Preis1)
        .Param(QStringLiteral("pp2"), neu.Preis2)
        .Param(QStringLiteral("pp3"), neu.Preis3)
        .Param(QStringLiteral("pek"), neu.Einkaufspreis)
        .Param(QStringLiteral("pbenutzer"), Session().CurrentUser.left(50))
        .Param(QStringLiteral("pjetzt"), Now())
        .Param(QStringLiteral("partikel"), artikel);
    u.ExecSQL();
    // Read again before the commit, while the row is still held, so the caller gets the values as
    // the database keeps them and can use them as `vorher` for the next save.
    const std::optional<TGelesen> gespeichert = Lese(artikel, false, db);
    t.Commit();
    return gespeichert ? gespeichert->Werte : neu;
}

} // namespace

QString BarcodeBereitsFrage(int groesse) {
    return (groesse == 0 ? QStringLiteral("Artikel hat bereits Barcode!") : QStringLiteral("Artikelgroesse hat bereits Barcode!")) +
           QStringLiteral("\r\rZuweisung abbrechen?");
}

TZuweisung WeiseBarcodeZu(const QString& artikel, int groesse, const QString& barcode, bool ueberschreiben, const QSqlDatabase& db) {
    const QString code = barcode.trimmed();
    // Must come before CodeSpalte, which puts the number into the SQL unchecked.
    if (groesse < 0 || groesse > 30)
        throw ETestException(QStringLiteral("kein Feld zugewiesen!"));
    PruefeArtikelRecht();
    TTransaktion t(db);
    // One lock for every assignment: the check that no article carries the code and the write that gives it
    // away must not interleave with another workstation's.
    LockKeyTable(db, QStringLiteral("Artikelstamm.EANCode"));
    PruefeCodeFrei(code, db);
    const QString spalte = CodeSpalte(groesse);
    TQuery q(db, QStringLiteral("select ") + spalte + QStringLiteral(" as Code from Artikelstamm where Artikel = :partikel") + ForUpdate(db));
    q.Param(QStringLiteral("partikel"), artikel).Open();
    if (q.IsEmpty())
        throw ETestException(ArtikelWeg(artikel));
    // Leaves before the update and without a commit. A stored code of blanks only counts as no
    // code.
    if (!ueberschreiben && !q.AsString(QStringLiteral("Code")).trimmed().isEmpty())
        return TZuweisung::HatBereitsCode;
    TQuery u(db, QStringLiteral("update Artikelstamm set ") + spalte +
                     QStringLiteral(" = :pcode, Exportiert = 0, benutzer = :pbenutzer, benutzerdatum = :pjetzt where Artikel = :partikel"));
    u.Param(QStringLiteral("pcode"), code)
        .Param(QStringLiteral("pbenutzer"), Session().CurrentUser.left(50))
        .Param(QStringLiteral("pjetzt"), Now())
        .Param(QStringLiteral("partikel"), artikel);
    // Exactly one row must have been changed; otherwise the exception leaves the transaction
    // uncommitted.
    if (u.ExecSQL() != 1)
        throw ETestException(ArtikelWeg(artikel));
    t.Commit();
    return TZuweisung::Zugewiesen;
}

QString BarcodeNichtImSystemText() {
    return QStringLiteral("Barcode nicht im System!\r\rSie können den Barcode zuweisen indem sie\rdie Artikelnummer oder die Größe doppelklicken.");
}

// Throws when nothing fits, so a returned hit always names an article. Stock keeping is checked
// for a hit on a size.
TScanTreffer SucheScan(const QString& barcode, const QSqlDatabase& db) {
    const QString code = barcode.trimmed();
    if (code.isEmpty())
        throw ETestException(BarcodeNichtImSystemText());
    if (const std::optional<QString> artikel = FindArtikelByEan(code, db))
        return TScanTreffer{*artikel, 0};
    TArtikelPlusGroesse groesse;
    ReadArtikelByGroessenEan(code, groesse, db);
    if (groesse.Groesse == -17)
        throw ETestException(BarcodeNichtImSystemText());
    if (!groesse.Lagerfuehrung)
        throw ETestException(QStringLiteral("Artikel ") + groesse.Artikel + QStringLiteral(" hat keine Lagerführung!"));
    return TScanTreffer{groesse.Artikel, groesse.Groesse};
}

TErfassungsWerte LeseErfassungsWerte(const QString& artikel, const QSqlDatabase& db) {
    const std::optional<TGelesen> g = Lese(artikel, false, db);
    if (!g)
        throw ETestException(ArtikelWeg(artikel));
    return g->Werte;
}

// The check against `vorher` runs inside the callback, on the locked row, so no change can slip in
// between check and write. It compares stock, all sizes and all prices exactly; pass the values as
// LeseErfassungsWerte or the last save returned them, not figures rounded for display.
TErfassungsWerte SpeichereErfassung(const QString& artikel, const TErfassungsWerte& vorher, TErfassungsWerte neu, int lagerortId,
                                    const QSqlDatabase& db) {
    return Buche(
        artikel, lagerortId,
        [&](const TErfassungsWerte& jetzt) {
            if (!(jetzt == vorher))
                throw ETestException(QStringLiteral("Artikel %1 wurde inzwischen an einem anderen Arbeitsplatz geändert!\r\r"
                                                    "Bitte den Wert erneut eingeben.")
                                         .arg(artikel));
            return neu;
        },
        db);
}

// Adds to the value read under lock instead of to one the caller holds, so two workstations
// scanning the same article at 10 end at 12, not 11. That is why no `vorher` is needed.
TErfassungsWerte ZaehleScan(const QString& artikel, int groesse, int lagerortId, const QSqlDatabase& db) {
    return Buche(
        artikel, lagerortId,
        [&](const TErfassungsWerte& jetzt) {
            TErfassungsWerte neu = jetzt;
            if (groesse >= 1 && groesse <= 30)
                neu.Groessen[groesse - 1] += 1.0;
            else
                neu.Lagerbestand += 1.0;
            return neu;
        },
        db);
}

// A blank field counts as 0. The locale is fixed to German, so "2,5" is read alike whatever the
// workstation's settings; `feld` only names the field in the message.
double ErfassteZahl(const QString& text, const QString& feld) {
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> wert = LagerMengeAusText(text, QLocale(QLocale::German, QLocale::Germany));
    if (!wert)
        throw ETestException(QStringLiteral("\"%1\" ist keine gültige Zahl für %2!").arg(text.trimmed(), feld));
    return *wert;
}

QStringList LagerlisteFelder() {
    QStringList felder{QStringLiteral("Artikel"), QStringLiteral("Bezeichnung"), QStringLiteral("Bestand")};
    for (int n = 1; n <= 6; ++n)
        felder << QStringLiteral("S%1").arg(n) << QStringLiteral("G%1").arg(n) << QStringLiteral("L%1").arg(n);
    return felder;
}

QList<QStringList> LagerlisteMitGroessen(const QList<TLagerlistenArtikel>& artikel) {
    // Three leading columns and six groups of three make 21. Rows are created at full width, so
    // cells not filled stay empty strings.
    const int breite = LagerlisteFelder().size();
    QList<QStringList> zeilen;
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    for (const TLagerlistenArtikel& a : artikel) {
        QStringList haupt(breite);
        haupt[0] = a.Artikel;
        haupt[1] = a.Name_AR;
        haupt[2] = deutsch.toString(a.Lagerbestand, 'g', 12);
        zeilen << haupt;
        if (!a.Groessenschema)
            continue;
        // Five blocks of six cover the 30 slots. A block without any caption adds no row, and gaps
        // inside a block keep their columns empty.
        for (int block = 0; block < 5; ++block) {
            QStringList zeile(breite);
            bool belegt = false;
            for (int j = 0; j < 6; ++j) {
                // Block 1 with j = 2 is slot 8, the ninth size; its caption goes to column 10 (G3)
                // and its quantity to column 11 (L3). Column 9 (S3) stays empty.
                const int slot = block * 6 + j;
                const QString bez = slot < a.Bez.size() ? a.Bez[slot] : QString();
                if (bez.trimmed().isEmpty())
                    continue;
                belegt = true;
                zeile[3 + j * 3 + 1] = bez;
                zeile[3 + j * 3 + 2] = deutsch.toString(slot < a.Lager.size() ? a.Lager[slot] : 0.0, 'g', 12);
            }
            if (belegt)
                zeilen << zeile;
        }
        // Reached only by articles with a size scheme, even when none of their slots had a
        // caption.
        zeilen << QStringList(breite);
    }
    return zeilen;
}
