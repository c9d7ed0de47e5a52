/*
 * Reads the XML of ebInterface and FatturaPA invoices into records of plain strings and checks
 * their arithmetic in whole cents, so that sums can be compared exactly. Both readers keep a stack
 * of the open element names and store the collected text when an element closes, choosing the
 * target by its path. Both checks then go from the single lines over the tax groups to the totals.
 * They gather messages instead of stopping at the first, so one wrong amount can show up in
 * several of them.
 */
#pragma once

// Checkers that recompute an e-invoice as its recipient does, from the file alone: every line, every tax
// item or summary, the totals. Each returns the faults it finds, in words, or nothing.

#include "core/rules/prices.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QXmlStreamReader>
#include <cmath>
#include <vector>

namespace rechnungspruefer {

inline qint64 Cent(const QString& text) { return std::llround(text.toDouble() * 100); }
// The way back, for messages only: 12345 becomes "123.45".
inline QString Euro(qint64 cent) { return QString::number(cent / 100.0, 'f', 2); }

// ---- ebInterface ---------------------------------------------------------------------------------------------

struct TEbZeile {
    QString Menge, Preis, Kategorie, Satz, Basis, Steuer, Betrag;
    QList<QPair<QString, QString>> Abschlaege, Zuschlaege;  // base amount, amount
    QList<QPair<QString, QString>> Prozente;                 // percentage, amount (of a reduction that states one)
};
struct TEbSteuer {
    QString Kategorie, Satz, Basis, Steuer;
};
struct TEbRechnung {
    std::vector<TEbZeile> Zeilen;
    std::vector<TEbSteuer> Steuern;
    QString Gesamt, Zahlbar, Vorauszahlung, Rundung;
};

// Walks the file once. A start tag of a line or tax item appends an empty record, and the end tags
// inside it fill that record through back(), which works because the elements arrive in document
// order. A parse error also ends the loop, since atEnd() is then true, and what was read up to
// there is returned.
inline TEbRechnung LiesEbInterface(const QByteArray& xml) {
    TEbRechnung r;
    QXmlStreamReader x(xml);
    QStringList pfad;
    QString text, abschlagBasis, abschlagProzent;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // name() is the local name without a namespace prefix, so the paths below match
            // whichever prefix the file uses.
            pfad << x.name().toString();
            text.clear();
            const QString p = pfad.join(QLatin1Char('/'));
            if (p == QLatin1String("Invoice/Details/ItemList/ListLineItem"))
                r.Zeilen.emplace_back();
            else if (p == QLatin1String("Invoice/Tax/TaxItem"))
                r.Steuern.emplace_back();
            // Attributes can be read only at the start tag, while the rate itself is text and is
            // stored at the end tag. TaxPercent occurs under the tax items and under the lines, so
            // the path decides which record gets the category; outside Invoice/Tax a line must
            // already have been started.
            if (x.name() == QLatin1String("TaxPercent")) {
                const QString kategorie = x.attributes().value(QStringLiteral("TaxCategoryCode")).toString();
                if (p.startsWith(QLatin1String("Invoice/Tax/")))
                    r.Steuern.back().Kategorie = kategorie;
                else
                    r.Zeilen.back().Kategorie = kategorie;
            }
        } else if (x.isCharacters()) {
            // The reader may deliver the text of one element in several pieces, hence the
            // appending.
            text += x.text();
        } else if (x.isEndElement()) {
            // The closing element is still on the stack here, so the path ends in its name; it is
            // removed only after the comparisons.
            const QString p = pfad.join(QLatin1Char('/'));
            const QString zeile = QStringLiteral("Invoice/Details/ItemList/ListLineItem/");
            const QString abschlag = zeile + QStringLiteral("ReductionAndSurchargeListLineItemDetails/");
            if (p == zeile + QStringLiteral("Quantity")) r.Zeilen.back().Menge = text;
            else if (p == zeile + QStringLiteral("UnitPrice")) r.Zeilen.back().Preis = text;
            else if (p == zeile + QStringLiteral("TaxItem/TaxableAmount")) r.Zeilen.back().Basis = text;
            else if (p == zeile + QStringLiteral("TaxItem/TaxPercent")) r.Zeilen.back().Satz = text;
            else if (p == zeile + QStringLiteral("TaxItem/TaxAmount")) r.Zeilen.back().Steuer = text;
            else if (p == zeile + QStringLiteral("LineItemAmount")) r.Zeilen.back().Betrag = text;
            else if (p.startsWith(abschlag) && p.endsWith(QLatin1String("/BaseAmount"))) abschlagBasis = text;
            else if (p.startsWith(abschlag) && p.endsWith(QLatin1String("/Percentage"))) abschlagProzent = text;
            else if (p == abschlag + QStringLiteral("ReductionListLineItem/Amount") ||
                     p == abschlag + QStringLiteral("SurchargeListLineItem/Amount")) {
                (p == abschlag + QStringLiteral("ReductionListLineItem/Amount") ? r.Zeilen.back().Abschlaege : r.Zeilen.back().Zuschlaege)
                    << qMakePair(abschlagBasis, text);
                // Reductions and surcharges both land here if they state a percentage. Those
                // without one are checked only by their base and their amount.
                if (!abschlagProzent.isEmpty())
                    r.Zeilen.back().Prozente << qMakePair(abschlagProzent, text);
                // Base and percentage belong to one reduction or surcharge. Left standing, the 10
                // of a 10 % reduction would be ascribed to a following surcharge that states no
                // percentage.
                abschlagBasis.clear();
                abschlagProzent.clear();
            }
            else if (p == QLatin1String("Invoice/Tax/TaxItem/TaxableAmount")) r.Steuern.back().Basis = text;
            else if (p == QLatin1String("Invoice/Tax/TaxItem/TaxPercent")) r.Steuern.back().Satz = text;
            else if (p == QLatin1String("Invoice/Tax/TaxItem/TaxAmount")) r.Steuern.back().Steuer = text;
            else if (p == QLatin1String("Invoice/TotalGrossAmount")) r.Gesamt = text;
            else if (p == QLatin1String("Invoice/PayableAmount")) r.Zahlbar = text;
            else if (p == QLatin1String("Invoice/PrepaidAmount")) r.Vorauszahlung = text;
            else if (p == QLatin1String("Invoice/RoundingAmount")) r.Rundung = text;
            pfad.removeLast();
            // Keeps the text of a closed child, and with it the white space before the next tag,
            // from running into whatever is stored next.
            text.clear();
        }
    }
    return r;
}

