/*
 * Keeps each till's signing identity in the database and settles which till number a workstation
 * runs under. Till 1 of either kind is stored in the settings row and higher numbers in
 * Kassenidentitaeten; column lists let the same read and bind helpers serve both places. At a
 * start the workstation's values are merged with the till's own copy or, when there is none,
 * checked against the copies of the other tills. Kassenplaetze records per kind and number who
 * holds it and which TSE serial was last started there. Nothing is cached between calls, so the
 * tables are the state that workstations share.
 */
#include "tills/fiscal/fiskalidentitaet.h"

#include "core/arbeitsplatz.h"
#include "core/clock.h"
#include "core/data/einstellungen.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/ordnerspeicher.h"
#include "core/prompts.h"

#include <algorithm>

namespace {

// The letter is the stored key in Kassenart, and ArtAus turns it back into the enum. Both must
// change together, and rows already written depend on these two letters.
QString ArtKennung(TKassenart art) { return art == TKassenart::Shop ? QStringLiteral("S") : QStringLiteral("G"); }

// Till numbers start at 1. Callers run this before any SQL, so 0 or a negative number raises
// instead of creating a row under a number no till can have.
void PruefeKassa(int kassa) {
    if (kassa < 1)
        throw ETestException(QStringLiteral("Kassennummer muß eine Zahl sein!"));
}

// Where each part of the identity is kept: the columns of the settings row for the retail till 1, its four
// columns for the restaurant till 1 (the card's serials are not kept there: empty names), the columns of a
// till's row.
struct TSpalten {
    // An empty name means that this place does not store the part. Alle, Lies and Binde each skip
    // empty names, which keeps the select list, the values read and the bound parameters in step.
    QString Rksv, KassenID, KassenSichV, TseClientID, Serie, SerieHex, Zda;
    // Gives the stored columns in a fixed order: seven for the retail settings and for a till's
    // row, four for the restaurant settings.
    QStringList Alle() const {
        QStringList out;
        for (const QString& s : {Rksv, KassenID, KassenSichV, TseClientID, Serie, SerieHex, Zda})
            if (!s.isEmpty())
                out << s;
        return out;
    }
};
const TSpalten kEinstellungenShop{QStringLiteral("RKSVS"),
                                  QStringLiteral("KassenIDS"),
                                  QStringLiteral("KassenSichVS"),
                                  QStringLiteral("TseClientIDS"),
                                  QStringLiteral("ZertifikatSeriennummerS"),
                                  QStringLiteral("ZertifikatSeriennummerHexS"),
                                  QStringLiteral("ZdaIDS")};
// The initialisers are positional, so the three empty ones stand for Serie, SerieHex and Zda.
// Reordering the members of TSpalten would silently map columns to the wrong parts in all three
// lists.
const TSpalten kEinstellungenGastro{QStringLiteral("RKSVG"), QStringLiteral("KassenIDG"), QStringLiteral("KassenSichVG"),
                                    QStringLiteral("TseClientIDG"), {}, {}, {}};
const TSpalten kZeile{QStringLiteral("RKSV"),
                      QStringLiteral("KassenID"),
                      QStringLiteral("KassenSichV"),
                      QStringLiteral("TseClientID"),
                      QStringLiteral("ZertifikatSeriennummer"),
                      QStringLiteral("ZertifikatSeriennummerHex"),
                      QStringLiteral("ZdaID")};

const TSpalten& EinstellungsSpalten(TKassenart art) { return art == TKassenart::Shop ? kEinstellungenShop : kEinstellungenGastro; }

// Expects an open query standing on a row that selected the columns of the same list. A part
// without a column comes back empty or off.
TFiskalIdentitaet Lies(const TQuery& q, const TSpalten& s) {
    const auto text = [&q](const QString& spalte) { return spalte.isEmpty() ? QString() : q.AsString(spalte); };
    // A switch is on for exactly 1; any other number reads as off. Binde writes 1 and 0 to match.
    const auto schalter = [&q](const QString& spalte) { return !spalte.isEmpty() && q.AsInteger(spalte) == 1; };
    TFiskalIdentitaet i;
    i.Rksv = schalter(s.Rksv);
    i.KassenID = text(s.KassenID);
    i.KassenSichV = schalter(s.KassenSichV);
    i.TseClientID = text(s.TseClientID);
    i.ZertifikatSeriennummer = text(s.Serie);
    i.ZertifikatSeriennummerHex = text(s.SerieHex);
    i.ZdaID = text(s.Zda);
    return i;
}

// Each column's parameter is named after the column.
QString ParameterName(const QString& spalte) { return QLatin1Char('p') + spalte.toLower(); }
// KassenIDS becomes :pkassenids in the SQL text and pkassenids for binding, both from one function
// so they cannot drift apart. A new column must not yield part or pkassa, because the statements
// on Kassenidentitaeten already use those names for the row's key.
QString Parameter(const QString& spalte) { return QLatin1Char(':') + ParameterName(spalte); }

// Binds the identity to the parameters that Parameter put into the statement, so the SQL must have
// been built from the same column list.
void Binde(TQuery& q, const TSpalten& s, const TFiskalIdentitaet& i) {
    const std::pair<QString, QVariant> werte[] = {{s.Rksv, i.Rksv ? 1 : 0},
                                                  {s.KassenID, i.KassenID},
                                                  {s.KassenSichV, i.KassenSichV ? 1 : 0},
                                                  {s.TseClientID, i.TseClientID},
                                                  {s.Serie, i.ZertifikatSeriennummer},
                                                  {s.SerieHex, i.ZertifikatSeriennummerHex},
                                                  {s.Zda, i.ZdaID}};
    // A part without a column has no placeholder in the statement, so there is nothing to bind it
    // to.
    for (const auto& [spalte, wert] : werte)
        if (!spalte.isEmpty())
            q.Param(ParameterName(spalte), wert);
}

// Reads without a where clause and takes the first row, since the settings table is treated as
// having a single row. Gefunden says that the row exists, not that anything is filled in: a row
// with empty ids and switches off still counts as found.
TGespeicherteFiskalIdentitaet LiesEinstellungen(TKassenart art, const QSqlDatabase& db) {
    const TSpalten& s = EinstellungsSpalten(art);
    TGespeicherteFiskalIdentitaet out;
    TQuery q(db, QStringLiteral("select ") + s.Alle().join(QStringLiteral(", ")) + QStringLiteral(" from Einstellungen"));
    q.Open();
    if (q.IsEmpty())
        return out;
    out.Gefunden = true;
    out.Identitaet = Lies(q, s);
    return out;
}

void SchreibeEinstellungen(TKassenart art, const TFiskalIdentitaet& i, const QSqlDatabase& db) {
    // The row is made with the database and never removed, so counting it first is enough (a server may
    // count an update that changes nothing as no row).
    {
        TQuery n(db, QStringLiteral("select count(*) as N from Einstellungen"));
        n.Open();
        if (n.AsInteger(QStringLiteral("N")) == 0)
            throw ETestException(kEinstellungenFehlen);
    }
    // Sets just the columns of this kind, for example "RKSVG = :prksvg, KassenIDG = :pkassenidg"
    // and so on for the restaurant. Retail till 1 and restaurant till 1 share the row, and saving
    // one leaves the other's columns alone.
    const TSpalten& s = EinstellungsSpalten(art);
    QStringList setzen;
    for (const QString& spalte : s.Alle())
        setzen << spalte + QStringLiteral(" = ") + Parameter(spalte);
    TQuery q(db, QStringLiteral("update Einstellungen set ") + setzen.join(QStringLiteral(", ")));
    Binde(q, s, i);
    q.ExecSQL();
}

// Emptied when another till holds the same name: a name is one till's.
void Fremdes(QString& wert, const QList<TFiskalIdentitaet>& andere, QString TFiskalIdentitaet::*feld) {
    // Both sides are trimmed, so "KASSE1 " equals "KASSE1", but case counts. An empty value
    // returns early, as it would otherwise match any till that has no name yet.
    const QString w = wert.trimmed();
    if (w.isEmpty())
        return;
    for (const TFiskalIdentitaet& a : andere)
        if ((a.*feld).trimmed() == w) {
            // Clears the caller's own field through the reference; one match is enough.
            wert.clear();
            return;
        }
}

QString Kennung(TKassenart art) { return ArtKennung(art); }
// Anything other than G, an empty text included, reads as the retail kind. Trimming accepts a key
// that comes back padded with blanks.
TKassenart ArtAus(const QString& kennung) { return kennung.trimmed() == QLatin1String("G") ? TKassenart::Gastro : TKassenart::Shop; }

// Shortens a serial for messages: 20 characters become the first 16 and an ellipsis, while 16 or
// fewer are shown whole. Comparisons use the full serial.
QString SerieKurz(const QString& serie) {
    const QString s = serie.trimmed();
    return s.size() > 16 ? s.left(16) + QStringLiteral("…") : s;
}

} // namespace

