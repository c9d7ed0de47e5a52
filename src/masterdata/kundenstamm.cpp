/*
 * Applies the rules for creating, numbering, saving and deleting customer rows, working on a data
 * set row and a database connection. A save starts in SpeichereKunde, which hangs
 * KundeVorDemSpeichern into the row's BeforePost and posts inside one transaction; that hook
 * checks the data, settles number and invoice recipient, then copies the row to the other firms.
 * The row carries the state between the steps: -1 in Kunde or Rechnungsempfaenger means that no
 * number has been given yet. A refusal shows its message and throws EAbort, so nothing after it
 * runs. Deleting has its own check, which must run before the caller deletes.
 */
#include "masterdata/kundenstamm.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/session.h"

#include <QLocale>
#include <QStringList>

namespace {
QString F(const char* name) { return QString::fromLatin1(name); }

// A carried-over default typed by the user: the locale's number, else the C form, else 0.
double Zahl(const QString& text) {
    bool ok = false;
    double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : 0.0;
}

// Never returns normally: the caller's remaining steps are skipped by the exception, so the checks
// need no else branch. The message is shown here, so whoever catches EAbort has nothing left to
// report.
void Refuse(const QString& meldung) {
    ShowMessage(meldung);
    throw EAbort();
}

// Customer numbers count per firm, so both parts of the key are needed; the same number in another
// firm is a different row.
bool KundeExistiert(int firma, int kunde, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select 1 as x from Kundenstamm where Firma = :pfirma and Kunde = :pkunde"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkunde"), kunde).Open();
    return !q.IsEmpty();
}
} // namespace

// The second select yields -17 once per group row, and UNION folds these duplicates into one.
// Sorting by number puts it ahead of groups numbered from 0 up.
QString KundengruppenAuswahlSql() {
    return QStringLiteral("select Kundengruppe,Name_KG from Kundengruppen UNION select -17,'Alle Gruppen' from Kundengruppen "
                          "order by Kundengruppe");
}

// Writes straight into the row without checks, so it expects a row that already accepts values.
// The -1 in Kunde and Rechnungsempfaenger is what KundeVorDemSpeichern later recognises as "not
// yet given". Day counts are rounded to whole numbers, so a typed 7.5 becomes 8, while the
// discount percentage keeps its decimals.
void KundeNeuerDatensatz(TDataSet& row, const TKundenVorgaben& v) {
    auto set = [&](const char* f, const QVariant& value) { row.SetValue(F(f), value); };
    set("Firma", v.Firma);
    set("Kunde", -1);
    set("Zusatzname_KU", QString());
    set("Kundengruppe", v.Kundengruppe);
    set("Markierung", 0);
    set("Land", v.Land);
    set("EMail1", QString());
    set("EMail2", QString());
    set("Homepage", QString());
    set("Suchbegriff", QString());
    set("Preisliste", 1);
    set("Rabatt", 0.0);
    set("Skonto", 1);
    set("Skontotage", qRound(Zahl(v.Skontotage)));
    set("Skontoprozent", Zahl(v.Skontoprozent));
    set("Nettotage", qRound(Zahl(v.Nettotage)));
    set("Zahlschein", 0);
    set("MWST", v.Kleinunternehmer ? 0 : 1);
    set("InnerGemLieferung", 0);
    set("Mahnung", 0);
    set("Rechnungsempfaenger", -1);
    for (int i = 1; i <= 5; ++i)
        row.SetValue(QStringLiteral("Sonstiges%1").arg(i), QString());
    // Has to follow the loop, which would otherwise blank Sonstiges2 again. With Sonstiges1 empty,
    // this code lets a new domestic customer pass PruefeFatturaPA unchanged.
    if (v.FatturaPA)
        set("Sonstiges2", QStringLiteral("0000000"));
    set("Uebersetzung", 0);
    set("Bruttobetraganzeigen", 0);
    set("Bildpfad", QString());
    set("Aktiv", 1);
    set("Anlagedatum", v.Jetzt);
    set("BenutzerSession", QString());
}

// The lock comes before the read: two workstations reading the same maximum first would both
// arrive at the same number. Gaps are not refilled, so with customers 1, 2 and 41 the result is
// 42.
int NaechsteKundennummer(int firma, const QSqlDatabase& db) {
    LockKeyTable(db, F("Kundenstamm"));
    TQuery q(db, QStringLiteral("select MAX(Kunde) as Letzter_Kunde from Kundenstamm where Firma = :pfirma"));
    q.Param(QStringLiteral("pfirma"), firma).Open();
    // A firm without customers reads an empty maximum, which counts as 0.
    return (q.IsEmpty() || q.IsNull(F("Letzter_Kunde")) ? 0 : q.AsInteger(F("Letzter_Kunde"))) + 1;
}

