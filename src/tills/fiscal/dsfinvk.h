#pragma once

#include "core/data/database.h"
#include "core/data/query.h"
#include "tills/fiscal/abrechnungssummen.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TFortschritt;
class TQuery;

// The DSFinV-K export of a till: the twenty semicolon-separated files a German tax inspector reads, for the
// day closings of a date range, with the index (index.xml) that describes them and the GDPdU document type it
// names. The export reads closed receipts only and writes no database row.
//
// Every file: Windows-1252, lines ended by CR LF, one header line, fields separated by ";", numbers with a
// decimal point. A text holding ";", a double quote or a line break is enclosed in double quotes with each
// quote doubled, as the index declares; other texts are written as they are. Every line has exactly the
// fields of its header. The index types every column as the published index does: amounts and whole numbers
// numeric, the closing's creation, the receipts' start and end and a reference's date as dates with their
// format, and each file's key columns as its primary key with the references between the files.
//
// What the files hold beyond the plain receipt rows:
//   - the VAT of receipts, lines and closings under the key of the rate it was taxed at (a class's rate is
//     the rate of its lines), so a closing after a change of rates names both keys; lines_vat.csv splits each
//     receipt's VAT of a key over its lines of that rate, in proportion to their amounts, to the last digit;
//   - a storno's receipt is BON_STORNO and its lines P_STORNO, and references.csv names the receipt it
//     cancels with that receipt's closing;
//   - BON_START and BON_ENDE are the start and end of the receipt's TSE transaction (both tills store them),
//     TSE_TA_VORGANGSDATEN the process data the TSE signed, TSE_ID the TSE of tse.csv ("1") whose
//     transaction it was;
//   - every cash movement of the cash book between the closing before and the closing (deposits, withdrawals,
//     the login's opening cash, counting differences, the cash-out) is a receipt of its closing with one line of
//     its business case (Privateinlage, Geldtransit, DifferenzSollIst, …), paid in cash, with the TSE data
//     where the TSE recorded it; the cash carried over from before (the cash book's level before the closing
//     before it counted up to) is one "Anfangsbestand" receipt, so the cash of a closing
//     (cash_per_currency.csv, Z_SE_BARZAHLUNGEN) is the cash its Z report shows;
//   - lines.csv keeps quantities as stored and STK_BR as the gross unit price the line was charged at: the
//     stored price with gross prices; with net prices the net price with the line's share of its class's VAT
//     as the till shows and charges it (2.50 net at 19 % charged 2.97: STK_BR 2.970, POS_BRUTTO 2.97, no
//     price finding). Where a line's gross is not MENGE × STK_BR (a discount, a unit price that cents round)
//     itemamounts.csv holds the difference ("discount" or "extra_amount"), so a receipt's lines add up to its
//     total and to lines_vat.csv;
//   - postcode and place of the firm line apart, the firm's VAT id as USTID and LOC_USTID.
//
// A run either replaces the whole export in the folder or leaves the folder as it was: the files are written
// into a hidden folder beside them and moved into place only when every one of them is complete.

// The settings of the run, as the tab "Export DSFinV-K" and the till's TSE page hold them.
struct TDsfinvAuftrag {
    QString Ordner;            // ed_dsfinv; surrounding double quotes are ignored
    QDate Von, Bis;            // closings from the start of Von to before the day after Bis
    int Firma = 0;
    int Kassa = 1;             // ed_kassanummer: this workstation's till
    int KassenFilter = 1;      // ed_kassafilter: the till whose closings are exported; its open receipts stop the export
    bool KassenSichV = false;  // sw_kassensichv
    QString KassenID;          // ed_kassenID2: the TSE client id, Z_KASSE_ID of every file
    QString Seriennummer;      // ed_seriennummer
    QString Algorithmus;       // ed_algorithmus
    QString PublicKey;         // me_publickey
    QString Zertifikat;        // me_zertifikat
    TAbrechnungsKasse Kasse = TAbrechnungsKasse::Shop;  // the till whose receipts (and brand) are exported
    TFortschritt* Fortschritt = nullptr;  // rows of the file being written (not owned)
};

struct TDsfinvErgebnis {
    QString Ordner;        // the folder that holds the export now
    QList<int> Zeilen;     // data lines per file, in the order of DsfinvDateien()
};

// The twenty files in the order they are written.
const QStringList& DsfinvDateien();
// The header line of a file of DsfinvDateien().
QString DsfinvKopfzeile(const QString& datei);

inline const QString kDsfinvIndex = QStringLiteral("index.xml");
inline const QString kDsfinvDtdName = QStringLiteral("gdpdu-01-09-2004.dtd");
extern const char* const kGdpduDtd;

inline const QString kDsfinvTseAus = QStringLiteral("TSE muß zuerst aktiviert werden!");
inline const QString kDsfinvOffeneBons = QStringLiteral("Bitte zuerst die Tagesabrechnung machen!");
inline const QString kDsfinvOrdnerFehlt = QStringLiteral("Ordner für Exportablage existiert nicht!");
inline const QString kDsfinvFertig = QStringLiteral("Die Exportdateien für den DSFinV-K Export finden Sie im Ordner: ");

