#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <random>

// The kill loop of the till crash tests: starts a till helper with (database file, receipts still to store)
// again and again and kills it (SIGKILL) after a random number of receipts it reported as committed, most
// likely in the middle of the next one, until `ziel` receipts are stored. `zaehlen` counts the stored
// receipts; a receipt the helper reported must be among them. `nachEnde` looks at each finished helper.
struct TAbbruchLauf {
    QString Programm;
    QString Datei;
    int Ziel = 1000;
    std::function<int()> Zaehlen;
    QProcessEnvironment Umgebung = QProcessEnvironment::systemEnvironment();
    int WartenMs = 10000;  // how long a helper may be silent between two receipts
    std::function<void(const QProcess&)> NachEnde;

    int Gespeichert = 0;
    int Abbrueche = 0;

    void Laufen() {
        std::mt19937 zufall(20240315);
        while (Gespeichert < Ziel) {
            QProcess helfer;
            helfer.setProcessEnvironment(Umgebung);
            helfer.start(Programm, {Datei, QString::number(Ziel - Gespeichert)});
            ASSERT_TRUE(helfer.waitForStarted(10000));
            const int bis = std::uniform_int_distribution<int>(1, 150)(zufall);
            int gemeldet = 0;
            while (gemeldet < bis && helfer.state() == QProcess::Running) {
                if (!helfer.canReadLine() && !helfer.waitForReadyRead(WartenMs))
                    break;
                while (helfer.canReadLine())
                    helfer.readLine(), ++gemeldet;
            }
            if (helfer.state() == QProcess::Running) {
                helfer.kill();
                ++Abbrueche;
            }
            helfer.waitForFinished(10000);
            if (NachEnde) {
                NachEnde(helfer);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
            const int jetzt = Zaehlen();
            ASSERT_GE(jetzt, Gespeichert + gemeldet) << "a reported receipt is missing";
            Gespeichert = jetzt;
        }
    }
};
