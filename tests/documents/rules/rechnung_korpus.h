/*
 * Pairs the input of an invoice with the results expected from it, as plain data without any
 * calculation. The customer number and the article codes select country, tax, terms and VAT class
 * from the master data that RechnungDbTest inserts, so a change there can make expected values
 * here wrong. RechnungDbTest::Anlegen turns the positions, the status and the header columns of a
 * case into rows. The expected side uses two units: stored amounts are divided by the country's
 * factor, printed texts are not.
 */
#pragma once

#include <QDate>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <vector>

// The invoice corpus: invoices of every price mode, tax case, rounding rule, conversion factor and terms
// case on the data of RechnungDbTest, each with the values its rows must store (to the cent) and the texts
// its printed PDF must show and must not show. The store test runs it on every database, the print test
// reads the PDFs back with pdftotext. Expected values were worked out by hand with the rules: a product is
// the double that holds it, rounded to cents on its binary value (halves to the even cent), five cents where
// the country says so, VAT per class on the class sum.
struct TKorpusPosition {
    // The position names no VAT class; it follows from the article in RechnungDbTest, where A1 and
    // N1 are class A, B1 is B, C1 is C and D1 is D.
    const char* artikel;
    // The price is for one piece and the discount is in percent: 3 x 10 less 15 % gives 25.50. A
    // negative price turns the line into a credit, as -50 with 20 % VAT gives -60.00.
    double menge, preis, rabatt;
};

