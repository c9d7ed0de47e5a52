#include "tills/rules/angestelltenumsatz.h"

#include "core/data/query.h"
#include "core/rules/prices.h"

namespace {

// One row per receipt (its key, employee and kind) with the receipt's amount, read once.
QList<TAngestelltenUmsatz> Lesen(TQuery& q, bool abrechnung) {
    QList<TAngestelltenUmsatz> out;
    for (q.Open(); !q.Eof(); q.Next()) {
        TAngestelltenUmsatz z;
        z.Firma = q.AsInteger(QStringLiteral("Firma"));
        z.Kassa = q.AsInteger(QStringLiteral("Kassa"));
        z.AngNr = q.AsInteger(QStringLiteral("AngNr"));
        z.Angestellte = q.AsString(QStringLiteral("Angestellte"));
        z.Zahlungsart = q.AsInteger(QStringLiteral("Zahlungsart"));
        if (abrechnung) {
            z.Tagesabrechnung = DateTimeFromVariant(q.Field(QStringLiteral("Tagesabrechnung")));
            z.TagesabrechnungNummer = q.AsInteger(QStringLiteral("TagesabrechnungNummer"));
        }
        const double betrag = q.AsFloat(QStringLiteral("BarBetrag"));
        TAngestelltenUmsatz* letzte = out.isEmpty() ? nullptr : &out.last();
        if (letzte && letzte->Firma == z.Firma && letzte->Kassa == z.Kassa && letzte->AngNr == z.AngNr && letzte->Angestellte == z.Angestellte &&
            letzte->Zahlungsart == z.Zahlungsart && letzte->Tagesabrechnung == z.Tagesabrechnung) {
            letzte->Umsatz = RoundToCents(letzte->Umsatz + betrag);
            continue;
        }
        z.ArtZahlung = GastroArtZahlungText(z.Zahlungsart);
        z.Umsatz = RoundToCents(betrag);
        out << z;
    }
    return out;
}

} // namespace

QString GastroArtZahlungText(int zahlungsart) {
    static const char* const texte[] = {"BARZAHLUNG", "EC-CARD", "KREDITKARTE", "SCHECK", "RECHNUNG", "SONSTIGES"};
    return zahlungsart >= 0 && zahlungsart < 6 ? QLatin1String(texte[zahlungsart]) : QString();
}

QList<TAngestelltenUmsatz> AngestellteHeute(int firma, int kassa, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Firma, Kassa, AngNr, Angestellte, Zahlungsart, Periode_bv, Barverkauf_nr, max(BarBetrag) as BarBetrag "
                                "from BarverkaeufeGastro where Firma = :pfirma and Kassa = :pkassa and Status = 0 and Barverkauf_nr > 0 "
                                "group by Firma, Kassa, AngNr, Angestellte, Zahlungsart, Periode_bv, Barverkauf_nr "
                                "order by Firma, Kassa, AngNr, Angestellte, Zahlungsart, Periode_bv, Barverkauf_nr"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkassa"), kassa);
    return Lesen(q, false);
}

QList<TAngestelltenUmsatz> AngestellteTagesabrechnung(int firma, int kassa, int tagesabrechnungNummer, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Firma, Kassa, Tagesabrechnung, AngNr, Angestellte, Zahlungsart, TagesabrechnungNummer, Periode_bv, "
                                "Barverkauf_nr, max(BarBetrag) as BarBetrag from BarverkaeufeGastro where Firma = :Firma and Kassa = :Kassa and "
                                "TagesabrechnungNummer = :TagesabrechnungNummer group by Firma, Kassa, Tagesabrechnung, AngNr, Angestellte, "
                                "Zahlungsart, TagesabrechnungNummer, Periode_bv, Barverkauf_nr order by Firma, Kassa, Tagesabrechnung, AngNr, "
                                "Angestellte, Zahlungsart, Periode_bv, Barverkauf_nr"));
    q.Param(QStringLiteral("Firma"), firma).Param(QStringLiteral("Kassa"), kassa).Param(QStringLiteral("TagesabrechnungNummer"), tagesabrechnungNummer);
    return Lesen(q, true);
}
