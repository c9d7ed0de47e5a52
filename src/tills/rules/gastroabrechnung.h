#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/kartenterminal.h"
#include "tills/fiscal/belegsummen.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class TKassenTse;

// The settlement of a restaurant table (what a payment button of the till does, without the form): the billed part of
// the table's open lines (MengeAbrechnen) becomes one numbered, signed receipt in BarverkaeufeGastro. Order:
//   1. the checks, nothing written; a refusal shows its message and leaves the table as it was;
//   2. the card surcharge and the card payment, before any write transaction (no card is charged while the
//      database is locked); the surcharge line is only counted here, never left on the table;
//   3. one write transaction: the number (kind 9), the surcharge line, the festival counter, the rows, stock, statistics, the
//      RKSV signature or the finished TSE transaction "Kassenbeleg-V1", the receipt print, the reduction of
//      the table's quantities, the change stamps, the credit and the cash book; then the commit;
//   4. after the commit the drawer; with RKSV, always, the removal of the signing tool's exchange files.
// The table's lines are read again under the transaction's lock and must be those the checks summed: two
// tills settling one table never bill a line twice. Every line must lie within the bounds of the documents
// (GastroZeilenFehler) before anything is summed, charged or signed.

// The payment buttons of the till; each settles the table, in its own way.
enum class TGastroZahlknopf { Bar, Abrechnen, Beleg, NurSpeichern, Bankomat, Kreditkarte, Scheck, Rechnung, Sonstiges, Rfid, Hilfszettel };

// What a button means for the settlement.
struct TGastroKnopfArt {
    QString Name;        // the button's name on the till's form
    QString Caption;     // "BAR" ..
    int Zahlungsart = 0;
    int SatzTyp = 0;     // 1 for "Beleg"
    bool Drucken = true; // all but "SPEICH." print the receipt
    bool Hilfszettel = false;
    bool Karte = false;
};
const TGastroKnopfArt& GastroKnopfArt(TGastroZahlknopf knopf);

// The till's settings the settlement reads (its settings pages and the floor plan's).
struct TGastroAbrechnungsOptionen {
    QString Kassennummer = QStringLiteral("1");
    QString ed_lagerort = QStringLiteral("-17");
    bool A4Abfragen = false;  // asks whether the receipt prints on A4 when it names a customer
    bool cb_angestellteerzwingen = false;
    bool KassenladeOhneDruck = false;  // "SPEICH." opens the drawer also without a print
    bool cb_statistik = false;
    bool GuthabenAbbuchen = false;     // the table's credit is taken off the total
    bool sw_kassenbuchg = false;
    bool cb_kassenladeoeffnen = false;
    bool KellnerzettelNichtZulassen = false;  // no interim bill
    bool Trinkgeld = false;  // the tip button "TG" is shown
    bool cb_ausserhausverkauf = false;
    int cb_mwstausserhaus = 1;  // 0..3 = A..D, B by default
    int rg_positionssortierung = 0;
    double AufschlagBankomatkarte = 0;  // percent added to the total for a debit card
    double AufschlagKreditkarte = 0;    // the same for a credit card
    // card terminal
    bool TerminalZvt = false;
    int TerminalAnschluss = 0;  // 0 "LAN", 1 "SERIAL"
    QString TerminalIP = QStringLiteral("192.168.0.200");
    QString TerminalPort = QStringLiteral("22000");
    int TerminalComport = 0;  // COM1 ..
    bool TerminalOhneRechnung = false;  // the terminal prints no receipt of its own: the till prints the card text
    int KartenZeitlimitMs = kKartenzahlungZeitlimitMs;  // a terminal program still running then is stopped: refused
    // RKSV
    bool sw_rksv2017 = false;
    QString ed_kassenID, ZdaID, ed_benutzerschluessel, ZertifikatSeriennummerHex;
    QString Signaturzertifikat = QStringLiteral("A"), Zertifizierungsstellen = QStringLiteral("A");
    // TSE
    bool sw_kassensichv = false;
    QString ed_kassenID2;
    // tickets at settlement (for the ticket hook) and the festival counter mode of the floor plan
    bool SchankKuechenGebaeckBeiAbrechnung = false;
    bool EinzelKuechenbon = false, EinzelSchankbon = false, EinzelGebaeckbon = false;  // one ticket per line
    bool SofortWiederOeffnen = false;  // the festival counter mode: the table opens again at once
    bool sw_android = false;
    // how the table is summed
    int RappenRundung = 0;
    bool Bruttopreise = true;
};

// One order line as the till's grid shows it.
struct TGastroZeilenStand {
    int Position = 0;
    QString Artikel;
    double Menge = 0, MengeAbrechnen = 0, Preis = 0, Rabatt = 0;
    bool operator==(const TGastroZeilenStand&) const = default;
};