// The cases fill this struct by position, not by name. A new or moved field therefore needs the
// same change in every case, and swapping neighbouring doubles such as skontobasis and
// skontobetrag still compiles.
struct TKorpusFall {
    const char* name;
    // With 0, the one-time customer, the address comes from the _EKU columns in kopf; the name in
    // the customer master must not be printed.
    int kunde;
    // Anlegen does not write this to the rows; the session has its own CurrentPreisart, which the
    // fixture resets to 0. With gross prices 12,00 means 10.00 net plus 2.00 VAT for customer 12,
    // but only 10.00 in total for customer 30, who pays no VAT.
    int preisart;  // 0 net, 1 gross
    // The two cases at -50 differ only in this value. Status 50 with a negative total prints as a
    // credit note without terms, while 52 keeps the invoice caption and prints its discount of
    // -1,80. The stored amounts are the same in both.
    int status;
    std::vector<TKorpusPosition> positionen;
    // These columns replace the defaults of Position, for example the invoice date 05.03.2024.
    // Rabatt and Status do not belong here, because Anlegen sets both afterwards from the position
    // and the case.
    QVariantMap kopf;  // further header columns of every row
    // stored, in the unit the invoice stores (divided by the country's factor)
    double rechnungsbetrag;
    // Index 0 to 3 is VAT class A to D. The net is the taxable one even with gross prices: 24,00
    // at 20 % is stored as net 20.00 and VAT 4.00. Without VAT the net stays in its class and the
    // VAT is 0.
    std::array<double, 4> mwst, netto;
    // The base leaves out positions that allow no cash discount, with their VAT: N1 takes 50 + 10
    // from 147.47, which leaves 87.47, and 3 % of that is 2.62. It can also differ from the total
    // by rounding, as 10.71 against 10.70 for customer 22. Without discount terms the base is
    // still filled, and only amount and percent are 0.
    double skontobasis, skontobetrag, skontoprozent;
    // An invalid date means that the column is null; Gespeichert reads null as QDate(), so the two
    // compare equal.
    QDate skontoGueltigBis, zahlungBis;
    // printed (compared word by word, runs of blanks as one)
    QStringList gedruckt, nichtGedruckt;
};

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. Being inline, the function can be included by several test files, which then share
// one table.
inline const std::vector<TKorpusFall>& RechnungsKorpus() {
    // These dates fit only an invoice of 05.03.2024 with 10 discount days and 30 net days. A case
    // with other terms needs its own date, as the one with 14 net days has 19.03.2024. keins is an
    // invalid date.
    const QDate skonto(2024, 3, 15), netto30(2024, 4, 4), keins;
    static const std::vector<TKorpusFall> faelle = {
        {"net prices, class B 15 %, 3 x 10,00 less 15 %: VAT 3,825 is the double 3,8250000000000001776, so 3,83",
         12, 0, 50, {{"B1", 3, 10, 15}}, {},
         29.33, {0, 3.83, 0, 0}, {0, 25.50, 0, 0}, 29.33, 0, 0, keins, keins,
         {"Rechnung Nr.", "25,50", "MwSt. 15,00%", "3,83", "29,33", "Gesamtbetrag EUR"},
         {"Gutschrift Nr.", "Zahlung bis:", "Skonto", "3,82", "29,32"}},
        {"gross prices, class A 20 %, 12,00 for a VAT-free recipient: 10,00 net, third country",
         30, 1, 50, {{"A1", 1, 12, 0}}, {},
         10.00, {0, 0, 0, 0}, {10.00, 0, 0, 0}, 10.00, 0, 0, keins, keins,
         {"10,00", "Netto 10,00", "Ausfuhrlieferung steuerfrei"}, {"12,00", "MwSt. 20,00%", "2,00"}},
        {"gross prices, class A 20 %, 12,00 for a liable recipient: net 10,00 stored as the taxable net",
         12, 1, 50, {{"A1", 1, 12, 0}}, {},
         12.00, {2.00, 0, 0, 0}, {10.00, 0, 0, 0}, 12.00, 0, 0, keins, keins,
         {"12,00", "Netto 10,00", "MwSt. 20,00%", "2,00"}, {"Ausfuhrlieferung steuerfrei"}},
        {"five cents on every amount: 10,02 to 10,00, 10,03 to 10,05",
         20, 0, 50, {{"A1", 1, 10.02, 0}, {"A1", 1, 10.03, 0}}, {},
         24.05, {4.00, 0, 0, 0}, {20.05, 0, 0, 0}, 24.05, 0, 0, keins, keins,
         {"10,02 10,00", "10,03 10,05", "20,05", "4,00", "24,05", "Gesamtbetrag CHF"}, {"4,01", "24,06"}},
        {"cash discount, net prices, liable: net 100,00, 2 % of 120,00",
         13, 0, 50, {{"A1", 1, 100, 0}}, {},
         120.00, {20.00, 0, 0, 0}, {100.00, 0, 0, 0}, 120.00, 2.40, 2, skonto, netto30,
         {"Zahlungsbedingungen", "zahlbar bis", "Zahlbetrag", "10 Tage mit 2 % Skonto 2,40 EUR", "15.03.2024", "117,60",
          "30 Tage netto", "04.04.2024", "120,00"},
         {"Zahlung bis:"}},
        {"five cents on the total, liable: the discount stays on cents, the amounts to pay go to five cents",
         21, 0, 50, {{"A1", 1, 10.71, 0}}, {},
         12.85, {2.14, 0, 0, 0}, {10.71, 0, 0, 0}, 12.85, 0.39, 3, skonto, netto30,
         {"10,71", "2,14", "12,85", "10 Tage mit 3 % Skonto 0,39 CHF", "12,45"}, {"12,46"}},
        {"five cents on the total, VAT-free: the discount goes to five cents",
         22, 0, 50, {{"A1", 1, 10.71, 0}}, {},
         10.70, {0, 0, 0, 0}, {10.71, 0, 0, 0}, 10.71, 0.30, 3, skonto, netto30,
         {"Netto 10,71", "10,70", "10 Tage mit 3 % Skonto 0,30 CHF", "10,40"}, {"0,32", "MwSt. 20,00%"}},
        {"conversion factor 2: printed in the recipient's currency, stored divided back",
         40, 0, 50, {{"A1", 1, 50, 0}}, {},
         60.00, {10.00, 0, 0, 0}, {50.00, 0, 0, 0}, 60.00, 1.20, 2, skonto, netto30,
         {"100,00", "MwSt. 20,00%", "20,00", "Gesamtbetrag FW", "120,00", "10 Tage mit 2 % Skonto 2,40 FW", "117,60"},
         {"60,00"}},
        {"credit note: a negative invoice with status 50",
         10, 0, 50, {{"A1", 1, -50, 0}}, {},
         -60.00, {-10.00, 0, 0, 0}, {-50.00, 0, 0, 0}, -60.00, -1.80, 3, skonto, netto30,
         {"Gutschrift Nr.", "Der Betrag wird in den nächsten Tagen auf ihr Konto überwiesen.", "-50,00", "-10,00", "-60,00"},
         {"Rechnung Nr.", "Skonto", "Tage netto", "Zahlung bis:"}},
        {"cancellation: status 52 keeps the invoice caption and its terms",
         10, 0, 52, {{"A1", 1, -50, 0}}, {},
         -60.00, {-10.00, 0, 0, 0}, {-50.00, 0, 0, 0}, -60.00, -1.80, 3, skonto, netto30,
         {"Rechnung Nr.", "-60,00", "10 Tage mit 3 % Skonto -1,80 EUR", "-58,20"},
         {"Gutschrift Nr.", "Der Betrag wird in den nächsten Tagen auf ihr Konto überwiesen."}},
        {"zero invoice 0,30 - 0,10 - 0,20: no credit note, no VAT row",
         12, 0, 50, {{"A1", 1, 0.30, 0}, {"A1", 1, -0.10, 0}, {"A1", 1, -0.20, 0}}, {},
         0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, keins, keins,
         {"Rechnung Nr.", "0,30", "-0,10", "-0,20", "0,00"}, {"Gutschrift Nr.", "MwSt. 20,00%", "-0,00"}},
        {"construction service: the reverse-charge remark",
         32, 0, 50, {{"A1", 1, 100, 0}}, {},
         100.00, {0, 0, 0, 0}, {100.00, 0, 0, 0}, 100.00, 0, 0, keins, keins,
         {"100,00", "Die Umsatzsteuer für diese Leistung schuldet nach §13b UStG der Leistungsempfänger."},
         {"Ausfuhrlieferung steuerfrei", "steuerfreie innergemeinschaftliche Lieferung"}},
        {"intra-community supply: its remark, no third-country memo",
         31, 0, 50, {{"A1", 1, 100, 0}}, {},
         100.00, {0, 0, 0, 0}, {100.00, 0, 0, 0}, 100.00, 0, 0, keins, keins,
         {"steuerfreie innergemeinschaftliche Lieferung"}, {"Ausfuhrlieferung steuerfrei", "§13b"}},
        {"no discount days, 14 net days: one line with the due date",
         11, 0, 50, {{"A1", 1, 100, 0}}, {},
         120.00, {20.00, 0, 0, 0}, {100.00, 0, 0, 0}, 120.00, 0, 0, keins, QDate(2024, 3, 19),
         {"Zahlung bis: 19.03.2024 Zahlbar ohne Abzug!"}, {"Skonto", "Zahlungsbedingungen"}},
        {"four VAT classes, one position without cash discount, 2,50 x 7 % is the double 0,17499999999999998890: 0,17",
         10, 0, 50, {{"A1", 2, 12.50, 0}, {"B1", 1, 40, 0}, {"C1", 2.5, 1, 0}, {"D1", 1, 8, 0}, {"N1", 1, 50, 0}}, {},
         147.47, {15.00, 6.00, 0.17, 0.80}, {75.00, 40.00, 2.50, 8.00}, 87.47, 2.62, 3, skonto, netto30,
         {"MwSt. 20,00%", "MwSt. 15,00%", "MwSt. 7,00%", "MwSt. 10,00%", "75,00", "15,00", "6,00", "2,50", "0,17", "0,80",
          "147,47", "10 Tage mit 3 % Skonto 2,62 EUR", "144,85"},
         {"0,18", "147,48"}},
        {"gross prices, four VAT classes, liable: row 1 and the stored nets are the taxable nets",
         10, 1, 50, {{"A1", 1, 24, 0}, {"B1", 1, 46, 0}, {"C1", 1, 10.70, 0}, {"D1", 1, 11, 0}}, {},
         91.70, {4.00, 6.00, 0.70, 1.00}, {20.00, 40.00, 10.00, 10.00}, 91.70, 2.75, 3, skonto, netto30,
         {"24,00", "46,00", "10,70", "11,00", "Netto 20,00", "Netto 40,00", "Netto 10,00", "4,00", "0,70", "1,00", "91,70",
          "10 Tage mit 3 % Skonto 2,75 EUR", "88,95"},
         {"Netto 24,00", "Netto 46,00"}},
        {"gross prices, five cents on every amount, rates 8,1 / 2,6 / 3,8: the nets are the class sums made net",
         20, 1, 50, {{"A1", 3, 4.99, 0}, {"B1", 2, 17.37, 5}, {"C1", 1, 0.99, 0}},
         {{"Rechnungsdatum", QDateTime(QDate(2030, 6, 3), QTime(0, 0))}, {"Valutadatum", QDateTime(QDate(2030, 6, 3), QTime(0, 0))}},
         48.95, {1.10, 0.85, 0.05, 0}, {13.83, 32.16, 0.96, 0}, 48.95, 0, 0, keins, keins,
         {"14,95", "33,00", "1,00", "Netto 13,83", "Netto 32,16", "Netto 0,96", "MwSt. 8,10%", "1,10", "MwSt. 2,60%", "0,85",
          "MwSt. 3,80%", "0,05", "48,95", "Gesamtbetrag CHF"},
         {"13,85", "32,15", "0,95", "48,97"}},
        {"rates of the value date, not of the invoice date",
         12, 0, 50, {{"A1", 1, 100, 0}},
         {{"Rechnungsdatum", QDateTime(QDate(2024, 6, 28), QTime(0, 0))}, {"Valutadatum", QDateTime(QDate(2024, 8, 1), QTime(0, 0))}},
         119.00, {19.00, 0, 0, 0}, {100.00, 0, 0, 0}, 119.00, 0, 0, keins, keins,
         {"MwSt. 19,00%", "19,00", "119,00"}, {"MwSt. 20,00%"}},
        {"one-time customer: the address typed on the invoice",
         0, 0, 50, {{"A1", 1, 10, 0}},
         {{"Name_EKU", "Laufkunde Maier"}, {"Strasse_Hnr_EKU", "Weg 3"}, {"PLZ_EKU", "8020"}, {"Ort_EKU", "Graz"}},
         12.00, {2.00, 0, 0, 0}, {10.00, 0, 0, 0}, 12.00, 0, 0, keins, keins,
         {"Laufkunde Maier", "Weg 3", "8020 Graz", "12,00"}, {"Einmalkunden Erfassung"}},
        {"net prices shown gross (\"Bruttoanzeigen\"): unit price 12,00, line 36,00, no net row",
         50, 0, 50, {{"A1", 3, 10, 0}}, {},
         36.00, {6.00, 0, 0, 0}, {30.00, 0, 0, 0}, 36.00, 0, 0, keins, keins,
         {"12,00", "36,00", "MwSt. 20,00%", "6,00"}, {"30,00", "10,00"}},
    };
    return faelle;
}
