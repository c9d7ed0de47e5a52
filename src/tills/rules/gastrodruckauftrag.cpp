/*
 * Reads print jobs from the table DruckAuftraege and decides whether a job may run and on which
 * printer. LiesZeile turns a row into a TDruckAuftrag and remembers the first column that held no
 * proper whole number. GibDruckAuftragFrei then tests in a fixed order: that column, the kind of
 * job, the printer, and finally the content through PruefeDruckAuftrag. Nothing here prints or
 * changes a job; the verdict goes back to the caller as a TDruckAuftragFreigabe.
 */
#include "tills/rules/gastrodruckauftrag.h"

#include "core/data/query.h"
#include "core/rules/lookups.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/gastrostorno.h"
#include "tills/rules/gastrozugang.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

// A whole number of an integer column. The phones bind what they like, and a database that keeps a column's
// values loosely (SQLite) stores a text, a fraction or a number beyond 32 bits as it came: cut to an int, such
// a value would name another kind, table or count (4294967297 is 1). Empty is 0, as a column the phone's
// statement does not name.
std::optional<int> GanzeZahl(const QVariant& v) {
    // The value is gathered in 64 bits and measured against the int range at the end. An empty
    // optional means "not a whole number of this range" and is kept apart from a real 0.
    constexpr qint64 kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (v.isNull())
        return 0;
    qint64 n = 0;
    switch (v.typeId()) {
    case QMetaType::QString: {
        // Blanks around the digits are allowed and blank text counts as empty: " 12 " gives 12,
        // while "12a" and "1.5" are refused.
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        n = s.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Tested before the cast, since converting NaN or a number out of range to an integer is
        // undefined in C++. 3.0 passes as 3, 2.5 is refused.
        if (!std::isfinite(d) || std::trunc(d) != d || d < double(kMin) || d > double(kMax))
            return std::nullopt;
        n = qint64(d);
        break;
    }
    case QMetaType::ULongLong:
        // Compared while still unsigned: a value beyond the signed range would come out negative
        // after the cast.
        if (v.toULongLong() > quint64(kMax))
            return std::nullopt;
        n = qint64(v.toULongLong());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        n = v.toLongLong();
        break;
    // Other types, such as binary data or a date, have no reading as a number and are refused
    // rather than converted.
    default:
        return std::nullopt;
    }
    if (n < kMin || n > kMax)
        return std::nullopt;
    return int(n);
}

TDruckAuftrag LiesZeile(const TQuery& q) {
    TDruckAuftrag a;
    // Stores 0 for an unusable value and notes the column's name, the first one if there are
    // several. The 0 looks like a regular entry, so whoever uses the record has to look at
    // UngueltigeSpalte first, as GibDruckAuftragFrei does.
    const auto zahl = [&](const char* spalte, int& feld) {
        const QString name = QLatin1String(spalte);
        const std::optional<int> n = GanzeZahl(q.Field(name));
        feld = n.value_or(0);
        if (!n && a.UngueltigeSpalte.isEmpty())
            a.UngueltigeSpalte = name;
    };
    a.ID = q.AsLargeInt(QStringLiteral("ID"));
    zahl("DruckerID", a.DruckerID);
    zahl("DruckFormular", a.DruckFormular);
    a.Datum = q.AsDateTime(QStringLiteral("Datum"));
    zahl("Fertig", a.Fertig);
    zahl("DruckAnzahl", a.DruckAnzahl);
    a.Info = q.AsString(QStringLiteral("Info"));
    zahl("Tischnummer", a.Tischnummer);
    zahl("AngestelltenID", a.AngestelltenID);
    zahl("Kunde", a.Kunde);
    zahl("Firma", a.Firma);
    zahl("Kassanummer", a.Kassanummer);
    zahl("MobileKassanummer", a.MobileKassanummer);
    zahl("Zahlungsart", a.Zahlungsart);
    zahl("MitUmsatzsteuer", a.MitUmsatzsteuer);
    zahl("Kellnerzettel", a.Kellnerzettel);
    a.Benutzer = q.AsString(QStringLiteral("Benutzer"));
    a.ZeitStempelString = q.AsString(QStringLiteral("ZeitStempelString"));
    a.TransactionID = q.AsString(QStringLiteral("TransactionID"));
    zahl("Periode", a.Periode);
    zahl("Nummer", a.Nummer);
    a.Arbeitsplatz = q.AsString(QStringLiteral("Arbeitsplatz"));
    a.Fehler = q.AsString(QStringLiteral("Fehler"));
    return a;
}

QList<TDruckAuftrag> Lies(const QSqlDatabase& db, const QString& sql) {
    QList<TDruckAuftrag> l;
    TQuery q(db, sql);
    for (q.Open(); !q.Eof(); q.Next())
        l << LiesZeile(q);
    return l;
}

