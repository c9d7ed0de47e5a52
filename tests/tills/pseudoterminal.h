#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal pair: the till writes to the slave as to a serial port, the test reads the master.
class TPseudoterminal {
public:
    TPseudoterminal() {
        if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) == 0)
            m_pfad = QString::fromLocal8Bit(::ttyname(m_slave));
    }
    ~TPseudoterminal() {
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    QString Pfad() const { return m_pfad; }
    // The test's end, to answer as the device would.
    int Master() const { return m_master; }
    // Everything the till wrote, waiting at most two seconds for `anzahl` bytes.
    QByteArray Lesen(int anzahl) const {
        QByteArray gelesen;
        QElapsedTimer uhr;
        uhr.start();
        while (gelesen.size() < anzahl && uhr.elapsed() < 2000) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char puffer[256];
            const ssize_t n = ::read(m_master, puffer, sizeof puffer);
            if (n > 0)
                gelesen.append(puffer, n);
        }
        return gelesen;
    }
    // What is waiting now; the till has written it before its call returned.
    QByteArray Vorhanden() const {
        QByteArray gelesen;
        pollfd p{m_master, POLLIN, 0};
        char puffer[256];
        while (::poll(&p, 1, 0) > 0) {
            const ssize_t n = ::read(m_master, puffer, sizeof puffer);
            if (n <= 0)
                break;
            gelesen.append(puffer, n);
        }
        return gelesen;
    }
    termios Einstellung() const {
        termios t{};
        ::tcgetattr(m_slave, &t);
        return t;
    }

private:
    int m_master = -1, m_slave = -1;
    QString m_pfad;
};