TGespeicherteFiskalIdentitaet ReadFiskalIdentitaet(TKassenart art, int kassa, const QSqlDatabase& db) {
    PruefeKassa(kassa);
    // Till 1 is answered from the settings row alone; a row for number 1 in Kassenidentitaeten is
    // not consulted, here or in AndereKassen.
    if (kassa == 1)
        return LiesEinstellungen(art, db);
    TGespeicherteFiskalIdentitaet out;
    TQuery q(db, QStringLiteral("select ") + kZeile.Alle().join(QStringLiteral(", ")) +
                     QStringLiteral(" from Kassenidentitaeten where Kassenart = :part and Kassa = :pkassa"));
    q.Param(QStringLiteral("part"), ArtKennung(art)).Param(QStringLiteral("pkassa"), kassa);
    q.Open();
    if (q.IsEmpty())
        return out;
    out.Gefunden = true;
    out.Identitaet = Lies(q, kZeile);
    return out;
}

void WriteFiskalIdentitaet(TKassenart art, int kassa, const TFiskalIdentitaet& i, const QSqlDatabase& db) {
    PruefeKassa(kassa);
    // Till 1 can only be updated, as its settings row must already exist. Every higher number goes
    // through the insert below, which creates its row at the first save.
    if (kassa == 1) {
        SchreibeEinstellungen(art, i, db);
        return;
    }
    // One statement on the row's key: the first save of a new till and a second one at once cannot both insert.
    const QStringList spalten = kZeile.Alle();
    // Both lists are built from the same columns in the same order, so the n-th value of the
    // insert belongs to the n-th column.
    QStringList parameter, setzen;
    const bool mysql = DialectOf(db) == TSqlDialect::MySQL;
    for (const QString& s : spalten) {
        parameter << Parameter(s);
        // values(RKSV) on MySQL and excluded.RKSV elsewhere both mean the value the insert tried
        // to write. The update part therefore needs no second set of parameters.
        setzen << s + (mysql ? QStringLiteral(" = values(%1)").arg(s) : QStringLiteral(" = excluded.") + s);
    }
    // The update branch depends on a unique key over Kassenart and Kassa. Without one, MySQL would
    // add a second row for the same till and the other dialect would reject the conflict clause.
    TQuery q(db, QStringLiteral("insert into Kassenidentitaeten (Kassenart, Kassa, ") + spalten.join(QStringLiteral(", ")) +
                     QStringLiteral(") values (:part, :pkassa, ") + parameter.join(QStringLiteral(", ")) + QStringLiteral(")") +
                     (mysql ? QStringLiteral(" on duplicate key update ") : QStringLiteral(" on conflict (Kassenart, Kassa) do update set ")) +
                     setzen.join(QStringLiteral(", ")));
    q.Param(QStringLiteral("part"), ArtKennung(art)).Param(QStringLiteral("pkassa"), kassa);
    Binde(q, kZeile, i);
    q.ExecSQL();
}

