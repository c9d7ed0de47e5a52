#include "core/exceptions.h"
#include "documents/rules/belegausgabe.h"

#include <gtest/gtest.h>

namespace {
// The editor reaches the output only through the registry: an unregistered routine says so, a registered
// one gets the order as given and its answer comes back.
TEST(BelegAusgabeTest, RegisteredRoutinesRunAndMissingOnesSaySo) {
    RegisterAusgabe(TAusgabeRoutine::PrintAngebot, {});
    EXPECT_FALSE(HasAusgabe(TAusgabeRoutine::PrintAngebot));
    EXPECT_THROW(BelegAusgeben(TAusgabeRoutine::PrintAngebot, {}), ETestException);

    TAusgabeAuftrag gesehen;
    RegisterAusgabe(TAusgabeRoutine::PrintAngebot, [&](const TAusgabeAuftrag& a) {
        gesehen = a;
        return a.Nummer == 15;
    });
    TAusgabeAuftrag a;
    a.Nummer = 15;
    a.OhneEndpreis = true;
    EXPECT_TRUE(BelegAusgeben(TAusgabeRoutine::PrintAngebot, a));
    EXPECT_TRUE(gesehen.OhneEndpreis);
    a.Nummer = 16;
    EXPECT_FALSE(BelegAusgeben(TAusgabeRoutine::PrintAngebot, a));
    RegisterAusgabe(TAusgabeRoutine::PrintAngebot, {});

    EXPECT_THROW(BelegMailSenden({}), ETestException);
    RegisterBelegMail([](const TBelegMail& m) { return m.Empfaenger == 7; });
    TBelegMail m;
    m.Empfaenger = 7;
    EXPECT_TRUE(BelegMailSenden(m));
    RegisterBelegMail({});
    EXPECT_FALSE(HasBelegMail());
}
} // namespace
