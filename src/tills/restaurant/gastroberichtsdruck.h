#pragma once

#include "core/data/database.h"
#include "tills/rules/gastroberichtsdaten.h"
#include "tills/retail/bondruck.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class TReport;

// The restaurant till's closing and journal prints: the open day (X report, "Tagesabrechnung X-BON"), one
// closing or a range of closings (Z report, "Tagesabrechnung Z-BON"), the list of closings, the article
// journal of a period and the article journal of one employee. Each loads its template from the folder
// "Reports" before it prints and binds the template's handlers by name. Printing writes nothing.

// What the prints read of the till's settings.
struct TGastroBerichtsOptionen {
    QString ed_firma;              // the firm text of the receipts, printed in the closing and journal headers
    bool sw_kassenbuchg = false;   // the restaurant cash book is kept: its deposits hold the cash sales
    bool cb_bondrucktagesabrechnungen = true;   // the closings in receipt format, else on A4
    bool cb_artikeljournalnurgruppensumme = false;  // "bei Artikeljournal nur Gruppensumme drucken"
    QString ed_tagesabrechnungen_pdf;  // folder of the RTF and PDF files
};

struct TGastroAbrechnungsdruck {
    TGastroBerichtsOptionen O;
    TBerichtsauswahl Auswahl;  // Offen: X report; Abrechnung, Bereich: Z report
    TKassenDruck Ziel;
    TGastroBetragsregel Regel;
};

inline const QString kGastroKeineDruckdaten = QStringLiteral("keine Daten für Druck!");

// The X report of the open receipts, or the Z report of one closing or of the closings of a range
// ("Reports/Tagesabrechnung_gastro_bonformat.rtm" / "…_gastro.rtm", "…_w_gastro_bonformat.rtm" /
// "…_w_gastro.rtm"). False with kGastroKeineDruckdaten shown when there is no receipt, or when a handler
// cancelled.
bool DruckeGastroTagesabrechnung(TReport& r, const TGastroAbrechnungsdruck& d, const QSqlDatabase& db = MainDb());
// The list of the closings of Auswahl.Bereich with their sums ("Reports/Tagesabrechnungen_gastro.rtm").
bool DruckeGastroTagesabrechnungen(TReport& r, const TGastroAbrechnungsdruck& d, const QSqlDatabase& db = MainDb());

// The article journal ("Reports/ArtikeljournalGastro.rtm"). The period's texts are the dates and times of
// the page as they stand; Kundenwahl is the chosen customer ("-1": none).
struct TGastroJournaldruck {
    TGastroBerichtsOptionen O;
    TGastroJournalFilter Filter;
    QString Kundenwahl = QStringLiteral("-1");
    TKassenDruck Ziel;
    bool BruttoPreise = true;
};
bool DruckeGastroJournal(TReport& r, const TGastroJournaldruck& d, const QSqlDatabase& db = MainDb());

// The article journal of one employee ("Reports/Artikeljournalangestellter.rtm"): his open receipts, or
// those of one closing.
struct TGastroAngestelltenJournaldruck {
    TGastroBerichtsOptionen O;
    int Firma = 0;
    int Kassa = 0;
    int AngNr = 0;
    QString Angestellte;
    std::optional<int> TagesabrechnungNummer;
    TKassenDruck Ziel;
    bool BruttoPreise = true;
};
bool DruckeGastroAngestelltenJournal(TReport& r, const TGastroAngestelltenJournaldruck& d, const QSqlDatabase& db = MainDb());
// The file of an employee journal printed to PDF: "<folder>/Artikeljournal <name>yyyy_mm_dd hhmmss .pdf".
// The name loses path separators and control characters, so it names a file in that folder and no other.
QString AngestelltenJournalDatei(const QString& ordner, const QString& angestellte, const QDateTime& jetzt);
