/*
 * Reads from a receipt's remark which other receipt it cancels or replaces, and words that link
 * for the paper. LiesBelegBezug parses the remark first, then uses the number found to look up
 * when that receipt was stored and, for a storno, which receipt took its place. BelegBezugTitel
 * and BelegBezugText work on the filled struct alone and read no database.
 */
#include "tills/rules/belegbezug.h"

#include "core/data/query.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/rules/barverkaufstorno.h"

namespace {

// The receipt number after `vorne`; 0 when the remark does not begin so.
int NummerNach(const QString& hinweis, const QString& vorne) {
    if (!hinweis.startsWith(vorne))
        return 0;
    // The whole rest must be a number: "17" gives 17, while "17 alt" fails in toInt and gives 0.
    // Zero and negative numbers are refused too, so 0 can stand for "no match".
    bool ok = false;
    const int n = QStringView(hinweis).sliced(vorne.size()).trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// A receipt has several rows, so min makes one time of them. The aggregate yields a row even when
// no receipt matches, with E null.
QDateTime Erfassung(const QString& tabelle, int firma, int periode, int nummer, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select min(Erfassung) as E from ") + tabelle +
                     QStringLiteral(" where Firma = :pfirma and Periode_bv = :pperiode and Barverkauf_nr = :pnummer"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("pnummer"), nummer).Open();
    return q.AsDateTime(QStringLiteral("E"));
}

// The leading " vom " belongs to the time, so a receipt without a valid one is named by its number
// alone.
QString Zeit(const QDateTime& t) { return t.isValid() ? QStringLiteral(" vom ") + t.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QString(); }

}  // namespace

TBelegBezug LiesBelegBezug(TBonTabelle tabelle, int firma, int periode, const QString& hinweis, const QSqlDatabase& db) {
    TBelegBezug b;
    if (const int n = NummerNach(hinweis, kStornoHinweis)) {
        b.Art = TBelegBezug::TArt::Storno;
        b.Nummer = n;
    } else if (const int e = NummerNach(hinweis, kErsatzHinweis)) {
        b.Art = TBelegBezug::TArt::Ersatz;
        b.Nummer = e;
    } else {
        return b;
    }
    const QString name = Tabellenname(tabelle);
    b.Erfassung = Erfassung(name, firma, periode, b.Nummer, db);
    if (!b.Erfassung.isValid() && tabelle == TBonTabelle::Barverkaeufe)
        b.Erfassung = Erfassung(QStringLiteral("BarverkaeufeShopVerschieben"), firma, periode, b.Nummer, db);
    // The remark is compared whole, not by its beginning, or a search for 17 would also find the
    // replacement of 170. It must therefore be built exactly as it is stored.
    if (b.Art == TBelegBezug::TArt::Storno) {
        TQuery q(db, QStringLiteral("select min(Barverkauf_nr) as N from ") + name +
                         QStringLiteral(" where Firma = :pfirma and Periode_bv = :pperiode and Hinweis = :phinweis"));
        q.Param(QStringLiteral("pfirma"), firma)
            .Param(QStringLiteral("pperiode"), periode)
            .Param(QStringLiteral("phinweis"), QString(kErsatzHinweis + QString::number(b.Nummer)))
            .Open();
        b.ErsetztDurch = q.AsInteger(QStringLiteral("N"));
    }
    return b;
}

QString BelegBezugTitel(const TBelegBezug& bezug) {
    switch (bezug.Art) {
    case TBelegBezug::TArt::Storno: return QStringLiteral("STORNO");
    case TBelegBezug::TArt::Ersatz: return QStringLiteral("ERSATZBELEG");
    case TBelegBezug::TArt::Keiner: break;
    }
    return QString();
}

QString BelegBezugText(const TBelegBezug& bezug, const std::function<QString(int nummer)>& nummerText) {
    // Formed before the switch, so `nummerText` is called for Keiner as well and must hold a
    // function.
    const QString belegVom = nummerText(bezug.Nummer) + Zeit(bezug.Erfassung);
    switch (bezug.Art) {
    case TBelegBezug::TArt::Storno:
        if (bezug.ErsetztDurch > 0)
            return QStringLiteral("Storno zu ") + belegVom + QStringLiteral("\nZahlungsart geändert, ersetzt durch ") + nummerText(bezug.ErsetztDurch);
        return QStringLiteral("Storno zu ") + belegVom;
    case TBelegBezug::TArt::Ersatz: return QStringLiteral("Ersatz für ") + belegVom + QStringLiteral("\nZahlungsart geändert");
    case TBelegBezug::TArt::Keiner: break;
    }
    return QString();
}
