#pragma once

#include "core/report/report.h"
#include "reports/statistiken.h"

#include <QByteArray>

// The statistics reports `rp_report_artikel` and `rp_report_kunden`: per group (each on a new page) and per
// article (customer) the months of the range with quantity, variable costs, turnover and contribution margin,
// the sums per article (customer), per group and of the report. Without the month detail only one line per
// article (customer) prints, with its sums. The layout is held here (A4, millimetres); no template file is
// loaded.
class TStatistikBericht {
public:
    explicit TStatistikBericht(TStatistikArt art);

    // The page's choices as the report prints them.
    QString VonText;
    QString BisText;
    bool Monatsverlauf = false;

    // Lays the rows out and sends them to the device (Screen: the preview, maximised at 100 %; PdfFile: the
    // file `pdf`). No rows: "Keine Daten für Ausdruck !" and false.
    bool Ausgeben(const TStatistikBerichtZeilen& zeilen, TReportDevice geraet, const QString& pdf = QString());

    void BeforePrint(TReport& r);
    void MonatGetText(TReport& r, QString& text);

    TReport rp;

private:
    TStatistikArt m_art;
};

// The layout of the article or the customer report (report-template XML).
QByteArray StatistikBerichtXml(TStatistikArt art);
