#pragma once

#include "core/data/database.h"
#include "core/rules/prices.h"
#include "tills/fiscal/belegsummen.h"
#include "tills/fiscal/tse_prozessdaten.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class TKassenTse;
class TTseVorgang;

// The till tables that keep RKSV receipts: the retail till's and the restaurant till's.
enum class TBonTabelle { Barverkaeufe, BarverkaeufeGastro };

// The fiscal step of a till receipt: the RKSV signature (Austria) or the finished TSE transaction
// (Germany). It is the one outside call made inside the receipt's write transaction, just before the
// commit, because no receipt may be stored without it; everything it needs is read under the save's lock.
// The signing tool and the TSE driver register here when they are part of the program; until then an RKSV
// receipt cannot be signed ("Signierung fehlgeschlagen") and a TSE receipt cannot be finished, so nothing
// is stored unsigned.

// ---- RKSV ----------------------------------------------------------------------------------------------

// The previous receipt of the chain: the newest stored receipt row of the cash box (rksvkette.h).
struct TVorherigerBeleg {
    bool Gefunden = false;
    QString JWSSignatur;
    QString JWSString;
    qint64 Umsatzzaehler = 0;
};
// A JWS column that marks an unsigned receipt: empty or "A".
bool IstUnsigniert(const QString& jws);
// A stored receipt (number above 0) of a till with the TSE on that carries no TSE code was stored while its TSE
// failed (the card already charged, a storno while the TSE was not ready): both tills print the failure notice on it.
inline bool OhneTseAufzeichnung(int nummer, const QString& jws) { return nummer > 0 && IstUnsigniert(jws.trimmed()); }

enum TRksvBelegArt { rbNormal = 0, rbStart = 1, rbStorno = 2 };

// The result of signing: Ok only when the receipt was signed.
struct TSignJWS {
    bool Ok = false;
    QString JWSSignatur;
    QString JWSString;
    QString Fehler = {};  // why an answer of the signing tool was not taken as the signature (Ok false)
};

// What the signing tool signs for one receipt.
struct TRksvSignierAuftrag {
    bool KarteAktiv = false;          // the signature card is ready
    QString AesSchluessel;            // the AES key of the turnover counter, trimmed
    QString ZdaID;                    // the trust service provider's id, trimmed
    QString KassenID;                 // the cash register id, trimmed
    QString Belegnummer;              // period "-" number
    QString DatumZeit;                // "YYYY-MM-DDTHH:MM:SS" of the save time
    std::array<double, 5> Betraege{}; // gross of the classes A, B, C, D and the special rate (0)
    qint64 Umsatzzaehler = 0;         // after this receipt, cents
    QString ZertifikatSeriennummerHex;
    QString VorigeSignatur;           // the previous receipt's JWSSignatur
    TRksvBelegArt Art = rbNormal;
    QString Signaturzertifikat;       // the card's certificate the signature must verify with
};
using TRksvSignierer = std::function<TSignJWS(const TRksvSignierAuftrag&)>;
// Registers (an empty function removes) the signing of the signing tool.
void RegisterRksvSignierer(TRksvSignierer signierer);
// Signs through the registered signing; without one the result is not Ok.
TSignJWS SignRksvBeleg(const TRksvSignierAuftrag& auftrag);

// Asks the signature card itself whether it is in the reader and active (the signing tool's card check):
// empty when it is, else the tool's message. Registered beside the signing; without one the card is not asked
// and the signing answers for itself.
using TRksvKartenabfrage = std::function<QString()>;
void RegisterRksvKartenabfrage(TRksvKartenabfrage abfrage);
QString RksvKarteAbfragen();

// The printed forms of a signed receipt's JWS: the text of its QR code and its OCR text. Registered by
// the signing tool's side; without one both are empty and the receipt prints no RKSV code.
struct TRksvCodes {
    std::function<QString(const QString& jws)> QrText;
    std::function<QString(const QString& jws)> OcrText;
};
void RegisterRksvCodes(const TRksvCodes& codes);
QString RksvQrText(const QString& jws);
QString RksvOcrText(const QString& jws);

// ---- The fiscal columns of a stored receipt ----------------------------------------------------------------

struct TFiskalSpalten {
    QString Signaturzertifikat;
    QString Zertifizierungsstellen;
    QString JWSSignatur;
    QString JWSString;
    qint64 Umsatzzaehler = 0;
};
// The state an update of a stored receipt's fiscal columns expects: its rows of this cash register id still carry
// this signature (JWSSignatur, empty for none).
struct TErwarteteSignatur {
    QString KassenID;
    QString JWSSignatur;
};
// UpdateRksvDaten: sets the fiscal columns of every row of the receipt; throws when the receipt has no row.
// With `erwartet` only the rows still in that state change, and the count of rows changed is returned for the
// caller to check (nothing is thrown).
int UpdateRksvDaten(int firma, int periode, int nummer, const TFiskalSpalten& spalten, const QSqlDatabase& db = MainDb(),
                    TBonTabelle tabelle = TBonTabelle::Barverkaeufe, const TErwarteteSignatur* erwartet = nullptr);

