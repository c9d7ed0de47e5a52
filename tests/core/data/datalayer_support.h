#pragma once

#include "core/data/query.h"

#include <QSqlDatabase>
#include <QString>

// Column types that mean the same on all three databases (MySQL's TIMESTAMP updates itself; DATETIME does not).
inline QString DateTimeType(TSqlDialect d) { return d == TSqlDialect::MySQL ? QStringLiteral("datetime(3)") : QStringLiteral("timestamp"); }

inline void Exec(const QSqlDatabase& db, const QString& sql) { TQuery(db, sql).ExecSQL(); }

inline int Count(const QSqlDatabase& db, const QString& table) {
    TQuery q(db, QStringLiteral("select count(*) as N from ") + table);
    q.Open();
    return q.AsInteger(QStringLiteral("N"));
}

// The settings row's table as far as the settings readers and writers use it.
inline void CreateEinstellungen(const QSqlDatabase& db, bool withRow, const QString& stamp = QStringLiteral("01.09.2023")) {
    Exec(db, QStringLiteral("create table Einstellungen (ArtikelPreisart integer, WebShopServerName varchar(50), "
                            "WebShopDatenbankname varchar(50), WebShopBenutzer varchar(50), WebShopPasswort varchar(50), "
                            "ServerFuerMobileKasseAktiv integer, KassenIDS varchar(100), RKSVS smallint, "
                            "KassenIDG varchar(100), RKSVG smallint, Lagerchronologie integer)"));
    if (withRow) {
        TQuery q(db, QStringLiteral("insert into Einstellungen (ArtikelPreisart, WebShopServerName, ServerFuerMobileKasseAktiv, "
                                    "KassenIDS, RKSVS, KassenIDG, RKSVG, Lagerchronologie) values (0, :pstempel, 1, 'S1', 0, 'G1', 0, 0)"));
        q.Param(QStringLiteral("pstempel"), stamp).ExecSQL();
    }
}
