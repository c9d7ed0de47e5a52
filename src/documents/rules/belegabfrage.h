#pragma once

#include "core/data/dataset.h"

#include <QHash>
#include <QString>

// A named statement of a document data module (`qry_lieferscheine_uebersicht`, `qry_lieferschein_loeschen`
// ...), on one of the two connections. The modules are made at start-up, before the database is connected,
// and the database can be switched at run time; so the statement takes its connection when it runs.
//
// The modules keep their statements as children named after them; a caller that may not include a module
// (the document editor) finds them by name:
//     auto* q = Instance(QStringLiteral("dm_lieferscheine"))->findChild<TBelegAbfrage*>(QStringLiteral("qry_ls_perioden"));
class TBelegAbfrage : public TDataSet {
    Q_OBJECT
public:
    enum TVerbindung { Haupt, Lokal };

    TBelegAbfrage(const QString& name, TVerbindung verbindung, const QString& sql, QObject* parent = nullptr);

    TVerbindung Verbindung() const { return m_verbindung; }
    // MainDb() or LocalDb(), as now connected.
    QSqlDatabase AktuelleDatenbank() const;

    // A text of the statement for one database kind, used in place of the common one when the connection
    // speaks that dialect (functions that differ between the databases).
    void SetDialektSql(TSqlDialect dialekt, const QString& sql);
    // The text of the statement for a database kind (the common one where it has none of its own), for a
    // job that runs it on a connection of its own.
    QString SqlFuer(TSqlDialect dialekt) const;

    // Opens the rows on the current connection with the parameters set.
    void Oeffnen();
    // Runs a statement without rows (delete, update) with the parameters set; the number of rows touched.
    int Ausfuehren();

private:
    void WaehleSql(const QSqlDatabase& db);

    TVerbindung m_verbindung;
    QString m_standardSql;
    QHash<int, QString> m_dialektSql;
};
