#pragma once

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/session.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>

// The rules of the order overview on the editor's order page: which orders it lists, what may be done with
// one, and the writes of its commands. They run without the window, on the connection and for the firm given.

// ---- The list -------------------------------------------------------------------------------------------

// `rg_anzeige_au`: 0 "Alle Aufträge", 1 "jünger als 6 Monate".
enum TAuftragsAnzeige { aaAlle = 0, aaJuengerAls6Monate = 1 };

// The oldest order date shown: 01.01.1900 for every order, today minus 180 days (midnight) for the recent
// ones, so an order 181 days old drops out and one 180 days old stays.
QDateTime AuftragsUebersichtAb(int anzeige, const QDateTime& jetzt = Now());

// What the overview grid reads: one line per order of the firm, as a derived table a window model pages
// through (`Tabelle`, keys `Firma`, `Periode_au`, `Auftrag_nr`), with the condition and values of its
// filter. Columns: Firma, Auftragsdatum, Periode_au, Auftrag_nr, Kunde, Name_EKU, Status, Rechnung_nr,
// Lieferschein_nr, Rechnungsempfaenger, Name_KU, KANU (one-time name and customer name joined, the sort key
// of the name column), Benutzer and Kundenname (the master customer's name, the typed one for a one-time
// customer, 60 characters). `benutzer` empty or " Alle Benutzer": every user's orders; else only the orders
// whose rows carry that user, compared as a bound value.
struct TAuftragsUebersichtQuelle {
    TGruppenTabelle Tabelle;
    QString Filter;
    QVariantMap Parameter;
};
TAuftragsUebersichtQuelle AuftragsUebersichtQuelle(int anzeige, const QString& benutzer, TSqlDialect dialekt,
                                                   const QDateTime& jetzt = Now(), int firma = Session().CurrentFirma);

// "Auftrag ändern" is offered for open orders only (`Status` below 1).
inline bool AuftragAenderbar(int status) { return status < 1; }

// ---- Delete and mark as done -------------------------------------------------------------------------------

inline const QString kKeinRechtAuftragLoeschen = QStringLiteral("Sie haben nicht die Berechtigung um Aufträge zu löschen!");
inline const QString kAuftragVerrechnet =
    QStringLiteral("Auftrag wurde bereits verrechnet und kann deshalb nicht mehr gelöscht werden!\r\r"
                   "Machen sie gegebenenfalls ein Auftrag/Rechnungsstorno und schreiben sie den Auftrag/Rechnung neu.");
inline const QString kAuftragHatBelege =
    QStringLiteral("Zu diesem Auftrag gibt es bereits Lieferscheine oder Rechnungen, er kann deshalb nicht mehr gelöscht werden!\r\r"
                   "Die Belege sind unter \"LS/RE zu Auftrag\" aufgelistet.");

// Why the order may not be deleted, or an empty text: the right `brAU_Loeschen`, an invoice number on the
// order's rows, and any delivery note or invoice made from the order (rows carrying it in
// `Periode_au_merken` / `Auftrag_nr_merken`), whose link would otherwise point at nothing.
QString PruefeAuftragLoeschen(const std::array<bool, BenutzerRechtCount>& rechte, int periode, int auftrag, const QSqlDatabase& db = MainDb(),
                              int firma = Session().CurrentFirma);

// Deletes every row of the order and writes the log line "Auftrag <n> (Firma <f>;Periode <p>) wurde
// gelöscht", in one transaction (joining the caller's). The checks above run again inside it, so a note
// another workstation made meanwhile still stops the delete; a refusal is thrown as ETestException.
void LoescheAuftrag(int periode, int auftrag, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// Sets `Status` 1 on every row of the order, in one transaction (joining the caller's).
void MarkiereAuftragFertig(int periode, int auftrag, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// ---- The stored order ---------------------------------------------------------------------------------------

// One stored position as "Auftrag ändern" and "Bestellung erstellen" take it over: the columns by name
// (Artikel, Menge, Menge1 .. Menge30, Preis, Rabatt, Text, ArtikelName, Info, Einheit (the article's current
// unit), Einkaufspreis, Zusatztext1, Kopftext, Fusstext, Hinweis), and the article's purchase price
// (`ArtikelEinkaufspreis`, null when the article no longer exists).
struct TAuftragsPosition {
    QVariantMap Werte;
};
struct TGespeicherterAuftrag {
    int Periode = 0;
    int Nummer = 0;
    QDateTime Auftragsdatum;
    int Kunde = 0;
    QString Name_KU;
    int Rechnungsempfaenger = 0;
    QString Name_Rechnungsempfaenger;
    QString Strasse_Hnr, PLZ, Ort;
    QString Name_EKU, Strasse_Hnr_EKU, PLZ_EKU, Ort_EKU, Lieferadresse_EKU;
    QList<TAuftragsPosition> Positionen;  // in position order; empty when the order is gone
};
TGespeicherterAuftrag LeseAuftrag(int periode, int auftrag, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// ---- Purchase order from an order -----------------------------------------------------------------------------

// A purchase order prepared from an order for the purchase-order page: no supplier, delivered to the own
// address, the order's positions with the article's PURCHASE price (what the firm pays the supplier, not
// what the customer pays), no discount and no purchase-price column.
struct TBestellPosition {
    QString Artikel;
    double Menge = 0;
    std::array<double, 30> Groessen{};  // Menge1 .. Menge30
    double Preis = 0;
    double Gesamt = 0;  // Menge x Preis in cents
    QString Text, ArtikelName, Info, Einheit, Zusatztext1;
};
struct TBestellungAusAuftrag {
    int Firma = 0;
    int PeriodeAuftrag = 0;
    int Auftrag = 0;
    QList<TBestellPosition> Positionen;
};
// The positions of a stored order as a purchase order takes them. An article that no longer exists keeps the
// purchase price its order row stored.
TBestellungAusAuftrag BestellungAusAuftrag(const TGespeicherterAuftrag& auftrag, int firma = Session().CurrentFirma);

// The purchase-order page registers itself here when it exists; it takes the prepared order, shows its
// entry sheet in mode "von Auftrag" and the user completes and saves it there.
using TBestellungAusAuftragZiel = std::function<void(const TBestellungAusAuftrag&)>;
void RegisterBestellungAusAuftrag(TBestellungAusAuftragZiel ziel);
bool BestellungAusAuftragVerfuegbar();
// Hands the order over; false when no purchase-order page is registered.
bool UebergebeBestellungAusAuftrag(const TBestellungAusAuftrag& bestellung);
