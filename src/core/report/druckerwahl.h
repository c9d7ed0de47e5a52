#pragma once

#include "core/data/database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The printer a page chose, checked against what this system offers, and the address label that prints
// with the label printer of the settings form. The customer master and the document forms share them.

// How a printer is set up on this system, for the messages that find none.
inline const QString kDruckerEinrichten = QStringLiteral(
    "Richten Sie bitte einen Drucker im Drucksystem CUPS ein (in den Systemeinstellungen unter \"Drucker\" oder im "
    "Browser unter http://localhost:631) und legen Sie ihn als Standarddrucker fest.");
// The hint of a system without a default printer: shown once per run, documents go out as PDF, preview or
// mail until then.
inline const QString kKeinDruckerHinweis = QStringLiteral("Es ist kein Standarddrucker eingerichtet.\r") + kDruckerEinrichten +
                                           QStringLiteral("\rBis dahin können Belege als PDF gespeichert, in der Vorschau "
                                                          "angesehen oder per E-Mail versandt werden.");

// Empty when output to `drucker` (empty or "Default": the default printer) can happen here, else the message
// that says so before a document is stored, with the ways out: the "PDF-Datei" target, mail or a CUPS printer.
QString DruckerFehltText(const QString& drucker);

// The printer a page proposes for its choice `gewaehlt`: on a system without any printer, a choice that
// cannot print (empty, "Default" or a printer that is not there) becomes the "PDF-Datei" target, so that a
// document is stored and output without a trip to the settings; otherwise the choice stands.
QString DruckerVorschlag(const QString& gewaehlt);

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
