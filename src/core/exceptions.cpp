#include "core/exceptions.h"

QString ExceptionMessage(const std::exception& e) {
    if (auto f = dynamic_cast<const EFehler*>(&e))
        return f->Message();
    return QString::fromUtf8(e.what());
}
