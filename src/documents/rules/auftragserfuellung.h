#pragma once

#include "core/data/database.h"
#include "core/rules/belege.h"
#include "core/rules/numbering.h"
#include "core/session.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Fulfilling a stored order: how much of each position was delivered and invoiced, the quantities chosen
// for the next document, and the delivery note, invoice, delivery note with invoice or till sale made from
// them. The fulfilment form `Tfrm_ls_erstellen` collects the choice and calls these functions; they run
// without the window, on the connection and for the firm they are given.
//
// The form keeps the choice in memory: opening reads, it writes nothing. Only a create command stores the
// choice and the recomputed amounts into the order's rows, inside the transaction that creates the
// document, so an order nobody acts on stays as it was.

inline const QString kKeineMengeGewaehlt = QStringLiteral("Es muß zumindest für eine Position eine Menge gewählt werden!");
inline const QString kKeineGroessenauswahl = QStringLiteral(
    "Achtung es wurde für eine Position keine Größenauswahl getroffen!\r\rZeile doppelklicken um Auswahl zu treffen.");
inline const QString kKeinRechtLieferschein = QStringLiteral("Sie haben nicht die Berechtigung Lieferscheine zu erfassen!");
inline const QString kKeinRechtRechnung = QStringLiteral("Sie haben nicht die Berechtigung Rechnungen zu erfassen!");
inline const QString kKeinRechtBarverkauf = QStringLiteral("Sie haben nicht die Berechtigung Barverkäufe zu erfassen!");
inline const QString kKeineLadenkasse = QStringLiteral("Der Barverkauf aus einem Auftrag ist noch nicht verfügbar: es ist keine Ladenkasse eingerichtet.");
inline const QString kLadenkasseOffen =
    QStringLiteral("Es ist bereits eine Ladenkasse geöffnet!\r\rSchließen Sie zuerst den offenen Barverkauf.");

// Two stored quantities count as equal when they differ by less than this (sizes against the chosen total).
constexpr double kMengenToleranz = 0.001;

// One stored position of the order as the form shows and edits it.
struct TAuftragsposition {
    int ID = 0;  // ID_Artikelpositionen of the stored order row
    int Firma = 0;
    int Periode_au = 0;
    int Auftrag_nr = 0;
    int Position_X = 0;
    QString Artikel;
    QString Name_AR;  // from the article master; empty when the article was deleted
    QString Bezeichnung;  // what the order's line calls it: its own designation, else the master's name
    int Kunde = 0;
    QString Kundenname;
    QDateTime Auftragsdatum;
    double Menge = 0;
    TGroessenArray Mengen{};  // ordered per size slot (Menge1 .. Menge30)
    // The choice: the quantity for the next document, per size slot, and the size dialog's text.
    double TeilMenge = 0;          // LS_RE_TeilMenge ("Menge wählen")
    TGroessenArray TeilMengen{};   // Menge1u .. Menge30u
    QString Zusatztext1u;
    // Already delivered, and already invoiced or sold at the till, for this position.
    TGroessenMengen Geliefert;
    TGroessenMengen Verrechnet;  // invoices and till sales together
};

// The positions of the order (firm, period, number) in position order, with what is stored in them.
// Geliefert/Verrechnet are the stored amounts; LeseAuftragserfuellung computes them afresh.
QList<TAuftragsposition> LeseAuftragspositionen(int periode, int auftrag, const QSqlDatabase& db = MainDb(),
                                                int firma = Session().CurrentFirma);

// What was delivered and what was invoiced or sold of each position. A document row made from the order
// names the position it fulfils (`ID_Auftragsposition_merken`) and counts for that position alone, so two
// positions of one article (at different prices, say) are filled and invoiced each on its own. What names
// no position of the order (rows of older documents, a position since changed, till sales, whose receipts
// name only the order) is spread over the order's positions of its article in position order: each takes
// up to what it still lacks (per size slot as well), the last one of the article takes what is left. The
// sum over the positions is what the documents hold.
void VerteileAuftragsmengen(QList<TAuftragsposition>& positionen, const QSqlDatabase& db = MainDb(),
                            int firma = Session().CurrentFirma);

