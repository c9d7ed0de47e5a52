#include "tills/rules/zahlungspruefung.h"

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/prices.h"
#include "tills/rules/verkauf.h"

namespace {
bool KeinKunde(const QString& kunde) {
    const QString k = kunde.trimmed();
    return k.isEmpty() || k == QLatin1String("0");
}

TZahlungsStopp Stopp(const QString& meldung, const QString& protokoll = QString(), bool fokus = false) {
    return {meldung, protokoll, fokus};
}
} // namespace

std::optional<TZahlungsStopp> PruefeZahlknopf(const TZahlknopfLage& l) {
    if (l.Rksv && l.KassenSichV)
        return Stopp(kRksvUndTse, kRksvUndTse);
    if (l.KassenSichV && (l.TseStatus.trimmed() != QLatin1String("TSE OK") || !l.TseDa))
        return Stopp(kWegenTse, kWegenTse + QLatin1Char(' ') + l.TseStatus.trimmed());
    if (l.Knopf == TZahlknopf::Rfid && l.RfidSichtbar && KeinKunde(l.Kunde))
        return Stopp(QStringLiteral("bei Chipkartenzahlung muß ein Kunde angeführt werden!"), QString(), true);
    if (l.Knopf == TZahlknopf::Rechnung && l.RechnungSichtbar && KeinKunde(l.Kunde))
        return Stopp(kKundeFehltRechnung, QString(), true);
    if (l.Knopf == TZahlknopf::Bargeld && l.RfidSichtbar && !KeinKunde(l.Kunde))
        return Stopp(QStringLiteral("bei Barzahlung darf kein Kunde angeführt werden!\rBitte im Kundenfeld eine Null eingeben!"),
                     QString(), true);
    return std::nullopt;
}

std::optional<TZahlungsStopp> PruefeSignaturkarte(const TZahlknopfLage& l) {
    if (l.Rksv && !l.KarteAktiv)
        return Stopp(QStringLiteral("Karte nicht aktiv!\rWarten Sie bitte bis links oben *Kartenleser betriebsbereit* steht und\r\r"
                                    "schließen Sie bitte diese Meldung."),
                     QStringLiteral("Karte nicht aktiv!Warten Sie bitte bis links oben *Kartenleser betriebsbereit* steht."));
    return std::nullopt;
}

std::optional<TZahlungsStopp> PruefeBelegdaten(const QString& kunde, int zeilen, const QString& periodeText, TMwstSaetze& saetze,
                                               const QDate& heute, const QSqlDatabase& db, int firma) {
    TKundenDaten k;
    ReadKundenDaten(QString::number(firma), kunde.trimmed(), k, db);
    if (!k.Gefunden)
        return Stopp(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
    if (zeilen == 0)
        return Stopp(QStringLiteral("keine Artikelpositionen zu speichern!"));
    TFirmenDaten f;
    ReadFirmenDaten(firma, f, db);
    if (!f.Gefunden)
        return Stopp(QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe."));
    int periode = 0;
    if (!ToInteger(periodeText, periode))
        return Stopp(QStringLiteral("Periode muß Zahl sein!"));
    if (!PeriodeExists(baBarverkauf, firma, periode, db))
        return Stopp(QStringLiteral("Periode existiert nicht!"));
    ReadMwstSaetze(firma, QDateTime(heute, QTime(0, 0)), saetze, db);
    if (!saetze.Gefunden)
        return Stopp(QStringLiteral("MWST existiert nicht!\r\rÜberprüfen Sie in den Firmenstammdaten ob\reine MWST hinterlegt ist die "
                                    "für das aktuelle Datum greift!"),
                     QStringLiteral("MWST existiert nicht!"));
    return std::nullopt;
}

void NegiereBonZeilen(int rappenRundung, const QSqlDatabase& lokal) {
    TTransaktion t(lokal);
    QString mengen = QStringLiteral("Menge = case when Menge > 0 then -Menge else Menge end");
    for (int i = 1; i <= 30; ++i)
        mengen += QStringLiteral(", Menge%1 = case when Menge%1 > 0 then -Menge%1 else Menge%1 end").arg(i);
    TQuery(lokal, QStringLiteral("update Artikelpositionen set ") + mengen).ExecSQL();
    TQuery lesen(lokal, QStringLiteral("select ID_Artikelposition, Menge, Preis, Rabatt, Info from Artikelpositionen"));
    TQuery schreiben(lokal, QStringLiteral("update Artikelpositionen set Gesamt = :pgesamt where ID_Artikelposition = :pid"));
    for (lesen.Open(); !lesen.Eof(); lesen.Next()) {
        const double gesamt =
            KassenZeilenbetrag(lesen.AsFloat(QStringLiteral("Preis")), lesen.AsFloat(QStringLiteral("Menge")), lesen.AsFloat(QStringLiteral("Rabatt")),
                               ZeilenRappenRundung(rappenRundung, GewogeneZeile(lesen.AsString(QStringLiteral("Info")))));
        schreiben.Param(QStringLiteral("pgesamt"), gesamt).Param(QStringLiteral("pid"), lesen.Field(QStringLiteral("ID_Artikelposition"))).ExecSQL();
    }
    t.Commit();
}

std::optional<TZahlungsStopp> PruefeSumme(double anzeige, double berechnet, TZahlknopf knopf) {
    // Compared in cents: a cent's difference passes, two do not.
    if (RoundToCents(std::abs(anzeige - berechnet)) > 0.01)
        return Stopp(kDifferenz);
    if (anzeige < 0 && IstKartenknopf(knopf))
        return Stopp(kNegativeKarte);
    return std::nullopt;
}

std::optional<TZahlungsStopp> PruefeZahlgeld(double gegeben, double gesamt, TZahlknopf knopf) {
    if (ZahlungsartVon(knopf) != 0 || knopf == TZahlknopf::Proforma)
        return std::nullopt;
    // No cash typed is the exact amount; typed cash that does not reach the total is no payment of it.
    const double g = RoundToCents(gegeben), t = RoundToCents(gesamt);
    if (g > 0 && t > 0 && g < t)
        return Stopp(kZahlgeldZuKlein.arg(Geldbetrag(g), Geldbetrag(t)));
    return std::nullopt;
}
