// A workstation that writes the folder's settings file round after round until it is killed: every round
// gives each of its values the round's number, so a file that holds two rounds at once is told at a glance.
// Prints "bereit" once the first round is on the disk.

#include "core/settingsstore.h"

#include <QCoreApplication>
#include <QSettings>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString datei = QString::fromLocal8Bit(argv[1]);
    for (int runde = 1;; ++runde) {
        {
            auto s = OpenSettingsStore(false, datei);
            for (int k = 0; k < 200; ++k)
                s->setValue(QStringLiteral("Tfrm_einstellungen/wert%1.text").arg(k), QStringLiteral("Runde %1 ").arg(runde).repeated(8));
            s->setValue(QStringLiteral("Programm/Runde"), runde);
            s->sync();
            if (s->status() != QSettings::NoError)
                return 1;
        }
        if (runde == 1) {
            std::puts("bereit");
            std::fflush(stdout);
        }
    }
}
