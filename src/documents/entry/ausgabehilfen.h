#pragma once

#include "core/data/database.h"
#include "core/rules/numbering.h"
#include "core/session.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QAbstractButton;

// Small routines the document editor, the fulfilment and dunning forms and the main window share: the
// address label, the customer's language against the editor's language buttons, and the clean-up of
// preview rows. They reach the document modules by name, so the editor calls them directly.

// Printer, paper and bin as a page chose them.
struct TDruckerwahl {
    QString Drucker, Papier, Zufuhr;
    bool operator==(const TDruckerwahl&) const = default;
};
// What the system offers: its printers, and the papers and bins of a printer ("Default": the default
// printer).
struct TDruckerKatalog {
    std::function<QStringList()> Drucker;
    std::function<QStringList(const QString& drucker)> Papiere;
    std::function<QStringList(const QString& drucker)> Zufuhren;
    static TDruckerKatalog System();
};
// The choice the printer can take: an unknown printer becomes "Default" (the system's default printer), a
// paper the printer lacks "Default" (the template's page), an unknown bin "Default" (the printer's own
// choice); each replacement adds a line to `hinweise`. Empty, "Default" and the paper "Custom" stand.
TDruckerwahl PruefeDruckerwahl(const TDruckerwahl& wahl, const TDruckerKatalog& katalog, QStringList* hinweise);

// The printer settings of the label printer (the settings form's `cb_drucker_ett`, `cb_papier_ett`,
// `cb_zufuhr_ett`: "Default", "Custom", "Default" until chosen).
struct TEtikettendrucker {
    QString Drucker = QStringLiteral("Default");
    QString Papier = QStringLiteral("Custom");
    QString Zufuhr = QStringLiteral("Default");
};
TEtikettendrucker GespeicherterEtikettendrucker();

// Prints the address label of one customer on the label printer ("Reports/Adressetikette.rtm", one copy);
// unknown printer, paper or bin names fall back as PruefeDruckerwahl says, with a note in the activity log.
// False when the customer does not exist; nothing is printed then. Database and printer errors are thrown.
bool PrintAdressetikette(int firma, int kunde, const TEtikettendrucker& drucker = GespeicherterEtikettendrucker(),
                         const QSqlDatabase& db = MainDb());

// The language buttons of the editor in the order of the document languages: `btn_deutsch`,
// `btn_englisch`, `btn_franzoesisch`, `btn_spanisch`, `btn_frei`.
using TSprachKnoepfe = std::array<QAbstractButton*, 5>;
// When the customer's stored language (`Uebersetzung` 0..4) is not the button that is down, asks whether
// to switch; Yes presses that button (its click handler switches the editor's texts). Nothing for the
// one-time customer 0, a customer that does not exist or a language outside 0..4. Callers ask only while
// WarnLanguageMismatch is on.
void CheckKundenUebersetzung(int firma, int kunde, const TSprachKnoepfe& knoepfe, const QSqlDatabase& db = MainDb());

// Removes this program run's preview rows of the kind: delivery notes, invoices and orders from
// `ArtikelpositionenVorschau`, offers from `Angebotspositionen`, purchase orders from `BestellungenVorschau`,
// each through its module's delete statement. Other kinds, and modules not present, remove nothing.
void DeleteVorschauPositionen(TBelegArt art, const QString& session = Session().CurrentSessionId);
// Offers only: removes temporary offer rows (`Status` -1) dated before today less `tage` days.
void DeleteTemporaerePositionen(TBelegArt art, int tage);

// Preview rows of every kind left behind by earlier runs of this program on this workstation and user
// account (a run that ended abnormally never deleted its own). Only one run per account and workstation
// can live at a time (the program's instance lock), so an earlier run's rows belong to no live preview;
// other workstations' runs are never touched. Notes the current run for the next start. Runs after
// every connect of the main database.
void DeleteVerwaisteVorschauPositionen(const QSqlDatabase& db = MainDb(), const QString& session = Session().CurrentSessionId);