QString KassenName(TKassenart art, int kassa) {
    return (art == TKassenart::Shop ? QStringLiteral("Shop-Kasse ") : QStringLiteral("Gastro-Kasse ")) + QString::number(kassa);
}

// Collects from both places: till 1 of each kind from the settings row, the rest from the table.
// With a settings row present, till 1 of both kinds is listed even if its identity is empty, so
// callers must cope with empty names and switches that are off.
QList<TKassenKopie> AndereKassen(TKassenart art, int kassa, const QSqlDatabase& db) {
    QList<TKassenKopie> out;
    for (const TKassenart a : {TKassenart::Shop, TKassenart::Gastro}) {
        // Leaves out the asking till itself: retail till 1 gets just restaurant till 1 from this
        // loop, while retail till 3 gets both.
        if (a == art && kassa == 1)
            continue;
        const TGespeicherteFiskalIdentitaet erste = LiesEinstellungen(a, db);
        if (erste.Gefunden)
            out << TKassenKopie{a, 1, erste.Identitaet};
    }
    // Descending order puts S before G, then the numbers rise. Callers that report the first match
    // thus name the same till each time.
    TQuery q(db, QStringLiteral("select Kassenart, Kassa, ") + kZeile.Alle().join(QStringLiteral(", ")) +
                     QStringLiteral(" from Kassenidentitaeten where not (Kassenart = :part and Kassa = :pkassa) order by Kassenart desc, Kassa"));
    q.Param(QStringLiteral("part"), ArtKennung(art)).Param(QStringLiteral("pkassa"), kassa);
    for (q.Open(); !q.Eof(); q.Next()) {
        const int k = q.AsInteger(QStringLiteral("Kassa"));
        // till 1's copy is the settings row, whatever a row of the table says
        if (k == 1)
            continue;
        out << TKassenKopie{ArtAus(q.AsString(QStringLiteral("Kassenart"))), k, Lies(q, kZeile)};
    }
    return out;
}

