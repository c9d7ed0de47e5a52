/*
 * Translates a request to output a stored invoice again into the arguments of the invoicing run
 * and hands back the run's last PDF to the caller.
 */
#include "documents/output/rechnungwiederholung.h"

#include "documents/rules/rechnungsuebersicht.h"
#include "documents/output/faktura.h"

void RegisterRechnungWiederholungAusgabe() {
    RegisterRechnungWiederholung([](const TRechnungWiederholung& a) {
        TFakturaArgumente args;
        args.Firma = a.Firma;
        args.PeriodeRe = a.Periode;
        // The run works on a range, so one invoice is given as both ends: number 120 becomes 120
        // to 120.
        args.VonRechnung = args.BisRechnung = a.Nummer;
        args.Sprache = a.Sprache;
        args.Drucker = a.Drucker;
        args.Papier = a.Papier;
        args.Zufuhr = a.Zufuhr;
        args.Kopien = a.Kopien;
        args.ZsDrucker = a.ZsDrucker;
        args.ZsPapier = a.ZsPapier;
        args.ZsZufuhr = a.ZsZufuhr;
        args.ZsKopien = a.ZsKopien;
        args.Drucken = a.Drucken;
        args.AufBildschirm = a.AufBildschirm;
        args.Pdf = a.Pdf;
        args.PdfOrdner = a.PdfOrdner;
        args.MailPdf = a.MailPdf;
        // Output only: the archive PDF of a repeated output carries the repeat mark "_w".
        args.NurAusgabe = true;
        args.Einzelrechnung = true;
        // With a range of one invoice, the last PDF can only belong to that invoice.
        return FakturaAusgeben(args, a.Nummer, a.Nummer).LetztesPdf;
    });
}
