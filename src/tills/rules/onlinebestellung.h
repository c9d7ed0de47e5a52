#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/tischplan.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The online orders of the floor plan: the messages exchanged with the ordering hub, the reading and the
// checks of an incoming order, and its booking onto a table. No widgets and no socket: the floor plan feeds
// the hub's text in and sends what is built here.

// Which hub the floor plan is connected to (its setting `rg_mergeport`).
enum TBestellAnbindung { anKeine = 0, anLieferando = 1, anAppatini = 2 };

// The table that holds an accepted delivery order between its booking and its settlement.
inline constexpr int LieferTischnummer = 987;
// What one order may hold: anything larger is refused before it is read further.
inline constexpr int kMaxOnlineNachrichtZeichen = 1024 * 1024;
inline constexpr int kMaxOnlinePositionen = 200;
inline constexpr int kMaxOnlineMenge = 999;

// ---- outgoing messages (text frames, built piece by piece; every inserted value JSON-escaped)

// The text of a JSON string value without its quotes: quotes, backslashes and control characters escaped.
QString JsonText(const QString& wert);
// {"action": "ka","data": "ping"}
QString KeepAliveNachricht();
// {"action": "SetOrderState","id": "<id>","data": {"state": "acceptedByPOS"}} (or "rejectedByPOS")
QString SetOrderStateNachricht(const QString& orderId, bool angenommen);

// One till article as the hub's article list knows it.
struct TPosArtikel {
    QString LieferandoID, Name_AR, Name_AG, Beschreibung_AR, Sonstiges3, Sonstiges4;
    double Preis1 = 0;
};
// Cents of a price: rounded to the nearest integer, halves to the even neighbour.
qint64 PreisInCent(double preis);
QString SetPosItemsNachricht(const TPosArtikel& artikel, bool aktiv);
// The till article with its group's name; `Gefunden` false when the article is no till article.
struct TPosArtikelSuche {
    bool Gefunden = false;
    TPosArtikel Artikel;
};
TPosArtikelSuche LesePosArtikel(const QString& artikel, const QSqlDatabase& db = MainDb());

// ---- incoming messages

// One complete message of the hub as the dispatch reads it.
struct TMergePortNachricht {
    bool Gueltig = false;    // a JSON object within the size limit
    QString Fehler;          // why it was refused, for the log (never the message's content)
    QJsonObject Objekt;      // JSON nulls read as empty strings
    QString Text;            // the text as received
    int Code = 0;            // top-level `code`; 0 when missing or not a number
    QString Aktion;          // top-level `action`; empty when missing or not a text
    QString Meldung;         // data.error.message; empty when missing
    QString OrderID;         // data.order.id of an order, for the log
    qint64 Zeichen = 0;
};
TMergePortNachricht LeseMergePortNachricht(const QString& text);

// The fragments of one message collected until its last one has arrived. A message that grows beyond the
// limit is dropped as it comes (its remaining fragments are counted, not kept) and refused when complete.
class TMergePortEingang {
public:
    // Takes one fragment; true when it completed a message, which Nachricht() then holds.
    bool Fragment(const QString& text, bool letztes);
    const TMergePortNachricht& Nachricht() const { return m_nachricht; }
    void Leeren();
    bool Leer() const { return m_puffer.isEmpty() && m_verworfen == 0; }

private:
    QString m_puffer;
    qint64 m_verworfen = 0;  // characters of an over-long message not kept
    TMergePortNachricht m_nachricht;
};

// Whether an action names a new order ("gotNewOrder", whatever its letter case).
bool IstNeueBestellung(const QString& aktion);

// ---- orders

// One row of the order preview (`tbl_rechnung`): an order line, a note line or an extra charge.
struct TBestellVorschauZeile {
    int SortIndex = 0;
    int Menge = 0;
    double Preis = 0;
    double Gesamt = 0;
    double Rabatt = 0;
    qint64 GesamtCent = 0;
    QString Artikel, Artikelname, Info, MengenString, PreisString;
};