QList<TFiskalIdentitaet> AndereFiskalIdentitaeten(TKassenart art, int kassa, const QSqlDatabase& db) {
    QList<TFiskalIdentitaet> out;
    for (const TKassenKopie& k : AndereKassen(art, kassa, db))
        out << k.Identitaet;
    return out;
}

// Works on its three arguments alone, without touching the database. The till's own copy decides
// which of two paths is taken: restoring what the workstation lost, or setting up a new till.
TFiskalIdentitaet FiskalIdentitaetBeimStart(const TFiskalIdentitaet& hier, const TGespeicherteFiskalIdentitaet& eigene,
                                            const QList<TFiskalIdentitaet>& andere) {
    TFiskalIdentitaet i = hier;
    if (eigene.Gefunden) {
        const TFiskalIdentitaet& g = eigene.Identitaet;
        // The id comes along only when its switch is restored. Off here and on in the copy with id
        // K2 gives on with K2; already on here with K3 keeps K3, even if the copy says K2. The TSE
        // switch and its client id follow the same rule.
        if (!i.Rksv && g.Rksv) {
            i.Rksv = true;
            i.KassenID = g.KassenID;
        }
        if (!i.KassenSichV && g.KassenSichV) {
            i.KassenSichV = true;
            i.TseClientID = g.TseClientID;
        }
        // A field holding nothing but blanks counts as empty, and an empty copy never overwrites
        // anything.
        auto ergaenzen = [](QString& feld, const QString& wert) {
            if (feld.trimmed().isEmpty() && !wert.trimmed().isEmpty())
                feld = wert;
        };
        ergaenzen(i.ZertifikatSeriennummer, g.ZertifikatSeriennummer);
        ergaenzen(i.ZertifikatSeriennummerHex, g.ZertifikatSeriennummerHex);
        ergaenzen(i.ZdaID, g.ZdaID);
        return i;
    }
    // Switches can only be turned on here. If one retail till has Rksv on, a new restaurant till
    // with it off gets it on as well, while its KassenID stays what the workstation had.
    for (const TFiskalIdentitaet& a : andere) {
        i.Rksv = i.Rksv || a.Rksv;
        i.KassenSichV = i.KassenSichV || a.KassenSichV;
    }
    // Checked against every other till, whether or not that till signs, unlike the client id
    // below.
    Fremdes(i.KassenID, andere, &TFiskalIdentitaet::KassenID);
    // a client id is another till's while that till signs under it (as the settings pages refuse it)
    QList<TFiskalIdentitaet> signierend;
    for (const TFiskalIdentitaet& a : andere)
        if (a.KassenSichV)
            signierend << a;
    Fremdes(i.TseClientID, signierend, &TFiskalIdentitaet::TseClientID);
    Fremdes(i.ZertifikatSeriennummer, andere, &TFiskalIdentitaet::ZertifikatSeriennummer);
    Fremdes(i.ZertifikatSeriennummerHex, andere, &TFiskalIdentitaet::ZertifikatSeriennummerHex);
    Fremdes(i.ZdaID, andere, &TFiskalIdentitaet::ZdaID);
    return i;
}

TFiskalIdentitaet FiskalIdentitaetBeimStart(TKassenart art, int kassa, const TFiskalIdentitaet& hier, const QSqlDatabase& db) {
    const TGespeicherteFiskalIdentitaet eigene = ReadFiskalIdentitaet(art, kassa, db);
    // The other tills are read only when there is no copy of its own, because the merge ignores
    // them otherwise.
    return FiskalIdentitaetBeimStart(hier, eigene, eigene.Gefunden ? QList<TFiskalIdentitaet>() : AndereFiskalIdentitaeten(art, kassa, db));
}

