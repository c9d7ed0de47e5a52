/*
 * Stores, reads, lists, sorts and deletes customer letters and their templates, and builds the
 * mail message for a stored letter. A letter travels as a TKundenbrief value: Werte binds it to
 * the insert or update, Brief rebuilds it from a row, and its two lists are packed into one text
 * column each by Verbinden and unpacked by Zeilen. Benutzerdatum is both the time of the last save
 * and the mark by which the next save recognises its row, so a caller must keep the letter that
 * KundenbriefSpeichern or KundenbriefLesen handed back. No state is held here between calls.
 */
#include "reports/kundenbriefe.h"
#include "reports/kundenbriefausgabe.h"

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/identifiers.h"
#include "reports/finanzen.h"

#include <QDir>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <functional>

namespace {
// Splits at Windows, Unix and old Mac line ends; "\r\n" stands first in the pattern so that the
// pair counts as one break. Blank lines vanish and the rest is trimmed: "12\r\n\r\n 15 " gives
// "12" and "15", and an empty text gives an empty list.
QStringList Zeilen(const QString& text) {
    QStringList out;
    for (const QString& z : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (!z.trimmed().isEmpty())
            out << z.trimmed();
    }
    return out;
}

// Undoes Zeilen for entries that are trimmed and not blank. An entry that contains a line break
// itself would come back as two.
QString Verbinden(const QStringList& zeilen) { return zeilen.join(QStringLiteral("\r\n")); }

// Whole seconds: every database gives the stamp back exactly as it was written, so a later save finds its row.
QDateTime Sekunden(const QDateTime& t) { return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second())); }

// The values of a stored letter, bound by the insert and the update alike.
void Werte(TQuery& q, const TKundenbrief& b) {
    // Leaves out :pid and :palt, which the callers bind themselves. The date bound as :pdatum is
    // the new stamp; the update needs the old one separately to find its row.
    q.Param("pzeit", b.ZeitStempel)
        .Param("pvariante", b.Variante)
        .Param("ptext", b.BriefText)
        .Param("ptitel", b.Brieftitel)
        .Param("pkunden", Verbinden(b.KundenListe))
        .Param("pmails", Verbinden(b.EmailAdressen))
        .Param("pfirma", b.Firma)
        .Param("pbenutzer", b.Benutzer)
        .Param("pdatum", b.Benutzerdatum);
}

// Expects a number already drawn in ID_KB, within the same transaction, because the row is written
// with exactly that key.
void Einfuegen(const QSqlDatabase& db, const TKundenbrief& b) {
    TQuery q(db, QStringLiteral("insert into Kundenbriefe (ID_KB, ZeitStempel, Variante, BriefText, Brieftitel, KundenListe, "
                                "EmailAdressen, Firma, Benutzer, Benutzerdatum, Benutzersession) values (:pid, :pzeit, :pvariante, "
                                ":ptext, :ptitel, :pkunden, :pmails, :pfirma, :pbenutzer, :pdatum, '')"));
    Werte(q, b);
    q.Param("pid", b.ID_KB).ExecSQL();
}

// Reads the row the query stands on, so the caller must have opened it and ruled out an empty
// result. Columns are fetched by name: a field added here must also be added to kBriefSpalten.
TKundenbrief Brief(const TQuery& q) {
    TKundenbrief b;
    b.ID_KB = q.AsInteger("ID_KB");
    b.ZeitStempel = q.AsDateTime("ZeitStempel");
    b.Variante = q.AsInteger("Variante");
    b.BriefText = q.AsString("BriefText");
    b.Brieftitel = q.AsString("Brieftitel");
    b.KundenListe = Zeilen(q.AsString("KundenListe"));
    b.EmailAdressen = Zeilen(q.AsString("EmailAdressen"));
    b.Firma = q.AsInteger("Firma");
    b.Benutzer = q.AsString("Benutzer");
    b.Benutzerdatum = q.AsDateTime("Benutzerdatum");
    return b;
}

