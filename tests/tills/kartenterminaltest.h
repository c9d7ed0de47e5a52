#pragma once

#include "core/settingsstore.h"
#include "support/testsupport.h"
#include "tills/rules/kartenterminal.h"
#include "tills/rules/zvtbruecke.h"

#include <QFile>
#include <QList>
#include <QSettings>
#include <gtest/gtest.h>

// The card terminal's stand-in beside the program, approving every payment; what it charged, from its journal.
class KartenTerminal {
public:
    explicit KartenTerminal(const TempProgramFolder& home) : m_journal(home.file(QStringLiteral("Kartenterminal.journal"))) {
        const QString programm = home.file(QStringLiteral("Kartenterminal"));
        QFile::remove(programm);
        EXPECT_TRUE(QFile::copy(QStringLiteral(RV_KARTENTERMINAL_PATH), programm));
        EXPECT_TRUE(WriteZvtStartProgram(programm));
        RegisterKartenbruecke(ZvtKartenzahlung);
    }
    ~KartenTerminal() {
        RegisterKartenbruecke({});
        auto s = OpenProgramSettings();
        s->remove(kZvtGruppe);
    }
    // The amounts charged, in cents, in their order.
    QList<qint64> Belastet() const {
        QList<qint64> betraege;
        QFile f(m_journal);
        if (!f.open(QIODevice::ReadOnly))
            return betraege;
        for (const QByteArray& zeile : f.readAll().split('\n'))
            if (zeile.contains("Ergebnis=belastet"))
                for (const QByteArray& feld : zeile.split(';'))
                    if (feld.startsWith("Betrag="))
                        betraege << feld.mid(7).toLongLong();
        return betraege;
    }

private:
    QString m_journal;
};

// A terminal that refuses every card ("Karte gesperrt"), counting its runs in `laeufe`.
inline void KartenbrueckeLehntAb(int& laeufe) {
    RegisterKartenbruecke([&laeufe](const TKartenzahlung&) {
        ++laeufe;
        TKartenErgebnis e;
        e.Art = TKartenErgebnis::TArt::Abgelehnt;
        e.Exitcode = 5;
        e.Ergebnistext = QStringLiteral("Karte gesperrt");
        return e;
    });
}
