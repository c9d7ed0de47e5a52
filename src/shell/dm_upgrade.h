#pragma once

#include "shell/upgrade.h"

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>

// The migration's data module: the connection to the old database, Datenbank_Verbindung_Quelle. The copy
// itself is FuehreUpgradeAus (shell/upgrade.h).
class Tdm_upgrade : public QObject {
    Q_OBJECT
public:
    explicit Tdm_upgrade(QObject* parent = nullptr);
    ~Tdm_upgrade() override;

    QSqlDatabase Datenbank_Verbindung_Quelle() const;
    // Opens the connection to the old database. A file that is missing throws kQuelleNichtGefunden; a
    // database that cannot be opened or read throws kQuelleNichtVerbunden with the driver's reason.
    void Verbinden(const TUpgradeQuelle& quelle);
    // Closes the connection and removes the scratch copy of an Access file (errors ignored).
    void Trennen();
    bool Verbunden() const;
};

extern QPointer<Tdm_upgrade> dm_upgrade;
