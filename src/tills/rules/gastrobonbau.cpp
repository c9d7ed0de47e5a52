/*
 * Turns one order round of a table into kitchen, bar and pastry tickets. BaueGastroBons reads the
 * round's lines with the main statement of the kind and leaves out the excluded positions. It then
 * cuts the rest by mode: for tickets per line or per group a second statement gives only the order
 * and the cut, while the printed content still comes from the main rows. Printing goes through one
 * function held in a static slot, so a print must be registered before GastroTicketAusgeben is
 * called.
 */
#include "tills/rules/gastrobonbau.h"

#include "core/data/query.h"
#include "core/exceptions.h"

#include <QSqlRecord>

namespace {
// The aliases p and o refer to the joins written in Auswahl, so this list works only inside that
// statement.
const QString kSpalten = QStringLiteral(
    "p.Tischnummer, p.Position_X, p.Menge, p.Artikel, p.ArtikelName, p.Einheit, p.KuechenInfo, p.BildDatei as Bilddatei, "
    "p.Bildnummer, p.ZeitStempel, p.Angestellter, o.Titel");
// A deleted article, which the left join returns as null, and an article without a group both fall
// into one unnamed group. The main kitchen statement and the group list share this expression,
// since BaueGastroBons compares their results as text.
const QString kKuechengruppe = QStringLiteral("coalesce(a.Sonstiges5, '')");
// Puts equal articles with the same kitchen note next to each other; Position_X at the end settles
// ties, so the order stays repeatable.
const QString kNachArtikel = QStringLiteral(" order by p.Artikel, p.KuechenInfo, p.BildDatei, p.Position_X");
const QString kNachPosition = QStringLiteral(" order by p.Position_X");

// Builds the part the ticket statements share and leaves the order to the caller. The flag is a
// column name, which cannot be bound as a parameter, so it is joined into the text and must stay a
// fixed name from this code.
QString Auswahl(const QString& flag, bool mitArtikelstamm) {
    QString sql = QStringLiteral("select ") + kSpalten;
    if (mitArtikelstamm)
        sql += QStringLiteral(", a.Artikelgruppe, ") + kKuechengruppe + QStringLiteral(" as Sonstiges5");
    sql += QStringLiteral(" from GastroPositionen p inner join GastroObjekte o on o.Tischnummer = p.Tischnummer");
    // A line whose article was deleted since it was ordered still goes to the kitchen, under the name the
    // line keeps and in the group without a name.
    if (mitArtikelstamm)
        sql += QStringLiteral(" left join Artikelstamm a on a.Artikel = p.Artikel");
    // Lines with a quantity of zero or below get no ticket. The round is matched by its text
    // stamp, not by the ZeitStempel column.
    sql += QStringLiteral(" where p.Tischnummer = :ptischnummer and p.ZeitStempelString = :pzeitstempel and p.Menge > 0 and p.") + flag +
           QStringLiteral(" = 1");
    return sql;
}

// Naming every kind without a default lets the compiler warn when a new kind is added; the return
// after the switch serves the pastry ticket.
QString Hauptabfrage(TBonArt art, int sortierung) {
    switch (art) {
    case TBonArt::Kueche: return sql_kuechenbon(sortierung);
    case TBonArt::Schank: return sql_schankbon(sortierung);
    case TBonArt::Gebaeck: break;
    }
    return sql_gebaeckbon(sortierung);
}

// Gives the list that decides the order of tickets per line. Only the kitchen has two orders here;
// bar and pastry ignore the sort.
QString Einzelliste(TBonArt art, int sortierung) {
    switch (art) {
    case TBonArt::Kueche: return sql_kuechenbon_einzeldruck(sortierung);
    case TBonArt::Schank: return sql_schankbon_einzeldruck();
    case TBonArt::Gebaeck: break;
    }
    return sql_gebaeckbon_einzeldruck();
}

// Reads all rows into maps, so the query is finished before the caller runs the next one. A round
// without matching lines gives an empty list.
QList<QVariantMap> Lesen(const QString& sql, int tisch, const QString& runde, const QSqlDatabase& db) {
    TQuery q(db, sql);
    q.Param(QStringLiteral("ptischnummer"), tisch).Param(QStringLiteral("pzeitstempel"), runde).Open();
    QList<QVariantMap> zeilen;
    const QSqlRecord rec = q.Raw().record();
    for (; !q.Eof(); q.Next()) {
        QVariantMap z;
        for (int i = 0; i < rec.count(); ++i)
            z.insert(rec.fieldName(i), q.Raw().value(i));
        zeilen << z;
    }
    return zeilen;
}

// Column names as the ticket's fields name them, whatever case the database reports.
QVariant Feld(const QVariantMap& z, const QString& name) {
    // A missing column gives an invalid value, which callers then read as 0 or as an empty text.
    for (auto it = z.cbegin(); it != z.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// Normiert gives every line exactly these keys. The statements select neither Gruppe nor Runde, so
// a line holds them as invalid values; the ticket carries both in its own members.
const QStringList kBonFelder{QStringLiteral("Tischnummer"), QStringLiteral("Titel"), QStringLiteral("Position_X"),
                             QStringLiteral("Menge"),       QStringLiteral("Artikel"), QStringLiteral("ArtikelName"),
                             QStringLiteral("Einheit"),     QStringLiteral("KuechenInfo"), QStringLiteral("Bilddatei"),
                             QStringLiteral("Bildnummer"),  QStringLiteral("Sonstiges5"), QStringLiteral("Gruppe"),
                             QStringLiteral("Runde"),       QStringLiteral("ZeitStempel"), QStringLiteral("Angestellter")};

// Fixes the spelling of the keys, so that BaueGastroBons can look up "Position_X" or "Sonstiges5"
// directly, without the search that ignores case.
QVariantMap Normiert(const QVariantMap& z) {
    QVariantMap n;
    for (const QString& f : kBonFelder)
        n.insert(f, Feld(z, f));
    return n;
}

// A static inside a function is created on first use, so registering works even from another
// unit's static initialisation, whose order is not defined.
TGastroTicketAusgabe& Ausgabe() {
    static TGastroTicketAusgabe ausgabe;
    return ausgabe;
}
}  // namespace

const QStringList& GastroBonFelder() { return kBonFelder; }

void RegisterGastroTicketAusgabe(TGastroTicketAusgabe ausgabe) { Ausgabe() = std::move(ausgabe); }

bool GastroTicketAusgeben(const TGastroBon& bon, const TKassenDruck& druck) {
    // Calling an empty std::function would throw std::bad_function_call; the check replaces that
    // with a message naming the ticket.
    if (!Ausgabe())
        throw ETestException(QStringLiteral("Der %1 kann hier nicht gedruckt werden: kein Bondruck eingerichtet.").arg(GastroBonName(bon.Art)));
    return Ausgabe()(bon, druck);
}

QString sql_kuechenbon(int sortierung) {
    return Auswahl(QStringLiteral("IstKuechenArtikel"), true) + (sortierung == 1 ? kNachPosition : kNachArtikel);
}
// The article master is not joined because BaueGastroBons takes only Position_X from this list.
QString sql_kuechenbon_einzeldruck(int sortierung) {
    return Auswahl(QStringLiteral("IstKuechenArtikel"), false) +
           (sortierung == 1 ? QStringLiteral(" order by p.Bildnummer, p.Position_X")
                            : QStringLiteral(" order by p.Bildnummer, p.Artikel, p.KuechenInfo, p.BildDatei, p.Position_X"));
}
// The conditions repeat those of sql_kuechenbon and must change together with them: a group
// missing here would leave its lines without a ticket in group mode.
QString sql_kuechenbon_gruppendruck() {
    return QStringLiteral("select distinct ") + kKuechengruppe +
           QStringLiteral(" as Sonstiges5, o.Titel from GastroPositionen p inner join GastroObjekte o on o.Tischnummer = p.Tischnummer "
                          "left join Artikelstamm a on a.Artikel = p.Artikel where p.Tischnummer = :ptischnummer and p.ZeitStempelString = "
                          ":pzeitstempel and p.Menge > 0 and p.IstKuechenArtikel = 1 order by 1");
}
QString sql_schankbon(int sortierung) {
    return Auswahl(QStringLiteral("IstSchankArtikel"), false) + (sortierung == 1 ? kNachPosition : kNachArtikel);
}
QString sql_schankbon_einzeldruck() {
    return Auswahl(QStringLiteral("IstSchankArtikel"), false) +
           QStringLiteral(" order by p.Bildnummer, p.Artikel, p.KuechenInfo, p.BildDatei, p.Position_X");
}
QString sql_gebaeckbon(int sortierung) {
    return Auswahl(QStringLiteral("IstGebaeckArtikel"), false) + (sortierung == 1 ? kNachPosition : kNachArtikel);
}
QString sql_gebaeckbon_einzeldruck() {
    return Auswahl(QStringLiteral("IstGebaeckArtikel"), false) +
           QStringLiteral(" order by p.Bildnummer, p.Artikel, p.KuechenInfo, p.BildDatei, p.Position_X");
}

QString GastroBonVorlage(TBonArt art) {
    switch (art) {
    case TBonArt::Kueche: return QStringLiteral("EpsonKuechenBon.rtm");
    case TBonArt::Schank: return QStringLiteral("EpsonSchankBon.rtm");
    case TBonArt::Gebaeck: break;
    }
    return QStringLiteral("EpsonGebaeckBon.rtm");
}

QString GastroBonName(TBonArt art) {
    switch (art) {
    case TBonArt::Kueche: return QStringLiteral("Küchenbon");
    case TBonArt::Schank: return QStringLiteral("Schankbon");
    case TBonArt::Gebaeck: break;
    }
    return QStringLiteral("Gebäckbon");
}

QList<TGastroBon> BaueGastroBons(TBonArt art, int tisch, const QString& runde, TBonModus modus, int sortierung, const QSet<int>& ohne,
                                 const QSqlDatabase& db) {
    QList<TGastroBon> bons;
    // Only the main kitchen statement selects Sonstiges5, so other kinds have nothing to be
    // grouped by.
    if (modus == TBonModus::bmGruppenbon && art != TBonArt::Kueche)
        return bons;
    QList<QVariantMap> zeilen;
    // Exclusion happens before the cutting, so it holds for all three modes.
    for (const QVariantMap& z : Lesen(Hauptabfrage(art, sortierung), tisch, runde, db))
        if (!ohne.contains(Feld(z, QStringLiteral("Position_X")).toInt()))
            zeilen << Normiert(z);
    // Also protects the call of first() below, which needs at least one line.
    if (zeilen.isEmpty())
        return bons;
    TGastroBon vorlage;
    vorlage.Art = art;
    vorlage.Tischnummer = tisch;
    vorlage.Runde = runde;
    vorlage.Titel = zeilen.first().value(QStringLiteral("Titel")).toString();
    switch (modus) {
    case TBonModus::bmSammelbon:
        vorlage.Zeilen = zeilen;
        bons << vorlage;
        break;
    case TBonModus::bmEinzelbon:
        // the order of the per-line list, each ticket the line as the main statement reads it
        for (const QVariantMap& l : Lesen(Einzelliste(art, sortierung), tisch, runde, db)) {
            // With positions 1, 2 and 3 in the round and 2 in `ohne`, the list still returns 2,
            // but no remaining line matches it, so tickets arise for 1 and 3 only.
            const int pos = Feld(l, QStringLiteral("Position_X")).toInt();
            TGastroBon b = vorlage;
            b.Position_X = pos;
            for (const QVariantMap& z : zeilen)
                if (z.value(QStringLiteral("Position_X")).toInt() == pos)
                    b.Zeilen << z;
            if (!b.Zeilen.isEmpty())
                bons << b;
        }
        break;
    case TBonModus::bmGruppenbon:
        // Each group collects its lines in the order of the main statement. A group whose lines
        // were all excluded gets no ticket.
        for (const QVariantMap& g : Lesen(sql_kuechenbon_gruppendruck(), tisch, runde, db)) {
            TGastroBon b = vorlage;
            b.Gruppe = Feld(g, QStringLiteral("Sonstiges5")).toString();
            for (const QVariantMap& z : zeilen)
                if (z.value(QStringLiteral("Sonstiges5")).toString() == b.Gruppe)
                    b.Zeilen << z;
            if (!b.Zeilen.isEmpty())
                bons << b;
        }
        break;
    }
    return bons;
}

