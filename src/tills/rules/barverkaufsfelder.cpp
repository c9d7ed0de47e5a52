/*
 * Works out the derived fields of stored receipt lines and totals, and gives new rows their
 * starting values. The calculating functions take what they need as arguments and hand back a
 * result. The functions for new rows write straight into the data set they are given, two of them
 * after drawing a local key from that data set's own database. None of them posts the row, which
 * stays with the caller.
 */
#include "tills/rules/barverkaufsfelder.h"

#include "core/data/dataset.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"

#include <cmath>

TBonZeilenSplit SplitGespeicherteZeile(double preis, double menge, double rabatt, int kundeBruttoNetto,
                                       double ausserhausMwSt, const TArtikelSteuer& artikel, bool ausserhausRegel,
                                       const TBonKontext& k) {
    TBonZeilenSplit z;
    const int artikelKlasse = VerkaufsKlasse(artikel, k);
    z.Betrag = ZeilenBetrag(preis, menge, rabatt, kundeBruttoNetto != 0, artikelKlasse, k);
    // A stored rate of 0 is a real rate and takes this branch; -1 marks a line without one.
    if (ausserhausRegel && k.Preisart == 1 && ausserhausMwSt != -1 && ausserhausMwSt >= 0) {
        // Rates are doubles, hence the tolerance. With classes A and C both at 10, a line of 5.00
        // stored with 10 puts 5.00 into each of them, while Betrag stays 5.00.
        for (int klasse = mkA; klasse <= mkD; ++klasse)
            if (std::abs(SatzDerKlasse(k.Saetze, klasse) - ausserhausMwSt) < 0.00001)
                z.Klassen[klasse - 1] = z.Betrag;
        return z;
    }
    // Classes count from 1 and the array from 0. An article outside A to D keeps its amount in
    // Betrag only.
    if (artikelKlasse >= mkA && artikelKlasse <= mkD)
        z.Klassen[artikelKlasse - 1] = z.Betrag;
    return z;
}

std::optional<double> BarBetragGesamtZW(double barBetragGesamt, bool zweitwaehrung, double kurs) {
    if (!zweitwaehrung)
        return std::nullopt;
    // A product that overflows or is not a number gives no value, just like a second currency that
    // is off.
    const double v = barBetragGesamt * kurs;
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

int JournalMarkierung(double ausserhausMwSt, int kundeBruttoNetto) {
    int m = 0;
    if (ausserhausMwSt >= 0)
        m = 1;
    if (kundeBruttoNetto == 1)
        m = 2;
    return m;
}

namespace {
void Setze(TDataSet& z, std::initializer_list<const char*> felder, const QVariant& wert) {
    for (const char* f : felder)
        z.SetValue(QLatin1String(f), wert);
}
} // namespace

void NeueBonZeile(TDataSet& z) {
    z.SetValue(QStringLiteral("ID_Artikelposition"), NextLokalPositionId(baBarverkauf, z.Database()));
    Setze(z, {"Artikel", "ArtikelName", "Text", "Einheit", "Baustein", "Formel", "Info", "Groessenbezeichnung"}, QString());
    Setze(z, {"Menge", "Preis", "Rabatt", "Gesamt", "Einkaufspreis"}, 0.0);
    for (int i = 1; i <= 30; ++i)
        z.SetValue(QStringLiteral("Menge%1").arg(i), 0.0);
    z.SetValue(QStringLiteral("FormelDrucken"), 0);
    z.SetValue(QStringLiteral("Groesse"), -17);
}

void NeueParkZeile(TDataSet& z) {
    // Parked lines draw from a key series of their own and, unlike keyed lines, set neither Menge1
    // to Menge30 nor Groesse.
    z.SetValue(QStringLiteral("ID_Artikelposition"), NextLokalPositionId(baArtikelpositionMerken, z.Database()));
    Setze(z, {"Artikel", "ArtikelName", "Text", "Einheit", "Baustein", "Formel", "Info"}, QString());
    Setze(z, {"Menge", "Preis", "Rabatt", "Gesamt", "Einkaufspreis"}, 0.0);
    z.SetValue(QStringLiteral("FormelDrucken"), 0);
}

void NeueBarverkaufZeile(TDataSet& z, const QDateTime& jetzt) {
    // The key stays 0 here; no number is drawn for a row that may never be saved.
    Setze(z, {"ID_Barverkaufspositionen", "Firma", "Periode_bv", "Barverkauf_nr", "Position_X", "Filiale", "Kassa", "Kunde",
              "Status", "Zahlungsart", "Zahlungsart2", "Flag", "seqNoTransaction"},
          0);
    Setze(z, {"Angestellte", "Artikel", "Benutzer", "Hinweis", "Groessenbezeichnung", "hashTransactionItems", "sig", "Zertifikat"},
          QString());
    // The zero date of the program (30.12.1899): not closed, not keyed.
    const QDateTime null(QDate(1899, 12, 30), QTime(0, 0));
    Setze(z, {"Erfassung", "Tagesabrechnung"}, null);
    z.SetValue(QStringLiteral("Benutzerdatum"), jetzt);
    Setze(z, {"Menge", "Preis", "Rabatt", "Einkaufspreis", "Barbetrag", "Barbetrag2", "MWSTABetrag", "MWSTBBetrag",
              "MWSTCBetrag", "MWSTDBetrag", "NettoABetrag", "NettoBBetrag", "NettoCBetrag", "NettoDBetrag", "Anfangsbestand"},
          0.0);
    for (int i = 1; i <= 10; ++i) {
        z.SetValue(QStringLiteral("Entnahme%1").arg(i), 0.0);
        z.SetValue(QStringLiteral("Einlage%1").arg(i), 0.0);
    }
    z.SetValue(QStringLiteral("KartenBelegNr"), -1);
}
