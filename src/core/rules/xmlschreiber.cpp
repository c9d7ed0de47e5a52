/*
 * Turns names, attributes and texts into the lines of an XML file. The output of the class passes
 * through Zeile, which indents by m_tiefe, ends the line and throws when the device does not take
 * all of it. Oeffne and Schliesse move m_tiefe; no list of open elements is kept, so the caller
 * must pair them with matching names. Texts and attribute values are escaped by XmlLatin1, while
 * names and ready-made lines are written unescaped and must already be valid.
 */
#include "core/rules/xmlschreiber.h"

#include "core/exceptions.h"

#include <QFileDevice>
#include <QIODevice>

// Expects a whole code point, not a UTF-16 unit: the surrogates 0xD800 to 0xDFFF lie between the
// ranges and give false.
bool IstXmlZeichen(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Expects raw text: an "&amp;" that is already escaped would come out as "&amp;amp;".
QByteArray XmlLatin1(const QString& text, bool attribut) {
    QByteArray out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                // The pair is joined first because a reference needs the full code point: U+1F600
                // becomes "&#128512;".
                c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
                ++i;
            } else {
                continue;  // half a pair: no character
            }
        } else if (QChar::isLowSurrogate(c)) {
            continue;
        }
        if (!IstXmlZeichen(c))
            continue;
        // `continue` moves on to the next character; `break` leads to the output below the switch.
        switch (c) {
        case U'&': out += "&amp;"; continue;
        case U'<': out += "&lt;"; continue;
        case U'>': out += "&gt;"; continue;
        case U'"': out += "&quot;"; continue;
        case U'\'': out += "&apos;"; continue;
        case U'\r': out += "&#13;"; continue;
        case U'\t':
        case U'\n':
            if (attribut) {
                out += c == U'\t' ? "&#9;" : "&#10;";
                continue;
            }
            break;
        default:
            break;
        }
        if (c <= 0xFF)
            out += static_cast<char>(c);
        else
            out += "&#" + QByteArray::number(static_cast<quint32>(c)) + ';';
    }
    return out;
}

TXmlSchreiber::TXmlSchreiber(QIODevice& ziel, int tiefe) : m_ziel(ziel), m_tiefe(tiefe) {}

void TXmlSchreiber::Zeile(const QByteArray& inhalt) {
    const QByteArray zeile = QByteArray(2 * qMax(0, m_tiefe), ' ') + inhalt + "\r\n";
    if (m_ziel.write(zeile) != zeile.size()) {
        // Only file devices have a name; for other devices the message leaves it empty.
        const auto* datei = qobject_cast<QFileDevice*>(&m_ziel);
        throw EDatencheck(QStringLiteral("Fehler beim Schreiben der Datei %1: %2")
                              .arg(datei ? datei->fileName() : QString(), m_ziel.errorString()));
    }
}

// Leaves the tag open so that the caller can end it with ">" or " />". At depth 1 the attributes
// of a multi-line tag stand at 4 blanks, the tag itself at 2.
QByteArray TXmlSchreiber::Tag(const QString& name, const TAttribute& attribute, bool mehrzeilig) const {
    QByteArray tag = '<' + name.toLatin1();
    const QByteArray trenner = mehrzeilig ? "\r\n" + QByteArray(2 * qMax(0, m_tiefe) + 2, ' ') : QByteArray(" ");
    for (const auto& [schluessel, wert] : attribute)
        tag += trenner + schluessel.toLatin1() + "=\"" + XmlLatin1(wert, true) + '"';
    return tag;
}

void TXmlSchreiber::Deklaration() { Zeile(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")); }

void TXmlSchreiber::Oeffne(const QString& name, const TAttribute& attribute, bool mehrzeilig) {
    Zeile(Tag(name, attribute, mehrzeilig) + '>');
    // Raised after the write, so the tag keeps its parent's level; Schliesse lowers it before
    // writing and lands on the same one.
    ++m_tiefe;
}

void TXmlSchreiber::Schliesse(const QString& name) {
    --m_tiefe;
    Zeile("</" + name.toLatin1() + '>');
}

void TXmlSchreiber::Element(const QString& name, const QString& text, const TAttribute& attribute) {
    Zeile(Tag(name, attribute, false) + '>' + XmlLatin1(text) + "</" + name.toLatin1() + '>');
}

void TXmlSchreiber::LeeresElement(const QString& name, const TAttribute& attribute) {
    Zeile(Tag(name, attribute, false) + " />");
}

void TXmlSchreiber::ElementMitZeilen(const QString& name, const QList<QByteArray>& zeilen) {
    if (zeilen.isEmpty()) {
        Zeile(Tag(name, {}, false) + "></" + name.toLatin1() + '>');
        return;
    }
    Zeile(Tag(name, {}, false) + '>');
    // The lines stand as they are: indentation would become part of the content.
    const int tiefe = m_tiefe;
    m_tiefe = 0;
    // The last line and the closing tag go out in one call, so no line end slips in between them.
    for (int i = 0; i < zeilen.size(); ++i)
        Zeile(i + 1 < zeilen.size() ? zeilen.at(i) : zeilen.at(i) + "</" + name.toLatin1() + '>');
    m_tiefe = tiefe;
}
