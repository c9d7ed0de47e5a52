#pragma once

#include "core/data/database.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "tills/fiscal/kassentse.h"
#include "tills/rules/barverkaufspeichern.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The checks of the payment buttons before a receipt is stored: the fiscal state, the customer a payment
// kind needs, the firm, the period and the VAT rates, and the total on screen against the total computed
// anew. Every check stops before anything is written.

// Why a press stops: the message shown, the log line (empty: none) and whether the customer field takes
// the focus.
struct TZahlungsStopp {
    QString Meldung;
    QString Protokoll;
    bool KundenFokus = false;
};

// What the checks of the press read of the till.
struct TZahlknopfLage {
    TZahlknopf Knopf = TZahlknopf::Bargeld;
    bool Rksv = false;          // sw_rksv2017
    bool KassenSichV = false;   // sw_kassensichv
    QString TseStatus;          // caption of lbl_kartenleseratrust
    bool TseDa = false;         // ShopTSE exists
    bool KarteAktiv = false;    // lbl_kartenleseratrust.Tag
    bool RfidSichtbar = false;  // btn_rfid shown
    bool RechnungSichtbar = false;  // btn_rechnung shown
    QString Kunde;              // ed_kunde_bv
};

// The fiscal and customer rules of the pressed button, before any question is asked.
std::optional<TZahlungsStopp> PruefeZahlknopf(const TZahlknopfLage& lage);
// The RKSV signature card (asked after the credit-note question).
std::optional<TZahlungsStopp> PruefeSignaturkarte(const TZahlknopfLage& lage);

// The data the receipt is stored with: the customer exists, there are lines, the firm exists, the period is
// a whole number of the kind's periods, and the firm has VAT rates for today (into `saetze`).
std::optional<TZahlungsStopp> PruefeBelegdaten(const QString& kunde, int zeilen, const QString& periode, TMwstSaetze& saetze,
                                               const QDate& heute, const QSqlDatabase& db = MainDb(),
                                               int firma = Session().CurrentFirma);

// A credit note's lines: every positive quantity (and size quantity) becomes negative and the line total is
// computed anew; lines already negative keep their sign.
void NegiereBonZeilen(int rappenRundung, const QSqlDatabase& lokal = LocalDb());

// The total on screen against the one computed anew (more than a cent apart: "Differenz in der Kalkulation!")
// and a negative total paid by card.
std::optional<TZahlungsStopp> PruefeSumme(double anzeige, double berechnet, TZahlknopf knopf);

// Cash handed over below the total, at a button that stores cash: refused. No cash typed (0) pays the exact
// total; the other payment kinds take no cash.
std::optional<TZahlungsStopp> PruefeZahlgeld(double gegeben, double gesamt, TZahlknopf knopf);

inline const QString kZahlgeldZuKlein = QStringLiteral(
    "Der gegebene Betrag von %1 ist kleiner als der Gesamtbetrag von %2!\r"
    "Bitte den gegebenen Betrag korrigieren oder eine andere Zahlungsart wählen.");
inline const QString kRksvUndTse =
    QStringLiteral("Es kann nicht RKSV und KassenSichV (Österreich und Deutschland) gemeinsam betrieben werde!");
inline const QString kKundeFehltRechnung = QStringLiteral("bei Zahlung auf Rechnung muß ein Kunde angeführt werden!");
inline const QString kDifferenz = QStringLiteral("Differenz in der Kalkulation!");
inline const QString kNegativeKarte = QStringLiteral("negativer Betrag bei Kartenzahlung nicht möglich!");