// The three fill tools. Each sets the choice of every position; a remainder below zero becomes 0.
void FuelleDifferenzZuGeliefert(QList<TAuftragsposition>& positionen);   // "Diff. zu gel. füllen"
void FuelleDifferenzZuVerrechnet(QList<TAuftragsposition>& positionen);  // "Diff. zu verr. füllen"
void SetzeAuswahlAufNull(QList<TAuftragsposition>& positionen);          // "Auswahlmenge auf Null setzen"

// What the form shows when it opens: the positions with the choice reset, their delivered and invoiced
// amounts computed afresh and the remainder to invoice chosen. Reads only.
QList<TAuftragsposition> LeseAuftragserfuellung(int periode, int auftrag, const QSqlDatabase& db = MainDb(),
                                               int firma = Session().CurrentFirma);

// ---- Creating documents -------------------------------------------------------------------------------

enum class TErfuellungsArt { Lieferschein, Rechnung, LieferscheinUndRechnung };

// The output of the created documents: the editor's printer settings of the delivery-note and invoice pages.
struct TErfuellungsAusgabe {
    bool Mail = false;  // rg_email 1 "als Email senden": the PDFs are written inside, the mails sent after the commit
    TBelegSprache Sprache = 0;
    QString LsDrucker, LsPapier, LsZufuhr;
    int LsKopien = 1;
    QString ReDrucker, RePapier, ReZufuhr;
    int ReKopien = 1;
    bool PdfArchiv = false;  // cb_rechnung_als_pdf_sa
    QString PdfOrdner;       // ed_pdf_ablage_faktura, quotes stripped
    QString ZsDrucker, ZsPapier, ZsZufuhr;
    int ZsKopien = 1;
    // Mail texts of the document language.
    QString BetreffLs, TextLs, BetreffRe, TextRe;
};

struct TErfuellungsAuftrag {
    TErfuellungsArt Art = TErfuellungsArt::Lieferschein;
    int Periode_au = 0;
    int Auftrag_nr = 0;
    QList<TAuftragsposition> Positionen;  // in grid order, with the choice
    QDate Datum;                          // ed_datum_ls: delivery date of a note, invoice and value date of an invoice
    QString Leistungszeitraum;            // ed_leistungszeitraum
    QString Kopftext, Fusstext;           // re_kopftext_re, re_fusstext_re
    bool Lagerabbuchen = false;           // cb_lagerabbuchen: stock for an invoice alone
    int Lagerort = -1;                    // ed_lagerort
    TErfuellungsAusgabe Ausgabe;
    // The user agreed to take more than is left to deliver or to invoice (UeberlieferungFrage).
    bool MehrAlsOffen = false;
};

struct TErfuellungsErgebnis {
    int LsPeriode = 0, LsNummer = 0;  // 0 when no delivery note was made
    int RePeriode = 0, ReNummer = 0;  // 0 when no invoice was made
    bool Intern = false;              // the invoice is numbered in the internal series
    QStringList MailFehler;           // mails that failed after the commit
};

// Whether the session may create the kind: delivery notes need brLS_Erfassung, invoices brRE_Erfassung, a
// note with its invoice both. The refusal's text, or empty.
QString PruefeErfuellungsRecht(TErfuellungsArt art);

