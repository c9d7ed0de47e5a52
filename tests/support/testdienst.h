#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// A server of the tests on loopback: a Python script of tests/support started with Debian's interpreter (where
// the packages put the modules the scripts use), which prints "READY <port>" once it listens on a free port
// and ends when its standard input closes. Ended with the object.
class TTestDienst {
public:
    TTestDienst(const QString& skript, const QStringList& argumente);
    ~TTestDienst();
    TTestDienst(const TTestDienst&) = delete;
    TTestDienst& operator=(const TTestDienst&) = delete;

    int Port() const { return m_port; }          // 0 when it does not run
    QString Fehler() const { return m_fehler; }  // why it does not run

private:
    std::unique_ptr<QProcess> m_prozess;
    int m_port = 0;
    QString m_fehler;
};
