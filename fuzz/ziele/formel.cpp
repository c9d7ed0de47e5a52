#include "ziele/fuzzziele.h"

// The formula lives with the document rules; the build names its folder, so the target follows it there.
#include "formel.h"

namespace {

// As the formula dialog reads its memo: the lines joined without their comments, an empty formula is 0.
TFuzzAusgang Formel(const QByteArray& bytes) {
    return FuzzLauf([&] {
        const QString ausdruck = FormelAusdruck(QString::fromUtf8(bytes).split(QLatin1Char('\n')));
        if (!ausdruck.trimmed().isEmpty())
            BerechneFormel(ausdruck);
    });
}

}  // namespace

const TFuzzZiel kFuzzFormel{"formel", Formel, "^Ein Fehler ist in der Formel\\.\r"};