// Goes together with the switch in PruefeDruckAuftrag. A kind missing here is ignored without a
// message; a kind added here but not there would fall into its default branch and pass without
// checks of its own.
bool BekannteArt(int art) {
    switch (art) {
    case dfRechnung:
    case dfKuechenbon:
    case dfSchankbon:
    case dfGebaeckbon:
    case dfKellnerXBon:
    case dfStornoMobile:
    case dfTischAktualisieren:
        return true;
    default:
        return false;
    }
}

// Checks the shape alone, the 17 digits RundenZeitStempelText writes. Whether they form a real
// time is not examined.
bool Zeitstempel(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{17}$"));
    return re.match(s).hasMatch();
}

// The employee the job names by id and name, and his right for the job's kind.
QString PruefeAngestellten(const TDruckAuftrag& a, std::optional<TGastroAktion> recht, const QSqlDatabase& db) {
    // Id and name must belong to the same employee. The comparison ignores blanks at the ends but
    // not upper and lower case. Without a `recht` the identity alone is enough.
    TAngestellteDaten ang;
    ReadAngestellteDaten(a.AngestelltenID, ang, db);
    if (!ang.Gefunden || ang.Name.trimmed().isEmpty() || ang.Name.trimmed() != a.Benutzer.trimmed())
        return QStringLiteral("Angestellte(r) wurde nicht gefunden!");
    if (recht && !GastroDarf(GastroZugangFuer(ang), *recht))
        return kGastroKeinRecht;
    return QString();
}

QString PruefeAngestelltenNamen(const QString& name, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select count(*) as Anzahl from Angestellte where Name = :pname"));
    q.Param(QStringLiteral("pname"), name.trimmed()).Open();
    // An empty name is refused whatever the count says, so an employee record without a name can't
    // vouch for a job.
    if (name.trimmed().isEmpty() || q.AsInteger(QStringLiteral("Anzahl")) == 0)
        return QStringLiteral("Angestellte(r) wurde nicht gefunden!");
    return QString();
}

} // namespace

