/*
 * Connects the collective invoicing page with the invoicing routines by registering two functions:
 * one creates and outputs invoices for a selection, the other outputs an existing number range
 * again. Both start from the arguments built by Grundlage, add what is particular to them and turn
 * the routine's result into a TSammelfakturaBericht for the page.
 */
#include "documents/output/sammelfakturaausgabe.h"

#include "documents/rules/sammelfakturalauf.h"
#include "documents/output/faktura.h"

namespace {

// What the run and its repeat share: the invoice page's printer, payment-slip and PDF settings, every
// invoice in the language of its recipient.
TFakturaArgumente Grundlage(const TSammelfakturaEingaben& e, int firma) {
    TFakturaArgumente a;
    a.Firma = firma;
    a.Drucker = e.Drucker;
    a.Papier = e.Papier;
    a.Zufuhr = e.Zufuhr;
    a.Kopien = e.Kopien;
    a.PdfOrdner = e.PdfOrdner;
    a.ZsDrucker = e.ZsDrucker;
    a.ZsPapier = e.ZsPapier;
    a.ZsZufuhr = e.ZsZufuhr;
    a.ZsKopien = e.ZsKopien;
    a.ZahlscheineSammel = e.Zahlscheine;
    a.ZahlscheinFragen = e.ZahlscheinFragen;
    a.Drucken = true;
    a.Sprache = 5;
    a.Kopftext = e.Kopftext;
    a.Fusstext = e.Fusstext;
    a.Fortschritt = e.Fortschritt;
    return a;
}

} // namespace

void RegisterSammelfakturaAusgabe() {
    RegisterSammelfakturaLauf(
        [](const TSammelfakturaEingaben& e, const TSammelfakturaAuswahl& w, int firma,
           const QSqlDatabase& db) -> std::optional<TSammelfakturaBericht> {
            TFakturaArgumente a = Grundlage(e, firma);
            a.PeriodeRe = w.Periode;
            a.VonDatum = w.VonDatum;
            a.BisDatum = w.BisDatum;
            // The chosen customer is passed as a range whose two ends are equal.
            a.VonKunde = a.BisKunde = w.Kunde;
            a.Rechnungsdatum = w.Rechnungsdatum;
            a.Valutadatum = w.Valutadatum;
            a.Pdf = e.Pdf;
            a.Leistungszeitraum = e.Leistungszeitraum;
            const std::optional<TSammelfakturaErgebnis> r = Sammelfaktura(a, db);
            // No result is handed on as no report at all, which differs from a report whose
            // Gefunden is false.
            if (!r)
                return std::nullopt;
            TSammelfakturaBericht b;
            b.Gefunden = r->Verrechnet.Gefunden;
            b.VonRechnung = r->Verrechnet.VonRechnung;
            b.BisRechnung = r->Verrechnet.BisRechnung;
            b.Rechnungen = r->Verrechnet.Rechnungen;
            b.Ausgegeben = r->Ausgabe.Ausgegeben;
            b.Fehler = r->Ausgabe.Fehler;
            return b;
        },
        [](const TSammelfakturaEingaben& e, int periode, int von, int bis, int firma, const QSqlDatabase& db) {
            TFakturaArgumente a = Grundlage(e, firma);
            // The repeat selects by period and invoice numbers, so dates and customer stay at
            // their defaults.
            a.NurAusgabe = true;
            a.PeriodeRe = periode;
            a.VonRechnung = von;
            a.BisRechnung = bis;
            // Both switches are needed: with Pdf on and PdfBeiWiederholung off, a repeat writes no
            // PDF.
            a.Pdf = e.Pdf && e.PdfBeiWiederholung;
            const TFakturaAusgabeErgebnis r = FakturaAusgeben(a, von, bis, true, db);
            TSammelfakturaBericht b;
            // Nothing output but an error text still counts as found; only zero output without an
            // error means there was nothing to repeat.
            b.Gefunden = r.Ausgegeben > 0 || !r.Fehler.isEmpty();
            b.VonRechnung = von;
            b.BisRechnung = bis;
            b.Ausgegeben = r.Ausgegeben;
            b.Fehler = r.Fehler;
            return b;
        });
}
