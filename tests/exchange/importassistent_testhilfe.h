#pragma once

// What the import wizards' tests share: a source read into its columns and rows, a refusal's message, the
// kinds of the article columns the fixtures fill.

#include "core/exceptions.h"
#include "exchange/importassistent_quellen.h"

#include <functional>

namespace importtest {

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

inline QHash<QString, TImportZieltyp> Artikeltypen() {
    return {{QStringLiteral("Artikel"), ImportZieltypAusAccess(QStringLiteral("Text(15)"))},
            {QStringLiteral("Name_AR"), ImportZieltypAusAccess(QStringLiteral("Text(50)"))},
            {QStringLiteral("Preis1"), ImportZieltypAusAccess(QStringLiteral("Double"))},
            {QStringLiteral("Lagerbestand"), ImportZieltypAusAccess(QStringLiteral("Double"))},
            {QStringLiteral("HilfString1"), ImportZieltypAusAccess(QStringLiteral("Text(100)"))},
            {QStringLiteral("HilfDouble1"), ImportZieltypAusAccess(QStringLiteral("Double"))},
            {QStringLiteral("Anlagedatum"), ImportZieltypAusAccess(QStringLiteral("Date/Time"))}};
}

}  // namespace importtest
