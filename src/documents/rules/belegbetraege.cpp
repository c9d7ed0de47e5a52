/*
 * Computes position amounts, VAT per class and the document total from plain values, with no state
 * kept between calls. DruckBetrag turns one position into a rounded amount and files it under its
 * VAT class; the caller adds these up and hands the sums to BerechneMwstBlock. Both need the same
 * TBelegKontext, because its price type and rounding steer either step.
 */
#include "documents/rules/belegbetraege.h"

#include "core/rules/report_format.h"

#include <QLocale>

double SatzDerKlasse(const TMwstSaetze& saetze, int klasse) {
    switch (klasse) {
    case mkA: return saetze.MWST_A;
    case mkB: return saetze.MWST_B;
    case mkC: return saetze.MWST_C;
    case mkD: return saetze.MWST_D;
    default: return 0;
    }
}

double RundeBetrag(double betrag, int rappenRundung) {
    const double cents = RoundToCents(betrag);
    return rappenRundung == 2 ? RoundToFiveCents(cents) : cents;
}

double MwstDerKlasse(double summe, double satz, int preisart, int rappenRundung) {
    // A gross sum is first reduced to its net: 108,00 at 8 % has a net of 100,00 and so 8,00 VAT.
    // A net sum of 100,00 gives the same 8,00 directly.
    const double mwst = preisart == 1 ? static_cast<double>(satz / 100.0L * NetFromGross(summe, satz))
                                      : static_cast<double>(static_cast<long double>(summe) * satz / 100.0L);
    return RundeBetrag(mwst, rappenRundung);
}

double NettoDerKlasse(double summe, double satz, int preisart) {
    return preisart == 1 ? RoundToCents(NetFromGross(summe, satz)) : summe;
}

TDruckBetrag DruckBetrag(const TBelegKontext& kontext, double preisU, double menge, double rabatt, int klasse,
                         bool mwstFaehig) {
    const double zeile = Zeilenwert(preisU, menge, rabatt);
    TDruckBetrag b;
    // Example: a gross line of 108,00 at 8 % prints as 100,00 for a customer without VAT.
    if (kontext.Preisart == 1 && !mwstFaehig)
        b.Betrag = RundeBetrag(NetFromGross(zeile, SatzDerKlasse(kontext.Saetze, klasse)), kontext.RappenRundung);
    else
        b.Betrag = RundeBetrag(zeile, kontext.RappenRundung);
    // Class 2 (B) lands in index 1. For a class outside 1..4 all four entries stay 0 and the
    // amount is found in Betrag alone.
    if (klasse >= mkA && klasse <= mkD)
        b.Klasse[klasse - 1] = b.Betrag;
    return b;
}

TMwstBlock BerechneMwstBlock(const std::array<double, kMwstKlassen>& summen, double summeBetrag,
                             const TBelegKontext& kontext, bool mwstFaehig) {
    TMwstBlock block;
    block.MitMwst = mwstFaehig;
    // The sums add cent amounts; in cents they are what the positions say, without the noise of adding.
    double gesamt = RoundToCents(summeBetrag);
    if (mwstFaehig) {
        int belegt = 0;
        double mwstSumme = 0;
        for (int k = 0; k < kMwstKlassen; ++k) {
            const double s = RoundToCents(summen[k]);
            block.Mwst[k] = MwstDerKlasse(s, SatzDerKlasse(kontext.Saetze, k + 1), kontext.Preisart, kontext.RappenRundung);
            // Adds the rounded VAT of each class, so the total agrees with the VAT rows as
            // printed.
            mwstSumme += block.Mwst[k];
            if (s != 0) {
                block.Sichtbar[k] = true;
                // With sums in A and C only, A gets place 0 and C place 1. B keeps the default 0
                // too, so Platz means something only where Sichtbar is true.
                block.Platz[k] = belegt++;  // the classes in use fill the places from the right, A first
            }
        }
        // Gross amounts hold their VAT already; net amounts get it added. Positions without a class count
        // with their amount either way.
        if (kontext.Preisart != 1)
            gesamt += mwstSumme;
    }
    double total = RoundToCents(gesamt);
    // For rounding 1 this is the only five-cent step: 10,02 becomes 10,00 and 10,03 becomes 10,05.
    if (kontext.RappenRundung == 1 || kontext.RappenRundung == 2)
        total = RoundToFiveCents(total);
    block.Gesamt = total;
    return block;
}

double AufschlagAufEinkauf(double preis, double rabatt, double einkaufspreis) {
    if (einkaufspreis == 0)
        return 0;
    // Price 100, discount 10 and purchase price 60 give (90 - 60) x 100 / 60 = 50 %.
    return ((100 - rabatt) * preis / 100 - einkaufspreis) * 100 / einkaufspreis;
}

QString RabattFehler(int position, double rabatt) {
    // Exactly 100 % passes: the line is then 0, not negative.
    if (!(rabatt > 100))
        return QString();
    return QStringLiteral("Position %1: Der Rabatt %2 % liegt über 100 % und machte die Position und den Beleg negativ.")
        .arg(position)
        .arg(FormatFloat(QStringLiteral(",0.00"), rabatt, QLocale(QLocale::German)));
}