QString DruckAuftragDatum(const QDateTime& datum) { return datum.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

// Ascending by ID, so the caller meets the lowest open job first; the full list below runs the
// other way round.
QList<TDruckAuftrag> OffeneDruckAuftraege(const QSqlDatabase& db) {
    return Lies(db, QStringLiteral("select * from DruckAuftraege where Fertig < 1 order by ID"));
}

QList<TDruckAuftrag> AlleDruckAuftraege(const QSqlDatabase& db) {
    return Lies(db, QStringLiteral("select * from DruckAuftraege order by ID desc"));
}

std::optional<TDruckAuftrag> LiesDruckAuftrag(qint64 id, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select * from DruckAuftraege where ID = :pID"));
    q.Param(QStringLiteral("pID"), id).Open();
    if (q.IsEmpty())
        return std::nullopt;
    return LiesZeile(q);
}

// Numbers outside 1 to 1000 are answered without asking the database.
bool GastroTischDa(int tisch, const QSqlDatabase& db) {
    if (tisch < 1 || tisch > 1000)
        return false;
    TGastroObjektDaten t;
    ReadGastroObjektDaten(tisch, t, db);
    return t.Gefunden;
}

// An empty optional stands for an unknown id. That differs from diKeiner, which yields a slot with
// empty texts, so a job without a printer can still be released.
std::optional<TDruckerSlot> DruckerFuerAuftrag(int druckerID, const TGastroDruckerRollen& rollen) {
    switch (druckerID) {
    case diKeiner:
        return TDruckerSlot{QString(), QString(), QString(), 1};
    case diDrucker1:
    case diDrucker2:
    case diDrucker3:
    case diDrucker4:
    case diDrucker5:
        // Relies on diDrucker1 to diDrucker5 having the values 1 to 5, which become the indexes 0
        // to 4.
        return rollen.Slots[size_t(druckerID - 1)];
    case diRechnung:
        return rollen.FuerRolle(TDruckerRolle::Rechnung);
    case diKuechenbon:
        return rollen.FuerRolle(TDruckerRolle::Kuechenbon);
    case diSchankbon:
        return rollen.FuerRolle(TDruckerRolle::Schankbon);
    case diGebaeckbon:
        return rollen.FuerRolle(TDruckerRolle::Gebaeckbon);
    default:
        return std::nullopt;
    }
}

// Returns the first reason against the job, or an empty string when there is none. The checks
// common to the kinds come first, then those of the job's own kind, and the employee last.
QString PruefeDruckAuftrag(const TDruckAuftrag& a, int firma, const QSqlDatabase& db) {
    // 0 is accepted, which is also what an empty column reads as.
    if (a.DruckAnzahl < 0 || a.DruckAnzahl > kMaxDruckKopien)
        return QStringLiteral("falsche Anzahl %1").arg(a.DruckAnzahl);
    if (a.Benutzer.size() > 50 || a.Info.size() > 255 || a.TransactionID.size() > 255)
        return QStringLiteral("Text zu lang");
    // A waiter's report and a cancellation don't refer to a table; the latter is found by its
    // TransactionID.
    const bool tischNoetig = a.DruckFormular != dfKellnerXBon && a.DruckFormular != dfStornoMobile;
    if (tischNoetig && !GastroTischDa(a.Tischnummer, db))
        return QStringLiteral("Tisch %1 existiert nicht!").arg(a.Tischnummer);
    switch (a.DruckFormular) {
    case dfRechnung: {
        if (a.Firma != firma)
            return QStringLiteral("falsche Firma %1").arg(a.Firma);
        if (a.Zahlungsart < 0 || a.Zahlungsart > 6)
            return QStringLiteral("falsche Zahlungsart %1").arg(a.Zahlungsart);
        // The mobile till number has to be valid only if Kellnerzettel is 1; otherwise it may hold
        // anything, including the 0 of an empty column.
        if (a.Kassanummer < 1 || a.Kassanummer > 9999 || (a.Kellnerzettel == 1 && (a.MobileKassanummer < 1 || a.MobileKassanummer > 9999)))
            return QStringLiteral("falsche Kassennummer");
        // 0 passes. Only the sign is tested here, not whether the customer exists.
        if (a.Kunde < 0)
            return QStringLiteral("eingegebener Kunde wurde nicht gefunden");
        if (!Zeitstempel(a.ZeitStempelString))
            return QStringLiteral("falscher Zeitstempel");
        return PruefeAngestellten(a, std::nullopt, db);
    }
    case dfKuechenbon:
    case dfSchankbon:
    case dfGebaeckbon:
        // the phones' ticket statement names the waiter only by name
        if (!Zeitstempel(a.ZeitStempelString))
            return QStringLiteral("falscher Zeitstempel");
        return PruefeAngestelltenNamen(a.Benutzer, db);
    case dfKellnerXBon:
        if (a.Firma != firma)
            return QStringLiteral("falsche Firma %1").arg(a.Firma);
        // Besides matching id and name, the employee needs the right to interim reports here, and
        // the right to cancel in the next case.
        return PruefeAngestellten(a, TGastroAktion::Zwischenbericht, db);
    case dfStornoMobile:
        if (a.TransactionID.trimmed().isEmpty())
            return kKeineRechnungZurTransactionID;
        return PruefeAngestellten(a, TGastroAktion::Storno, db);
    case dfTischAktualisieren:
        return PruefeAngestellten(a, std::nullopt, db);
    default:
        return QString();
    }
}

// Has three outcomes: released with a printer, refused with a text in Fehler and Zeile, or an
// unknown kind, for which neither text is set. Ausfuehren is set in one place, after the last
// check.
TDruckAuftragFreigabe GibDruckAuftragFrei(const TDruckAuftrag& a, const TGastroDruckerRollen& rollen, int firma, const QSqlDatabase& db) {
    TDruckAuftragFreigabe f;
    // Fehler receives the bare reason and Zeile the same with the job's ID in front, as in
    // "Druckauftrag 17 abgelehnt: Text zu lang".
    const auto abgelehnt = [&](const QString& grund) {
        f.Fehler = grund;
        f.Zeile = QStringLiteral("Druckauftrag %1 abgelehnt: ").arg(a.ID) + grund;
        return f;
    };
    // before the kind: a number cut to fit could make any job a bill
    if (!a.UngueltigeSpalte.isEmpty())
        return abgelehnt(QStringLiteral("ungültige Zahl in ") + a.UngueltigeSpalte);
    if (!BekannteArt(a.DruckFormular))
        return f;  // taken and otherwise ignored
    // Resolved before the content is checked, so a job with a wrong printer and a wrong table is
    // refused for the printer.
    const std::optional<TDruckerSlot> drucker = DruckerFuerAuftrag(a.DruckerID, rollen);
    if (!drucker) {
        f.Fehler = f.Zeile = QStringLiteral("Druckauftrag: %1 falsche DruckerID").arg(a.DruckerID);
        return f;
    }
    if (const QString grund = PruefeDruckAuftrag(a, firma, db); !grund.isEmpty())
        return abgelehnt(grund);
    f.Ausfuehren = true;
    f.Drucker = *drucker;
    return f;
}
