/*
 * Holds the rules for suppliers, payment and shipping kinds, and the queries for a supplier's
 * purchase orders and articles. The row functions fill defaults or check a row before the caller
 * saves or deletes it; they neither post nor delete. A missing right or a remaining reference
 * shows a message and throws EAbort, which ends the caller's step. The remaining functions return
 * SQL text or values, and the filters also fill a parameter map that has to be bound with their
 * text.
 */
#include "masterdata/lieferanten.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/bankdaten.h"
#include "masterdata/stammdaten.h"

namespace {
QString F(const char* name) { return QString::fromLatin1(name); }

// Does not return: the exception carries control past the caller's remaining steps, including the
// log entry of a delete.
void Refuse(const QString& meldung) {
    ShowMessage(meldung);
    throw EAbort();
}

// The field name must match the alias in the SQL. MAX over an empty table still yields one row
// holding null, hence the null test beside IsEmpty; a maximum of 17 gives 18.
int Naechste(const QString& sql, const QString& feld, const QSqlDatabase& db) {
    TQuery q(db, sql);
    q.Open();
    return (q.IsEmpty() || q.IsNull(feld) ? 0 : q.AsInteger(feld)) + 1;
}
} // namespace

// ---- Suppliers ----

void LieferantNeuerDatensatz(TDataSet& row, const QVariant& land) {
    row.SetValue(F("Lieferant"), 0);
    for (const char* f : {"Zusatzname_LF", "Suchbegriff", "Kontaktperson1", "TelefonKontaktperson1", "HandyKontaktperson1",
                          "EMailKontaktperson1", "Kontaktperson2", "TelefonKontaktperson2", "HandyKontaktperson2",
                          "EMailKontaktperson2", "Sonstiges1", "Sonstiges2", "Sonstiges3", "Sonstiges4", "Sonstiges5",
                          "EigeneKundennummer", "BLZ", "Bankname", "Kontonummer", "Kontoinhaber", "IBAN", "SWIFT",
                          "UStIdNr", "BenutzerSession"})
        row.SetValue(F(f), QStringLiteral(""));  // an empty text, not NULL
    row.SetValue(F("Markierung"), 0);
    row.SetValue(F("Land"), land);
    // The value -1 matches the pseudo rows "keine Zahlungsart" and "keine Versandart" of the pick
    // lists below, so a new supplier shows these entries.
    row.SetValue(F("Zahlungsart"), -1);
    row.SetValue(F("Versandart"), -1);
    row.SetValue(F("MWST"), 1);
}

int NaechsterLieferant(const QSqlDatabase& db) {
    return Naechste(QStringLiteral("select MAX(Lieferant) as Letzter_Lieferant from Lieferanten"), F("Letzter_Lieferant"), db);
}

// An existing search term is kept in edit, so correcting a name does not disturb a term the user
// chose. A term of blanks counts as empty.
void LieferantNameVerlassen(TDataSet& row) {
    if (row.State() == dsInsert || (row.State() == dsEdit && row.AsString(F("Suchbegriff")).trimmed().isEmpty()))
        row.SetValue(F("Suchbegriff"), row.AsString(F("Name_LF")).left(20));
}

void LieferantVorDemSpeichern(TDataSet& row, bool recht, const QString& benutzer, const QDateTime& jetzt) {
    if (!recht)
        Refuse(kMeldungKeinRechtLieferant);
    // Stands outside the try block, so an exception from the bank data step stops the save, unlike
    // one from the user stamp.
    BankdatenVorDemSpeichern(row, QStringLiteral("IBAN"), QStringLiteral("SWIFT"));
    try {
        StampBenutzer(row, benutzer, jetzt);
    } catch (const std::exception&) {
        // the stamp never stops a save
    }
}

// Takes no firm, since suppliers are shared by all firms. Articles are asked first: a supplier
// named in both articles and orders is reported with the article text.
QString LieferantVerwendung(int lieferant, const QSqlDatabase& db) {
    if (Verwendet(db, F("Artikelstamm"), QStringLiteral("Lieferant1 = :pwert"), lieferant) ||
        Verwendet(db, F("Artikelstamm"), QStringLiteral("Lieferant2 = :pwert"), lieferant))
        return QStringLiteral("Der Lieferant %1 ist noch bei Artikeln eingetragen und kann nicht gelöscht werden!")
            .arg(lieferant);
    if (Verwendet(db, F("Bestellungen"), QStringLiteral("Lieferant = :pwert"), lieferant))
        return QStringLiteral("Der Lieferant %1 wird noch in Bestellungen verwendet und kann nicht gelöscht werden!")
            .arg(lieferant);
    return {};
}

// Expects the row to be still present, as number and log text are read from it. The log entry
// comes last, so a refused delete leaves none.
void LieferantVorDemLoeschen(TDataSet& row, bool recht, const QSqlDatabase& db) {
    if (!recht)
        Refuse(kMeldungKeinRechtLieferant);
    const QString verwendung = LieferantVerwendung(row.AsInteger(F("Lieferant")), db);
    if (!verwendung.isEmpty())
        Refuse(verwendung);
    WriteProtokoll(
        ProtokollText(QStringLiteral("Lieferant: ") + row.AsString(F("Lieferant")) + QStringLiteral(" wurde gelöscht")));
}

