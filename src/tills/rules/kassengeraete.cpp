#include "tills/rules/kassengeraete.h"

#include "core/clock.h"
#include "tills/rules/automatisation.h"

#include <QTimer>

#include <algorithm>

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
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TAlarmUhr::Pruefen);
}

void TAlarmUhr::Planen() {
    if (!m_scharf) {
        m_timer->stop();
        return;
    }
    const QDateTime jetzt = Now();
    QDateTime naechste = NaechsteAlarmzeit(jetzt, m_zeit);
    if (m_zuletzt == naechste.date())
        naechste = QDateTime(naechste.date().addDays(1), m_zeit);
    // A long wait is cut into hours: a clock set forward or back, or a machine that slept, is seen again within
    // the hour.
    const qint64 ms = std::clamp<qint64>(jetzt.msecsTo(naechste), 0, 3600 * 1000);
    m_timer->start(static_cast<int>(ms));
}

void TAlarmUhr::Scharf(bool an, const QTime& zeit) {
    m_scharf = an && zeit.isValid();
    m_zeit = zeit;
    // A clock armed after today's alarm time first rings tomorrow.
    const QDateTime jetzt = Now();
    m_zuletzt = m_scharf && jetzt.time() >= m_zeit ? jetzt.date() : QDate();
    Planen();
}

void TAlarmUhr::Pruefen() {
    if (!m_scharf)
        return;
    const QDateTime jetzt = Now();
    if (jetzt.time() < m_zeit || m_zuletzt == jetzt.date()) {
        Planen();
        return;
    }
    m_zuletzt = jetzt.date();
    Planen();
    Q_EMIT Alarm();
}