// Needs Firma set in the row, since the number is drawn within that firm. Both columns are written
// together, so a new customer becomes its own invoice recipient.
int KundennummerVergeben(TDataSet& row, const QSqlDatabase& db) {
    const int nummer = NaechsteKundennummer(row.AsInteger(F("Firma")), db);
    row.SetValue(F("Kunde"), nummer);
    row.SetValue(F("Rechnungsempfaenger"), nummer);
    return nummer;
}

// A filled search term survives a later change of the name in edit, but while inserting it follows
// the name each time. The recipient copied here can still be -1 when no number has been drawn; the
// save replaces it then.
void KundeNameVerlassen(TDataSet& row) {
    const bool einfuegen = row.State() == dsInsert;
    if (einfuegen || (row.State() == dsEdit && row.AsString(F("Suchbegriff")).trimmed().isEmpty()))
        row.SetValue(F("Suchbegriff"), row.AsString(F("Name_KU")).left(20));
    if (einfuegen)
        row.SetValue(F("Rechnungsempfaenger"), row.Value(F("Kunde")));
}

// Not a pure test: for a country other than 1 it overwrites Sonstiges1 and Sonstiges2 in the row
// and passes. Otherwise Sonstiges1 is read as the PEC address and Sonstiges2 as the code, and the
// row stays as it is.
bool PruefeFatturaPA(TDataSet& row) {
    if (row.AsInteger(F("Land")) != 1) {
        row.SetValue(F("Sonstiges1"), QString());
        row.SetValue(F("Sonstiges2"), QStringLiteral("XXXXXXX"));
        return true;
    }
    const QString pec = row.AsString(F("Sonstiges1"));
    const QString code = row.AsString(F("Sonstiges2")).trimmed();
    // The length tells the kind of code, 7 characters for a recipient and 6 for an office. The
    // all-zero and all-X fillers have the right length but name nobody, so they are excluded:
    // "ABC1234" passes here, "0000000" goes on to the tests below.
    if (code.size() == 7 && code != QLatin1String("0000000") && code != QLatin1String("XXXXXXX"))
        return true;
    if (code.size() == 6 && code != QLatin1String("000000") && code != QLatin1String("XXXXXX"))
        return true;
    if (!pec.trimmed().isEmpty() && pec.contains(QLatin1Char('@')) && code == QLatin1String("0000000"))
        return true;
    // Reached with code "0000000" and a filled PEC field that has no @, the result is false: a
    // mistyped address is refused and not treated as absent.
    return code == QLatin1String("0000000") && pec.trimmed().isEmpty();
}

// Fills in the right, the user and the time. The other switches and GezogeneNummer keep their
// defaults until the caller sets them.
TKundeSpeichern KundeSpeichernAusSession() {
    TKundeSpeichern s;
    s.Recht = Session().UserRights[brKundendaten];
    s.Benutzer = Session().CurrentUser;
    s.Jetzt = Now();
    return s;
}

