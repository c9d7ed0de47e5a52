#pragma once

#include "core/report/report.h"

#include <QSqlDatabase>
#include <QString>

// The printed customer list of one firm: one customer group or all (-17 "Alle Gruppen", the groups 0 to
// 32767), by search term or by number, with "Reports/Kundenliste.rtm".

inline const QString kMeldungKeineDatenFuerDruck = QStringLiteral("keine Daten für Druck!");

// qry_kundenliste for sort order 0 (search term) or 1 (number). Customers whose group or country row is
// missing are listed without the group's or country's name.
QString KundenlisteSql(int sortierung);

class TKundenliste {
public:
    static const QString kTemplateFile;  // "Kundenliste.rtm"

    // Reads the customers of the firm in the group (kAlleGruppen for all) and hands them to the pipeline
    // pl_kundenliste. False when there are none.
    bool Oeffnen(int gruppe, int sortierung, int firma, const QSqlDatabase& db);
    // Loads the template from the program's report folder; throws EReportFehler.
    void LoadTemplate();

    TReport rp_kundenliste{QStringLiteral("rp_kundenliste")};
};
