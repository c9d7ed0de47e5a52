#include "masterdata/stammdaten.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/schema.h"
#include "core/paths.h"
#include "core/rules/checks.h"

#include <QDesktopServices>
#include <QUrl>

void KopiereDatensatz(TDataSet& ds, const QStringList& auslassen) {
    QVariantMap werte;
    for (const QString& f : ds.FieldNames())
        werte.insert(f, ds.Value(f));
    ds.Append();
    for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
        bool aus = false;
        for (const QString& a : auslassen)
            aus = aus || a.compare(it.key(), Qt::CaseInsensitive) == 0;
        if (!aus)
            ds.SetValue(it.key(), it.value());
    }
}

QString GruppenSuchFilter(const QString& gruppenFeld, int gruppe, const QString& text, QVariantMap& params,
                          const QSqlDatabase& db) {
    QStringList teile;
    if (gruppe != kAlleGruppen) {
        teile << gruppenFeld + QStringLiteral(" = :pgruppe");
        params.insert(QStringLiteral("pgruppe"), gruppe);
    }
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        teile << CaseBlindPrefixCondition(DialectOf(db), QStringLiteral("Suchbegriff"), QStringLiteral("psuche"));
        params.insert(QStringLiteral("psuche"), QString(EscapeLike(t) + QLatin1Char('%')));
    }
    return teile.join(QStringLiteral(" and "));
}

void OpenStammdatenHilfe() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(ProgramPath(QStringLiteral("HTML/index.html"))));
}
