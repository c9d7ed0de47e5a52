/*
 * Carries article groups and articles from the shop's database into an SQLite transfer file, from
 * such a file back into a shop, or straight into a second server. The three routes end in
 * Kopieren, which works through one TKopie job row by row, groups before articles. Export empties
 * the file and inserts; the other two go through Verteilen, which inserts or overwrites and books
 * stock as a difference. Both column checks run before the first write to a target. Laufen wraps
 * each route, so a failure comes back as text in the result. Connections belong to the caller,
 * except the import's scratch copy.
 */
#include "exchange/artikelverteilung.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/paths.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/identifiers.h"
#include "exchange/importassistent_quellen.h"
#include "exchange/importbestand.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include <sqlite3.h>

namespace {

const QString kGruppen = QStringLiteral("Artikelgruppen");
const QString kArtikel = QStringLiteral("Artikelstamm");

// Suffix that locks the selected rows until the transaction ends. SQLite has no such clause, so it
// gets an empty string. It must be appended last, after any "order by".
QString Sperre(const QSqlDatabase& db) { return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update"); }

// The columns a table has on a connection, lower case (the servers fold unquoted names).
QSet<QString> VorhandeneSpalten(const QSqlDatabase& db, const QString& tabelle) {
    // The condition matches no row, yet the result still carries the column names, so this works
    // on an empty table and costs no data transfer.
    TQuery q(db, QStringLiteral("select * from ") + tabelle + QStringLiteral(" where 1 = 0"));
    q.Open();
    QSet<QString> s;
    const QSqlRecord r = q.Raw().record();
    for (int i = 0; i < r.count(); ++i)
        s.insert(r.fieldName(i).toLower());
    return s;
}

// The group columns both sides have; a column missing on one side is left out.
QStringList GruppenSpalten(const QSqlDatabase& quelle, const QSqlDatabase& ziel) {
    const QSet<QString> q = VorhandeneSpalten(quelle, kGruppen);
    const QSet<QString> z = VorhandeneSpalten(ziel, kGruppen);
    QStringList spalten;
    // The list takes the schema's order and spelling, not those of either connection, so the same
    // names serve for the select on one side and the write on the other.
    for (const QString& s : SchemaColumns(kGruppen))
        if (q.contains(s.toLower()) && z.contains(s.toLower()))
            spalten << s;
    return spalten;
}

// Unlike the groups, articles are copied with their complete column list, so one missing column
// refuses the run. `seite` completes the message with the side that lacks it.
void ArtikelspaltenPruefen(const QSqlDatabase& db, const QString& seite) {
    const QSet<QString> vorhanden = VorhandeneSpalten(db, kArtikel);
    for (const QString& s : ArtikelverteilungSpalten())
        if (!vorhanden.contains(s.toLower()))
            throw EDatencheck(QStringLiteral("In der Tabelle Artikelstamm %1 fehlt die Spalte %2.").arg(seite, s));
}

// One copy job for Kopieren. The jobs are built by position in braces, so a new field belongs at
// the end, with a default, or the existing calls shift their values.
struct TKopie {
    QString Tabelle;
    // The key column. It must also stand in `Spalten`, because its value is read from the select
    // made of that list.
    QString Schluessel;
    QStringList Spalten;
    // Pasted into the SQL as it stands, for both the select and the row count, so it must be fixed
    // text and not input.
    QString Bedingung;         // on the source, e.g. "Exportiert = 0"; empty: every row
    bool SperreQuelle = false;  // the source rows decide a write of their own: read them under lock
    // Skips the lookup per row: every source row is inserted.
    bool NurEinfuegen = false;  // the target is empty
    // A database the program works on (not the transfer file): the article's stock is not copied over the
    // target's but the difference booked as stock that comes in.
    const TImportBestand* Bestand = nullptr;
};

const QString kLagerbestand = QStringLiteral("Lagerbestand");

// A number column of a transfer file holding a text (SQLite keeps what it is given): read as every import reads
// numbers, else refused naming the row and the column. Stored as it stood, the text would turn into a text in
// the shop's number column (SQLite) or fail the server's write without saying where.
QVariant ZahlAusText(const QString& text, bool ganz, const QString& tabelle, const QVariant& schluessel, const QString& spalte) {
    // A blank text becomes null, not 0, so an empty cell stays empty in the target.
    if (text.trimmed().isEmpty())
        return QVariant();
    const TImportTextzahl z = ImportTextzahlLesen(text.trimmed(), 0, nullptr);
    QString grund = z.Grund;
    // A whole-number column refuses 12.5, and also anything beyond 9.0e15: that bound lies just
    // below 2^53 (about 9.007e15), up to which a double holds every whole number exactly, so the
    // cast to qlonglong below loses nothing.
    if (z.Gelesen && ganz && (z.Wert != std::floor(z.Wert) || std::fabs(z.Wert) > 9.0e15))
        grund = QStringLiteral("keine ganze Zahl");
    // The text is cut to 40 characters in the message; a cell may hold far more.
    if (!grund.isEmpty())
        throw EDatencheck(QStringLiteral("Übertragungsdatei, %1 %2, Spalte %3: „%4“ ist %5")
                              .arg(tabelle, schluessel.toString(), spalte, text.left(40), grund));
    return ganz ? QVariant(qlonglong(z.Wert)) : QVariant(z.Wert);
}

// Copies the source rows into the target; returns the keys copied.
QStringList Kopieren(const QSqlDatabase& quelle, const QSqlDatabase& ziel, const TKopie& k, TFortschritt* fortschritt) {
    QHash<QString, bool> datum;
    QHash<QString, bool> zahl;  // number columns, true for whole numbers
    // The column types come from the program's schema, not from the connection, because SQLite may
    // hold any kind of value in any column.
    for (const QString& s : k.Spalten) {
        const QString typ = SchemaColumnType(k.Tabelle, s);
        datum.insert(s, typ.compare(QLatin1String("Date/Time"), Qt::CaseInsensitive) == 0);
        const TImportZieltyp art = ImportZieltypAusAccess(typ);
        // A column has an entry in `zahl` when it is numeric, and the entry says whether it is
        // whole. A missing entry and a stored false therefore mean different things, which is why
        // `feld` looks for the entry first.
        if (art.Art == TImportZieltyp::Zahl || art.Art == TImportZieltyp::Ganzzahl)
            zahl.insert(s, art.Art == TImportZieltyp::Ganzzahl);
    }
    QStringList parameter, zuweisungen;
    for (const QString& s : k.Spalten) {
        parameter << QLatin1Char(':') + s;
        // An update leaves out the key, which selects the row, and the stock when it is booked:
        // setting it here as well would count the difference twice.
        if (s != k.Schluessel && !(k.Bestand && s == kLagerbestand))
            zuweisungen << s + QStringLiteral(" = :") + s;
    }
    // The insert names every column, the stock included; when stock is booked it is bound to 0
    // further down and the booking adds the rest.
    const QString einfuegen = QStringLiteral("insert into ") + k.Tabelle + QStringLiteral(" (") + k.Spalten.join(QStringLiteral(", ")) +
                              QStringLiteral(") values (") + parameter.join(QStringLiteral(", ")) + QLatin1Char(')');
    // The key's parameter has a name of its own, apart from the parameters named after columns.
    const QString aendern = QStringLiteral("update ") + k.Tabelle + QStringLiteral(" set ") + zuweisungen.join(QStringLiteral(", ")) +
                            QStringLiteral(" where ") + k.Schluessel + QStringLiteral(" = :pSchluessel");
    // Finds the target row and, on a server, locks it, so that the stock read here is still the
    // current one when the difference is booked.
    const QString suchen = QStringLiteral("select ") + k.Schluessel + (k.Bestand ? QStringLiteral(", Lagerbestand") : QString()) +
                           QStringLiteral(" from ") + k.Tabelle + QStringLiteral(" where ") + k.Schluessel +
                           QStringLiteral(" = :pSchluessel") + Sperre(ziel);

    // Sorting by the key gives every run the same order of reading, locking and writing.
    TQuery q(quelle, QStringLiteral("select ") + k.Spalten.join(QStringLiteral(", ")) + QStringLiteral(" from ") + k.Tabelle +
                         (k.Bedingung.isEmpty() ? QString() : QStringLiteral(" where ") + k.Bedingung) + QStringLiteral(" order by ") +
                         k.Schluessel + (k.SperreQuelle ? Sperre(quelle) : QString()));
    q.Open();
    QStringList kopiert;
    // The row count costs a query of its own, so it is made just when somebody watches the
    // progress.
    if (fortschritt) {
        TQuery n(quelle, QStringLiteral("select count(*) as Anzahl from ") + k.Tabelle +
                             (k.Bedingung.isEmpty() ? QString() : QStringLiteral(" where ") + k.Bedingung));
        fortschritt->Start(k.Tabelle);
        fortschritt->Total(n.Open().AsInteger(QStringLiteral("Anzahl")));
    }
    for (; !q.Eof(); q.Next()) {
        const QVariant roherSchluessel = q.Field(k.Schluessel);
        // Reads a value of the current row. Text in a numeric column goes through ZahlAusText;
        // everything else, null included, passes unchanged. The raw key goes along for the
        // message, since the key itself may be the value that cannot be read.
        auto feld = [&](const QString& s) {
            const QVariant v = q.Field(s);
            const auto z = zahl.constFind(s);
            return z != zahl.cend() && v.typeId() == QMetaType::QString ? ZahlAusText(v.toString(), *z, k.Tabelle, roherSchluessel, s) : v;
        };
        // The key is converted too: a numeric key held as the text "12" must be looked up as the
        // number 12, the same value that is written.
        const QVariant schluessel = feld(k.Schluessel);
        bool vorhanden = false;
        double bestandVorher = 0;
        if (!k.NurEinfuegen) {
            TQuery s(ziel, suchen);
            vorhanden = !s.Param(QStringLiteral("pSchluessel"), schluessel).Open().IsEmpty();
            if (vorhanden && k.Bestand)
                bestandVorher = s.AsFloat(kLagerbestand);
        }
        TQuery w(ziel, vorhanden ? aendern : einfuegen);
        for (const QString& s : k.Spalten) {
            // The update statement has no parameters for these columns, so they are not bound.
            if (vorhanden && (s == k.Schluessel || (k.Bestand && s == kLagerbestand)))
                continue;
            // A new article starts with stock 0, so that the booking below brings it to the
            // source's figure.
            const QVariant v = k.Bestand && s == kLagerbestand ? QVariant(0.0) : feld(s);
            // Date columns are turned into real date-time values, because a source such as SQLite
            // may deliver them as text. Null stays null.
            w.Param(s, datum.value(s) && !v.isNull() ? QVariant(DateTimeFromVariant(v)) : v);
        }
        if (vorhanden)
            w.Param(QStringLiteral("pSchluessel"), schluessel);
        // The row was found under its lock a moment ago; any other count is a fault, not a skip.
        if (w.ExecSQL() != 1)
            throw EDatencheck(QStringLiteral("%1 %2 konnte nicht geschrieben werden.").arg(k.Tabelle, schluessel.toString()));
        // Books source minus target: 10 against 7 gives +3, 4 against 7 gives -3, and a new
        // article with 10 gives +10 because `bestandVorher` stayed 0. A null stock counts as 0.
        // This comes after the write, as a new article has no row before it.
        if (k.Bestand)
            BucheImportBestand(schluessel.toString(), feld(kLagerbestand).toDouble() - bestandVorher, TGroessenArray{}, *k.Bestand, ziel);
        // Keys are returned as text for both tables; the export turns the group keys back into
        // numbers when it sets the flags.
        kopiert << schluessel.toString();
        if (fortschritt)
            fortschritt->Step(int(kopiert.size()));
    }
    if (fortschritt)
        fortschritt->Finish();
    return kopiert;
}

// Runs a job and turns its exceptions into the result's error text, so the callers test
// `Ausgefuehrt` instead of catching. `Ausgefuehrt` is set after the job has returned, commits
// included.
TVerteilungsErgebnis Laufen(const std::function<void(TVerteilungsErgebnis&)>& lauf) {
    TVerteilungsErgebnis e;
    try {
        lauf(e);
        e.Ausgefuehrt = true;
    } catch (const EFehler& x) {
        e.Fehler = x.Message();
    } catch (const std::exception& x) {
        e.Fehler = QString::fromLocal8Bit(x.what());
    }
    // Verteilen fills in the group count before the articles are copied. If an article then fails,
    // nothing was committed, so counts such as 12 and 0 go back to 0 and 0.
    if (!e.Ausgefuehrt)
        e.Gruppen = e.Artikel = 0;
    return e;
}

// Groups, then articles, from `quelle` into `ziel`, inserting or overwriting; one transaction on the target.
// The articles' stock is booked into the target as stock that comes in.
// `gruppenspalten`: the group columns both sides carry (GruppenSpalten).
void Verteilen(const QSqlDatabase& quelle, const QSqlDatabase& ziel, const QStringList& gruppenspalten, const TImportBestand& bestand,
               TFortschritt* fortschritt, TVerteilungsErgebnis& e) {
    TTransaktion t(ziel);
    // Whether a row exists decides insert or update: a second run into the same database waits here.
    LockKeyTable(ziel, kGruppen);
    // Groups first, then articles, in every run: with one fixed order two runs cannot each hold
    // the lock the other waits for.
    LockKeyTable(ziel, kArtikel);
    TAnweisungsVorrat vorrat(ziel);
    // Groups go first, so that an article's group is already there when the article is written.
    // They have no stock and so get no `Bestand`.
    e.Gruppen = int(Kopieren(quelle, ziel, {kGruppen, QStringLiteral("Artikelgruppe"), gruppenspalten, {}, false, false}, fortschritt).size());
    e.Artikel = int(Kopieren(quelle, ziel, {kArtikel, QStringLiteral("Artikel"), ArtikelverteilungSpalten(), {}, false, false, &bestand},
                             fortschritt).size());
    // One commit for both tables: a failure among the articles takes the groups back as well.
    t.Commit();
}

}  // namespace

// The columns of an article that travel, used for the checks, the selects and the writes alike. A
// name added here is demanded of both sides, so a transfer file created before the addition is
// refused. "Artikel" must stay in the list as Kopieren's key, and "Lagerbestand" for the booking.
const QStringList& ArtikelverteilungSpalten() {
    static const QStringList s{
        QStringLiteral("Artikel"), QStringLiteral("Name_AR"), QStringLiteral("Beschreibung_AR"), QStringLiteral("Artikelgruppe"),
        QStringLiteral("Preis1"), QStringLiteral("Preis2"), QStringLiteral("Preis3"), QStringLiteral("Preis4"), QStringLiteral("Preis5"),
        QStringLiteral("Preis6"), QStringLiteral("Einkaufspreis"), QStringLiteral("MWST"), QStringLiteral("Markierung"),
        QStringLiteral("Suchbegriff"), QStringLiteral("Skontofaehig"), QStringLiteral("Rabattfaehig"),
        QStringLiteral("Betrag_Verminderung_1"), QStringLiteral("Menge_Verminderung_1"), QStringLiteral("Betrag_Verminderung_2"),
        QStringLiteral("Menge_Verminderung_2"), QStringLiteral("Betrag_Verminderung_3"), QStringLiteral("Menge_Verminderung_3"),
        QStringLiteral("Lagerbestand"), QStringLiteral("BenutzerSession"), QStringLiteral("ErloesKontoInland"),
        QStringLiteral("ErloesKontoAusland"), QStringLiteral("ErloesKontoEU"), QStringLiteral("Seriennummer"), QStringLiteral("EANCode"),
        QStringLiteral("Bildpfad"), QStringLiteral("BildAufRechnung"), QStringLiteral("BildAufLieferschein"),
        QStringLiteral("BildAufAuftrag"), QStringLiteral("BildAufAngebot"), QStringLiteral("BildAufBestellung"), QStringLiteral("Lagerort"),
        QStringLiteral("Mindestbestand"), QStringLiteral("Lagerfuehrung"), QStringLiteral("Lieferant1"), QStringLiteral("Lieferant1Name"),
        QStringLiteral("FremdartikelnummerLieferant1"), QStringLiteral("Lieferant1Einkaufspreis"), QStringLiteral("Lieferant2"),
        QStringLiteral("Lieferant2Name"), QStringLiteral("FremdartikelnummerLieferant2"), QStringLiteral("Lieferant2Einkaufspreis"),
        QStringLiteral("Name_AR_e"), QStringLiteral("Name_AR_f"), QStringLiteral("Name_AR_s"), QStringLiteral("Name_AR_n"),
        QStringLiteral("Beschreibung_AR_e"), QStringLiteral("Beschreibung_AR_f"), QStringLiteral("Beschreibung_AR_s"),
        QStringLiteral("Beschreibung_AR_n"), QStringLiteral("Anlagedatum"), QStringLiteral("Sonstiges1"), QStringLiteral("Sonstiges2"),
        QStringLiteral("Sonstiges3"), QStringLiteral("Sonstiges4"), QStringLiteral("Sonstiges5"), QStringLiteral("Hauptnummer"),
        QStringLiteral("Subnummer"), QStringLiteral("ID_GS"), QStringLiteral("IstKuechenArtikel"), QStringLiteral("IstSchankArtikel"),
        QStringLiteral("IstGebaeckArtikel"), QStringLiteral("IstFavorit"), QStringLiteral("Favoritenreihenfolge"),
        QStringLiteral("ButtonFarbe"), QStringLiteral("Aktiv"), QStringLiteral("IstKassaArtikel"), QStringLiteral("ReihenfolgeInGruppe"),
        QStringLiteral("Buttontext1"), QStringLiteral("Buttontext2"), QStringLiteral("IstBeilage"), QStringLiteral("NichtSteuerpflichtig"),
        QStringLiteral("OrderManFarbe"), QStringLiteral("Einheit"), QStringLiteral("HatSeriennummern"), QStringLiteral("PLU"),
        QStringLiteral("PreisAenderbar"), QStringLiteral("AnzahlTickets"), QStringLiteral("Preiskalkulation"),
        QStringLiteral("UmrechnungAEHinWEH"), QStringLiteral("BildAufKasse"), QStringLiteral("Pfandartikel"),
        QStringLiteral("HandyButtontext1"), QStringLiteral("HandyButtontext2"), QStringLiteral("Gebraucht"), QStringLiteral("Exportiert")};
    return s;
}

QString ArtikelverteilungDatei() { return QDir(ProgramFolder()).filePath(QStringLiteral("Artikelverteilen.db")); }

// Opens the transfer file under the connection name `name`, creating it with both tables if
// `anlegen` allows. The caller closes and removes the connection.
QSqlDatabase OeffneArtikelverteilungDatei(const QString& datei, const QString& name, bool anlegen) {
    // Must be asked before the connection opens, because SQLite creates a missing file on opening.
    // Without the refusal below, a mistyped path would yield an empty database instead of a
    // message.
    const bool neu = !QFileInfo::exists(datei);
    if (neu && !anlegen)
        throw EDatencheck(QStringLiteral("Die Übertragungsdatei ") + datei + QStringLiteral(" existiert nicht."));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(datei);
    if (!db.open())
        throw EDatencheck(QStringLiteral("Die Übertragungsdatei ") + datei + QStringLiteral(" kann nicht geöffnet werden: ") +
                          db.lastError().text());
    PrepareSqliteSession(db, SperrWartezeit());
    // Just a new file gets its tables, in one transaction, so a failure halfway leaves no
    // half-built schema. An existing file keeps its structure, and the column checks decide
    // whether it fits.
    if (neu) {
        TTransaktion t(db);
        for (const QString& tabelle : {kGruppen, kArtikel})
            for (const QString& sql : CreateTableStatements(TSqlDialect::SQLite, tabelle))
                TQuery(db, sql).ExecSQL();
        t.Commit();
    }
    return db;
}

TVerteilungsErgebnis ArtikelverteilungExportieren(TVerteilungsumfang umfang, const QSqlDatabase& haupt, const QSqlDatabase& datei,
                                                  TFortschritt* fortschritt) {
    return Laufen([&](TVerteilungsErgebnis& e) {
        ArtikelspaltenPruefen(haupt, QStringLiteral("der Datenbank"));
        ArtikelspaltenPruefen(datei, QStringLiteral("der Übertragungsdatei"));
        const QStringList gruppenspalten = GruppenSpalten(haupt, datei);
        // Restricts the copy to rows with `Exportiert` = 0. A full export takes every row and
        // leaves the flags alone.
        const bool geaendert = umfang == vuGeaenderte;
        const QString bedingung = geaendert ? QStringLiteral("Exportiert = 0") : QString();
        // The flags are read under lock and set on exactly the rows written, once the file holds them: a row
        // saved meanwhile on another workstation waits, and is sent again next time.
        TTransaktion th(haupt);
        // Two transactions side by side: the shop's covers the flags, the file's its new content.
        TTransaktion td(datei);
        // The file holds one delivery at a time. Emptying it is also what allows the copies below
        // to insert without a lookup.
        TQuery(datei, QStringLiteral("delete from Artikelgruppen")).ExecSQL();
        TQuery(datei, QStringLiteral("delete from Artikelstamm")).ExecSQL();
        QStringList gruppen, artikel;
        {
            TAnweisungsVorrat vorrat(datei);
            // `geaendert` is passed twice in effect: it sets the condition and asks for locks on
            // the source rows, which a full export does not need as it writes nothing back.
            gruppen = Kopieren(haupt, datei, {kGruppen, QStringLiteral("Artikelgruppe"), gruppenspalten, bedingung, geaendert, true}, fortschritt);
            artikel = Kopieren(haupt, datei, {kArtikel, QStringLiteral("Artikel"), ArtikelverteilungSpalten(), bedingung, geaendert, true},
                               fortschritt);
        }
        if (geaendert) {
            for (const QString& g : gruppen) {
                // The repeated condition on `Exportiert` makes the count a check: a row that no
                // longer has the flag at 0 gives a count of 0, and the exception comes before
                // either commit.
                TQuery u(haupt, QStringLiteral("update Artikelgruppen set Exportiert = 1 where Artikelgruppe = :pGruppe and Exportiert = 0"));
                if (u.Param(QStringLiteral("pGruppe"), g.toInt()).ExecSQL() != 1)
                    throw EDatencheck(QStringLiteral("Artikelgruppe %1 wurde während der Verteilung geändert.").arg(g));
            }
            for (const QString& a : artikel) {
                TQuery u(haupt, QStringLiteral("update Artikelstamm set Exportiert = 1 where Artikel = :pArtikel and Exportiert = 0"));
                if (u.Param(QStringLiteral("pArtikel"), a).ExecSQL() != 1)
                    throw EDatencheck(QStringLiteral("Artikel %1 wurde während der Verteilung geändert.").arg(a));
            }
        }
        // The file is committed first. If something fails between the two commits, the flags stay
        // 0 and the rows are sent again; the other order could mark rows as sent that no file
        // holds.
        td.Commit();
        th.Commit();
        e.Gruppen = int(gruppen.size());
        e.Artikel = int(artikel.size());
    });
}

namespace {
// The details shared by all stock bookings of one run. The time is taken once, so they all carry
// the same moment.
TImportBestand VerteilungsBestand(int lagerort) {
    TImportBestand b;
    b.Lagerort = lagerort;
    b.Anmerkung = kAnmerkungArtikelverteilung;
    b.Benutzer = Session().CurrentUser;
    b.Firma = Session().CurrentFirma;
    b.Jetzt = Now();
    return b;
}
} // namespace

namespace {

// A time limit on every statement of an SQLite connection while the object lives: the library asks the
// handler every few thousand steps and breaks the statement off once it answers "stop".
class TZeitlimit {
public:
    // Negative seconds count as 0, a limit that has already expired. An SQLite connection has a
    // single progress handler, so one such object per connection at a time.
    TZeitlimit(const QSqlDatabase& db, int sekunden) : m_frist(std::chrono::seconds(std::max(0, sekunden))) {
        const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
        // The driver hands out its native handle as a variant; the type name is compared before
        // the cast. With another driver `m_db` stays null, and the limit then acts through
        // Ueberschritten alone.
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3* const*>(h.constData());
        // The handler is given this object's address, so the object must stay where it is while
        // registered.
        if (m_db)
            sqlite3_progress_handler(m_db, 100, &TZeitlimit::Abgelaufen, this);
    }
    // Takes the handler off again; otherwise the connection would go on calling into a destroyed
    // object.
    ~TZeitlimit() {
        if (m_db)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    // A copy would share the registration, and its destructor would remove the handler while the
    // first object still relies on it.
    TZeitlimit(const TZeitlimit&) = delete;
    TZeitlimit& operator=(const TZeitlimit&) = delete;
    // Also asks the clock itself, since time can run out between statements, when SQLite does not
    // call the handler.
    bool Ueberschritten() const { return m_ueberschritten || m_frist.hasExpired(); }

private:
    static int Abgelaufen(void* selbst) {
        auto* z = static_cast<TZeitlimit*>(selbst);
        z->m_ueberschritten = z->m_ueberschritten || z->m_frist.hasExpired();
        // A value other than 0 makes SQLite interrupt the running statement, which then fails with
        // an error.
        return z->m_ueberschritten ? 1 : 0;
    }
    sqlite3* m_db = nullptr;
    QDeadlineTimer m_frist;
    bool m_ueberschritten = false;
};

QString Zeitueberschreitung(int sekunden) {
    return QStringLiteral("Die Übertragungsdatei konnte nicht in %1 Sekunden gelesen werden; der Import wurde abgebrochen.").arg(sekunden);
}

} // namespace

// Throws EDatencheck unless the file is intact, has no view or trigger, and holds both tables as
// ordinary ones. Further tables do not matter, as nothing reads them.
void PruefeUebertragungsdatei(const QSqlDatabase& datei) {
    try {
        QSqlQuery pruefung(datei);
        // The check answers with the single row "ok", or with one row per problem found.
        if (!pruefung.exec(QStringLiteral("PRAGMA integrity_check")))
            throw EDatencheck(pruefung.lastError().text());
        QStringList fehler;
        while (pruefung.next())
            if (pruefung.value(0).toString() != QLatin1String("ok"))
                fehler << pruefung.value(0).toString();
        // A query that is no longer active after the loop counts as a finding too, with the
        // driver's error text.
        if (fehler.isEmpty() && !pruefung.isActive())
            fehler << pruefung.lastError().text();
        if (!fehler.isEmpty())
            throw EDatencheck(fehler.first());
    } catch (const EDatencheck& e) {
        // A check that could not run and a check with findings both arrive here, so both get the
        // same introduction.
        throw EDatencheck(QStringLiteral("Die Übertragungsdatei ist beschädigt: ") + e.Message());
    }
    QSqlQuery schema(datei);
    // The indexes SQLite creates by itself have a null `sql`, which coalesce turns into an empty
    // text.
    if (!schema.exec(QStringLiteral("select type, name, coalesce(sql, '') from sqlite_master")))
        throw EDatencheck(QStringLiteral("Die Übertragungsdatei ist beschädigt: ") + schema.lastError().text());
    QHash<QString, QString> tabellen;  // lower-case name -> type
    while (schema.next()) {
        const QString typ = schema.value(0).toString();
        const QString name = schema.value(1).toString();
        // A view could stand under the name of a table, and a trigger would bring statements of
        // its own; the first one found refuses the file, whatever it is called.
        if (typ == QLatin1String("view") || typ == QLatin1String("trigger"))
            throw EDatencheck(QStringLiteral("Die Übertragungsdatei enthält %1 \"%2\" und wird nicht gelesen.")
                                  .arg(typ == QLatin1String("view") ? QStringLiteral("die Sicht") : QStringLiteral("den Trigger"), name));
        // SQLite lists virtual tables with the type "table" as well, so just their create
        // statement tells them apart. Blanks are collapsed before the comparison.
        const bool virtuell = schema.value(2).toString().simplified().startsWith(QLatin1String("create virtual"), Qt::CaseInsensitive);
        tabellen.insert(name.toLower(), virtuell ? QStringLiteral("virtual") : typ);
    }
    // A missing table gives an empty type and is refused here just like a virtual one or an index
    // of that name.
    for (const QString& t : {kGruppen, kArtikel})
        if (tabellen.value(t.toLower()) != QLatin1String("table"))
            throw EDatencheck(QStringLiteral("In der Übertragungsdatei ist %1 keine Tabelle.").arg(t));
}

TVerteilungsErgebnis ArtikelverteilungImportieren(const QSqlDatabase& datei, const QSqlDatabase& haupt, int lagerort,
                                                  TFortschritt* fortschritt, int sekunden) {
    // Created before the first check, so the limit counts from the start of the integrity check
    // and not from the copying.
    TZeitlimit limit(datei, sekunden);
    TVerteilungsErgebnis e = Laufen([&](TVerteilungsErgebnis& e) {
        // checked before the shop's transaction begins: a bad file holds no lock on the shop's database
        PruefeUebertragungsdatei(datei);
        ArtikelspaltenPruefen(datei, QStringLiteral("der Übertragungsdatei"));
        ArtikelspaltenPruefen(haupt, QStringLiteral("der Datenbank"));
        if (limit.Ueberschritten())
            throw EDatencheck(Zeitueberschreitung(sekunden));
        // The file is read whole into a scratch copy of this user's, under its time limit and while the shop's
        // database holds no lock; the shop's write transaction then reads only the copy, which holds nothing
        // but the two plain tables.
        const QStringList gruppenspalten = GruppenSpalten(datei, haupt);
        // Deletes the folder with the copy when it goes out of scope. It is declared before
        // `verbindung` and so destroyed after it, when the database file is closed and can be
        // removed.
        QTemporaryDir ordner;
        if (!ordner.isValid())
            throw EDatencheck(QStringLiteral("Für die Übertragungsdatei kann keine Arbeitskopie angelegt werden."));
        // Connection names are shared by the whole program; the address of a living object keeps
        // this one distinct from that of another import running at the same time.
        const QString name = QStringLiteral("artikelverteilung_kopie_%1").arg(reinterpret_cast<quintptr>(&ordner));
        // Closes and removes the connection on every way out, exceptions included. It stands
        // outside the inner block because Qt wants no QSqlDatabase object of that name left when
        // the connection is removed, and `kopie` ends with the block.
        struct TKopieVerbindung {
            QString name;
            ~TKopieVerbindung() {
                QSqlDatabase::database(name, false).close();
                QSqlDatabase::removeDatabase(name);
            }
        } verbindung{name};
        {
            QSqlDatabase kopie = OeffneArtikelverteilungDatei(ordner.filePath(QStringLiteral("kopie.db")), name, true);
            {
                TTransaktion tk(kopie);
                TAnweisungsVorrat vorrat(kopie);
                // Unreadable numbers in the file are refused in this step, before the shop's
                // transaction starts. Stock is copied here as a plain figure, without booking. The
                // progress display runs through both tables twice, here and again in Verteilen.
                Kopieren(datei, kopie, {kGruppen, QStringLiteral("Artikelgruppe"), gruppenspalten, {}, false, true}, fortschritt);
                Kopieren(datei, kopie, {kArtikel, QStringLiteral("Artikel"), ArtikelverteilungSpalten(), {}, false, true}, fortschritt);
                tk.Commit();
            }
            // The clock is asked once more before the shop's tables are locked, since writing the
            // copy takes time too.
            if (limit.Ueberschritten())
                throw EDatencheck(Zeitueberschreitung(sekunden));
            Verteilen(kopie, haupt, gruppenspalten, VerteilungsBestand(lagerort), fortschritt, e);
        }
    });
    if (limit.Ueberschritten())
        e.Fehler = Zeitueberschreitung(sekunden);
    return e;
}

// Returns the message for the first rule the target breaks, or an empty string when it may be
// used. Nothing is connected here.
QString PruefeVerteilungsziel(const TVerteilungsziel& ziel, bool clientServerMode, const QString& sqlDatabaseName) {
    if (!clientServerMode)
        return QStringLiteral("Diese Modul ist nur für SQL Server Datenbanken!");
    if (ziel.Servername.trimmed().isEmpty())
        return QStringLiteral("Sie müssen einen Servernamen hinterlegen!");
    if (ziel.Datenbank.trimmed().isEmpty())
        return QStringLiteral("Sie müssen eine Zieldatenbank hinterlegen!");
    // The database names alone are compared, without outer blanks and with case counting, so the
    // same name on another server is refused too.
    if (ziel.Datenbank.trimmed() == sqlDatabaseName.trimmed())
        return QStringLiteral("Die Zieldatenbank darf nicht die Quelldatenbank sein!");
    return {};
}

// Sets up the connection without opening it; the caller opens it and later removes it under
// `name`. It uses the main connection's driver, which is why that connection's options fit.
QSqlDatabase VerteilungszielVerbindung(const TVerteilungsziel& ziel, const QSqlDatabase& haupt, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(haupt.driverName(), name);
    const QString server = ziel.Servername.trimmed();
    const int doppelpunkt = server.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    // "server1:3307" gives host "server1" and port 3307. "server1" alone takes the main
    // connection's port. With "server1:abc" the number cannot be read, so the whole text stays the
    // host name, again with the main connection's port.
    const int port = doppelpunkt > 0 ? server.mid(doppelpunkt + 1).toInt(&portOk) : 0;
    db.setHostName(portOk ? server.left(doppelpunkt) : server);
    db.setPort(portOk ? port : haupt.port());
    db.setDatabaseName(ziel.Datenbank.trimmed());
    db.setUserName(ziel.Benutzer.trimmed());
    db.setPassword(ziel.Passwort.trimmed());
    RegisterSecretValue(ziel.Passwort.trimmed());  // the server's refusal may quote it
    // The main connection's own options (time-outs, and on MariaDB the count of rows found by an update).
    db.setConnectOptions(haupt.connectOptions());
    return db;
}

// Sends all groups and articles, changed or not, and leaves the `Exportiert` flags of the source
// as they are, so a later export of changes is not affected. The source is read without row locks.
TVerteilungsErgebnis ArtikelverteilungAnServer(const QSqlDatabase& haupt, const QSqlDatabase& ziel, TFortschritt* fortschritt) {
    return Laufen([&](TVerteilungsErgebnis& e) {
        ArtikelspaltenPruefen(haupt, QStringLiteral("der Datenbank"));
        ArtikelspaltenPruefen(ziel, QStringLiteral("der Zieldatenbank"));
        // The target's stores are not known here: its articles take the stock on their own figure.
        Verteilen(haupt, ziel, GruppenSpalten(haupt, ziel), VerteilungsBestand(-1), fortschritt, e);
    });
}