// The table and the sale header as the till shows them when the button is pressed.
struct TGastroAbrechnung {
    TGastroZahlknopf Knopf = TGastroZahlknopf::Bar;
    bool Startbeleg = false;       // the RKSV start receipt is being stored
    int Tischnummer = 0;
    QString Tischbezeichnung;
    QString Periode;               // the sale's period
    QString Kunde = QStringLiteral("0");  // the customer's number
    bool KundeSichtbar = true;     // the till lets a customer be chosen
    int KundeBruttoNetto = 0;      // 0 gross prices, 1 net prices for the customer
    bool Ausserhaus = false;       // the sale is taken away
    QString AngestellterNr;        // the employee's number
    QString Angestellter;          // the employee's name
    double Gesamtbetrag = 0;       // the total on screen
    int Zaehlerticket = 1;         // the floor plan's festival counter; the settlement hands back the next one
    // The lines the till showed (its grid) when the button was pressed: a table another till or a phone changed
    // since is refused with kTischGeaendert before anything else is looked at.
    std::optional<QList<TGastroZeilenStand>> Angezeigt;
};

// The signing devices at the time of the press.
struct TGastroFiskal {
    int KartenleserTrust = 0;  // the RKSV signature card: 0 not ready, 1 ready
    TKassenTse* Tse = nullptr; // the till's TSE
    // The TSE's start went through ("TSE OK"); without it nothing is charged or stored while the TSE is
    // switched on.
    bool TseBereit = true;
    QString TseStatus;         // the TSE state as the till shows it, for the activity log of a refusal
};

// What is printed after the rows are written (inside the transaction: the print reads them there).
struct TGastroBonDruck {
    int Firma = 0, Periode = 0, Nummer = 0;
    QString Format;  // "BON" or "A4"
    int Sortierung = 0;
    bool Hilfszettel = false;
};
struct TGastroTicketDruck {
    int Tischnummer = 0;
    bool EinzelKueche = false, EinzelSchank = false, EinzelGebaeck = false;
};

// The outside calls of the settlement; each defaults to nothing. A print that throws rolls the settlement
// back (the print finds no receipt data).
struct TGastroAbrechnungsHooks {
    std::function<void(const TGastroBonDruck&)> DruckeBon;           // the receipt, in the copies of the receipt role
    std::function<void(const TGastroTicketDruck&)> DruckeTickets;    // kitchen, bar and pastry tickets of the round
    // tickets at settlement: the round's tickets recorded inside the transaction, before the billed lines
    // leave the table; DruckeTickets prints them after the commit
    std::function<void(const TGastroTicketDruck&)> ErfasseTickets;
    std::function<void()> KassenladeDrucker;                         // "SPEICH." opening the drawer without a print, before the transaction
    std::function<void()> KassenladeSignal;                          // the drawer opened at each settlement, after the commit
    std::function<void(int tischnummer, double guthaben)> Guthaben;  // the new credit for the table's tile
    // Offers the reversal of a card payment taken for a settlement that failed; true when reversed.
    std::function<bool(const TKartenzahlung& verbindung, qint64 betragCent, const QString& ergebnistext)> KartenStorno;
    // The write transaction begins (true) and has ended, committed or rolled back (false).
    std::function<void(bool schreibt)> Schreiben;
    // The receipt was stored although its signing device failed after the card was charged (after the commit,
    // before the print): the till shows the device as failed.
    std::function<void()> SignaturAusgefallen;
};

struct TGastroAbrechnungsErgebnis {
    bool Gespeichert = false;
    int Periode = 0;
    int Nummer = 0;       // minus the till for an interim bill
    int Zaehlerticket = 1;  // the festival counter after the settlement
    QString Zahlterminal;   // the card receipt text stored
    QString Ausfall;        // the signing device failed after the card was charged, the receipt is stored as such: why
};

// The RKSV data of a restaurant receipt: the till's settings and whether its signature card is ready (1).
TRksvBelegDaten GastroRksvDaten(const TGastroAbrechnungsOptionen& o, int kartenleserTrust, bool startbeleg);

// The whole settlement. Messages and the activity log as the till shows them; never throws.
TGastroAbrechnungsErgebnis AbrechneTisch(const TGastroAbrechnung& a, const TGastroAbrechnungsOptionen& o, const TGastroFiskal& fiskal,
                                         const TGastroAbrechnungsHooks& hooks = {}, const QSqlDatabase& db = MainDb(),
                                         int firma = Session().CurrentFirma);

