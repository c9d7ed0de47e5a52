#pragma once

#include <QString>

// The payment code of printed invoices (and of dunning letters): a QR code with the text of a SEPA credit
// transfer in the European Payments Council's format (EPC069-12, version "002") that a banking app scans to
// prefill the transfer to the firm's account.
//
// A banking app refuses a code that breaks the format's rules, and a code that asks for the wrong amount
// costs the shop money, so the text keeps to them: UTF-8 declared as such (character set "1", so every name
// survives), the name cut to 70 characters and the remittance text to 140, no line break inside a field,
// nothing after the last element, at most 331 bytes in all, drawn with error level M. Only an amount a
// customer can really transfer gets a code: in euro (a recipient's country with a conversion factor other
// than 1 prints another currency) and between 0.01 and 999999999.99.

// What the code carries.
struct TEpcZahlung {
    QString Bic;                 // the firm's `BIC`; may be empty
    QString Name;                // the firm's `Name_FI`
    QString Iban;                // the firm's `IBAN`
    double Betrag = 0;           // the invoice total as printed, in the recipient's currency
    double Umrechnung = 1;       // the factor of the recipient's country
    QString Verwendungszweck;    // the unstructured remittance text: "Rechnung 2024-17"
};

// Bytes the format allows in one code.
constexpr int kEpcMaxBytes = 331;

// The eleven lines of the code, separated by CR LF, or empty when no code may be printed: no IBAN, no name,
// an amount outside 0.01..999999999.99 (credit notes, cancellations, zero invoices) or not in euro.
// Blanks (and control characters) around a field are removed and inside one become blanks; blanks inside
// IBAN and BIC (written in groups of four) are removed.
QString EpcZahlungscode(const TEpcZahlung& zahlung);

// The remittance text of an invoice: "Rechnung " + the number, with PrintPeriodeBeforeNumber the year of
// the period first ("Rechnung 2024-17"). German in every document language.
QString EpcVerwendungszweck(int periode, int nummer);