// The order matters: refusals come before a number is drawn or another firm is written, and the
// copies need the final number and recipient. It may change the row, which is why it runs as
// BeforePost, ahead of the write.
void KundeVorDemSpeichern(TDataSet& row, const TKundeSpeichern& s, const QSqlDatabase& db) {
    if (!s.Recht)
        Refuse(kMeldungKeinRechtKunde);
    if (s.FatturaPA && !PruefeFatturaPA(row))
        Refuse(kMeldungFatturaPA);
    const bool mwst = row.AsInteger(F("MWST")) == 1;
    const bool ohneUid = row.AsString(F("UIDNummer")).trimmed().isEmpty();
    const bool innergem = row.AsInteger(F("InnerGemLieferung")) == 1;
    // The construction service mark is kept in the column Mahnung, whatever its name suggests.
    const bool bau = row.AsInteger(F("Mahnung")) == 1;
    // Both special cases are invoiced without VAT to a customer with a UID number, so a set MWST
    // mark or a blank UIDNummer is enough to refuse.
    if (innergem && (mwst || ohneUid))
        Refuse(kMeldungInnergemeinschaftlich);
    if (bau && (mwst || ohneUid))
        Refuse(kMeldungBauleistung);
    if (bau && innergem)
        Refuse(kMeldungBauleistungUndInnergem);

    const bool einfuegen = row.State() == dsInsert;
    const int firma = row.AsInteger(F("Firma"));
    if (s.KundeAuto) {
        // Whether the shown number is still free is only true while no other workstation draws.
        if (einfuegen)
            LockKeyTable(db, F("Kundenstamm"));
        // This also catches an existing row in edit that still carries -1, not just a new one. A
        // null number is left alone.
        const bool ohneNummer = !row.IsNull(F("Kunde")) && row.AsInteger(F("Kunde")) == -1;
        // The number shown since "neuer Kunde" was drawn without a lock; another workstation may have
        // stored a customer under it since.
        const bool vergeben = einfuegen && s.GezogeneNummer.isValid() && !s.GezogeneNummer.isNull() &&
                              row.AsInteger(F("Kunde")) == s.GezogeneNummer.toInt() &&
                              KundeExistiert(firma, row.AsInteger(F("Kunde")), db);
        if (ohneNummer || vergeben)
            KundennummerVergeben(row, db);
    }
    // Covers numbers that did not come from KundennummerVergeben, such as one typed by hand with
    // KundeAuto off.
    if (einfuegen && (row.IsNull(F("Rechnungsempfaenger")) || row.AsInteger(F("Rechnungsempfaenger")) == -1))
        row.SetValue(F("Rechnungsempfaenger"), row.Value(F("Kunde")));
    // A customer who is its own recipient is not looked up, as a new one is not stored yet and
    // would not be found. A different recipient must exist in the same firm; if it is missing, the
    // customer itself takes its place.
    if (row.AsInteger(F("Rechnungsempfaenger")) != row.AsInteger(F("Kunde"))) {
        TKundenDaten empfaenger;
        ReadKundenDaten(QString::number(firma), row.AsString(F("Rechnungsempfaenger")), empfaenger, db);
        if (!empfaenger.Gefunden)
            row.SetValue(F("Rechnungsempfaenger"), row.Value(F("Kunde")));
    }
    if (s.Synchronisieren)
        KundeInAlleFirmen(row, db);
    try {
        StampBenutzer(row, s.Benutzer, s.Jetzt);
    } catch (const std::exception&) {
        // the stamp never stops a save
    }
}

