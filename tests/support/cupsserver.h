#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QProcess;

// A private CUPS scheduler for one test: its own configuration, spool and state folders, listening on a
// free loopback port, with one queue on Debian's cups-pdf backend (printer-driver-cups-pdf). The process's
// print system (libcups, and so QPrinter and QPrinterInfo) talks to it while the object lives. cups-pdf
// writes its PDFs into the folder its system-wide configuration names (Debian: ~/PDF of the job's user),
// named after the job's id; Pdf() finds the one of a job there.
class TCupsTestServer {
public:
    TCupsTestServer();
    ~TCupsTestServer();

    bool Laeuft() const { return !m_queue.isEmpty(); }
    QString Fehler() const { return m_fehler; }  // why it does not run
    QString Queue() const { return m_queue; }
    // The PDF cups-pdf made of the n-th job (1-based) sent to this scheduler, once the job is done (waits
    // for it up to `ms` milliseconds in the event loop); empty when none came.
    QString Pdf(int job, int ms = 20000) const;
    // cups-pdf's output folder for the current user.
    QString Ausgabeordner() const { return m_ausgabe; }

private:
    bool Starten();
    QTemporaryDir m_ordner;
    std::unique_ptr<QProcess> m_cupsd;
    QString m_queue, m_fehler, m_ausgabe, m_server;
    int m_ersterJob = 0;
};

// Skips the test with the reason when no private CUPS scheduler with a cups-pdf queue can run here.
#define RV_REQUIRE_CUPS(server)                                                                                       \
    do {                                                                                                              \
        if (!(server).Laeuft())                                                                                       \
            GTEST_SKIP() << "no CUPS queue for the test (install cups and printer-driver-cups-pdf, scripts/deps.sh): " \
                         << (server).Fehler().toStdString();                                                          \
    } while (0)