TFiskalIdentitaet FiskalIdentitaetNachNummernwechsel(TKassenart art, int kassa, const TFiskalIdentitaet& bisher, const QSqlDatabase& db) {
    const TGespeicherteFiskalIdentitaet eigene = ReadFiskalIdentitaet(art, kassa, db);
    if (eigene.Gefunden)
        return eigene.Identitaet;
    // Starts from an empty identity and carries over the two switches, so no old id can slip
    // through. As eigene was not found, the merge takes its new-till path, where just the switches
    // of the other tills can still change the result. Nothing is saved here.
    TFiskalIdentitaet i;
    i.Rksv = bisher.Rksv;
    i.KassenSichV = bisher.KassenSichV;
    return FiskalIdentitaetBeimStart(i, eigene, AndereFiskalIdentitaeten(art, kassa, db));
}

// ---- One till's TSE

std::optional<TKassenKopie> TseClientIdVergeben(TKassenart art, int kassa, const QString& clientId, const QSqlDatabase& db) {
    const QString id = clientId.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    // An equal id at a till whose KassenSichV is off does not block it. The first match in the
    // order of AndereKassen is returned, so that the message can name that till.
    for (const TKassenKopie& k : AndereKassen(art, kassa, db))
        if (k.Identitaet.KassenSichV && k.Identitaet.TseClientID.trimmed() == id)
            return k;
    return std::nullopt;
}

QString TseClientIdVergebenText(const QString& clientId, const TKassenKopie& andere) {
    // Both texts go in through one arg call, so a typed id containing something like %2 is not
    // itself taken for a placeholder.
    return QStringLiteral("Die Kassen-ID (Client-ID) \"%1\" der TSE verwendet schon die %2. Jede Kasse signiert unter ihrer eigenen "
                          "Kassen-ID: bitte eine andere eingeben.")
        .arg(clientId.trimmed(), KassenName(andere.Art, andere.Kassa));
}

std::optional<TKassenKopie> TseSeriennummerVergeben(TKassenart art, int kassa, const QString& seriennummer, const QSqlDatabase& db) {
    const QString serie = seriennummer.trimmed();
    if (serie.isEmpty())
        return std::nullopt;
    // The serial is recorded in Kassenplaetze but the switch stands in the till's identity copy,
    // so a match here is only a candidate until the loop below has read that copy.
    TQuery q(db, QStringLiteral("select Kassenart, Kassa from Kassenplaetze where TseSeriennummer = :pserie and "
                                "not (Kassenart = :part and Kassa = :pkassa) order by Kassenart desc, Kassa"));
    q.Param(QStringLiteral("pserie"), serie).Param(QStringLiteral("part"), Kennung(art)).Param(QStringLiteral("pkassa"), kassa);
    // The candidates are collected and the query closed first, since ReadFiskalIdentitaet runs
    // queries of its own on the same connection.
    QList<std::pair<TKassenart, int>> kassen;
    for (q.Open(); !q.Eof(); q.Next())
        kassen << std::make_pair(ArtAus(q.AsString(QStringLiteral("Kassenart"))), q.AsInteger(QStringLiteral("Kassa")));
    q.Close();
    // a till that signs no more (its switch off in its copy) has left its TSE
    for (const auto& [a, k] : kassen) {
        const TGespeicherteFiskalIdentitaet g = ReadFiskalIdentitaet(a, k, db);
        if (g.Gefunden && g.Identitaet.KassenSichV)
            return TKassenKopie{a, k, g.Identitaet};
    }
    return std::nullopt;
}

QString TseSeriennummerVergebenText(const QString& seriennummer, const TKassenKopie& andere) {
    return QStringLiteral("Die TSE mit der Seriennummer %1 signiert schon für die %2. Jede Kasse braucht ihre eigene TSE: bitte die TSE "
                          "dieser Kasse einsetzen und unter Einstellungen, TSE-KassenSichV ihr Laufwerk eintragen.")
        .arg(SerieKurz(seriennummer), KassenName(andere.Art, andere.Kassa));
}

// Touches the serial column alone, so a recorded holder stays. When no row exists yet, the new one
// has no holder, and LiesKassenplatz still reports the number as free.
void MerkeTseSeriennummer(TKassenart art, int kassa, const QString& seriennummer, const QSqlDatabase& db) {
    PruefeKassa(kassa);
    const bool mysql = DialectOf(db) == TSqlDialect::MySQL;
    TQuery(db, QStringLiteral("insert into Kassenplaetze (Kassenart, Kassa, TseSeriennummer) values (:part, :pkassa, :pserie)") +
                   (mysql ? QStringLiteral(" on duplicate key update TseSeriennummer = values(TseSeriennummer)")
                          : QStringLiteral(" on conflict (Kassenart, Kassa) do update set TseSeriennummer = excluded.TseSeriennummer")))
        .Param(QStringLiteral("part"), Kennung(art))
        .Param(QStringLiteral("pkassa"), kassa)
        .Param(QStringLiteral("pserie"), seriennummer.trimmed().left(255))
        .ExecSQL();
}

