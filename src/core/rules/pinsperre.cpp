#include "core/rules/pinsperre.h"

#include "core/data/protokoll.h"

#include <algorithm>

int TPinSperre::Wartezeit(const QString& wer, const QDateTime& jetzt) const {
    const auto it = m_stand.constFind(wer);
    if (it == m_stand.cend() || !it->Frei.isValid())
        return 0;
    return static_cast<int>(std::max<qint64>(0, jetzt.secsTo(it->Frei)));
}

void TPinSperre::Fehlschlag(const QString& wer, const QDateTime& jetzt, const QString& anlass) {
    TStand& s = m_stand[wer];
    ++s.Fehler;
    if (s.Fehler < kVersuche)
        return;
    // the wait doubles with every wrong PIN after the third, so trying all PINs takes longer than a PIN lives
    const int stufe = std::min(s.Fehler - kVersuche, 12);
    const int sekunden = std::min(kErsteWartezeit << stufe, kLaengsteWartezeit);
    s.Frei = jetzt.addSecs(sekunden);
    WriteProtokoll(ProtokollText(QStringLiteral("PIN gesperrt nach %1 falschen Eingaben für %2 s: %3").arg(s.Fehler).arg(sekunden).arg(anlass)));
}

void TPinSperre::Erfolg(const QString& wer) { m_stand.remove(wer); }

TPinSperre& PinSperre() {
    static TPinSperre sperre;
    return sperre;
}

QString PinSperreLogin(const QString& benutzerLogin) { return QStringLiteral("Login:") + benutzerLogin.trimmed().toLower(); }
