#pragma once

#include "core/rules/ftp.h"
#include "core/session.h"
#include "documents/rules/lieferscheinspeichern.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A purchase order as the editor's purchase-order page hands it to purchasing, and the services of
// purchasing the page calls: the checks, the save with its output and the preview. Purchasing registers
// them at start-up; until it has, the page's commands say that they are not available.

// The mode a purchase order comes from, as the page's mode label shows it: keyed ("Erfassung") or taken
// over from a customer order.
inline const QString kModusVonAuftrag = QStringLiteral("von Auftrag");

// The FTP password of the purchase-order page (`ed_ftp_passwort`) in the secret store.
inline const QString kBestellFtpPasswortKey = QStringLiteral("Bestellung/FtpPasswort");

// A purchase order as the page holds it.
struct TBestellBeleg {
    QString Modus = kModusErfassung;  // kModusErfassung or kModusVonAuftrag
    int Periode = 0;
    int Nummer = 0;  // 0: the next number of the period; a typed number is used as it stands
    QDate Bestelldatum;
    int Lieferant = 0;
    QString Lieferadresse = QStringLiteral("0");  // "0" the own firm, else a customer number of the firm
    QString Versandart, Zahlungsart;               // the texts of the kinds, not their keys
    QString Kopftext, Fusstext;
    bool OhnePreise = false;                       // rg_preise_be "ohne Preise": Info "PN", else "PJ"
    QList<TErfassungsZeile> Zeilen;                // every row of the entry table, blank ones included
};

// The three save buttons: "Drucken [F8]", "Email ", "FTP".
enum class TBestellVersand { Drucken, Email, Ftp };

// What the save outputs besides the rows, with the purchase-order page's settings.
struct TBestellAusgabe {
    TBestellVersand Versand = TBestellVersand::Drucken;
    TBelegSprache Sprache = 0;
    QString Drucker, Papier, Zufuhr;  // cb_drucker_be, cb_papier_be, cb_zufuhr_be
    int Kopien = 2;                   // ed_anzahl_be
    QString MailBetreff, MailText;    // of the document language
    QString KdnrEmpfaenger;           // ed_kdnrEmpfaenger: our customer number at the file's recipient
    TFtpZugang Ftp;
};

// What the page sees of a save.
struct TBestellHinweise {
    std::function<void(const QString&)> Status;       // the status panel's texts
    std::function<void(int zeile)> Fortschritt;
    std::function<void(int nummer)> NummerGezogen;
    TFtpProtokoll FtpProtokoll;                       // the transfer's lines (DebugListBox)
    std::function<void(bool laeuft)> FtpLaeuft;       // before and after the transfer
    // How the upload runs (the page keeps its window alive meanwhile); empty: FtpHochladen here.
    std::function<TFtpErgebnis(const TFtpZugang&, const QString& datei, const TFtpProtokoll&)> Hochladen;
};

struct TBestellErgebnis {
    std::optional<int> Nummer;  // the stored order; empty when nothing was stored
    QString Datei;              // the order file (FTP)
    bool Versendet = false;     // the mail left, the file arrived
};

// The services of purchasing, each with the firm and the main connection of the session.
struct TBestellDienste {
    // The message of the first check of the entry rows that fails, else empty.
    std::function<QString(const QList<TErfassungsZeile>& zeilen)> PruefePositionen;
    // The message of the first check of the footer that fails (number, firm, period, a typed number in use).
    std::function<QString(const QString& modus, const QString& nummer, const QString& periode)> PruefeKopf;
    // The save in one transaction with its output; mail and upload after the commit.
    std::function<TBestellErgebnis(const TBestellBeleg&, const TBestellAusgabe&, const TBestellHinweise&)> Speichern;
    // The preview of the order as it stands; `gezeigt` sees the number shown. The number, or nothing after
    // an error.
    std::function<std::optional<int>(const TBestellBeleg&, const TBestellAusgabe&, const std::function<void(int)>& gezeigt,
                                     const TBestellHinweise&)>
        Vorschau;
};
void RegisterBestellDienste(TBestellDienste dienste);
// The registered services; a member is empty while purchasing has not registered it.
const TBestellDienste& BestellDienste();
