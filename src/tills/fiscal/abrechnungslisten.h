#pragma once

#include "core/data/database.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/tagesabrechnung.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// The three lists of the page "Tagesabrechnungen" as tables a window of rows is read from: one line per
// receipt (the position rows grouped by firm, till, period and number) or per closing, the page's filters as
// bound values. The page reads them a page at a time and sorts them in the database.

struct TAbrechnungsListe {
    QString Tabelle;  // "(select … group by …) b"
    QVariantMap Parameter;
};

// "BON's heute": the receipts of the till not yet closed. Columns: Firma, Kassa, Periode_bv, Barverkauf_nr,
// Angestellte, Kunde, Erfassung, Zahlungsart, BarBetragGesamt, KundeBruttoNetto, KartenBelegNr (the restaurant's
// lists: Tischnummer and SatzTyp in its place).
TAbrechnungsListe OffeneBonsListe(int firma, int kassa, const TZahlartFilter& zahlarten, TAbrechnungsKasse kasse = TAbrechnungsKasse::Shop);
// The closings of the list filter, one line per till and closing: Firma, Kassa, Tagesabrechnung,
// TagesabrechnungNummer.
TAbrechnungsListe AbrechnungenListe(const TAbrechnungsListenFilter& filter, TAbrechnungsKasse kasse = TAbrechnungsKasse::Shop);
// "BON's zu Tagesabrechnung": the receipts of one closing, the columns of the open receipts and
// Tagesabrechnung, TagesabrechnungNummer.
TAbrechnungsListe AbrechnungsBonsListe(int firma, int kassa, int nummer, const TZahlartFilter& zahlarten,
                                       TAbrechnungsKasse kasse = TAbrechnungsKasse::Shop);

// A title click on the payment text cannot sort: it is computed from the kind, not a column.
inline const QString kNichtSortierbar = QStringLiteral("nach dieser Kolumne kann nicht sortiert werden!");

inline const QString kNurAdministrator = QStringLiteral("Diese Funktion darf nur der Administrator ausführen!");
inline const QString kNummervergabeFertig = QStringLiteral("Nummervergabe fertig.");
// Numbers the closings of each till of the firm 1, 2, 3 … in the order of their closing date (a closing of
// the till at the same moment as its one before shares its number), in one transaction under the lock that
// draws new closing numbers, and logs it. Only an administrator may (ETestException kNurAdministrator).
// Returns the number of closings.
int NummeriereTagesabrechnungen(int firma, TAbrechnungsKasse kasse = TAbrechnungsKasse::Shop, const QSqlDatabase& db = MainDb());

// ---- The rows of the closing reports -------------------------------------------------------------------

// Which receipts a report prints: the till's open receipts, one closing, or every closing of the list filter.
struct TBerichtsauswahl {
    enum class TArt { Offen, Abrechnung, Bereich };
    TArt Art = TArt::Offen;
    int Firma = 0;
    int Kassa = 0;
    int Nummer = 0;                   // Abrechnung
    TAbrechnungsListenFilter Bereich;  // Bereich
    TZahlartFilter Zahlarten;
};
// One line per receipt, by payment kind and newest first: Firma, Kassa, Periode_bv, Barverkauf_nr,
// Angestellte, Kunde, Erfassung, Zahlungsart, BarBetragGesamt, KundeBruttoNetto, MWSTABetrag .. MWSTDBetrag,
// NettoABetrag .. NettoDBetrag, Anfangsbestand, Entnahme1 .. Entnahme10, Einlage1 .. Einlage10,
// Tagesabrechnung, TagesabrechnungNummer.
TAbrechnungsListe BerichtsBelege(const TBerichtsauswahl& a);
// The sold amounts per article group of the same receipts (Name_AG, Betrag; Betrag of a position is
// (100 − Rabatt) × Preis × Menge / 100), by group name.
TAbrechnungsListe BerichtsWarengruppen(const TBerichtsauswahl& a);
// The part of the same receipts sold with articles that are not taxable ("Betrag steuerfrei").
double SteuerfreierBetrag(const TBerichtsauswahl& a, const QSqlDatabase& db = MainDb());

// The cash block of the day that is not closed yet, computed, never stored (all zero without open receipts).
TKassenblock OffenerKassenblock(int firma, int kassa, const QSqlDatabase& db = MainDb());