// Builds its SQL from the row's own field names, so a new column of the data set is copied without
// a change here. It opens no transaction and relies on the caller's, so that a failure in one firm
// undoes the others too.
void KundeInAlleFirmen(const TDataSet& row, const QSqlDatabase& db) {
    const int firma = row.AsInteger(F("Firma"));
    const QVariant kunde = row.Value(F("Kunde"));
    const QStringList felder = row.FieldNames();
    QList<int> firmen;
    {
        TQuery q(db, QStringLiteral("select * from Firmenstamm order by Firma"));
        for (q.Open(); !q.Eof(); q.Next())
            firmen << q.AsInteger(F("Firma"));
    }
    // Placeholders are numbered by field position, w0, w1 and so on, so this binding and the SQL
    // texts below must go through the same list in the same order.
    auto bind = [&](TQuery& q) {
        for (int i = 0; i < felder.size(); ++i) {
            const QVariant v = row.Value(felder[i]);
            q.Param(QStringLiteral("w%1").arg(i), v);
        }
    };
    // With the fields Firma, Kunde and Name_KU, marks becomes ":w0, :w1, :w2" and sets becomes
    // "Name_KU = :w2". The key columns stay out of the update, which would otherwise move the
    // other firm's row into this one.
    QStringList marks, sets;
    for (int i = 0; i < felder.size(); ++i) {
        marks << QStringLiteral(":w%1").arg(i);
        const QString up = felder[i].toUpper();
        if (up != QLatin1String("FIRMA") && up != QLatin1String("KUNDE"))
            sets << felder[i] + QStringLiteral(" = :w%1").arg(i);
    }
    int firmaIndex = -1;
    for (int i = 0; i < felder.size(); ++i)
        if (felder[i].compare(QLatin1String("Firma"), Qt::CaseInsensitive) == 0)
            firmaIndex = i;
    for (int andere : firmen) {
        if (andere == firma)
            continue;
        // An edited customer may be missing in some firms, so each firm is asked and the row
        // inserted where needed. A new customer goes straight to the insert.
        const bool vorhanden = row.State() == dsEdit && KundeExistiert(andere, kunde.toInt(), db);
        if (vorhanden) {
            TQuery u(db, QStringLiteral("update Kundenstamm set ") + sets.join(QStringLiteral(", ")) +
                             QStringLiteral(" where Firma = :pfirma and Kunde = :pkunde"));
            bind(u);
            u.Param(QStringLiteral("pfirma"), andere).Param(QStringLiteral("pkunde"), kunde);
            u.ExecSQL();
        } else {
            TQuery ins(db, QStringLiteral("insert into Kundenstamm (") + felder.join(QStringLiteral(", ")) +
                               QStringLiteral(") values (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
            bind(ins);
            // Must come after bind, which has just put the row's own firm into this placeholder.
            ins.Param(QStringLiteral("w%1").arg(firmaIndex), andere);
            ins.ExecSQL();
        }
    }
}

// A row in neither edit nor insert has nothing to store and is passed over silently. The caller's
// BeforePost handler is set aside for this one post and put back on success as well as on failure.
void SpeichereKunde(TDataSet& row, const TKundeSpeichern& s, const QSqlDatabase& db) {
    if (row.State() != dsEdit && row.State() != dsInsert)
        return;
    const QVariant kunde = row.Value(F("Kunde"));
    const QVariant empfaenger = row.Value(F("Rechnungsempfaenger"));
    const TDataSet::THandler vorher = row.BeforePost;
    // The handler refers to s and db of this call, so it must not stay in the row after the
    // function returns.
    row.BeforePost = [&](TDataSet& r) { KundeVorDemSpeichern(r, s, db); };
    auto zurueck = [&] {
        row.BeforePost = vorher;
        // Nothing was stored: the row shows what it showed before the save (a new customer keeps -1).
        if (row.State() == dsEdit || row.State() == dsInsert) {
            row.SetValue(F("Kunde"), kunde);
            row.SetValue(F("Rechnungsempfaenger"), empfaenger);
        }
    };
    try {
        // The transaction opens before Post, because the number lock and the copies happen inside
        // BeforePost and must share it.
        TTransaktion t(db);
        row.Post();
        t.Commit();
    } catch (const EAbort&) {
        // A refusal has already shown its message, so it passes on without the error text and log
        // entry below.
        zurueck();
        throw;
    } catch (const std::exception& e) {
        zurueck();
        if (!s.Synchronisieren)
            throw;
        const QString text = ExceptionMessage(e);
        ShowMessage(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: ") + text);
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler Kunden Synchronisieren: ") + text));
        throw EAbort();
    }
    row.BeforePost = vorher;
}

// Stops at the first table with a hit, so the text names one kind of document even if several
// apply. Customer 12 found in Angebotspositionen gives "Der Kunde 12 wird noch in Angeboten
// verwendet ...".
QString KundeVerwendung(int firma, int kunde, const QSqlDatabase& db) {
    struct TPruefung {
        const char* tabelle;
        bool empfaenger;  // the table names invoice recipients too
        const char* was;
    };
    // A customer named on a stored document in any role: its documents print the recipient's address and
    // its dunning and exports read it.
    static const TPruefung pruefungen[] = {
        {"Artikelpositionen", true, "in Lieferscheinen, Rechnungen oder Aufträgen"},
        {"Angebotspositionen", true, "in Angeboten"},
        {"Barverkaeufe", false, "in Kassenbelegen"},
        {"BarverkaeufeGastro", false, "in Kassenbelegen der Gastrokasse"},
    };
    for (const TPruefung& p : pruefungen) {
        TQuery q(db, QStringLiteral("select 1 as x from ") + QString::fromLatin1(p.tabelle) +
                         (p.empfaenger ? QStringLiteral(" where Firma = :pfirma and (Kunde = :pkunde or Rechnungsempfaenger = :pempfaenger) limit 1")
                                       : QStringLiteral(" where Firma = :pfirma and Kunde = :pkunde limit 1")));
        q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkunde"), kunde);
        // Bound just for the tables whose SQL has this placeholder; it carries the same number as
        // pkunde, under a second name.
        if (p.empfaenger)
            q.Param(QStringLiteral("pempfaenger"), kunde);
        q.Open();
        if (!q.IsEmpty())
            return QStringLiteral("Der Kunde %1 wird noch %2 verwendet und kann nicht gelöscht werden!")
                .arg(kunde)
                .arg(QString::fromUtf8(p.was));
    }
    return {};
}

// Changes no customer data itself. The log entry is written before the delete, while the row still
// holds its number, so the caller should delete right after this returns.
void KundeVorDemLoeschen(TDataSet& row, bool recht, const QSqlDatabase& db) {
    if (!recht)
        Refuse(kMeldungKeinRechtKunde);
    const QString verwendung = KundeVerwendung(row.AsInteger(F("Firma")), row.AsInteger(F("Kunde")), db);
    if (!verwendung.isEmpty())
        Refuse(verwendung);
    WriteProtokoll(ProtokollText(QStringLiteral("Kunde: ") + row.AsString(F("Kunde")) + QStringLiteral(" wurde gelöscht")));
}
