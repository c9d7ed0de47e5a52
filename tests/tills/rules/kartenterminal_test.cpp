// The card terminal as the tills reach it: through the bridge the program registers, and without one.
#include "tills/rules/kartenterminal.h"

#include <gtest/gtest.h>

namespace {

TEST(KassenKartenterminal, WithoutItsBridgeNothingIsCharged) {
    RegisterKartenbruecke({});
    EXPECT_EQ(Kartenzahlung(TKartenzahlung()).Art, TKartenErgebnis::TArt::KeinTerminal);
}

TEST(KassenKartenterminal, TheTerminalsEndOfDay) {
    TKartenzahlung verbindung;
    verbindung.Com = QStringLiteral("LAN");
    RegisterKartenKassenschnitt({});
    EXPECT_EQ(KartenKassenschnitt(verbindung), kKartenterminalFehlt);
    QString gesehen;
    RegisterKartenKassenschnitt([&](const TKartenzahlung& v) -> std::optional<QString> {
        gesehen = v.Com;
        return std::nullopt;
    });
    EXPECT_EQ(KartenKassenschnitt(verbindung), std::nullopt);
    EXPECT_EQ(gesehen, QStringLiteral("LAN"));
    RegisterKartenKassenschnitt([](const TKartenzahlung&) -> std::optional<QString> { return QStringLiteral("Terminal belegt"); });
    EXPECT_EQ(KartenKassenschnitt(verbindung), QStringLiteral("Fehler bei Kassenschnitt!\rTerminal belegt"));
    RegisterKartenKassenschnitt({});
}

}  // namespace
