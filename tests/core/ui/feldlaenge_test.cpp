// A text field as long as its column: what the user types or pastes never goes beyond it, and a paste that
// does not fit says so instead of being cut without a word.

#include "core/ui/feldlaenge.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

class Feldlaenge : public RvTest {
protected:
    void Einfuegen(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        feld.paste();
        QApplication::processEvents();
    }
    QLineEdit feld;
};

TEST_F(Feldlaenge, APasteThatDoesNotFitKeepsWhatFitsAndSaysHowMuchWasLeftOut) {
    BegrenzeFeld(&feld, 10, QStringLiteral("Artikel"));
    struct Fall {
        const char* vorher;     // the field's text, the cursor at its end
        const char* eingefuegt;
        const char* danach;
        const char* meldung;    // nullptr: none
    } faelle[] = {
        {"", "0123456789", "0123456789", nullptr},
        {"", "0123456789AB", "0123456789", "die letzten 2 Zeichen wurden nicht übernommen"},
        {"abc", "0123456789", "abc0123456", "die letzten 3 Zeichen wurden nicht übernommen"},
        {"abcdefghi", "XY", "abcdefghiX", "das letzte Zeichen wurde nicht übernommen"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.eingefuegt);
        feld.setText(QString::fromUtf8(f.vorher));
        if (f.meldung)
            prompts->Expect(QStringLiteral("Der eingefügte Text ist zu lang für das Feld „Artikel“ (höchstens 10 Zeichen): ") +
                            QString::fromUtf8(f.meldung));
        Einfuegen(QString::fromUtf8(f.eingefuegt));
        EXPECT_EQ(feld.text(), QString::fromUtf8(f.danach));
        EXPECT_EQ(prompts->Remaining(), 0);
    }
    // Pasted in the middle, the rest of the field stays and the end of what came in is left out.
    feld.setText(QStringLiteral("abcdef"));
    feld.setCursorPosition(3);
    prompts->Expect(QStringLiteral("die letzten 3 Zeichen"));
    Einfuegen(QStringLiteral("1234567"));
    EXPECT_EQ(feld.text(), QStringLiteral("abc1234def"));
}

TEST_F(Feldlaenge, TypingStopsAtTheEndAndTheProgramsTextIsLeftAlone) {
    BegrenzeFeld(&feld, 5, QStringLiteral("Einheit"));
    QTest::keyClicks(&feld, QStringLiteral("Kiste"));
    QTest::keyClicks(&feld, QStringLiteral("n"));  // a key too many, refused without a word
    EXPECT_EQ(feld.text(), QStringLiteral("Kiste"));
    // A longer text the program sets stays as set, and the user may shorten it.
    feld.setText(QStringLiteral("Packungen"));
    EXPECT_EQ(feld.text(), QStringLiteral("Packungen"));
    QTest::keyClick(&feld, Qt::Key_End);
    QTest::keyClick(&feld, Qt::Key_Backspace);
    EXPECT_EQ(feld.text(), QStringLiteral("Packunge"));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(prompts->seen.isEmpty());
}

} // namespace
