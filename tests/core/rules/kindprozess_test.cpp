#include "core/rules/kindprozess.h"

#include <gtest/gtest.h>

#include <QList>
#include <algorithm>
#include <unistd.h>

// While a child reads, the watch the window installed is asked about ten times a second with the time gone and
// the bytes the child handed over; its "no" stops the child, which then reads as stopped (not as a broken
// file). The watch ends with its scope, and a reading without one waits for the child alone.
TEST(Kindprozess, AWatchSeesTheReadingAndStopsItWhenAsked) {
    QList<qint64> zeiten;
    qint64 bytes = -1;
    QByteArray empfangen;
    {
        const TKindWache wache([&](qint64 ms, qint64 b) {
            zeiten << ms;
            bytes = b;
            return zeiten.size() < 4;
        });
        const TKindEnde ende = LiesAusKindprozess(
            [](int fd) {
                KindSchreiben(fd, QByteArrayLiteral("Anfang"));
                ::sleep(30);
            },
            60, 1 << 20, [&](QByteArrayView stueck) {
                empfangen += stueck.toByteArray();
                return true;
            });
        EXPECT_EQ(ende, TKindEnde::Gestoppt);
    }
    EXPECT_EQ(empfangen, QByteArrayLiteral("Anfang"));
    ASSERT_EQ(zeiten.size(), 4);
    EXPECT_TRUE(std::is_sorted(zeiten.begin(), zeiten.end()));
    EXPECT_GE(zeiten.first(), 100);
    EXPECT_EQ(bytes, 6);
    // the watch is gone with its scope: the next reading runs to the child's end
    const TKindEnde ende = LiesAusKindprozess([](int fd) { KindSchreiben(fd, QByteArrayLiteral("fertig")); }, 10, 1 << 20,
                                              [](QByteArrayView) { return true; });
    EXPECT_EQ(ende, TKindEnde::Fertig);
    EXPECT_EQ(zeiten.size(), 4);
}