// ---- The step of one receipt --------------------------------------------------------------------------------

// The stored receipt the fiscal step signs.
struct TFiskalBeleg {
    int Firma = 0;
    int Periode = 0;
    int Nummer = 0;
    QDateTime Erfassung;      // the save time
    TBelegSummen Summen;      // the split as stored
    double Gesamtbetrag = 0;  // the receipt total as stored (BarBetrag), the amount shown and charged
    int Zahlungsart = 0;
};

// The RKSV settings of the till at the time of the save.
struct TRksvBelegDaten {
    bool KarteAktiv = false;
    bool Startbeleg = false;  // the start receipt, signed without a previous receipt
    bool Storno = false;      // a cancellation: "U1RP" in the counter field, its negative total lowers the counter
    // The terminal has charged the receipt's card: a signing that fails now stores the receipt signed in the
    // form of a failed security device instead of refusing it (see SigniereRksvBeleg).
    bool KarteBelastet = false;
    QString AesSchluessel, ZdaID, KassenID, ZertifikatSeriennummerHex;
    QString Signaturzertifikat, Zertifizierungsstellen;  // the card's certificate and its certification authorities
};

inline const QString kKeinVorherigerBeleg = QStringLiteral(
    "Keinen vorherigen Beleg für Verknüpfung gefunden!\rEventuell Startbeleg falls nicht vorhanden erstellen!");
inline const QString kSignierungFehlgeschlagen = QStringLiteral("Signierung fehlgeschlagen");
inline const QString kTseAbschlussFehlgeschlagen = QStringLiteral("TSE-Transaktion abschließen fehlgeschlagen!");

// The gross amount of a class as it is signed and printed: the VAT shown (in cents) plus the net amount.
double KlassenBrutto(double mwst, double netto);

// The checks of an RKSV receipt before anything of it is written, under the chain's lock (SperreRksvKette):
// a usable cash register id; a signed receipt to chain to, unless it is the start receipt, which only a cash
// box without signed receipts may sign; and a turnover counter (the previous one plus the total in cents)
// that the column keeps, never wrapped. Returns that counter; throws ETestException with the tills' messages.
// `zweiterStart`: refuse a start receipt of a cash box with signed receipts (not when a start receipt is signed anew).
qint64 PruefeRksvKette(int firma, const TRksvBelegDaten& rksv, const TVorherigerBeleg& vorher, double gesamtbetrag,
                       const QSqlDatabase& db = MainDb(), bool zweiterStart = true, TBonTabelle tabelle = TBonTabelle::Barverkaeufe);

// The RKSV signature of a receipt (after PruefeRksvKette's checks), not yet stored: its fiscal columns. The
// previous receipt is the newest one of the cash box before this receipt's rows, read under the chain's lock.
// Throws ETestException with the messages of the tills.
TFiskalSpalten SigniereRksvDaten(const TFiskalBeleg& beleg, const TRksvBelegDaten& rksv, const TVorherigerBeleg& vorher,
                                 const QSqlDatabase& db = MainDb(), bool zweiterStart = true, TBonTabelle tabelle = TBonTabelle::Barverkaeufe);
// Signs the receipt for RKSV as SigniereRksvDaten does and stores the signature in its rows. Throws ETestException with the messages of the tills. A receipt whose card the terminal has charged
// (KarteBelastet) is not refused for a signing device that fails after the card was asked: it is signed in the
// form of a failed security device ("Sicherheitseinrichtung ausgefallen"), made by the till itself, since the
// tool may be what failed; the result is why (empty when the card signed it).
QString SigniereRksvBeleg(const TFiskalBeleg& beleg, const TRksvBelegDaten& rksv, const TVorherigerBeleg& vorher,
                          const QSqlDatabase& db = MainDb(), bool zweiterStart = true, TBonTabelle tabelle = TBonTabelle::Barverkaeufe);

// The process data of a receipt for the TSE: "Beleg^" the five amounts "_"-joined "^" the total ":" "Bar" or
// "Unbar". `gesamtbetrag` is the receipt total as stored; `bar`: the receipt moved cash (IstBarzahlung). A receipt
// sold without VAT (TBelegSummen::OhneUst) signs all its classes at 0 %, as its lines stand.
QString TseProzessdaten(const TBelegSummen& summen, const TMwstSaetze& saetze, double gesamtbetrag, bool bar);
// The same from the split by class and rate (TBelegSummen::Teile of a restaurant table keyed across a change of
// the rates): each part goes to the slot of its class at its own rate, and parts of one slot add up. A part
// whose rate has no slot throws ETestException: no amount is signed where it does not belong, or left out.
QString TseProzessdaten(const QList<TSteuerTeil>& teile, double gesamtbetrag, bool bar);