// An order as the hub sent it, read with the types it must have.
struct TOnlineBestellung {
    QString Id, Referenz;
    QString Art;           // "Lieferung", "Abholung", "Tischbestellung" or empty
    QString AdressenInfo;  // caption of the address: "Adresse:", "Abholzeit:", "Tischnummer:"
    QString Kunde, Adresse, Telefon, Email;
    QString Zahlungsart;   // paymentType of the first payment: "CASH", "CARD", …
    QString Zahlungstext;  // "Barzahlung", "Kartenzahlung" or empty
    QString BeiLieferung;  // "bei Lieferung" when paid on delivery, else empty
    QString Notes;
    bool HatNotes = false;
    qint64 BetragCent = 0;
    bool HatBetrag = false;
    bool HatTisch = false;
    QString TischText;     // inHouseOrderingInfo.tableId as sent
    int Positionen = 0;    // items of the order (without extra charges)
    QList<TBestellVorschauZeile> Zeilen;  // sorted by SortIndex
    QString Fehler;        // the first field of a wrong type or out of range, empty when all read
    // "Barzahlung bei Lieferung", as the dialog's payment label shows it
    QString ZahlungsLabel() const;
};
TOnlineBestellung LeseOnlineBestellung(const QJsonObject& nachricht, TBestellAnbindung art);

// The payment kind of a settled order: 1 (card) for "CARD", else 0 (cash).
int OnlineZahlungsart(const TOnlineBestellung& b);
// An app order is settled at once only when it was paid by card in the app (not on delivery).
bool AppBestellungSofortAbrechnen(const TOnlineBestellung& b);

// The texts of a refused order.
QString ArtikelNichtGefundenText(TBestellAnbindung art, const QString& artikel);
inline const QString kLiefertischBelegt =
    QStringLiteral("Auf dem Liefertisch 987 sind noch offene Positionen.\r\rBitte diese zuerst abrechnen!");

// What a preview row is billed at once booked: its price times its quantity as the till computes a line
// (GastroZeilenBetrag, with the restaurant's rounding mode), in cents.
qint64 OnlineZeilenCent(const TBestellVorschauZeile& zeile, int rappenRundung);

// Checks the whole order before anything is booked; the reason of the refusal, empty when it may be booked:
// items present, at most 200, each article found, quantities 1..999, no amount below 0, each row's total the
// amount it is billed at (OnlineZeilenCent), those amounts summing to amountToPay, the table of an app order an
// existing table 1..1000 other than 987.
QString PruefeOnlineBestellung(const TOnlineBestellung& b, TBestellAnbindung art, const QSqlDatabase& db = MainDb(),
                               int firma = Session().CurrentFirma);

struct TOnlineBuchung {
    bool Gebucht = false;       // the lines were written now
    bool SchonGebucht = false;  // the hub sent an order booked before: nothing written
    int Tischnummer = 0;
    QString Runde;              // the round stamp of all its lines
    QList<TGastroZeile> Zeilen;
};

// Books the order onto its table (987 for a delivery) in one write transaction: one round stamp for all
// lines, every line marked "N", each with its article's data and ticket flags, the order's price, the note in
// KuechenInfo and `lieferservice` as header; the order's id is recorded in the same transaction, so an order
// is booked once and a booking that dies leaves neither lines nor record. A delivery finds table 987 still
// holding lines: ETestException kLiefertischBelegt, nothing written. `nachZeile` (for tests) runs after each
// inserted line.
TOnlineBuchung BucheOnlineBestellung(const TOnlineBestellung& b, TBestellAnbindung art, const QString& lieferservice,
                                     const QDateTime& jetzt, const QSqlDatabase& db = MainDb(),
                                     const std::function<void(int zeile)>& nachZeile = {});

// Before an app order paid by card is settled: every other line of the table (other rounds, a phone's or a
// till's lines) gets MengeAbrechnen 0, so the settlement bills the order's own lines only. The tile's refresh
// afterwards ticks them all again.
void NurRundeZurAbrechnung(int tischnummer, const QString& runde, const QSqlDatabase& db = MainDb());

// The header of a delivery order booked with its lines (`me_lieferando`), one item per line.
QString LieferandoKopftext(const TOnlineBestellung& b, const QString& kommentar);
// The note of an app order's lines: "Anmerkung:", CR and the notes, or empty.
QString AppatiniNotiz(const TOnlineBestellung& b);

// The line of "LogMergePort.log" for a message: action, order id and size, never the order's people.
QString MergePortLogText(const TMergePortNachricht& n);

// What the settlement of an online order is told: the table (987 for a delivery), the payment kind, the
// receipt's table label ("Lieferservice", or the table's title with " (Appatini)") and, for an app order, the
// round whose lines alone are billed.
struct TOnlineAbrechnung {
    int Tischnummer = 0;
    int Zahlungsart = 0;
    QString Tischbezeichnung;
    QString Runde;
};
