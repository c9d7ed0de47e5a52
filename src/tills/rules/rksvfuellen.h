#pragma once

#include "core/data/database.h"
#include "tills/fiscal/rksvnachsignieren.h"

#include <QSqlDatabase>

// "RKSV füllen" of either till (btn_rksvfuellenClick): only with RKSV on and the right to the till's settings;
// asked whether the database was backed up and after which row number the receipts are signed again; then the
// re-signing of rksvnachsignieren.h in one transaction, logged, and "Fertig". `daten` carries the till's card
// data and its table; the row number is asked here. True when the re-signing ran through.
bool RksvFuellen(TNachsignierDaten daten, bool rksvAn, bool berechtigt, const QSqlDatabase& db = MainDb());

inline const QString kRksvFuellenNichtAktiv =
    QStringLiteral("RKSV 2017 ist nicht aktiv!\rDiese vorher aktivieren und das Programm neu starten!");
inline const QString kRksvFuellenOhneRecht = QStringLiteral("Sie haben nicht die Berechtigung um Belege neu zu signieren!");