// The trailing blank is needed, since the readers append their "where" directly to this text.
const QString kBriefSpalten = QStringLiteral(
    "select ID_KB, ZeitStempel, Variante, BriefText, Brieftitel, KundenListe, EmailAdressen, Firma, Benutzer, Benutzerdatum "
    "from Kundenbriefe ");
} // namespace

QString TKundenbrief::VarianteBez() const {
    return Variante != 0 ? QStringLiteral("Massen-Kundenbrief") : QStringLiteral("Einzel-Kundenbrief");
}

// Tries an update first and falls back to an insert when no row was replaced. All changes are made
// on the copy `neu`, while `brief` keeps the old number and stamp that the update searches for.
void KundenbriefSpeichern(TKundenbrief& brief, const QString& benutzer, const QDateTime& jetzt, const QSqlDatabase& db) {
    TKundenbrief neu = brief;
    neu.Benutzer = benutzer.left(50);
    neu.Benutzerdatum = Sekunden(jetzt);
    // With a stored stamp of 10:15:30, a save at 10:15:30.400 is cut to the same second and
    // becomes 10:15:31. Without the step, another copy of the letter still holding 10:15:30 would
    // match the row and overwrite this save.
    if (neu.Benutzerdatum == brief.Benutzerdatum)
        neu.Benutzerdatum = neu.Benutzerdatum.addSecs(1);  // each save leaves a stamp of its own
    TTransaktion t(db);
    bool ersetzt = false;
    // Number 0 means the letter was never stored, so there is no row to look for.
    if (brief.ID_KB != 0) {
        TQuery q(db, QStringLiteral("update Kundenbriefe set ZeitStempel = :pzeit, Variante = :pvariante, BriefText = :ptext, "
                                    "Brieftitel = :ptitel, KundenListe = :pkunden, EmailAdressen = :pmails, Firma = :pfirma, "
                                    "Benutzer = :pbenutzer, Benutzerdatum = :pdatum where ID_KB = :pid and Benutzerdatum = :palt"));
        Werte(q, neu);
        // The old number and stamp come from `brief`, not from `neu`, whose stamp is already the
        // new one and would match nothing.
        q.Param("pid", brief.ID_KB).Param("palt", brief.Benutzerdatum);
        // No replaced row can also mean that someone else saved the letter in between and changed
        // its stamp. Their version then stays untouched, and this one is stored as a further
        // letter.
        ersetzt = q.ExecSQL() == 1;
    }
    if (!ersetzt) {
        // A new letter, or one whose row is gone (deleted from the overview meanwhile): its old number may
        // belong to another letter by now, so it takes a fresh one.
        neu.ID_KB = NextKey(db, QStringLiteral("Kundenbriefe"), QStringLiteral("ID_KB"));
        Einfuegen(db, neu);
    }
    t.Commit();
    // Handed back only after the commit: if a step before throws, the caller's letter still
    // carries its former number and stamp, and the save can be repeated.
    brief = neu;
}

// The stamp read here is what lets the next save replace the row. The empty letter returned for an
// unknown number has ID_KB 0, so saving it would insert a new one.
TKundenbrief KundenbriefLesen(int nummer, const QSqlDatabase& db) {
    TQuery q(db, kBriefSpalten + QStringLiteral("where ID_KB = :pbriefnummer"));
    q.Param("pbriefnummer", nummer).Open();
    return q.IsEmpty() ? TKundenbrief{} : Brief(q);
}

QList<TKundenbrief> KundenbriefeUebersicht(const QDate& ab, const QSqlDatabase& db, int firma) {
    TQuery q(db, kBriefSpalten + QStringLiteral("where Firma = :pfirma and ZeitStempel >= :pdatum order by ZeitStempel desc, ID_KB desc"));
    // Midnight makes the first day count in full. There is no upper bound, and letters with equal
    // time stamps come with the higher number first.
    q.Param("pfirma", firma).Param("pdatum", QDateTime(ab, QTime(0, 0)));
    QList<TKundenbrief> out;
    for (q.Open(); !q.Eof(); q.Next())
        out.append(Brief(q));
    return out;
}

