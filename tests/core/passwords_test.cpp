/*
 * Checks how passwords are hashed, verified and judged due for a new hash, through free functions
 * alone. One test compares two hashes of the same text, one verifies a value put together by hand,
 * and one runs a table of empty, clear-text and damaged values. The tests share no state.
 */
#include "core/passwords.h"

#include <gtest/gtest.h>

TEST(Passwords, HashVerifiesOnlyTheSamePasswordAndIsSalted) {
    const QString a = HashPassword(QStringLiteral("Geheim-123"));
    const QString b = HashPassword(QStringLiteral("Geheim-123"));
    EXPECT_TRUE(IsPasswordHash(a));
    EXPECT_NE(a, b) << "two users with one password must not share a stored value";
    EXPECT_FALSE(a.contains(QStringLiteral("Geheim")));
    EXPECT_FALSE(PasswordNeedsRehash(a));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Geheim-123"), a));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Geheim-123"), b));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("geheim-123"), a)) << "letter case counts";
    EXPECT_FALSE(VerifyPassword(QStringLiteral("Geheim-12"), a));
    EXPECT_FALSE(VerifyPassword(QString(), a));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Pässwört€"), HashPassword(QStringLiteral("Pässwört€"))));
}

TEST(Passwords, StoredFormIsStandardPbkdf2Sha256) {
    // PBKDF2-HMAC-SHA256("Password", "NaCl", 80000), first 32 bytes (RFC 7914 test vector).
    const QByteArray dk = QByteArray::fromHex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
    // The stored value has four fields, each opened by "$": scheme, rounds, salt and key, the last
    // two in base64 without "=", so "NaCl" becomes TmFDbA. VerifyPassword gets no other source for
    // rounds and salt than this text.
    const QString stored = QStringLiteral("$pbkdf2-sha256$80000$") +
                           QString::fromLatin1(QByteArray("NaCl").toBase64(QByteArray::OmitTrailingEquals)) +
                           QLatin1Char('$') + QString::fromLatin1(dk.toBase64(QByteArray::OmitTrailingEquals));
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Password"), stored));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("password"), stored));
}

TEST(Passwords, EmptyClearTextAndDamagedStoredValues) {
    // A real hash for the rows that damage one: it begins with "$", so section 0 is empty and
    // section 4 is the key.
    const QString hash = HashPassword(QStringLiteral("x"));
    struct Fall {
        const char* typed;
        QString stored;
        bool match;
        bool rehash;
    } faelle[] = {
        {"", QString(), true, false},                     // a new user's default
        {"", QStringLiteral(""), true, false},
        {"x", QString(), false, false},
        {"", QStringLiteral("geheim"), false, true},       // clear text of an older database
        {"geheim", QStringLiteral("geheim"), true, true},
        {"GEHEIM", QStringLiteral("geheim"), false, true},
        {"geheim ", QStringLiteral("geheim"), false, true},
        {"x", hash.left(hash.size() - 2), false, false},   // cut hash: no clear-text fallback
        {"x", QStringLiteral("$pbkdf2-sha256$1$c2FsdA$") + hash.section(QLatin1Char('$'), 4, 4), false, false},
        {"$pbkdf2-sha256$", QStringLiteral("$pbkdf2-sha256$"), false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.stored.toStdString());
        EXPECT_EQ(VerifyPassword(QString::fromUtf8(f.typed), f.stored), f.match);
        EXPECT_EQ(PasswordNeedsRehash(f.stored), f.rehash);
    }
    // An empty password stays an empty value instead of becoming a hash, which is what the first
    // two rows rely on.
    EXPECT_EQ(HashPassword(QString()), QString());
}
