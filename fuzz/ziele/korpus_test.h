#pragma once

#include "ziele/fuzzziele.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace fuzzkorpus {

inline QList<QPair<QString, QByteArray>> Eingaben(const QString& ordner) {
    QList<QPair<QString, QByteArray>> out;
    for (const QFileInfo& f : QDir(QStringLiteral(RV_FUZZ_DIR "/") + ordner).entryInfoList(QDir::Files, QDir::Name)) {
        QFile datei(f.filePath());
        if (datei.open(QIODevice::ReadOnly))
            out.append({ordner + QLatin1Char('/') + f.fileName(), datei.readAll()});
        else
            ADD_FAILURE() << "cannot read " << f.filePath().toStdString();
    }
    return out;
}

}  // namespace fuzzkorpus

// Replays a target's inputs through its entry. The seeds (fuzz/corpus/<target>/) are ordinary inputs and are
// read without refusal. Each input kept in fuzz/regression/<target>/ once crashed, hung or ran out of memory
// in the reader: it must now be accepted or refused with the reader's German message. A crash or hang fails
// the test program itself.
inline void SpieleKorpusAb(const TFuzzZiel& ziel) {
    const QString name = QLatin1String(ziel.name);
    const auto saaten = fuzzkorpus::Eingaben(QStringLiteral("corpus/") + name);
    EXPECT_FALSE(saaten.isEmpty()) << "no seeds for " << ziel.name;
    for (const auto& [datei, bytes] : saaten) {
        const TFuzzAusgang a = ziel.lesen(bytes);
        EXPECT_TRUE(a.angenommen) << datei.toStdString() << ": " << a.meldung.toStdString();
    }
    for (const auto& [datei, bytes] : fuzzkorpus::Eingaben(QStringLiteral("regression/") + name)) {
        const TFuzzAusgang a = ziel.lesen(bytes);
        EXPECT_TRUE(FuzzAusgangGueltig(ziel, a)) << datei.toStdString() << ": " << a.meldung.toStdString();
    }
}