// A number without a row is no error. A copy of the letter still open elsewhere is not lost: its
// next save finds no row and inserts it under a fresh number.
void KundenbriefLoeschen(int nummer, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("delete from Kundenbriefe where ID_KB = :pbriefnummer"));
    q.Param("pbriefnummer", nummer).ExecSQL();
}

// The limit is midnight at the start of `datum`, so letters of that day itself stay; the overview
// called with the same date starts exactly where this delete ends.
int KundenbriefeAelterLoeschen(const QDate& datum, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("delete from Kundenbriefe where ZeitStempel < :pdatum"));
    return q.Param("pdatum", QDateTime(datum, QTime(0, 0))).ExecSQL();
}

// A date exactly 360 days back gives 1, one 359 days back gives 2. Today and future dates also
// give 2.
int LoeschFragen(const QDate& datum, const QDate& heute) { return datum > heute.addDays(-360) ? 2 : 1; }

// Both group limits are inclusive, and a lower limit above the upper one finds nobody. Customers
// without an e-mail address stay in the list with an empty Email1; equal names are ordered by
// number.
QList<TBriefKunde> BriefKunden(int vonGruppe, int bisGruppe, const QSqlDatabase& db, int firma) {
    QList<TBriefKunde> out;
    // A customer whose group was never set belongs to group 0, as a new customer of a firm without groups.
    TQuery q(db, QStringLiteral("select Kunde, Name_KU, EMail1, Suchbegriff from Kundenstamm where Firma = :pfirma and "
                                "coalesce(Kundengruppe, 0) between :pvonkundengruppe and :pbiskundengruppe and Kunde <> 0 "
                                "order by Name_KU, Kunde"));
    q.Param("pfirma", firma).Param("pvonkundengruppe", vonGruppe).Param("pbiskundengruppe", bisGruppe);
    for (q.Open(); !q.Eof(); q.Next())
        out.append({q.AsInteger("Kunde"), q.AsString("Name_KU"), q.AsString("EMail1").trimmed(), q.AsString("Suchbegriff")});
    return out;
}

// The entry for all groups is put in front after the loop, so it comes first whatever numbers the
// table holds. Its -17 is a marker that BriefKundenDerGruppe translates into a range.
QList<TBriefKundengruppe> BriefKundengruppen(const QSqlDatabase& db) {
    QList<TBriefKundengruppe> out;
    TQuery q(db, QStringLiteral("select Kundengruppe, Name_KG from Kundengruppen order by Kundengruppe"));
    for (q.Open(); !q.Eof(); q.Next())
        out.append({q.AsInteger("Kundengruppe"), q.AsString("Name_KG")});
    // "Alle Gruppen" also while no group exists: a firm without groups still writes to its customers.
    out.prepend({kAlleKundengruppen, QStringLiteral("Alle Gruppen")});
    return out;
}

// The marker has to be caught here: passed on as it is, it would search for customers of group
// -17.
QList<TBriefKunde> BriefKundenDerGruppe(int gruppe, const QSqlDatabase& db, int firma) {
    return gruppe == kAlleKundengruppen ? BriefKunden(0, 32767, db, firma) : BriefKunden(gruppe, gruppe, db, firma);
}

QString BriefTitelVorschlag(int kunde, const QSqlDatabase& db, int firma) {
    TQuery q(db, QStringLiteral("select Anrede, Titel, Name_KU from Kundenstamm where Firma = :pfirma and Kunde = :pkunde"));
    q.Param("pfirma", firma).Param("pkunde", kunde).Open();
    return q.IsEmpty() ? QString() : BriefAnschriftname(q.AsString("Anrede"), q.AsString("Titel"), q.AsString("Name_KU"));
}

// The search text is taken as typed, blanks included: "mus" finds "MUSTER", but "mus " does not.
bool BriefKundePasst(const TBriefKunde& kunde, const QString& suche) {
    return suche.isEmpty() || kunde.Suchbegriff.contains(suche, Qt::CaseInsensitive);
}

