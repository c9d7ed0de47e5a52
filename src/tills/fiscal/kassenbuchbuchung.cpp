#include "tills/fiscal/kassenbuchbuchung.h"

#include "tills/fiscal/kassenbuch.h"

namespace {
TKassenbuchShopBuchung& Buchung() {
    static TKassenbuchShopBuchung buchung;
    return buchung;
}
} // namespace

void RegisterKassenbuchShopEinnahme(TKassenbuchShopBuchung buchung) { Buchung() = std::move(buchung); }

void PostKassenbuchShopEinnahme(const TKassenbuchEinnahme& einnahme, const QSqlDatabase& db) {
    if (Buchung())
        Buchung()(einnahme, db);
    else
        BucheKassenbuchShopEinnahme(einnahme, db);
}
