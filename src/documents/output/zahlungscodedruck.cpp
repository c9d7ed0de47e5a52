/*
 * Decides for one invoice whether a payment code can be printed, and draws it.
 */
#include "documents/output/zahlungscodedruck.h"

#include "core/report/report.h"
#include "core/report/report_images.h"

bool ZeigeZahlungscode(TReport& r, const TRechnungDruckAbfrage::TRechnung& rechnung, bool istGutschrift) {
    TReportElement& region = r.Element(QStringLiteral("reg_qrcodesepa"));
    TReportElement& bild = r.Element(QStringLiteral("im_qrcodesepa"));
    // Hiding and clearing come before the early returns, because the same elements serve one
    // invoice after another: otherwise a credit note could show the code of the invoice before it.
    region.Hide();
    bild.ClearImage();
    if (istGutschrift)
        return false;
    TEpcZahlung z;
    z.Bic = r.FieldText(QStringLiteral("BIC"));
    z.Name = r.FieldText(QStringLiteral("Name_FI"));
    z.Iban = r.FieldText(QStringLiteral("IBAN"));
    z.Betrag = rechnung.Betraege.Gesamt();
    z.Umrechnung = rechnung.Daten.Umrechnung;
    z.Verwendungszweck = EpcVerwendungszweck(rechnung.Daten.Periode, rechnung.Daten.Nummer);
    const QString text = EpcZahlungscode(z);
    if (text.isEmpty())
        return false;
    RenderQrCode(text, bild, QStringLiteral("M"));
    region.Show();
    return true;
}
