#pragma once

#include "core/report/report.h"

#include <QSqlDatabase>

// The address label of one customer: the report with its query and its three handlers. The printing
// routine (printer, paper, bin from the label printer settings) is PrintAdressetikette (druckerwahl.h).
class Trp_adressetiketten {
public:
    static const QString kSql;  // the text of qry_adressetikettkunde
    static const QString kTemplateFile;  // "Adressetikette.rtm"

    Trp_adressetiketten();

    // Runs qry_adressetikettkunde for firm and customer and hands its row to the pipeline
    // pl_adressetiketten. False when the customer does not exist.
    bool OpenKunde(const QSqlDatabase& db, int firma, int kunde);
    // Loads "Reports/Adressetikette.rtm" of the program folder; throws EReportFehler.
    void LoadTemplate();

    TReport rp_adressetiketten{QStringLiteral("rp_adressetiketten")};

    // Handlers bound by the names the template stores.
    void rp_adressetikettenBeforePrint(TReport& r);
    void ed_firma_kurzGetText(TReport& r, QString& text);
    void ppOrtGetText(TReport& r, QString& text);
};