// The ebInterface file recomputed: quantity × unit price − reductions + surcharges = line amount = the line's
// taxable amount; the lines of each category and rate add up to its tax item (base and tax); every tax is its
// base × rate (the tax item to the cent, a line within the rounding cents of its class); the tax items add up
// to the total, which is `gespeichert` (the stored invoice total); an exempt invoice has exempt lines.
inline QStringList PruefeEbInterfaceRechnung(const QByteArray& xml, double gespeichert) {
    QStringList f;
    const TEbRechnung r = LiesEbInterface(xml);
    if (r.Zeilen.empty())
        f << QStringLiteral("keine Zeilen");
    // Sums in cents and the number of lines per tax class, keyed by category and rate.
    QMap<QString, qint64> basis, steuer;
    QMap<QString, int> anzahl;
    int n = 0;
    for (const TEbZeile& z : r.Zeilen) {
        ++n;
        const QString wo = QStringLiteral("Zeile %1: ").arg(n);
        // Quantity × price is rounded to the cent once, before reductions and surcharges: 2.5 ×
        // 3.30 = 8.25 gives 825.
        const qint64 produkt = std::llround(static_cast<double>(static_cast<long double>(z.Menge.toDouble()) * z.Preis.toDouble()) * 100);
        qint64 ergebnis = produkt;
        // Every reduction has to name the full product as its base, not what an earlier reduction
        // left over. With a product of 100.00, two reductions of 10.00 and 5.00 both state 100.00,
        // and 85.00 remains.
        for (const auto& a : z.Abschlaege) {
            if (Cent(a.first) != produkt)
                f << wo + QStringLiteral("Abschlag auf %1 statt Menge × Preis %2").arg(a.first, Euro(produkt));
            ergebnis -= Cent(a.second);
        }
        for (const auto& a : z.Zuschlaege) {
            if (Cent(a.first) != produkt)
                f << wo + QStringLiteral("Zuschlag auf %1 statt Menge × Preis %2").arg(a.first, Euro(produkt));
            ergebnis += Cent(a.second);
        }
        // The percentage is taken from the product too and rounded to the cent: 3 % of 12.50 is
        // 37.5 cents, so 0.38 must be stated.
        for (const auto& p : z.Prozente)
            if (std::llround(produkt * p.first.toDouble() / 100.0) != Cent(p.second))
                f << wo + QStringLiteral("%1 % von %2 ist nicht %3").arg(p.first, Euro(produkt), p.second);
        if (ergebnis != Cent(z.Betrag))
            f << wo + QStringLiteral("%1 × %2 − Abschläge + Zuschläge = %3, LineItemAmount %4").arg(z.Menge, z.Preis, Euro(ergebnis), z.Betrag);
        if (Cent(z.Basis) != Cent(z.Betrag))
            f << wo + QStringLiteral("TaxableAmount %1 statt LineItemAmount %2").arg(z.Basis, z.Betrag);
        // The rate enters the key as text, so lines and tax item must spell it alike: "20" and
        // "20.00" would be two classes.
        const QString k = z.Kategorie + QLatin1Char(' ') + z.Satz;
        basis[k] += Cent(z.Basis);
        steuer[k] += Cent(z.Steuer);
        ++anzahl[k];
    }
    // A line's tax is its base × rate to the cent, but for the cents its class's rounding leaves on it.
    int m = 0;
    // A second pass, because the tolerance depends on the number of lines in the class, which is
    // known only after the first.
    for (const TEbZeile& z : r.Zeilen) {
        ++m;
        const double soll = z.Basis.toDouble() * z.Satz.toDouble() / 100.0;
        const int zeilen = anzahl.value(z.Kategorie + QLatin1Char(' ') + z.Satz);
        // Half a cent per line of the class plus about half a cent for the line itself: one line
        // may be off by 0.0101, three lines by 0.0201. The class total is still compared to the
        // cent further down.
        if (std::fabs(z.Steuer.toDouble() - soll) > 0.005 * zeilen + 0.0051)
            f << QStringLiteral("Zeile %1: TaxAmount %2 statt %3 × %4 %").arg(m).arg(z.Steuer, z.Basis, z.Satz);
    }
    QMap<QString, qint64> postenBasis, postenSteuer;
    qint64 summe = 0;
    bool befreit = true;
    for (const TEbSteuer& s : r.Steuern) {
        const QString k = s.Kategorie + QLatin1Char(' ') + s.Satz;
        // The maps hold one entry per class, so a second item would replace the first unnoticed;
        // summe still adds both.
        if (postenBasis.contains(k))
            f << QStringLiteral("Steuerposten %1 doppelt").arg(k);
        postenBasis[k] = Cent(s.Basis);
        postenSteuer[k] = Cent(s.Steuer);
        // Allows a difference of one cent, with a little room for the inexact doubles.
        if (std::fabs(s.Basis.toDouble() * s.Satz.toDouble() / 100.0 - s.Steuer.toDouble()) > 0.0101)
            f << QStringLiteral("Steuerposten %1: %2 statt %3 × %4 %").arg(k, s.Steuer, s.Basis, s.Satz);
        summe += Cent(s.Basis) + Cent(s.Steuer);
        // Stays true only while every tax item has category E, and also when there are no tax
        // items at all.
        befreit = befreit && s.Kategorie == QLatin1String("E");
    }
    // The maps are equal only if keys and values agree, so a class that has lines but no tax item,
    // or a tax item but no lines, is reported as well.
    if (postenBasis != basis)
        f << QStringLiteral("Zeilen je Kategorie und Satz (Basis) ergeben nicht die Steuerposten");
    if (postenSteuer != steuer)
        f << QStringLiteral("Zeilen je Kategorie und Satz (Steuer) ergeben nicht die Steuerposten");
    if (befreit)
        for (const TEbZeile& z : r.Zeilen)
            if (z.Kategorie != QLatin1String("E") || z.Satz.toDouble() != 0 || Cent(z.Steuer) != 0)
                f << QStringLiteral("steuerfreie Rechnung mit Zeile %1 %2 Steuer %3").arg(z.Kategorie, z.Satz, z.Steuer);
    // Net and tax of the items together make the gross total: 100.00 and 20.00 need a
    // TotalGrossAmount of 120.00.
    if (summe != Cent(r.Gesamt))
        f << QStringLiteral("Steuerposten ergeben %1, TotalGrossAmount %2").arg(Euro(summe), r.Gesamt);
    if (Cent(r.Gesamt) != std::llround(gespeichert * 100))
        f << QStringLiteral("TotalGrossAmount %1 statt gespeichert %2").arg(r.Gesamt).arg(gespeichert, 0, 'f', 2);
    // Prepayment and rounding may be absent and then count as 0. With a total of 120.00 and 20.00
    // prepaid, 100.00 is payable.
    if (Cent(r.Zahlbar) != Cent(r.Gesamt) - Cent(r.Vorauszahlung) + Cent(r.Rundung))
        f << QStringLiteral("PayableAmount %1 passt nicht zu TotalGrossAmount %2").arg(r.Zahlbar, r.Gesamt);
    return f;
}

