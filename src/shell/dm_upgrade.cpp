#include "shell/dm_upgrade.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/secrets.h"
#include "core/startup.h"

#include <QSqlError>

RV_INSTANZ(Tdm_upgrade, dm_upgrade);

Tdm_upgrade::Tdm_upgrade(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("dm_upgrade")); }

Tdm_upgrade::~Tdm_upgrade() {
    Trennen();
}

QSqlDatabase Tdm_upgrade::Datenbank_Verbindung_Quelle() const { return QSqlDatabase::database(kQuellVerbindung, false); }

void Tdm_upgrade::Verbinden(const TUpgradeQuelle& quelle) {
    Trennen();
    QSqlDatabase db = RichteQuelleEin(quelle);
    // as the connection takes it (trimmed): the server's refusal may quote it so
    RegisterSecretValue(quelle.Passwort.trimmed());
    QString grund;
    if (!db.open()) {
        grund = db.lastError().text();
    } else {
        // SQLite opens any file, an empty one too; only the tables show whether it is a database of the
        // program.
        try {
            const QStringList fehlend = FehlendeUpgradeTabellen(db);
            if (!fehlend.isEmpty())
                grund = KeineProgrammdatenbankText(fehlend);
        } catch (const std::exception& e) {
            grund = ExceptionMessage(e);
        }
        if (!grund.isEmpty())
            db.close();
    }
    if (!grund.isEmpty())
        throw ETestException(kQuelleNichtVerbunden + QStringLiteral("\r\r") + RedactSecrets(grund));
}

void Tdm_upgrade::Trennen() { EntferneQuelle(kQuellVerbindung); }

bool Tdm_upgrade::Verbunden() const {
    return QSqlDatabase::contains(kQuellVerbindung) && Datenbank_Verbindung_Quelle().isOpen();
}
