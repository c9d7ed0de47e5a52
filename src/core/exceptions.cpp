#include "core/exceptions.h"

QString ExceptionMessage(const std::exception& e) {
    if (auto t = dynamic_cast<const ETestException*>(&e))
        return t->Message();
    if (auto d = dynamic_cast<const EDatencheck*>(&e))
        return d->Message();
    return QString::fromUtf8(e.what());
}