// The settlement without the till's screen (SaveGastroRechnung, gastrorechnung.h): what the till reads off its
// screen comes as values. The transaction's steps are the till's, with these differences: the interim bill
// takes the number of `HilfszettelKassa`; no festival counter, tickets, credit or drawer; the rows carry the
// values below, `AusserhausMwSt` -1, the article rate as `MwStProzent` whoever pays, the order's time stamp and
// the line's `Lieferservice` and `TransactionID`; stock is booked as "Lagerabbuchung Gastrokasse Mobile".
struct TGastroKopflos {
    int AngNr = -1;
    int Kunde = 0;
    int Firma = 0;
    int Tischnummer = 0;
    int Kassa = 1;
    int HilfszettelKassa = 1;
    int Zahlungsart = 0;
    QString Tischbezeichnung;
    QString Angestellte;  // also the user of the rows' stamp
    bool MitMwst = true;
    int Kopien = 0;
    QString Drucker, Papier, Zufuhr;
    bool Hilfszettel = false;
    bool Statistik = false;
    int Lagerort = -17;
    int Sortierung = 0;
    bool SatzTyp = false;
    QString DatumUhrzeitString;
    QString KassenID;
    bool RksvMobil = false;
};
struct TGastroKopflosErgebnis {
    QString Fehler;      // empty on success
    QString Hinweis;     // the receipt is stored, but its print failed
    int Periode = 0;
    int Nummer = 0;      // set as soon as drawn, also when the transaction then fails
    bool Gezogen = false;
};
// The whole headless settlement: refusals and failures come back as text, never as a message box. A
// transaction already open on `db` (another write waiting for its device) is not joined: kKasseBuchtGerade.
// `o` holds the till's settings with the sums' rounding (RappenRundung, Bruttopreise) filled in.
TGastroKopflosErgebnis RechneKopflosAb(const TGastroKopflos& k, TGastroAbrechnungsOptionen o, const TGastroFiskal& fiskal,
                                       const QSqlDatabase& db = MainDb());

// Records a stored restaurant receipt in the TSE: one transaction started and finished as "Kassenbeleg-V1" with
// the receipt's process data, its QR text in both JWS columns of every row, the start and finish times beside it
// (hashTransactionItems, sig). The transaction's number goes into `tseNummer` as soon as it exists, so a save
// that fails later can name it in the activity log. Throws ETestException when the TSE refuses, unless
// `ausfall` is given (the card of the receipt is charged): then the TSE's failure goes there, the receipt keeps
// no TSE record but its own times (SpeichereEigeneZeiten) and the result is empty. `begonnen`: the transaction
// started for it before the card was charged, finished here.
QString SigniereTseGastroBeleg(const TFiskalBeleg& beleg, const TMwstSaetze& saetze, TKassenTse& tse, const QString& clientId,
                               const QSqlDatabase& db, qint64& tseNummer, QString* ausfall = nullptr, TTseVorgang* begonnen = nullptr);

// The card surcharge line of the table: the article "BANKOMATKARTE" or "KREDITKARTE" (created when missing) at
// percent x total / 100, stamped with `runde`. Nothing when the table already holds such a line (one left by an
// earlier version of the till) or the article cannot be had ("Artikel für … nicht gefunden!" in the log). The
// settlement writes it inside its own transaction, so a till that dies while the terminal waits leaves none.
std::optional<TGastroZeile> KartenAufschlagZeile(int tischnummer, bool kreditkarte, double prozent, double gesamtbetrag,
                                                 const QDateTime& runde, const QSqlDatabase& db = MainDb());
// The same line appended to the table at once; its position, 0 when none was added.
int AddKartenAufschlag(int tischnummer, bool kreditkarte, double prozent, double gesamtbetrag, const QDateTime& runde,
                       const QSqlDatabase& db = MainDb());

// Duplicates an order line ("duplizieren" of the grid's menu): a copy of every value under the table's next
// line number, then the kitchen, bar or pastry change stamp when the line is one of theirs. False when the
// line is gone.
bool DupliziereGastroZeile(int tischnummer, int position, const QSqlDatabase& db = MainDb());

// The exchange files of the RKSV signing tool in `ordner` ("Sicherungen" beside the program).
void DeleteRksvAustauschdateien(const QString& ordner);

inline const QString kDifferenzKalkulation = QStringLiteral("Differenz in der Kalkulation!");
inline const QString kKeinePositionenAngehakt = QStringLiteral("Keine Positionen zum Abrechnen angehakt!");
inline const QString kTischGeaendert =
    QStringLiteral("Die Positionen des Tisches wurden inzwischen an einem anderen Platz geändert! Bitte den Tisch neu öffnen.");
inline const QString kTerminalFehler = QStringLiteral("Fehler bei Terminalbezahlung!\r");
inline const QString kKasseBuchtGerade = QStringLiteral("Die Kasse speichert gerade, die Rechnung wird später gespeichert.");
inline const QString kKasseSpeichertGerade = QStringLiteral("Die Kasse speichert gerade, bitte nochmals versuchen.");

// The card terminal's connection of the till (LAN address and port, or its serial port, and the till's
// number), as the card payment reaches it; the day closing's end of day uses it too. A port that is no number
// is an ETestException.
TKartenzahlung GastroKartenVerbindung(const TGastroAbrechnungsOptionen& o, int kassa);
