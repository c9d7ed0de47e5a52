/*
 * Holds the till's device hooks in one object for the whole program, replaced as a whole by
 * RegisterKassenGeraete, and runs an alarm clock. While armed, the clock compares the time every
 * five seconds and keeps the date it last rang, which limits it to one alarm a day.
 */
#include "tills/retail/kassengeraete.h"

#include "core/clock.h"

#include <QTimer>

namespace {
TKassenGeraete& Geraete() {
    static TKassenGeraete g;
    return g;
}
} // namespace

void RegisterKassenGeraete(const TKassenGeraete& geraete) { Geraete() = geraete; }

const TKassenGeraete& KassenGeraete() { return Geraete(); }

TAlarmUhr::TAlarmUhr(QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("cl_automatisation"));
    m_timer->setInterval(5000);
    connect(m_timer, &QTimer::timeout, this, &TAlarmUhr::Pruefen);
}

void TAlarmUhr::Scharf(bool an, const QTime& zeit) {
    m_scharf = an && zeit.isValid();
    m_zeit = zeit;
    // A clock armed after today's alarm time first rings tomorrow.
    const QDateTime jetzt = Now();
    m_zuletzt = m_scharf && jetzt.time() >= m_zeit ? jetzt.date() : QDate();
    if (m_scharf)
        m_timer->start();
    else
        m_timer->stop();
}

void TAlarmUhr::Pruefen() {
    if (!m_scharf)
        return;
    const QDateTime jetzt = Now();
    if (jetzt.time() < m_zeit || m_zuletzt == jetzt.date())
        return;
    // Noted before the signal: a slot that runs its own event loop would otherwise let the next
    // tick ring again.
    m_zuletzt = jetzt.date();
    Q_EMIT Alarm();
}
