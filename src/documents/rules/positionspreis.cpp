#include "documents/rules/positionspreis.h"

#include "core/rules/lookups.h"
#include "core/rules/prices.h"

QString MitMarke(const QString& info, const QString& marke) {
    return info.contains(marke) ? info : info + marke;
}

QString OhneMarken(const QString& info) {
    QString out = info;
    out.remove(kPreisVonHand);
    out.remove(kRabattVonHand);
    return out;
}

int PreisKunde(bool einmalkunde, const QString& kunde, const QString& rechnungsempfaenger, bool aufEmpfaenger) {
    if (einmalkunde)
        return -1;
    bool ok = false;
    const int nummer = (aufEmpfaenger ? rechnungsempfaenger : kunde).trimmed().toInt(&ok);
    return ok ? nummer : -1;
}

QString ArtikelNameInSprache(const TArtikelDaten& a, TBelegSprache sprache) {
    switch (sprache) {
    case 1: return a.Name_AR_e;
    case 2: return a.Name_AR_f;
    case 3: return a.Name_AR_s;
    case 4: return a.Name_AR_n;
    default: return a.Name_AR;
    }
}

TPositionsPreis PreisePosition(const QString& artikel, double menge, const QDateTime& datum, int kunde,
                               const TPositionsPreis& bisher, int firma, const QSqlDatabase& db) {
    const bool preisVonHand = bisher.Info.contains(kPreisVonHand);
    const bool rabattVonHand = bisher.Info.contains(kRabattVonHand);

    TPreisDaten preis;
    DeterminePreisDaten(kunde, artikel, preis, menge, datum, firma, db);
    TArtikelDaten daten;
    ReadArtikelDaten(artikel, daten, db);

    TPositionsPreis neu;
    neu.Preis = preisVonHand ? bisher.Preis : (kunde < 0 ? preis.PreisVermindert[0] : preis.KundenPreisVermindert);
    neu.Rabatt = bisher.Rabatt;
    QString quelle;
    if (daten.Rabattfaehig && !rabattVonHand) {
        neu.Rabatt = preis.Rabatt;
        quelle = preis.Bezeichnung;
    }
    neu.Einkaufspreis = preis.Einkaufspreis;
    neu.Info = quelle;
    if (preisVonHand)
        neu.Info += kPreisVonHand;
    if (rabattVonHand)
        neu.Info += kRabattVonHand;
    return neu;
}
