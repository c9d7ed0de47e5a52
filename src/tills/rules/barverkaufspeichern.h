#pragma once

#include "core/data/database.h"
#include "core/rules/prices.h"
#include "core/rules/stock.h"
#include "core/session.h"
#include "tills/rules/kartenterminal.h"
#include "tills/fiscal/belegsummen.h"
#include "tills/rules/kasseneinstellungen.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

class TKassenTse;
class TTseVorgang;

// Storing a receipt of the retail till (SpeichereBarverkauf). The till's payment handler checks the receipt,
// recomputes its split and calls the rule; the rule runs without the form, on the connection and for the firm
// it is given. Its order:
//   1. a card payment, before any write transaction (a card is never charged while the database is locked,
//      and never charged twice: a card charged for a receipt whose save then failed is handed back and
//      taken again by the next save of the same receipt), and only after the signing device itself answered
//      that it can sign the receipt (PruefeFiskalVorKarte); a device that fails after the charge does not undo
//      the sale: the receipt is stored as one of a failed device and the cashier is told;
//   2. one write transaction, begun with the write lock: the number, the rows, stock and stock history,
//      statistics, the cash book and, last, the fiscal step (RKSV signature or finished TSE transaction),
//      then the commit. No prompt is shown while it is open;
//   3. the caller prints receipt and tickets, opens the drawer and begins the next sale after the commit.
// A test receipt ("Testrechn.") writes nothing: it is printed from the keyed lines under the number
// minus the till number (BarverkaufZeilen with nummer = -Kassa).

// The payment buttons; the one pressed says how the receipt is paid and stored.
enum class TZahlknopf { Bargeld, Kreditkarte, Bankomat, Gutschrift, Rechnung, Speichern, Rfid, Proforma, Scheck, Sonstiges };

// The payment kind stored: Bankomat 1, Kreditkarte 2, Rechnung 4, Gutschrift 5, Rfid 6, every other 0.
int ZahlungsartVon(TZahlknopf knopf);
bool IstKartenknopf(TZahlknopf knopf);
// Whether the button prints the receipt: all but "SPEICH." (and the hidden cheque and other buttons).
bool DrucktBeleg(TZahlknopf knopf);

// One keyed line as the save copies it.
struct TBonZeile {
    QString Artikel;
    double Menge = 0;
    TGroessenArray Mengen{};  // Menge1 .. Menge30
    double Preis = 0;
    double Rabatt = 0;
    double Einkaufspreis = 0;
    QString Groessenbezeichnung;
    QString Seriennummer;
    QString Zusatztext1;
    int AnzahlTickets = 0;
    QString Info;  // the line's markers ("PW": weighed, its total at cents)
};
// The keyed lines of the local table in their order (lines without article included).
QList<TBonZeile> LeseBonZeilen(const QSqlDatabase& lokal = LocalDb());

// The receipt as the till holds it when a payment button is pressed.
struct TBarverkaufBeleg {
    TZahlknopf Knopf = TZahlknopf::Bargeld;
    int Periode = 0;          // ed_periode_bv
    QDateTime Erfassung;      // the save time, taken once at the press
    int Kunde = 0;            // ed_kunde_bv, 0 the walk-in customer
    int KundeBruttoNetto = 0; // rg_bruttonetto: 0 "mit USt.", 1 "ohne USt."
    QString AngestellterNr;   // ed_angestellter
    QString Angestellter;     // lbl_angestellter
    double Zahlgeld = 0;      // ed_baranzeige
    double Wechselgeld = 0;   // ed_wechselgeld
    double Gesamtbetrag = 0;  // ed_gesamtbetrag: the total on screen (the save charges, stores and signs the split's)
    int PeriodeAuMerken = 0, AuftragNrMerken = 0;  // the order the receipt was made from
    bool AusserhausSchalter = false;  // sw_ausserhaus on
    bool Ausserhausverkauf = false;   // cb_ausserhausverkauf ticked and sw_ausserhaus on
    TMwstSaetze Saetze;       // the firm's rates of today (AktuelleMwstSaetze)
    QList<TBonZeile> Zeilen;
};

// The state of the signing devices at the time of the save.
struct TFiskalLaufzeit {
    bool KarteAktiv = false;   // lbl_kartenleseratrust.Tag = 1
    bool Startbeleg = false;   // btn_bargeld.Tag: the RKSV start receipt
    QString Signaturzertifikat = QStringLiteral("A");      // me_Signaturzertifikat
    QString Zertifizierungsstellen = QStringLiteral("A");  // me_Zertifizierungsstellen
    TKassenTse* Tse = nullptr;  // ShopTSE
    qint64* TseTransaktion = nullptr;  // receives the number of the TSE transaction the save finished
    // The card is charged for this receipt: a signing device that fails now no longer refuses it (the receipt is
    // stored as one of a failed device, belegfiskal.h); why it failed goes into `Ausfall` (when given).
    bool KarteBelastet = false;
    QString* Ausfall = nullptr;
    // The TSE transaction started for the receipt before its card was charged: the save finishes it.
    TTseVorgang* TseVorgang = nullptr;
};

