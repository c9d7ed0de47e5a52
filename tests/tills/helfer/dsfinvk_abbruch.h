#pragma once

#include "tills/fiscal/dsfinvk.h"

// The export the crash helper runs and the test reproduces: the closings of March 2024 of till 1, under the
// till id `kasse`.
inline TDsfinvAuftrag DsfinvkAbbruchAuftrag(const QString& ordner, const QString& kasse) {
    TDsfinvAuftrag a;
    a.Ordner = ordner;
    a.Von = QDate(2024, 3, 1);
    a.Bis = QDate(2024, 3, 31);
    a.Firma = 1;
    a.Kassa = 1;
    a.KassenFilter = 1;
    a.KassenSichV = true;
    a.KassenID = kasse;
    return a;
}
