#pragma once

#include "core/data/database.h"
#include "core/rules/prices.h"
#include "tills/rules/kassendruck.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>

// What a restaurant receipt carries besides its rows: the till's print settings, the texts of its fields, the
// VAT rates of its classes and the phones' code columns. The print itself is the form library's
// (gastrobondruck.h); it registers itself here, so the settlement, the storno and the month receipt print
// through GastroBonAusgeben without the report engine.

// What the receipt and the tickets read of the till and the floor plan besides the rows (the till's
// receipt-printer, fiscal and ticket settings). The till keeps them in GastroDruckOptionen.
struct TGastroBonOptionen {
    // header and footer of the receipt ("BON-Drucker")
    bool cb_firma = true, cb_strasse = true, cb_ort = true, cb_telefon = true, cb_firmennummer = true;
    QString ed_firma, ed_strasse, ed_ort, ed_telefon, ed_firmennummer;
    bool cb_floskel = true;
    QString ed_floskel1 = QStringLiteral("Danke für ihren Besuch"), ed_floskel2 = QStringLiteral("Auf Wiedersehen");
    bool cb_abschneiden = false;      // "Papier abschneiden"
    bool cb_registrierkassa = false;  // "Kassa öffnen"
    bool cb_zweitwaehrung = false;    // second currency "drucken"
    double ed_umrechnungzw = 1.0;
    QString ed_kuerzelzw;
    bool cb_kundeunterschrift = false;     // "Bewirtungsdaten auf BON drucken (Kundendaten,Unterschrift)"
    bool cb_belegkeinefirmendaten = false; // "bei Beleg keine Firmenkopfdaten andrucken"
    bool cb_kuecheninfo = true;            // "Kücheninfo auf Rechnung und Kellnerzettel andrucken"
    // the A4 receipt's printer
    QString cb_druckera4 = QStringLiteral("Default"), cb_papiera4 = QStringLiteral("Default"), cb_zufuhra4 = QStringLiteral("Default");
    // fiscal
    bool sw_rksv2017 = false;
    int KartenleserTrust = 0;  // 1 the signature card is ready
    int rg_qrcodetext = 0;     // 0 "QR-Barcode", 1 "OCR-Text"
    int tb_qrcode = 2;         // module size of the start and year receipts' pictures
    QString ed_kassenID, ed_zertifikatseriennummer, ed_benutzerschluessel;
    bool sw_kassensichv = false;
    bool cb_fehlfunktionaufrechnung = false;  // "Fehlfunktion andrucken"
    int cb_errorlevel = 0;                    // error correction of the TSE code: 0..3 = L, M, Q, H
    QString ed_seriennummer;                  // the TSE's serial number
    bool sw_android = false;                  // the waiter phones: their code columns on the receipt rows
    // tickets: the text before the ticket number and the floor plan's festival counter mode
    QString lbl_tickettextmerken = QStringLiteral("Ticket");
    bool SofortWiederOeffnen = false;
    // the floor plan's online-order connection is Appatini (rg_mergeport = anAppatini)
    bool Appatini = false;
    // set by the zero-receipt button while the start or the year receipt prints
    bool StartbelegDruck = false;
    bool JahresbelegDruck = false;
};

// The settings the till's pages keep; every receipt and ticket print reads them.
extern TGastroBonOptionen GastroDruckOptionen;

// The print of a stored receipt (firm, period, number) to a target, in the position sort `sortierung`; "A4" as
// format takes the A4 layout. False when the receipt has no rows; template, printer and file errors are thrown.
using TGastroBonAusgabe = std::function<bool(int firma, int periode, int nummer, const TKassenDruck& ziel, int sortierung,
                                             const QString& format, const QSqlDatabase& db)>;
// The form library registers its print (PrintGastroBonNach) while the program loads.
void RegisterGastroBonAusgabe(TGastroBonAusgabe ausgabe);
// The receipt through the registered print; ETestException when none is registered.
bool GastroBonAusgeben(int firma, int periode, int nummer, const TKassenDruck& ziel, int sortierung, const QString& format,
                       const QSqlDatabase& db = MainDb());

// Prints the receipt (firm, period, number) on the printer (`kopien` copies), in the screen preview, or as
// the PDF "EMAILS/RechNr_<number>.pdf" of the program folder; "A4" as format takes the A4 layout. Reads the
// rows through `db`, so rows written inside its open transaction print. False when the receipt has no rows
// (nothing is output). Template, printer and file errors are thrown (EReportFehler).
bool PrintGastroBon(int firma, int periode, int nummer, const QString& drucker, const QString& papier, const QString& zufuhr,
                    int kopien, bool vorschau, bool aufDrucker, bool alsPdf, int sortierung, const QString& format,
                    const QSqlDatabase& db = MainDb());

// The code columns the waiter phones print a signed receipt from. RKSV: OCRText and QRData (the OCR text and
// the QR code's text) with their pieces of 255 characters OCRText1..3 and QRData1..3; TSE: OCRText1 "Falsch
// eingestellt!" and the pieces of the "V0;" text in QRData1..3. Without the phones (`mobil` false) each of
// these columns is "A". Throws when the receipt has no row.
void UpdateGastroHandyCodes(int firma, int periode, int nummer, bool mobil, bool rksv, const QString& jws,
                            const QSqlDatabase& db = MainDb());

// The PDF a receipt printed "as PDF" is written to.
QString GastroBonPdfDatei(int nummer);

// The rates each VAT class (A..D) of a stored receipt was taxed at, from its rows (names in lower case): a row
// counts in its article's class (`mwst`) at its `artikelmwst`; a row taxed out of house (a customer with VAT,
// `mwstprozent` = `ausserhausmwst`) in the class whose rate on the receipt's day (`saetze`) is that rate. Each
// list holds a rate once, lowest first; a table ordered across a change of the rates has two in one class.
std::array<QList<double>, 4> GastroBonKlassenSaetze(const QList<QVariantMap>& zeilen, const TMwstSaetze& saetze);
// The label of a VAT row: MwstLabel, the rates joined by "/", the class's symbol.
QString GastroMwstLabel(const QString& mwstLabel, const QList<double>& saetze, const QString& symbol);

// Texts of the receipt's fields.
// "Beleg Nr.: " + number (the period's first four characters and "-" in front with PrintPeriodeBeforeNumber);
// empty for an interim bill (a negative number).
QString GastroBonNummerText(int nummer, const QString& periode, bool periodeVorNummer);
// The payment kind: 0 "BARZAHLUNG" .. 5 "SONSTIGES", any other empty; "Beleg " in front for SatzTyp 1;
// "HILFSZETTEL" for an interim bill.
QString GastroZahlungsartText(int zahlungsart, int satzTyp, int nummer);
// The ticket number as receipt and tickets print it: the till's ticket text, a blank and the number.
QString GastroTicketText(const QString& tickettext, const QString& nummer);