// An amount as the till's messages show it: the firm's currency symbol (€ without one), two decimals.
QString Geldbetrag(double betrag);

// A card charged for a receipt.
struct TKartenbeleg {
    qint64 BetragCent = 0;
    int Zahlungsart = 0;
    QString Ergebnistext;
    QString Drucktext;
};

// The checks of the amounts before anything is written: every line's quantities, price, discount, purchase
// price and line amount within the bounds of a position (PositionsbetraegeFehler, the message names the
// position), and the receipt's amounts finite numbers a till can round to cents.
QString PruefeBonBetraege(const TBarverkaufBeleg& beleg, const TBelegSummen& split);

// The rows of the receipt as they are stored (column -> value), one per keyed line with an article, in the
// order of the lines; Position_X counts every line. The number and the position ids are the caller's; the
// rows carry no ID_Barverkaufspositionen. Throws "Artikel <nr> nicht vorhanden!Transaktion wird abgebrochen"
// for a line whose article is missing and, with cb_nullpreise, "Eine Position mit Preis 0 ist vorhanden!
// Abrechnung nicht möglich!".
QList<QVariantMap> BarverkaufZeilen(const TBarverkaufBeleg& beleg, const TBelegSummen& split, const TKassenEinstellungen& e,
                                    int nummer, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// The columns of a stored receipt row in the order the save's insert names them.
const QStringList& BarverkaufSpalten();

struct TBarverkaufNummer {
    int Periode = 0;
    int Nummer = 0;
};

// The transaction of the save (step 2 above), joining the caller's when one is open. Any error is thrown;
// the owner of the transaction rolls back.
TBarverkaufNummer SchreibeBarverkauf(const TBarverkaufBeleg& beleg, const TBelegSummen& split, const TKassenEinstellungen& e,
                                     const TFiskalLaufzeit& fiskal, const QSqlDatabase& db = MainDb(),
                                     int firma = Session().CurrentFirma);

// The connection to the card terminal from the till's settings (till number, "LAN" with address and port, or
// the serial port); no amount. Throws ETestException when the till or port number is not a number.
TKartenzahlung TerminalVerbindung(const TKassenEinstellungen& e);

struct TBarverkaufErgebnis {
    bool Gespeichert = false;
    TBarverkaufNummer Beleg;
    // A card charged for this receipt that is not stored yet: the caller keeps it and hands it to the next
    // save of the same receipt, which takes it instead of charging again.
    std::optional<TKartenbeleg> OffeneKarte;
    // The receipt was stored although its signing device failed after the card was charged: why (empty: signed).
    QString Ausfall;
};

// The whole save: the card payment (unless `bezahlt` holds the card charged before for this receipt), then
// SchreibeBarverkauf in its own transaction. On a failure it shows "Ein Fehler ist aufgetreten!\r\rFehler:
// <message>\r\rTransaktion wurde zurückgesetzt." (after the rollback) and logs "Fehler Barverkaufspeicherung:
// <message>"; a card charged for the failed receipt is reported and logged as well. A test receipt is not
// stored (the caller prints it).
TBarverkaufErgebnis SpeichereBarverkauf(const TBarverkaufBeleg& beleg, const TBelegSummen& split, const TKassenEinstellungen& e,
                                        const TFiskalLaufzeit& fiskal, const std::optional<TKartenbeleg>& bezahlt = std::nullopt,
                                        const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

inline const QString kNullpreis = QStringLiteral("Eine Position mit Preis 0 ist vorhanden!Abrechnung nicht möglich!");
// A receipt whose card was charged is given up only once the charge was reversed at the terminal.
inline const QString kKarteOffenNeu = QStringLiteral(
    "Für diesen Beleg wurde bereits eine Kartenzahlung über %1 durchgeführt!\r"
    "Der Beleg kann nur verworfen werden, wenn die Zahlung am Terminal storniert wurde.\r\r"
    "Wurde die Zahlung am Terminal storniert?");
inline const QString kKarteOffen = QStringLiteral(
    "Für den offenen Beleg wurde bereits eine Kartenzahlung über %1 durchgeführt!\rZuerst den Beleg speichern.");
inline const QString kParkKarteBezahlt = QStringLiteral(
    "Für den geparkten Beleg wurde bereits eine Kartenzahlung über %1 durchgeführt!\r"
    "Zuerst den geparkten Beleg holen und speichern.");
inline const QString kKarteOhneBeleg = QStringLiteral(
    "Die Kartenzahlung über %1 wurde durchgeführt, der Beleg ist aber nicht gespeichert!\r"
    "Beim nächsten Speichern dieses Belegs wird die Karte nicht noch einmal belastet.");
