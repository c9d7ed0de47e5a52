#pragma once

#include "core/data/database.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class TFortschritt;
class TQuery;

// The sales file "Export.csv" for the wine growers' online shop service: one line per sold position of the
// restaurant till's receipts of a firm and a range of days whose customer exists, behind a header of 40
// names; Windows-1252, CR LF, fields separated by ";" without quoting. Amounts "0.00;-0.00" with the
// regional decimal separator; the date column always in the form "05-03-2024 14:07:00", which the service
// reads. A text holding ";" or a line break would shift the service's columns: each becomes a blank.

inline const QString kWeinexportDatei = QStringLiteral("Export.csv");
inline const QString kWeinexportFertig = QStringLiteral("Daten wurden exportiert!");

// The header line (the 40 names joined by ";").
QString WeinexportKopf();

// The line of the current row of the export's query.
QString WeinexportZeile(const TQuery& q);

struct TWeinexportAuftrag {
    QString Ordner;  // `ed_pfad`
    QDate Von;
    QDate Bis;
    int Firma = 0;
    TFortschritt* Fortschritt = nullptr;
};

// `btn_calculateClick`: writes the file (replacing an old one only once every line is written) and tells
// "Daten wurden exportiert!"; a missing folder ("Exportpfad existiert nicht !") or a failure is shown
// instead, without that message, and an old file stays as it was. True when the file was written.
bool WeinexportSchreiben(const TWeinexportAuftrag& auftrag, const QSqlDatabase& db = MainDb());
