/*
 * Builds the payment terms printed below an invoice in two steps: one function fetches the words
 * of the document language, the other joins them with terms, dates and amounts. The block takes
 * exactly one of three forms, and only the strings of that form are filled. Due dates and totals
 * come finished from the caller; here they are only formatted and rounded.
 */
#include "documents/rules/zahlungsbedingungen.h"

#include "core/rules/report_format.h"
#include "documents/rules/belegtexte.h"

#include <QLocale>

namespace {
const QString kBetragFormat = QStringLiteral(",0.00;-,0.00");
const QString kDatumFormat = QStringLiteral("dd.MM.yyyy");
}  // namespace

TZahlungsbedingungenTexte ZahlungsbedingungenTexte(TBelegSprache sprache) {
    TZahlungsbedingungenTexte t{QStringLiteral(" NETTO KASSE!"), QStringLiteral("Tage mit"), QStringLiteral("Skonto"),
                                QStringLiteral("Tage netto"), QStringLiteral("ZAHLUNG bis:")};
    // Returns the built-in texts before TBelegTexte is created, so that class is not asked for a
    // language outside 0..4.
    if (sprache < 0 || sprache > 4)
        return t;
    const TBelegTexte texte(sprache);
    t.NettoKasse = QLatin1Char(' ') + texte.Text(QStringLiteral("ed_nettokassareport"));
    t.TageMit = texte.Text(QStringLiteral("ed_tagemitreport"));
    t.Skonto = texte.Text(QStringLiteral("ed_skontoreport"));
    t.TageNetto = texte.Text(QStringLiteral("ed_tagenettoreport"));
    t.ZahlungBis = texte.Text(QStringLiteral("ed_zahlungbisreport"));
    return t;
}

TZahlungsbedingungenBlock ZahlungsbedingungenBlock(const TZahlungsbedingungen& b, const QDate& skontoGueltigBis,
                                                   const QDate& zahlungBis, const TRechnungsbetraege& r, int rappenRundung,
                                                   const QString& waehrung, const TZahlungsbedingungenTexte& t) {
    TZahlungsbedingungenBlock block;
    const bool fuenfCent = rappenRundung == 1 || rappenRundung == 2;
    const auto zahlbetrag = [fuenfCent](double betrag) {
        const double cents = RoundToCents(betrag);
        return FormatFloat(kBetragFormat, fuenfCent ? RoundToFiveCents(cents) : cents);
    };
    // All three values must be set. With 10 days and 2 % but a discount base of 0, terms of 30 net
    // days print the single line instead.
    if (b.Skontotage != 0 && b.Skontoprozent != 0 && r.Skontobasis != 0) {
        block.Form = TZahlungsbedingungenBlock::Tabelle;
        // The shortest form drops trailing zeros, so 2.0 prints as 2; the decimal sign follows the
        // default locale.
        const QString prozent = QLocale().toString(b.Skontoprozent, 'g', QLocale::FloatingPointShortest);
        block.Skontotext = QString::number(b.Skontotage) + QLatin1Char(' ') + t.TageMit + QLatin1Char(' ') + prozent +
                           QStringLiteral(" % ") + t.Skonto + QStringLiteral("  ") + FormatFloat(kBetragFormat, r.Skontobetrag) +
                           QLatin1Char(' ') + waehrung;
        block.Nettotage = QString::number(b.Nettotage) + QLatin1Char(' ') + t.TageNetto + QLatin1Char(' ');
        block.Skontodatum = skontoGueltigBis.toString(kDatumFormat);
        block.Nettodatum = zahlungBis.toString(kDatumFormat);
        // A total of 119.00 with a discount of 2.38 gives 116.62 here and 119.00 in the net row,
        // before any rounding to five cents.
        block.Skontobetrag = zahlbetrag(r.Gesamt() - r.Skontobetrag);
        block.Nettobetrag = zahlbetrag(r.Gesamt());
    } else if (b.Nettotage != 0) {
        block.Form = TZahlungsbedingungenBlock::Zeile;
        // No separator before `NettoKasse`: that text brings its own leading blank.
        block.ZahlungBis = t.ZahlungBis + QLatin1Char(' ') + zahlungBis.toString(kDatumFormat) + t.NettoKasse;
    }
    return block;
}