// Uses the shared group search with kAlleGruppen, so just the text narrows the list. The caller
// binds params together with the returned condition.
QString LieferantenSuchFilter(const QString& text, QVariantMap& params, const QSqlDatabase& db) {
    return GruppenSuchFilter(QString(), kAlleGruppen, text, params, db);
}

// ---- Payment and shipping kinds ----

int NaechsteArtNummer(const QString& tabelle, const QString& spalte, const QSqlDatabase& db) {
    // Table and column names cannot be bound as parameters, so they become part of the SQL text
    // and must be fixed names from the program, not user input. "Zahlungsart" and "Zahlungsarten"
    // give "select MAX(Zahlungsart) as Letzte_Zahlungsart from Zahlungsarten".
    return Naechste(QStringLiteral("select MAX(%1) as Letzte_%1 from %2").arg(spalte, tabelle),
                    QStringLiteral("Letzte_") + spalte, db);
}

void ArtNeuerDatensatz(TDataSet& row, const QString& spalte) {
    row.SetValue(spalte, 0);
    row.SetValue(F("Bezeichnung"), QStringLiteral(""));
}

void ArtVorDemSpeichern(bool recht, const QString& meldung) {
    if (!recht)
        Refuse(meldung);
}

// The column name doubles as the label of the log entry, so number 3 of Versandart is logged as
// "Versandart: 3 wurde gelöscht".
void ArtVorDemLoeschen(TDataSet& row, const QString& spalte, bool recht, const QString& meldung) {
    if (!recht)
        Refuse(meldung);
    WriteProtokoll(ProtokollText(spalte + QStringLiteral(": ") + row.AsString(spalte) + QStringLiteral(" wurde gelöscht")));
}

QString ZahlungsartenAuswahlSql() {
    // The second select has no from clause and so gives its one row whatever the table holds.
    // Sorting by number puts -1 ahead of the numbers drawn from 1 up.
    return QStringLiteral("select Zahlungsart,Bezeichnung from Zahlungsarten UNION select -1,'keine Zahlungsart' "
                          "order by Zahlungsart");
}

QString VersandartenAuswahlSql() {
    return QStringLiteral("select Versandart,Bezeichnung from Versandarten UNION select -1,'keine Versandart' "
                          "order by Versandart");
}

// ---- Purchase orders ----

QString BestellungenUebersichtSql(TSqlDialect dialekt) {
    // Joining texts is the one part that differs by dialect; the rest of the statement is shared.
    const QString kanu = TexteVerbinden(dialekt, {GetrimmterText(QStringLiteral("Bestellungen.Name_ELI")),
                                                  GetrimmterText(QStringLiteral("Lieferanten.Name_LF"))});
    // The join on the supplier number drops orders whose supplier no longer exists, and orders
    // numbered 0 are left out. The caller has to bind :pfirma and :plieferant.
    return QStringLiteral(
               "select distinct Bestellungen.Firma, Bestellungen.Bestelldatum, Bestellungen.Periode_be, "
               "Bestellungen.Bestell_nr, Bestellungen.Lieferant, Bestellungen.Name_ELI, Bestellungen.Status, "
               "Lieferanten.Name_LF, ") +
           kanu +
           QStringLiteral(
               " as KANU from Bestellungen, Lieferanten where Bestellungen.Firma = :pfirma and "
               "Bestellungen.Lieferant = :plieferant and Bestellungen.Bestell_nr <> 0 and "
               "Lieferanten.Lieferant = Bestellungen.Lieferant "
               "order by Bestellungen.Firma, Bestellungen.Periode_be desc, Bestellungen.Bestell_nr desc");
}

bool BestellungEingelagert(int status) { return status >= 50; }

// ---- Articles of a supplier ----

QString ArtikelVonLieferantFilter(int lieferant, QVariantMap& params) {
    // The supplier number goes in twice because each placeholder has its own name. Both group
    // limits are inclusive, and an article without a group fails the between test and is left out.
    params.insert(QStringLiteral("pvonartikelgruppe"), 0);
    params.insert(QStringLiteral("pbisartikelgruppe"), 32767);
    params.insert(QStringLiteral("plieferant1"), lieferant);
    params.insert(QStringLiteral("plieferant2"), lieferant);
    return QStringLiteral("Artikelgruppe between :pvonartikelgruppe and :pbisartikelgruppe and "
                          "(Lieferant1 = :plieferant1 or Lieferant2 = :plieferant2)");
}

// The two tests are independent and run in slot order, so a later match overwrites an earlier one:
// supplier 7 in both slots at 10.0 and 9.5 gives 9.5. A result of 0 can also be a stored price of
// 0.
double LieferantenPreis(int lieferant, int lieferant1, double preis1, int lieferant2, double preis2) {
    double preis = 0;
    if (lieferant1 == lieferant)
        preis = preis1;
    if (lieferant2 == lieferant)
        preis = preis2;
    return preis;
}
