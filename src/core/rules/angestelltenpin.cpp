#include "core/rules/angestelltenpin.h"

#include "core/passwords.h"

QString NormalisierteAngestelltenPin(const QString& pin) {
    bool ok = false;
    const qlonglong n = pin.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : pin;
}

bool AngestelltenPinPasst(const QString& pin, const QString& gespeichert) {
    if (gespeichert.isEmpty() || pin.isEmpty())
        return false;
    if (IsPasswordHash(gespeichert))
        return VerifyPassword(NormalisierteAngestelltenPin(pin), gespeichert);
    bool ok1 = false, ok2 = false;
    const qlonglong a = pin.toLongLong(&ok1), b = gespeichert.trimmed().toLongLong(&ok2);
    return ok1 && ok2 && b != 0 && a == b;
}