// The returned text is both the verdict and the message. Called without a serial, the second check
// finds nothing, so the client id can be tested before the TSE has told its serial.
QString TseNameVergeben(TKassenart art, int kassa, const QString& clientId, const QString& seriennummer, const QSqlDatabase& db) {
    if (const auto k = TseClientIdVergeben(art, kassa, clientId, db))
        return TseClientIdVergebenText(clientId, *k);
    if (const auto k = TseSeriennummerVergeben(art, kassa, seriennummer, db))
        return TseSeriennummerVergebenText(seriennummer, *k);
    return QString();
}

// ---- Which workstation a till number is

namespace {
TKassenplatz LiesKassenplatz(TKassenart art, int kassa, const QString& arbeitsplatz, const QSqlDatabase& db, bool& gefunden) {
    TQuery q(db, QStringLiteral("select Arbeitsplatz, Rechner, Seit from Kassenplaetze where Kassenart = :part and Kassa = :pkassa"));
    q.Param(QStringLiteral("part"), Kennung(art)).Param(QStringLiteral("pkassa"), kassa).Open();
    TKassenplatz p;
    // Found means that somebody holds the number, not merely that a row exists: a row with just a
    // TSE serial, or one that was released, gives false.
    gefunden = !q.IsEmpty() && !q.AsString(QStringLiteral("Arbeitsplatz")).trimmed().isEmpty();
    if (!gefunden)
        return p;
    // The holder is stored cut to 100 characters, so the id is cut the same way before comparing.
    // Without that, a workstation with a 120-character id would not recognise its own number.
    p.Eigener = q.AsString(QStringLiteral("Arbeitsplatz")).trimmed() == arbeitsplatz.trimmed().left(100);
    p.Rechner = q.AsString(QStringLiteral("Rechner")).trimmed();
    p.Seit = q.AsDateTime(QStringLiteral("Seit"));
    return p;
}
} // namespace

TKassenplatz BelegeKassenplatz(TKassenart art, int kassa, const QString& arbeitsplatz, const QString& rechner, const QSqlDatabase& db) {
    PruefeKassa(kassa);
    bool gefunden = false;
    // Most starts end here, with the number already held; nothing is written then and Seit keeps
    // its first date.
    TKassenplatz p = LiesKassenplatz(art, kassa, arbeitsplatz, db, gefunden);
    if (gefunden)
        return p;
    // A row without a holder (only a TSE's serial recorded) gets one; a holder written meanwhile by another
    // workstation stays: the update names the state it expects.
    const bool mysql = DialectOf(db) == TSqlDialect::MySQL;
    {
        TTransaktion t(db);
        // Only makes sure that the row exists. Setting Kassa to itself is MySQL's way of leaving
        // an existing row as it is.
        TQuery(db, QStringLiteral("insert into Kassenplaetze (Kassenart, Kassa) values (:part, :pkassa)") +
                       (mysql ? QStringLiteral(" on duplicate key update Kassa = Kassa") : QStringLiteral(" on conflict (Kassenart, Kassa) do nothing")))
            .Param(QStringLiteral("part"), Kennung(art))
            .Param(QStringLiteral("pkassa"), kassa)
            .ExecSQL();
        TQuery(db, QStringLiteral("update Kassenplaetze set Arbeitsplatz = :pplatz, Rechner = :prechner, Seit = :pseit where Kassenart = :part "
                                  "and Kassa = :pkassa and (Arbeitsplatz is null or Arbeitsplatz = '')"))
            .Param(QStringLiteral("pplatz"), arbeitsplatz.trimmed().left(100))
            .Param(QStringLiteral("prechner"), rechner.trimmed().left(100))
            .Param(QStringLiteral("pseit"), Now())
            .Param(QStringLiteral("part"), Kennung(art))
            .Param(QStringLiteral("pkassa"), kassa)
            .ExecSQL();
        t.Commit();
    }
    // Reading again tells who won. If A and B both find number 2 free and A's update comes first,
    // B's update matches no row, and B reads back A as the holder with Eigener false.
    return LiesKassenplatz(art, kassa, arbeitsplatz, db, gefunden);
}