// The comparison is chosen before anything is changed, so an unknown field can return early with
// list and sort text intact.
bool SortiereBriefe(QList<TKundenbrief>& briefe, QString& sortierung, const QString& feld) {
    std::function<bool(const TKundenbrief&, const TKundenbrief&)> kleiner;
    if (feld == QLatin1String("ZeitStempel"))
        kleiner = [](const TKundenbrief& a, const TKundenbrief& b) { return a.ZeitStempel < b.ZeitStempel; };
    else if (feld == QLatin1String("Brieftitel"))
        kleiner = [](const TKundenbrief& a, const TKundenbrief& b) { return QString::localeAwareCompare(a.Brieftitel, b.Brieftitel) < 0; };
    else if (feld == QLatin1String("Benutzer"))
        kleiner = [](const TKundenbrief& a, const TKundenbrief& b) { return QString::localeAwareCompare(a.Benutzer, b.Benutzer) < 0; };
    else
        return false;
    sortierung = NaechsteSortierung(sortierung, feld);
    const bool ab = sortierung.endsWith(QStringLiteral("DESC"));
    // Descending order swaps the arguments instead of negating the result, because a negated
    // "less" would be true for equal letters and break the ordering std::stable_sort requires.
    // Equal letters keep their previous order: sorting by time and then by user leaves each user's
    // letters in time order.
    std::stable_sort(briefe.begin(), briefe.end(),
                     [&](const TKundenbrief& a, const TKundenbrief& b) { return ab ? kleiner(b, a) : kleiner(a, b); });
    return true;
}

// The title is trimmed first and then cut to 25 characters, so a title of 30 is stored as its
// first 25. VorlageLoeschen compares with the stored form and therefore needs the title as read
// back.
void VorlageSpeichern(const QString& titel, const QString& text, const QString& benutzer, const QDateTime& jetzt, const QSqlDatabase& db) {
    if (titel.trimmed().isEmpty())
        throw ETestException(QStringLiteral("Geben Sie zuerst bitte einen Vorlagentitel ein!"));
    TQuery q(db, QStringLiteral("insert into KundenbriefeVorlagen (VorlagenTitel, BriefText, benutzer, benutzerdatum) "
                                "values (:ptitel, :ptext, :pbenutzer, :pdatum)"));
    q.Param("ptitel", titel.trimmed().left(25)).Param("ptext", text).Param("pbenutzer", benutzer.left(50)).Param("pdatum", jetzt).ExecSQL();
}

// Repeated titles each give an entry of their own, in no fixed order among themselves;
// VorlagenTitel merges them into one.
QList<TBriefVorlage> Vorlagen(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select VorlagenTitel, BriefText from KundenbriefeVorlagen order by VorlagenTitel"));
    QList<TBriefVorlage> out;
    for (q.Open(); !q.Eof(); q.Next())
        out.append({q.AsString("VorlagenTitel"), q.AsString("BriefText")});
    return out;
}

QStringList VorlagenTitel(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select distinct VorlagenTitel from KundenbriefeVorlagen order by VorlagenTitel"));
    QStringList out;
    for (q.Open(); !q.Eof(); q.Next())
        out << q.AsString("VorlagenTitel");
    return out;
}

// The title is the only key, so all templates sharing it are deleted together.
void VorlageLoeschen(const QString& titel, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("delete from KundenbriefeVorlagen where VorlagenTitel = :pvorlage"));
    q.Param("pvorlage", titel).ExecSQL();
}

// Only composes the path and does not check that the file exists. The name depends on the number
// alone, so mailing a letter again uses the same path.
QString BriefMailPdf(int nummer) { return QDir(MailOrdner()).filePath(QStringLiteral("BriefNummer_%1.pdf").arg(nummer)); }

TMailNachricht BriefMailNachricht(const TKundenbrief& brief, const QString& pdf, const QString& betreff, const QString& text) {
    TMailNachricht m;
    // Just one of the two address fields is filled. A letter without addresses gives a message
    // without recipients.
    if (brief.Variante > 0)
        m.Bcc = brief.EmailAdressen;
    else
        m.Empfaenger = brief.EmailAdressen;
    m.Anhaenge << pdf;
    m.Betreff = betreff;
    m.Text = text;
    return m;
}
