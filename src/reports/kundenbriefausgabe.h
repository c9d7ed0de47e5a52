#pragma once

#include "core/data/database.h"
#include "core/report/report.h"

#include <QSqlDatabase>
#include <QString>

// Output of a stored customer letter through "Reports/Kundenbrief.rtm" (`rp_brief`): printed once per
// recipient, previewed for the first one, or mailed as one PDF to all. It runs after the letter was
// committed, never inside the save.

enum TBriefModus { bmDrucken = 0, bmVorschau = 1, bmMail = 2 };

// The recipient's name as the letter's address block prints it: salutation, title and name, each trimmed and
// apart from the next by one blank, empty parts left out ("Herr Dr. Max Muster").
QString BriefAnschriftname(const QString& anrede, const QString& titel, const QString& name);

// The settings page of the letters form.
struct TBriefAusgabeEinstellungen {
    QString Drucker, Papier, Zufuhr;  // cb_drucker, cb_papier, cb_zufuhr
    int Kopien = 1;                   // ed_anzahl
    bool Firmenkopf = true;           // cb_firmenkopf
    bool Kundendaten = true;          // cb_kundendaten
    QString Bearbeiter;               // ed_bearbeiter
    bool BearbeiterVonLogin = false;  // cb_BearbeitervonLogin
    QString Betreff, Text;            // ed_subject, me_body
};

class Tdm_briefe {
public:
    // Outputs the stored letter; false when there is no letter of that number. Mail: the PDF
    // "EMAILS/BriefNummer_<n>.pdf" (a mass letter without recipient block) goes to the mail client with the
    // addresses in BCC for a mass letter; the file stays for the client to read. The result of the mail
    // client (refused, not installed) is shown by the hand-off and returned through `mailGesendet`.
    bool OutputKundenbrief(int nummer, TBriefModus modus, const TBriefAusgabeEinstellungen& e, bool* mailGesendet = nullptr,
                           const QSqlDatabase& db = MainDb());

    void ShowKundendaten();
    void HideKundendaten();

    TReport rp_brief{QStringLiteral("rp_brief")};

private:
    void Empfaenger(const QString& kunde, int firma, const QSqlDatabase& db);
};

extern Tdm_briefe* dm_briefe;