TKassenplatz BelegeKassenplatz(TKassenart art, int kassa, const QSqlDatabase& db) {
    // The program folder's id is what ownership is compared by; the workstation name is kept for
    // messages.
    return BelegeKassenplatz(art, kassa, ProgramFolderId(), Arbeitsplatzname(), db);
}

void UebernimmKassenplatz(TKassenart art, int kassa, const QString& arbeitsplatz, const QString& rechner, const QSqlDatabase& db) {
    PruefeKassa(kassa);
    // Ensures that the row exists, as the update below would change nothing for a number never
    // used before. Whoever holds the number at this point, the update then replaces them
    // unconditionally.
    BelegeKassenplatz(art, kassa, arbeitsplatz, rechner, db);
    TQuery(db, QStringLiteral("update Kassenplaetze set Arbeitsplatz = :pplatz, Rechner = :prechner, Seit = :pseit where Kassenart = :part "
                              "and Kassa = :pkassa"))
        .Param(QStringLiteral("pplatz"), arbeitsplatz.trimmed().left(100))
        .Param(QStringLiteral("prechner"), rechner.trimmed().left(100))
        .Param(QStringLiteral("pseit"), Now())
        .Param(QStringLiteral("part"), Kennung(art))
        .Param(QStringLiteral("pkassa"), kassa)
        .ExecSQL();
}

void UebernimmKassenplatz(TKassenart art, int kassa, const QSqlDatabase& db) {
    UebernimmKassenplatz(art, kassa, ProgramFolderId(), Arbeitsplatzname(), db);
}

void GibKassenplatzFrei(TKassenart art, int kassa, const QString& arbeitsplatz, const QSqlDatabase& db) {
    // A number below 1 cannot be held, so there is nothing to release and no error is raised.
    if (kassa < 1)
        return;
    // the TSE's serial stays recorded with the number: it is that till's until it signs with another
    TQuery(db, QStringLiteral("update Kassenplaetze set Arbeitsplatz = null, Rechner = null, Seit = null where Kassenart = :part and "
                              "Kassa = :pkassa and Arbeitsplatz = :pplatz"))
        .Param(QStringLiteral("part"), Kennung(art))
        .Param(QStringLiteral("pkassa"), kassa)
        .Param(QStringLiteral("pplatz"), arbeitsplatz.trimmed().left(100))
        .ExecSQL();
}

void GibKassenplatzFrei(TKassenart art, int kassa, const QSqlDatabase& db) { GibKassenplatzFrei(art, kassa, ProgramFolderId(), db); }

// Takes the highest number in use and adds one. With numbers 1 and 2 held, a copy stored for 4 and
// receipts up to 3, the result is 5. Starting from 1 means that the result is at least 2, even on
// an empty database. Nothing is reserved: the caller still has to claim the number.
int FreieKassennummer(TKassenart art, const QSqlDatabase& db) {
    int hoechste = 1;
    const auto hoeher = [&](const QString& sql) {
        TQuery q(db, sql);
        // The receipt tables are separate for each kind and their queries have no :part, so it is
        // bound only where the text contains it.
        if (sql.contains(QLatin1String(":part")))
            q.Param(QStringLiteral("part"), Kennung(art));
        q.Open();
        // max over no rows still returns one row, with null in it, so IsEmpty alone would not
        // catch a table without entries.
        if (!q.IsEmpty() && !q.IsNull(QStringLiteral("N")))
            hoechste = std::max(hoechste, q.AsInteger(QStringLiteral("N")));
    };
    // Rows without a holder are left out, so a number that was released does not count by its row
    // alone.
    hoeher(QStringLiteral("select max(Kassa) as N from Kassenplaetze where Kassenart = :part and Arbeitsplatz is not null and Arbeitsplatz <> ''"));
    hoeher(QStringLiteral("select max(Kassa) as N from Kassenidentitaeten where Kassenart = :part"));
    hoeher(art == TKassenart::Shop ? QStringLiteral("select max(Kassa) as N from Barverkaeufe")
                                   : QStringLiteral("select max(Kassa) as N from BarverkaeufeGastro"));
    return hoechste + 1;
}

