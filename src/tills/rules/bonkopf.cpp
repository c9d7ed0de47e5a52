/*
 * Builds the receipt header from the firm's record and puts it in place of sample texts.
 * BonKopfDerFirma returns trimmed texts, which UebernimmFirmaInBonKopf then takes field by field,
 * changing the header in memory only; its result tells the caller whether anything changed.
 */
#include "tills/rules/bonkopf.h"

#include "core/data/query.h"

TBonKopf BonKopfDerFirma(int firma, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Name_FI, Strasse_FI, PLZ_FI, Ort_FI, Telefon, FirmaUID from Firmenstamm where Firma = :pfirma"));
    q.Param(QStringLiteral("pfirma"), firma).Open();
    TBonKopf k;
    if (q.IsEmpty())
        return k;
    k.Firma = q.AsString(QStringLiteral("Name_FI")).trimmed();
    k.Strasse = q.AsString(QStringLiteral("Strasse_FI")).trimmed();
    // The outer trim drops the joining space when postcode or place is blank, so two blanks give
    // an empty text.
    k.Ort = QString(q.AsString(QStringLiteral("PLZ_FI")).trimmed() + QLatin1Char(' ') + q.AsString(QStringLiteral("Ort_FI")).trimmed()).trimmed();
    const QString telefon = q.AsString(QStringLiteral("Telefon")).trimmed();
    k.Telefon = telefon.isEmpty() ? QString() : QStringLiteral("Tel.: ") + telefon;
    k.Firmennummer = q.AsString(QStringLiteral("FirmaUID")).trimmed();
    return k;
}

bool UebernimmFirmaInBonKopf(TBonKopf& kopf, const TBonKopf& firma) {
    bool geaendert = false;
    auto feld = [&geaendert](QString& wert, const QString& musterShop, const QString& musterGastro, const QString& neu) {
        const QString w = wert.trimmed();
        // The samples of both tills count, whichever till the header belongs to.
        const bool muster = w.isEmpty() || w == musterShop || w == musterGastro;
        // An empty firm value replaces a sample as well: without a phone on file "Tel.: 01234
        // 56789" becomes empty.
        if (!muster || wert == neu)
            return;
        wert = neu;
        geaendert = true;
    };
    const TBonKopf& s = kMusterBonKopfShop;
    const TBonKopf& g = kMusterBonKopfGastro;
    feld(kopf.Firma, s.Firma, g.Firma, firma.Firma);
    feld(kopf.Strasse, s.Strasse, g.Strasse, firma.Strasse);
    feld(kopf.Ort, s.Ort, g.Ort, firma.Ort);
    feld(kopf.Telefon, s.Telefon, g.Telefon, firma.Telefon);
    feld(kopf.Firmennummer, s.Firmennummer, g.Firmennummer, firma.Firmennummer);
    return geaendert;
}
