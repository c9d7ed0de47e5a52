#include "tills/rules/kassenpreise.h"

#include "core/rules/lookups.h"

void DetermineKassenPreisDaten(int kunde, const QString& artikel, double menge, const QDate& datum, TPreisDaten& daten,
                               int firma, const QSqlDatabase& db) {
    TPreisermittlung(firma, db).Ermitteln(kunde, artikel, daten, menge, QDateTime(datum, QTime(0, 0)));
    if (kunde == -1) {
        // The walk-in customer has no special conditions at the till.
        daten.Rabatt = 0;
        daten.Bezeichnung.clear();
    }
}

TKassenKunde KassenKunde(const QString& kundenfeld, int firma, const QSqlDatabase& db) {
    TKassenKunde k;
    const QString text = kundenfeld.trimmed();
    if (text.isEmpty()) {
        k.Fehler = kKundeLeer;
        return k;
    }
    if (text == QLatin1String("0"))
        return k;
    int nummer = 0;
    TKundenDaten d;
    if (ToInteger(text, nummer))
        ReadKundenDaten(QString::number(firma), text, d, db);
    if (!d.Gefunden) {
        k.Fehler = kKundeNichtGefunden;
        return k;
    }
    if (d.Preisliste < 1 || d.Preisliste > 6) {
        k.Fehler = QStringLiteral("Der Kunde %1 hat keine gültige Preisliste (1 bis 6)! Der Artikel wurde nicht hinzugefügt.")
                       .arg(nummer);
        return k;
    }
    k.Kunde = nummer;
    return k;
}
