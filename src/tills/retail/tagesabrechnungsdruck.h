#pragma once

#include "core/data/database.h"
#include "tills/fiscal/abrechnungslisten.h"
#include "tills/retail/bondruck.h"
#include "tills/rules/kasseneinstellungen.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class TReport;

// The prints of the page "Tagesabrechnungen": the day not closed yet ("Reports/Tagesabrechnung_bonformat.rtm"
// or "Reports/Tagesabrechnung.rtm" into rp_tagesabrechnung), one earlier closing ("…_w_bonformat.rtm" or
// "…_w.rtm" into rp_tagesabrechnung_w) and the listed closings (the receipt-format layout of the earlier
// closing over all their receipts, or "Reports/Tagesabrechnungen.rtm" into rp_tagesabrechnungen on A4). The
// templates are loaded before each print and their handlers bound by name. Printing writes nothing: the cash
// block of the open day is computed from the cash book.

inline const QString kKeineDruckdaten = QStringLiteral("keine Daten für Druck!");

struct TAbrechnungsdruck {
    TKassenEinstellungen E;
    TBerichtsauswahl Auswahl;
    TKassenDruck Ziel;
    QDate Von, Bis;  // the list's date range (the range print's caption)
};

// The open day (Auswahl Offen) or one closing (Auswahl Abrechnung). False with kKeineDruckdaten shown when
// there is no receipt, or when a handler cancelled.
bool DruckeTagesabrechnung(TReport& r, const TAbrechnungsdruck& d, const QSqlDatabase& db = MainDb());
// The business cases beside the sales of the day or closing of the selection (AbschlussGeschaeftsvorfaelle) into
// the template's list "sr_vorfaelle" (pipeline "pl_vorfaelle": Vorfall "<type> <rate> %", Netto, Steuer, Brutto)
// under its heading "lbl_vorfaelle", shown only when there are some; a template without them prints none. Both
// tills' Z reports show them so, as their DSFinV-K export writes them in businesscases.csv.
void ZeigeGeschaeftsvorfaelle(TReport& r, TAbrechnungsKasse kasse, const TBerichtsauswahl& auswahl, const QSqlDatabase& db);

// The rounding of a payment kind's receipts (their totals rounded to five cents) on a row of its own in the
// payment kind's footer of both tills' Z reports: "Rundung" (`reg_rundung` + suffix, net `var_rundung_netto`
// and gross `var_rundung`, no VAT: a rounding is not taxable, as the DSFinV-K export and the cash book hold it)
// is the payment kind's total (`betrag`) less its classes' gross; shown when it is not 0. Returns it, for the
// totals below the row; 0 for a template without the row, whose totals stay the classes' sums.
double ZeigeRundungszeile(TReport& r, const QString& suffix, double klassenBrutto, double betrag);

// The closings of the list filter (Auswahl Bereich): receipt format or A4 by cb_bondrucktagesabrechnungen.
bool DruckeTagesabrechnungen(TReport& r, const TAbrechnungsdruck& d, const QSqlDatabase& db = MainDb());

// The file a print to a file writes into the folder: "Tagesabrechnung yyyy_mm_dd hhmmss .rtf" for a day,
// "Tagesabrechnungen von yyyy_mm_dd  bis yyyy_mm_dd .rtf" for the listed closings in receipt format and
// ".pdf" for their A4 list (the one print to a file that writes a PDF).
QString TagesabrechnungDatei(const QString& ordner, const QDateTime& jetzt);
QString TagesabrechnungenDatei(const QString& ordner, const QDate& von, const QDate& bis, bool pdf);
// The folder of the files from ed_tagesabrechnungen_pdf (trimmed, without quotes); empty when it does not
// exist. The folder the till proposes (the program folder's "Tagesabrechnungen") is made on first use.
inline const QString kAblageortFehlt =
    QStringLiteral("Ablageort für die RTF Datei existiert nicht!\r\rÜberprüfen sie den Ordnerpfad in den Einstellungen 2");
QString TagesabrechnungVorschlagsordner();
QString TagesabrechnungOrdner(const TKassenEinstellungen& e);
