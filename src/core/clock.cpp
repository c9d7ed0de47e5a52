#include "core/clock.h"

#include <QRandomGenerator>
#include <optional>

namespace {
std::optional<QDateTime> g_fixedNow;
std::function<quint32()> g_randomSource;
} // namespace

QDateTime Now() { return g_fixedNow ? *g_fixedNow : QDateTime::currentDateTime(); }

QDate Date() { return Now().date(); }

void SetFixedNow(const QDateTime& when) {
    if (when.isValid())
        g_fixedNow = when;
    else
        g_fixedNow.reset();
}

void ClearFixedNow() { g_fixedNow.reset(); }

quint32 RandomBounded(quint32 bound) {
    if (bound == 0)
        return 0;
    if (g_randomSource)
        return g_randomSource() % bound;
    // Session ids tag preview rows that other workstations delete by id, so they must not collide
    // between machines started in the same clock tick: draw from the system generator.
    return QRandomGenerator::system()->bounded(bound);
}

void SetRandomSource(std::function<quint32()> source) { g_randomSource = std::move(source); }
