#pragma once

// What the tests of the import wizards' sources share: reading a source into its columns and rows, the
// refusal a reading ends with, the article fixture's columns mapped by their names and typed as the
// article master types them.

#include "core/exceptions.h"
#include "exchange/importassistent_quellen.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

namespace importhilfen {

struct TGelesen {
    QStringList Spalten;
    QList<TImportQuellzeile> Zeilen;
};

inline TGelesen Lies(const QByteArray& bytes, TImportQuellformat format, const TImportQuellOptionen& o = {}) {
    TGelesen g;
    LiesImportquelle(bytes, format, o, [&](const QStringList& s) { g.Spalten = s; }, [&](const TImportQuellzeile& z) { g.Zeilen << z; });
    return g;
}

inline QString Refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const EDatencheck& e) {
        return e.Message();
    }
    return QStringLiteral("<accepted>");
}

// The columns mapped onto the master's columns of the same names (those of `nur` alone where given).
inline QList<TImportZuordnung> NachNamen(const QStringList& spalten, const QStringList& nur = {}) {
    QList<TImportZuordnung> z;
    for (int i = 0; i < spalten.size(); ++i)
        if (nur.isEmpty() || nur.contains(spalten.at(i)))
            z.append({spalten.at(i), i});
    return z;
}

inline QHash<QString, TImportZieltyp> Artikeltypen() {
    return {{QStringLiteral("Artikel"), ImportZieltypAusAccess(QStringLiteral("Text(15)"))},
            {QStringLiteral("Name_AR"), ImportZieltypAusAccess(QStringLiteral("Text(50)"))},
            {QStringLiteral("Preis1"), ImportZieltypAusAccess(QStringLiteral("Double"))},
            {QStringLiteral("Lagerbestand"), ImportZieltypAusAccess(QStringLiteral("Double"))},
            {QStringLiteral("HilfString1"), ImportZieltypAusAccess(QStringLiteral("Text(100)"))},
            {QStringLiteral("HilfDouble1"), ImportZieltypAusAccess(QStringLiteral("Double"))},
            {QStringLiteral("Anlagedatum"), ImportZieltypAusAccess(QStringLiteral("Date/Time"))}};
}

}  // namespace importhilfen
