#include "tills/fiscal/kassenbuchbuchung.h"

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
}