// ---- FatturaPA -----------------------------------------------------------------------------------------------

// The FatturaPA file recomputed: each line's total is quantity × unit price; one summary per rate and nature,
// its taxable amount the lines of that rate and nature, its tax the amount × rate; the summaries add up to the
// document total and the payment, which are `gespeichert`.
inline QStringList PruefeFatturaPARechnung(const QByteArray& xml, double gespeichert) {
    QStringList f;
    // Local records, since reading and checking happen in this one function; they hold the text of
    // the file as the ebInterface records do.
    struct TLinea { QString Quantita, Prezzo, Totale, Aliquota, Natura; };
    struct TRiep { QString Aliquota, Natura, Imponibile, Imposta; };
    std::vector<TLinea> linee;
    std::vector<TRiep> riepiloghi;
    QString totale, pagamento;
    QXmlStreamReader x(xml);
    QStringList pfad;
    QString text;
    // Lines and summaries are matched by their full path because both contain AliquotaIVA and
    // Natura; the two totals further down are recognised by the end of their path.
    const QString beni = QStringLiteral("FatturaElettronica/FatturaElettronicaBody/DatiBeniServizi/");
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            pfad << x.name().toString();
            text.clear();
            const QString p = pfad.join(QLatin1Char('/'));
            if (p == beni + QStringLiteral("DettaglioLinee"))
                linee.emplace_back();
            else if (p == beni + QStringLiteral("DatiRiepilogo"))
                riepiloghi.emplace_back();
        } else if (x.isCharacters()) {
            text += x.text();
        } else if (x.isEndElement()) {
            const QString p = pfad.join(QLatin1Char('/'));
            const QString l = beni + QStringLiteral("DettaglioLinee/"), s = beni + QStringLiteral("DatiRiepilogo/");
            if (p == l + QStringLiteral("Quantita")) linee.back().Quantita = text;
            else if (p == l + QStringLiteral("PrezzoUnitario")) linee.back().Prezzo = text;
            else if (p == l + QStringLiteral("PrezzoTotale")) linee.back().Totale = text;
            else if (p == l + QStringLiteral("AliquotaIVA")) linee.back().Aliquota = text;
            else if (p == l + QStringLiteral("Natura")) linee.back().Natura = text;
            else if (p == s + QStringLiteral("AliquotaIVA")) riepiloghi.back().Aliquota = text;
            else if (p == s + QStringLiteral("Natura")) riepiloghi.back().Natura = text;
            else if (p == s + QStringLiteral("ImponibileImporto")) riepiloghi.back().Imponibile = text;
            else if (p == s + QStringLiteral("Imposta")) riepiloghi.back().Imposta = text;
            else if (p.endsWith(QLatin1String("DatiGeneraliDocumento/ImportoTotaleDocumento"))) totale = text;
            else if (p.endsWith(QLatin1String("DettaglioPagamento/ImportoPagamento"))) pagamento = text;
            pfad.removeLast();
            text.clear();
        }
    }
    // Line totals in cents per rate and nature. A line without Natura gives a key ending in a
    // space, such as "22.00 ", and its summary forms the same key.
    QMap<QString, qint64> jeSatz;
    int n = 0;
    for (const TLinea& z : linee) {
        ++n;
        const qint64 produkt = std::llround(static_cast<double>(static_cast<long double>(z.Quantita.toDouble()) * z.Prezzo.toDouble()) * 100);
        if (produkt != Cent(z.Totale))
            f << QStringLiteral("Linea %1: %2 × %3 statt PrezzoTotale %4").arg(n).arg(z.Quantita, z.Prezzo, z.Totale);
        jeSatz[z.Aliquota + QLatin1Char(' ') + z.Natura] += Cent(z.Totale);
    }
    QMap<QString, qint64> riepilogo;
    qint64 summe = 0;
    for (const TRiep& r : riepiloghi) {
        const QString k = r.Aliquota + QLatin1Char(' ') + r.Natura;
        if (riepilogo.contains(k))
            f << QStringLiteral("DatiRiepilogo %1 doppelt").arg(k);
        // Adds where the ebInterface check assigns, so the amounts of a repeated summary are still
        // compared as a whole, besides the message for the repetition.
        riepilogo[k] += Cent(r.Imponibile);
        if (std::fabs(r.Imponibile.toDouble() * r.Aliquota.toDouble() / 100.0 - r.Imposta.toDouble()) > 0.0101)
            f << QStringLiteral("DatiRiepilogo %1: Imposta %2 statt %3 × %4 %").arg(k, r.Imposta, r.Imponibile, r.Aliquota);
        summe += Cent(r.Imponibile) + Cent(r.Imposta);
    }
    // Fails on differing amounts and on a rate and nature found on one side only.
    if (riepilogo != jeSatz)
        f << QStringLiteral("die Linien je Satz und Natura ergeben nicht die DatiRiepilogo");
    if (summe != Cent(totale))
        f << QStringLiteral("DatiRiepilogo ergeben %1, ImportoTotaleDocumento %2").arg(Euro(summe), totale);
    // One message covers both amounts: the document total has to equal the stored one, and the
    // payment the document total. If the file lists several payments, the last one read is
    // compared.
    if (Cent(totale) != std::llround(gespeichert * 100) || Cent(pagamento) != Cent(totale))
        f << QStringLiteral("ImportoTotaleDocumento %1 / ImportoPagamento %2 statt gespeichert %3").arg(totale, pagamento).arg(gespeichert, 0, 'f', 2);
    return f;
}

} // namespace rechnungspruefer
