/*
 * Checks the XML writer from two sides. A table compares the exact Latin-1 bytes of single texts
 * in content and in attributes, then a whole document goes through the writer into a memory buffer
 * and back through Qt's stream reader. The writer fills the buffer in call order, so opening and
 * closing calls must pair up. A last case gives it a device that refuses writes and expects an
 * exception.
 */
#include "core/exceptions.h"
#include "core/rules/xmlschreiber.h"
#include "support/testsupport.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace {

TEST(XmlSchreiber, TextsAreEscapedCharactersOutsideLatin1AreReferencesAndForbiddenOnesDropped) {
    struct TFall {
        const char* name;
        QString text;
        bool attribut;
        QByteArray bytes;
    };
    // One code point but two UTF-16 units: 0x1F600 is 128512, the single number the reference
    // below must carry.
    const QString pfeil = QString::fromUcs4(U"\U0001F600");
    // The control character literal is split before "b" because b is a hex digit and would
    // otherwise extend \x1F.
    const std::vector<TFall> faelle = {
        {"the five characters with a meaning in XML", QStringLiteral("a&b<c>d\"e'f"), false, "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
        {"Latin-1 stays one byte", QStringLiteral("Ärger ß é"), false, "\xC4rger \xDF \xE9"},
        {"the euro sign is a reference", QStringLiteral("5 €"), false, "5 &#8364;"},
        {"a character beyond the basic plane is one reference", QStringLiteral("x") + pfeil, false, "x&#128512;"},
        {"half a surrogate pair is dropped", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00), false, "ab"},
        {"control characters XML forbids are dropped", QStringLiteral("a\x01\x08\x0B\x0C\x1F" "b") + QChar(0xFFFE) + QChar(0xFFFF), false, "ab"},
        {"a carriage return survives as a reference", QStringLiteral("a\r\rb"), false, "a&#13;&#13;b"},
        {"tab and line feed stand in content", QStringLiteral("a\tb\nc"), false, "a\tb\nc"},
        {"tab and line feed are references in attributes", QStringLiteral("a\tb\nc"), true, "a&#9;b&#10;c"},
    };
    for (const TFall& f : faelle)
        EXPECT_EQ(XmlLatin1(f.text, f.attribut), f.bytes) << f.name;
}

// Whatever the text, a reader gets back every character XML can carry, as it was.
TEST(XmlSchreiber, AReaderGetsTheTextsBack) {
    QString alles;
    // The explicit length of 1 lets U+0000 in too. The range holds no surrogates, so those in the
    // text come only from the two pairs appended next.
    for (char32_t c = 0; c < 0x3000; ++c)
        alles += QString::fromUcs4(&c, 1);
    alles += QString::fromUcs4(U"\U0001F600\U00010348");
    QBuffer datei;
    datei.open(QIODevice::WriteOnly);
    TXmlSchreiber x(datei);
    x.Deklaration();
    x.Oeffne(QStringLiteral("Wurzel"), {{QStringLiteral("a"), alles}});
    x.Element(QStringLiteral("Text"), alles);
    x.LeeresElement(QStringLiteral("Leer"));
    x.ElementMitZeilen(QStringLiteral("Basis"), {"QUJD", "REVG"});
    x.Schliesse(QStringLiteral("Wurzel"));

    QString erlaubt;
    // This walks UTF-16 units, so the halves of the valid pairs are let through before the
    // single-unit check.
    for (const QChar c : alles)
        if (c.isSurrogate() || IstXmlZeichen(c.unicode()))
            erlaubt += c;
    QXmlStreamReader r(datei.data());
    QString text, attribut, basis;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Wurzel"))
            attribut = r.attributes().value(QLatin1String("a")).toString();
        // readElementText moves on to the end tag, so the next condition is false for this
        // element.
        if (r.isStartElement() && r.name() == QLatin1String("Text"))
            text = r.readElementText();
        if (r.isStartElement() && r.name() == QLatin1String("Basis"))
            basis = r.readElementText();
    }
    // atEnd is also true after a parse error, so the loop's end alone proves nothing.
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(text, erlaubt);
    // A reader turns a raw tab or line feed in an attribute into a space; only references bring
    // them back.
    EXPECT_EQ(attribut, erlaubt);
    EXPECT_EQ(basis, QStringLiteral("\nQUJD\nREVG"));  // line ends read as line feeds; Base64 readers skip them
    EXPECT_TRUE(datei.data().startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Wurzel a=\""));
    EXPECT_TRUE(datei.data().endsWith("  <Leer />\r\n  <Basis>\r\nQUJD\r\nREVG</Basis>\r\n</Wurzel>\r\n"));
}

TEST(XmlSchreiber, AFailedWriteIsReported) {
    QBuffer zu;  // not open for writing
    TXmlSchreiber x(zu);
    EXPECT_THROW(x.Deklaration(), EDatencheck);
}

} // namespace
