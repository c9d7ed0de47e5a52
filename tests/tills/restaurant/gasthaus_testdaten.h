// The rows the restaurant's settlement and storno tests begin with.
#pragma once

#include "core/data/query.h"
#include "core/report/report_files.h"
#include "support/rulesdb.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

// Firm 1 "Gasthaus" with its cash customer 0, the rates A 20, B 10, C 13 and D 0 %, the receipt numbers of period
// 20250101 ending at `letzteNummer`, the change stamps of kitchen, bar and pastry, and table 12 "Fenster" without
// credit.
inline void LegeGasthausAn(const QSqlDatabase& db, int letzteNummer) {
    InsertRow(db, QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthaus"}});
    // a restaurant till made before this already created its walk-in customer
    TQuery(db, QStringLiteral("delete from Kundenstamm where Firma = 1 and Kunde = 0")).ExecSQL();
    InsertRow(db, QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Barverkauf"}});
    InsertRow(db, QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                           {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    InsertRow(db, QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20250101}, {"Letzte_BV_Nummer", letzteNummer}});
    const QDateTime frueh(QDate(2025, 1, 1), QTime(8, 0));
    InsertRow(db, QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", frueh}, {"ZeitStempelSchank", frueh}, {"ZeitStempelGebaeck", frueh}});
    InsertRow(db, QStringLiteral("GastroObjekte"), {{"Tischnummer", 12}, {"Ort", 1}, {"Titel", "Fenster"}, {"Gesperrt", 0},
                                                    {"Guthaben", 0.0}, {"GuthabenAktiv", 0}});
}

// The last receipt number of firm 1's restaurant numbering.
inline int LetzteNummerGastro(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Letzte_BV_Nummer from BarverkaufNummernGastro where Firma = 1"));
    q.Open();
    return q.AsInteger(QStringLiteral("Letzte_BV_Nummer"));
}

#ifdef RV_SOURCE_DIR
// The receipt and ticket templates in the program folder of the test, so prints come out.
inline void KopiereGastroVorlagen() {
    QDir().mkpath(QFileInfo(ReportTemplatePath(QStringLiteral("EpsonBonGastro.rtm"))).path());
    for (const char* v : {"EpsonBonGastro.rtm", "EpsonBonGastroA4.rtm", "EpsonKuechenBon.rtm", "EpsonSchankBon.rtm", "EpsonGebaeckBon.rtm"})
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(v), ReportTemplatePath(QLatin1String(v)));
}
#endif