// The refusal to export the closings of another till than this workstation's (its TSE and client id would
// stand over them).
QString DsfinvAndereKasse(int kassa);

// The till whose closings are exported: the number in the day-closing page's till filter, or this till
// (`kassa`) when the filter holds none (the page not shown yet leaves it empty, which is no till 0).
int DsfinvKassenFilter(const QString& filter, int kassa);

// Writes the export. Throws ETestException kDsfinvTseAus, DsfinvAndereKasse, kDsfinvOffeneBons or
// kDsfinvOrdnerFehlt before anything is written; EDatencheck naming the file when a file cannot be written or its rows not read, with
// the folder left as it was.
TDsfinvErgebnis SchreibeDsfinvExport(const TDsfinvAuftrag& auftrag, const QSqlDatabase& db = MainDb());

// The one reading of a run: the closed lines of the firm (pfirma), the till range (pvonkassa, pbiskassa) and
// the closing dates (pvondatum <= Tagesabrechnung < pbisdatum) of `tabelle`, by closing date and in the
// order they were stored (each receipt's lines and each closing's receipts together).
QString DsfinvAbfrage(const QString& tabelle, TSqlDialect dialekt);

// ---- The values of the files (the row writers use them; tests check them) ------------------------------------

// Amounts with a point: Amount2 "0.00" of the amount rounded to cents (RoundToCents); quantities and unit
// prices "0.000" and Amount5 "0.00000" as they are; zero never carries a minus sign.
QString DsfinvBetrag2(double betrag);
QString DsfinvBetrag3(double betrag);
QString DsfinvBetrag5(double betrag);
// "YYYY-MM-DDTHH:MM:SS" of a closing, local time without zone.
QString DsfinvErstellung(const QDateTime& tagesabrechnung);
// A field as the files write it: quoted (quotes doubled) when it holds ";", a quote or a line break.
QString DsfinvFeld(const QString& text);
// The UST_SCHLUESSEL of a VAT rate: "1" 19 %, "2" 7 %, "3" 10.7 %, "4" 5.5 %, "6" 0 %, "11" 16 % and "12" 5 %
// (the rates of the second half of 2020); empty for a rate the file set has no key for. Every VAT file keys
// its amounts by the rate they were taxed at, so a closing after a change of rates names the keys of both.
QString DsfinvSteuerschluessel(double satz);
// UST_BESCHR of a rate in vat.csv; empty where it has no key.
QString DsfinvSteuerbeschreibung(double satz);
// BON_START and BON_ENDE from a time as the TSE gives it ("2024-03-01T21:10:05.000Z"): local time as
// "YYYY-MM-DDTHH:MM:SS", like Z_ERSTELLUNG; empty when the text is no such time.
QString DsfinvZeitpunkt(const QString& tseZeit);
// KASSE_BRAND and KASSE_SW_BRAND of a till kind.
QString DsfinvMarke(TAbrechnungsKasse kasse);
// The payment type (ZAHLART_TYP) and name (ZAHLART_NAME) of a payment kind 0..6.
QString DsfinvZahlartTyp(int zahlungsart);
QString DsfinvZahlartName(int zahlungsart);
// GV_TYP of a cash-book movement by its text: the opening cash of the login ("Einlage") "Anfangsbestand", the
// cash-out after a closing ("Entnahme") "Geldtransit", a counting difference "DifferenzSollIst", a preset text
// that is a published type that type; any other text "Einzahlung" for a deposit, "Auszahlung" for a withdrawal.
QString DsfinvGeschaeftsvorfall(const QString& vorgang, bool einlage);

// ---- The business cases of a closing beside its sales ----------------------------------------------------------

// The cash movements of a closing (deposits, payouts, the login's opening cash, counting differences, the
// cash-out) by business case (GV_TYP, DsfinvGeschaeftsvorfall) and the rate they were booked at: gross, net and
// VAT, income positive. A deposit carries the output VAT it contains, a payout the input VAT of its purchase
// (negative): it is no output VAT and stays out of the sales' VAT by rate. The Z report prints them and the
// closing's export writes them in businesscases.csv under the key of their rate (0 %: not taxable), the cash the
// closing carried over from before apart (its Z report shows that as its opening cash).
struct TGeschaeftsvorfall {
    QString Typ;
    double Satz = 0;
    double Brutto = 0, Netto = 0, Steuer = 0;
};
// The closing `nummer` of the till `kassa` (0: its day not closed yet, up to now): the cash rows of its drawer
// that no receipt posted, from the moment its closing before counted the cash book up to, to the moment it did;
// by type, then rate.
QList<TGeschaeftsvorfall> AbschlussGeschaeftsvorfaelle(TAbrechnungsKasse kasse, int firma, int kassa, int nummer,
                                                       const QSqlDatabase& db = MainDb());