// The invoice series of the order's customer: the internal one when the customer's country is of the type
// "INTERN" (LandTyp 23), else the normal one. A delivery note with its invoice follows the same rule.
TBelegArt RechnungsSerie(int kunde, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// Checks the choice before anything is written: at least one position with a quantity other than 0
// (kKeineMengeGewaehlt); for a sized article whose row carries ordered sizes and whose chosen quantity is not
// the ordered one, the chosen sizes must add up to it (kKeineGroessenauswahl). Throws ETestException.
void PruefeAuswahl(const QList<TAuftragsposition>& positionen, const QSqlDatabase& db = MainDb());

// What the documents of `art` would take beyond what is left of the order, one line per chosen position:
// a delivery note (also with its invoice) beyond what is left to deliver, an invoice (also made from its
// note) beyond what is left to invoice, by more than kMengenToleranz. Each line names the article, ordered,
// delivered, invoiced and chosen. The positions' delivered and invoiced amounts are taken as they stand.
QStringList Ueberlieferungen(TErfuellungsArt art, const QList<TAuftragsposition>& positionen);
// The question before such documents are made: the lines of Ueberlieferungen and "Trotzdem … erstellen?";
// empty when nothing goes beyond.
QString UeberlieferungFrage(TErfuellungsArt art, const QList<TAuftragsposition>& positionen);
// The positions with what was delivered and invoiced read afresh (another workstation may have made
// documents since they were read); the choice stays.
QList<TAuftragsposition> MitAktuellenMengen(QList<TAuftragsposition> positionen, const QSqlDatabase& db = MainDb(),
                                            int firma = Session().CurrentFirma);

// Writes the documents inside the caller's transaction (its own when none is open): the choice and amounts
// into the order's rows, the number, the new rows (one per chosen position, Position_X 1, 2, 3 …, each
// naming its order position in `ID_Auftragsposition_merken`), stock
// with its history, for an invoice the statistics and its stored totals, and for a note with its invoice
// the note turned into the invoice. A choice beyond what is left (read afresh under the lock) without
// `MehrAlsOffen` is refused. Any error is thrown.
TErfuellungsErgebnis SchreibeErfuellung(const TErfuellungsAuftrag& auftrag, const QSqlDatabase& db = MainDb(),
                                        int firma = Session().CurrentFirma);

// The output inside the transaction: the note printed or its mail PDF written, the invoice through the
// registered invoice output. A note the output finds no rows of fails with "Keine Daten für Lieferschein
// gefunden!".
void GebeErfuellungAus(const TErfuellungsAuftrag& auftrag, const TErfuellungsErgebnis& ergebnis,
                       const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// The whole command: the right and the choice are checked first (a message, nothing written), then one
// transaction with SchreibeErfuellung and GebeErfuellungAus. On any error it rolls back, shows "Ein Fehler
// ist aufgetreten! … Transaktion wurde zurückgesetzt." and logs "Fehler Lieferschein aus Auftrag erstellen:
// …". After the commit the mails leave: the note to the customer, then the invoice to its recipient.
// Nothing when it was refused or rolled back. `status` sees the texts of the editor's status panel.
std::optional<TErfuellungsErgebnis> ErstelleAusAuftrag(const TErfuellungsAuftrag& auftrag,
                                                       const std::function<void(const QString&)>& status = {},
                                                       const QSqlDatabase& db = MainDb(),
                                                       int firma = Session().CurrentFirma);

// ---- Till sale ---------------------------------------------------------------------------------------------

// One line for the retail till's entry table.
struct TBarverkaufZeile {
    QString Artikel;
    QString Artikelname;  // Name_AR
    double Menge = 0;
    TGroessenArray Mengen{};  // the size column of the line's slot carries Menge, the rest 0
    int Groesse = 0;          // size slot 1..30; 0 without size
    QString Groessenbezeichnung;
    double Preis = 0, Rabatt = 0, Einkaufspreis = 0;
    QString Text, Einheit, Seriennummer;
    double Gesamt = 0;  // cents; five cents when the customer's country rounds every amount (RappenRundung 2)
};

// A sale the retail till takes over: its lines, the order its receipt rows must point back to
// (Periode_au_merken, Auftrag_nr_merken) and the customer for its customer field.
struct TBarverkaufAusAuftrag {
    int Firma = 0;
    int Periode_au = 0;
    int Auftrag_nr = 0;
    int Kunde = 0;
    int RappenRundung = 0;  // of the customer's country
    QList<TBarverkaufZeile> Zeilen;
};

// The retail till registers here. It starts a new sale in its one window with the lines; it answers false
// and takes nothing while a sale is open in it, since only one retail till may run at a time.
using TBarverkaufEmpfaenger = std::function<bool(const TBarverkaufAusAuftrag& verkauf)>;
void RegisterBarverkaufAusAuftrag(TBarverkaufEmpfaenger empfaenger);
bool HasBarverkaufAusAuftrag();

// The till lines of the chosen positions: one line per chosen size slot (a slot counts above 0.00001 or
// below -0.00001), else one line with the chosen quantity. Checks the choice first (PruefeAuswahl's rules
// for a sale: the sizes of a sized position with ordered sizes must add up to the chosen quantity whether
// it is the ordered one or not; the message names the article). Reads only.
TBarverkaufAusAuftrag BarverkaufAusAuftrag(int periode, int auftrag, const QList<TAuftragsposition>& positionen,
                                           const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// "Barverkauf": the right brBV_Erfassung, the choice, then the lines to the registered till. A message and
// false when it was refused (no right, no choice, sizes, no till, a till already open).
bool UebergebeBarverkauf(int periode, int auftrag, const QList<TAuftragsposition>& positionen,
                         const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