std::optional<int> EigeneKassennummer(TKassenart art, int kassa, const QSqlDatabase& db, bool melden) {
    // Asking also claims: a number nobody holds belongs to this workstation after this call, and
    // the result is then empty.
    const TKassenplatz platz = BelegeKassenplatz(art, kassa, db);
    if (platz.Eigener)
        return std::nullopt;
    const auto gefunden = [&](int neu) {
        if (melden) {
            const QString text = KassenplatzVergebenText(art, kassa, platz, neu);
            // The log takes the text up to the first carriage return, while the message box shows
            // all of it.
            WriteProtokoll(ProtokollText(text.section(QLatin1Char('\r'), 0, 0)));
            ShowMessage(text);
        }
        return neu;
    };
    // the number this workstation runs already: its store lost it, or the login asked before the till
    {
        // If this workstation holds several numbers of the kind, the lowest wins. Looking here
        // before choosing a free number keeps a workstation from collecting a new one at each
        // start.
        TQuery q(db, QStringLiteral("select min(Kassa) as N from Kassenplaetze where Kassenart = :part and Arbeitsplatz = :pplatz"));
        q.Param(QStringLiteral("part"), Kennung(art)).Param(QStringLiteral("pplatz"), ProgramFolderId().left(100)).Open();
        if (!q.IsEmpty() && !q.IsNull(QStringLiteral("N")))
            return gefunden(q.AsInteger(QStringLiteral("N")));
    }
    // two new workstations at once: the one that loses a number tries the next
    for (int versuch = 0; versuch < 20; ++versuch) {
        // The free number is read anew each round and the attempt is added to it. Whoever loses 3
        // next sees 3 as held, starts from 4 and tries 5, which moves it away from other
        // workstations claiming at the same moment.
        const int neu = FreieKassennummer(art, db) + versuch;
        if (BelegeKassenplatz(art, neu, db).Eigener)
            return gefunden(neu);
    }
    // Reached after twenty lost claims. KassennummerDiesesArbeitsplatzes catches this and goes on
    // with the number it was given.
    throw ETestException(QStringLiteral("Für diesen Arbeitsplatz wurde keine freie Kassennummer gefunden."));
}

int KassennummerDiesesArbeitsplatzes(TKassenart art, int kassa, const QSqlDatabase& db) {
    // Returned unchanged, since the check would raise for a number below 1.
    if (kassa < 1)
        return kassa;
    try {
        // Passing false silences just the message and its log entry; the claim in the database is
        // made all the same.
        const std::optional<int> eigene = EigeneKassennummer(art, kassa, db, false);
        return eigene ? *eigene : kassa;
    } catch (const std::exception& e) {
        // the till's start checks it again and says why
        WriteProtokoll(ProtokollText(QStringLiteral("Kassennummer nicht geprüft: ") + ExceptionMessage(e)));
        return kassa;
    }
}

QString KassenplatzVergebenText(TKassenart art, int alt, const TKassenplatz& platz, int neu) {
    // A holder without a recorded machine name gets a neutral wording instead of empty quotation
    // marks.
    QString wer = platz.Rechner.isEmpty() ? QStringLiteral("an einem anderen Arbeitsplatz") : QStringLiteral("am Arbeitsplatz \"%1\"").arg(platz.Rechner);
    if (platz.Seit.isValid())
        wer += QStringLiteral(" (seit %1)").arg(platz.Seit.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    // The carriage returns matter beyond layout: EigeneKassennummer logs what stands before the
    // first one, so that part must make sense by itself. The first arg call fills %1 to %3, the
    // second puts the bare number into %4.
    return QStringLiteral("Die %1 wird schon %2 verwendet. Dieser Arbeitsplatz ist jetzt die %3.\r\rSeine Belege, Tagesabrechnungen und "
                          "Exporte tragen diese Nummer. Soll er die %1 ersetzen (ein neuer Rechner für diese Kasse), tragen Sie unter "
                          "Einstellungen die Kassennummer %4 ein.")
        .arg(KassenName(art, alt), wer, KassenName(art, neu))
        .arg(alt);
}

// Builds the question and changes nothing; UebernimmKassenplatz carries out the takeover. The last
// sentence holds because the other workstation's next start finds the number held by someone else,
// and EigeneKassennummer then gives it a different one.
QString KassenplatzUebernehmenFrage(TKassenart art, int kassa, const TKassenplatz& platz) {
    const QString wer = platz.Rechner.isEmpty() ? QStringLiteral("an einem anderen Arbeitsplatz") : QStringLiteral("am Arbeitsplatz \"%1\"").arg(platz.Rechner);
    return QStringLiteral("Die %1 wird schon %2 verwendet.\r\rSoll dieser Arbeitsplatz die %1 übernehmen (ein neuer Rechner für diese "
                          "Kasse)? Der andere Arbeitsplatz wird dann beim nächsten Start eine Kasse mit eigener Nummer.")
        .arg(KassenName(art, kassa), wer);
}
