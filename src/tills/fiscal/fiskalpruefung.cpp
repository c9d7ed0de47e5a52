/*
 * Turns a set of VAT rates, the two regulation switches or the number of firm rows into either a
 * message or an empty optional. The checks keep no state and do not call one another, so callers
 * can pick and order them freely.
 */
#include "tills/fiscal/fiskalpruefung.h"

#include "core/data/query.h"
#include "tills/fiscal/tse_prozessdaten.h"

#include <cmath>

namespace {
// Rates are doubles, so they are compared with a tolerance: 19.000001 counts as 19, 19.01 does
// not.
bool Gleich(double satz, double soll) { return std::abs(satz - soll) < 0.00001; }

QString MitSupportZeile(const QString& meldung) { return meldung + QStringLiteral("\r") + kMwstSupportZeile; }
} // namespace

std::optional<QString> PruefeMwstReihenfolgeRksv(const TMwstSaetze& s) {
    const bool richtig = Gleich(s.MWST_A, 20) && Gleich(s.MWST_B, 10) && Gleich(s.MWST_C, 13) && Gleich(s.MWST_D, 0);
    // One 5 in any class is enough: 20, 10, 5, 0 passes although C is not 13.
    const bool mitFuenf = Gleich(s.MWST_A, 5) || Gleich(s.MWST_B, 5) || Gleich(s.MWST_C, 5) || Gleich(s.MWST_D, 5);
    if (richtig || mitFuenf)
        return std::nullopt;
    return MitSupportZeile(kMwstRksvFalsch);
}

std::optional<QString> PruefeMwstReihenfolgeKassenSichV(const TMwstSaetze& s) {
    const bool falsch = !Gleich(s.MWST_A, 19) || !Gleich(s.MWST_B, 7) || !Gleich(s.MWST_D, 0);
    if (!falsch || Gleich(s.MWST_A, 16))
        return std::nullopt;
    return MitSupportZeile(kMwstKassenSichVFalsch);
}

std::optional<QString> PruefeTseSaetzeAm(int firma, const QDateTime& jetzt, const QSqlDatabase& db) {
    TMwstSaetze s;
    ReadMwstSaetze(firma, jetzt, s, db);
    return PruefeTseSaetze(s);
}

std::optional<QString> PruefeFiskalModus(bool rksv, bool kassenSichV) {
    if (rksv && kassenSichV)
        return kRksvUndKassenSichV;
    return std::nullopt;
}

std::optional<QString> PruefeEineFirma(const QString& meldung, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select count(*) as Anzahl from Firmenstamm"));
    q.Open();
    // An empty table passes too; only a second row brings the message.
    if (q.AsInteger(QStringLiteral("Anzahl")) > 1)
        return meldung;
    return std::nullopt;
}