// Records the receipt in the TSE (started as `starttyp`: "Bestellung-V1" for a sale, "Kassenbeleg-V1" for a
// storno; finished as "Kassenbeleg-V1" with the process data) and stores its QR text (tse_prozessdaten.h: the algorithm the TSE reports, times in UTC) in both JWS
// columns. A start that fails sends no finish ("TSE-Transaktion starten fehlgeschlagen!" with the code); a
// failed finish throws "TSE-Transaktion abschließen fehlgeschlagen!" with the code. The number of the finished
// transaction goes into `tseTransaktion` (when given) before anything else can fail, so a save that fails
// later can name it in the activity log.
// The start and finish times of the transaction go into `hashTransactionItems` and `sig` (SpeichereTseZeiten).
// `karteBelastet`: the terminal has charged the receipt's card after the TSE answered; a TSE that fails now does
// not undo the sale: the receipt stays without its TSE record (its JWS columns "A", its own times as those of
// its transaction, SpeichereEigeneZeiten), as the tills keep a storno or a cash movement while the TSE is not
// ready, and the result is the TSE's failure (empty when recorded). `begonnen`: the transaction started for it
// before the card was charged, finished here.
QString SigniereTseBeleg(const TFiskalBeleg& beleg, const TMwstSaetze& saetze, TKassenTse& tse, const QString& clientId,
                         const QSqlDatabase& db = MainDb(), qint64* tseTransaktion = nullptr,
                         TTseProcessType starttyp = ptBestellung, bool karteBelastet = false, TTseVorgang* begonnen = nullptr);

// ---- Before a card is charged ----------------------------------------------------------------------------------

// The card terminal charges a receipt only when its fiscal step can be made: asked right before the terminal
// runs, outside any transaction (nothing is locked while the guest types the PIN). A failure after the charge is
// no refusal any more (KarteBelastet above).
struct TFiskalVorKarte {
    int Firma = 0;
    TBonTabelle Tabelle = TBonTabelle::Barverkaeufe;
    double Gesamtbetrag = 0;      // the total to be charged, stored and signed
    bool Rksv = false;            // sw_rksv2017: the chain and the signature card
    TRksvBelegDaten RksvDaten;
    bool KassenSichV = false;     // sw_kassensichv: the process data and the TSE itself
    TKassenTse* Tse = nullptr;
    std::function<QString()> Prozessdaten;  // the receipt's process data (throws when they cannot be formed)
};
struct TFiskalMeldung {
    QString Meldung;    // shown to the cashier
    QString Protokoll;  // the activity log's line
};
// Empty when the receipt can be signed or recorded now; else why the card is not charged. RKSV: the chain of the
// cash box (read without its lock: the save reads it again under the lock), the counter's key and the card
// itself (RksvKarteAbfragen); TSE: the process data and the TSE itself (TKassenTse::Abfragen, which also updates the
// TSE's state the till shows).
std::optional<TFiskalMeldung> PruefeFiskalVorKarte(const TFiskalVorKarte& v, const QSqlDatabase& db = MainDb());

// Starts the receipt's TSE transaction right after PruefeFiskalVorKarte and before the terminal charges (the
// save finishes it): empty when it started into `vorgang`, else why the card is not charged.
std::optional<TFiskalMeldung> BeginneTseVorKarte(TTseVorgang& vorgang, TKassenTse& tse, const QString& clientId, const QString& starttyp,
                                                 const std::function<QString()>& prozessdaten, const QSqlDatabase& db = MainDb());

// What the cashier and the activity log are told of a receipt stored despite its failed signing device (the
// amount charged as the till shows it).
TFiskalMeldung FiskalAusfallMeldung(bool rksv, int nummer, const QString& betrag, const QString& grund);

inline const QString kKarteNichtBelastet = QStringLiteral("Die Karte wurde nicht belastet.");
inline const QString kSignaturkarteAntwortetNicht = QStringLiteral("Die Signaturkarte antwortet nicht: ");

// Stores the start and finish times (Unix seconds) of a receipt's TSE transaction in every row of the receipt,
// as the QR text writes them: the DSFinV-K export reads them as BON_START and BON_ENDE. Throws when the
// receipt has no row.
void SpeichereTseZeiten(const TFiskalBeleg& beleg, qint64 start, qint64 ende, const QSqlDatabase& db = MainDb(),
                        TBonTabelle tabelle = TBonTabelle::Barverkaeufe);
// A receipt stored without a TSE record (its TSE failed after the card was charged) carries its own times where
// those of its transaction stand: from its save time to now. The DSFinV-K export reads them as BON_START and
// BON_ENDE of a receipt whose TSE failed.
void SpeichereEigeneZeiten(const TFiskalBeleg& beleg, const QSqlDatabase& db = MainDb(), TBonTabelle tabelle = TBonTabelle::Barverkaeufe);
