/*
 * Reads and writes the settings row of the table Einstellungen, one column at a time through two
 * local helpers or as a whole into a struct. Each call runs its own query, so nothing is cached
 * here; only LoadEinstellungen copies two values into the session, and a later write leaves those
 * copies as they are until it runs again. Reads of an empty table fall back to defaults, while
 * writes to it raise. The version check reads its stamp by itself and closes the main connection
 * on a mismatch.
 */
#include "core/data/einstellungen.h"

#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/data/query.h"
#include "core/session.h"

namespace {
const QString kSelect = QStringLiteral("select * from Einstellungen");

// Every writer edits the one row. A missing row raises instead of pretending the value was stored.
void WriteColumn(const QSqlDatabase& db, const QString& column, const QVariant& value) {
    {
        // An update that hits no row is no SQL error, so the row is counted first. The inner block
        // ends this query before the update starts.
        TQuery q(db, QStringLiteral("select count(*) as N from Einstellungen"));
        q.Open();
        if (q.AsInteger(QStringLiteral("N")) == 0)
            throw ETestException(kEinstellungenFehlen);
    }
    if (column.isEmpty())
        return;
    // A column name cannot be bound as a parameter, so it is joined into the text and must come
    // from a literal in the code; the value is bound. Without a where clause the update reaches
    // every row.
    TQuery q(db, QStringLiteral("update Einstellungen set ") + column + QStringLiteral(" = :pwert"));
    q.Param(QStringLiteral("pwert"), value).ExecSQL();
}

// An empty table gives an invalid QVariant, which toInt() turns into 0 just as it does a null
// column.
QVariant ReadColumn(const QString& column, const QSqlDatabase& db = MainDb()) {
    TQuery q(db, kSelect);
    q.Open();
    if (q.IsEmpty())
        return {};
    return q.Field(column);
}
} // namespace

void ReadEinstellungen(TEinstellungen& e) {
    // Reset first, so a struct used before keeps no old values when the table is empty.
    e = TEinstellungen();
    TQuery q(MainDb(), kSelect);
    q.Open();
    if (q.IsEmpty())
        return;
    e.Gefunden = true;
    e.ArtikelPreisart = q.AsInteger(QStringLiteral("ArtikelPreisart"));
    e.WebShopServerName = q.AsString(QStringLiteral("WebShopServerName"));
    e.WebShopDatenbankname = q.AsString(QStringLiteral("WebShopDatenbankname"));
    e.WebShopBenutzer = q.AsString(QStringLiteral("WebShopBenutzer"));
    e.WebShopPasswort = q.AsString(QStringLiteral("WebShopPasswort"));
    e.ServerFuerMobileKasseAktiv = q.AsInteger(QStringLiteral("ServerFuerMobileKasseAktiv")) == 1;
    e.KassenIDS = q.AsString(QStringLiteral("KassenIDS"));
    e.RKSVS = q.AsInteger(QStringLiteral("RKSVS"));
    e.KassenIDG = q.AsString(QStringLiteral("KassenIDG"));
    e.RKSVG = q.AsInteger(QStringLiteral("RKSVG"));
}

void LoadEinstellungen() {
    Session().CurrentPreisart = ReadArtikelPreisart();
    Session().LagerchronologieEnabled = ReadLagerchronologie() == 1;
}

quint8 ReadArtikelPreisart() { return ReadArtikelPreisart(MainDb()); }

quint8 ReadArtikelPreisart(const QSqlDatabase& db) {
    // The cast keeps the low byte only: a stored 256 would come back as 0, and -1 as 255.
    return static_cast<quint8>(ReadColumn(QStringLiteral("ArtikelPreisart"), db).toInt());
}

void WriteArtikelPreisart(quint8 kind) { WriteArtikelPreisart(kind, MainDb()); }

void WriteArtikelPreisart(quint8 kind, const QSqlDatabase& db) {
    if (kind == 0 || kind == 1)
        WriteColumn(db, QStringLiteral("ArtikelPreisart"), int(kind));
    else
        WriteColumn(db, QString(), {});  // nothing to write, but a missing row still raises
}

TErsteEinstellungenStand ReadErsteEinstellungen(const QSqlDatabase& db) {
    const QVariant v = ReadColumn(QStringLiteral("ErsteEinstellungen"), db);
    // Also true for the invalid value of an empty table, which therefore counts as Aelter.
    if (v.isNull())
        return TErsteEinstellungenStand::Aelter;
    return v.toInt() == 0 ? TErsteEinstellungenStand::Offen : TErsteEinstellungenStand::Getroffen;
}

void MarkErsteEinstellungenGetroffen(const QSqlDatabase& db) { WriteColumn(db, QStringLiteral("ErsteEinstellungen"), 1); }

int ReadLagerchronologie() { return ReadColumn(QStringLiteral("Lagerchronologie")).toInt(); }

// Stores any number as given, but LoadEinstellungen takes only 1 as enabled.
void StoreLagerchronologieEnabled(int value) { WriteColumn(MainDb(), QStringLiteral("Lagerchronologie"), value); }
void WriteKassenIDS(const QString& id) { WriteColumn(MainDb(), QStringLiteral("KassenIDS"), id); }
void WriteKassenIDG(const QString& id) { WriteColumn(MainDb(), QStringLiteral("KassenIDG"), id); }
void WriteRKSVS(bool on) { WriteColumn(MainDb(), QStringLiteral("RKSVS"), on ? 1 : 0); }
void WriteRKSVG(bool on) { WriteColumn(MainDb(), QStringLiteral("RKSVG"), on ? 1 : 0); }

int PackThreeBytes(int red, int green, int blue) {
    // 1, 2, 3 gives 65536 + 512 + 3 = 66051. The masks keep a part from spilling into its
    // neighbour: 256 counts as 0, -1 as 255.
    return (red & 0xFF) * 65536 + (green & 0xFF) * 256 + (blue & 0xFF);
}

bool VersionStampMatches(const QString& programVersion, const QString& databaseStamp) {
    return programVersion.trimmed() == databaseStamp.trimmed();
}

bool CheckVersionStamp(const QString& programVersion) {
    // Only the stamp is read: the check runs before the connection adds the columns of newer versions, so
    // the row of an older database may lack some of the others.
    QString stamp;
    // A lock leaves by exception, with no message and the connection still open; other database
    // errors end as a mismatch below.
    try {
        TQuery q(MainDb(), QStringLiteral("select WebShopServerName from Einstellungen"));
        q.Open();
        if (!q.IsEmpty())
            stamp = q.AsString(QStringLiteral("WebShopServerName"));
    } catch (const EDatenbankGesperrt&) {
        throw;  // another workstation's lock says nothing about the version
    } catch (const EDatenbankFehler&) {
        stamp.clear();  // no readable row: the stamp is empty and cannot match
    }
    if (VersionStampMatches(programVersion, stamp))
        return true;
    ShowMessage(kVersionFalschMeldung);
    try {
        // QSqlDatabase copies share one connection, so closing this copy closes the main one. An
        // exception here is swallowed so that the caller still gets false.
        QSqlDatabase db = MainDb();
        if (db.isValid())
            db.close();
    } catch (...) {
    }
    return false;
}
