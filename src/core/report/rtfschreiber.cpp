/*
 * Builds an RTF document in memory and saves it in one go. Headings, paragraphs and tabbed rows
 * each append a closed group to m_inhalt, with their text escaped by Text, so formatting such as
 * bold ends with its paragraph. Inhalt adds the document head and closing brace around the
 * collected body without changing it, and Speichern writes that result.
 */
#include "core/report/rtfschreiber.h"

#include "core/exceptions.h"
#include "core/rules/utils.h"

#include <QDir>
#include <QSaveFile>

namespace {

// 1 mm in twips, RTF's unit (1/1440 inch).
constexpr double kTwipsJeMm = 1440.0 / 25.4;

} // namespace

QByteArray TRtfSchreiber::Text(const QString& text) {
    QByteArray out;
    // Code points rather than QChars, so a surrogate pair is handled as one character.
    const QList<uint> zeichen = text.toUcs4();
    for (const uint c : zeichen) {
        switch (c) {
        case '\\': out += "\\\\"; continue;
        case '{': out += "\\{"; continue;
        case '}': out += "\\}"; continue;
        case '\t': out += "\\tab "; continue;
        case '\n': out += "\\line "; continue;
        // Dropped so that "\r\n" gives one line break, not two.
        case '\r': continue;
        default: break;
        }
        if (c >= 0x20 && c < 0x80) {
            out += char(c);
            continue;
        }
        if (c < 0x20)
            continue;  // other control characters have no place in a document's text
        const QString eins = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        int ersetzt = 0;
        const QByteArray kodiert = ToWindows1252(eins, &ersetzt);
        if (ersetzt == 0 && kodiert.size() == 1) {
            out += "\\'" + kodiert.toHex();
            continue;
        }
        // Outside the code page: the character by its number (a signed 16-bit value, pairs beyond the
        // basic plane), with "?" for readers that do not know it.
        for (const QChar teil : eins)
            out += "\\u" + QByteArray::number(qint16(teil.unicode())) + '?';
    }
    return out;
}

// Replaces the earlier stops; they hold for each following Zeile until the next call. 10 mm
// becomes \tx567.
void TRtfSchreiber::Tabstopps(const QList<double>& mm) {
    m_tabs.clear();
    for (double m : mm)
        m_tabs += "\\tx" + QByteArray::number(qRound(m * kTwipsJeMm));
}

void TRtfSchreiber::Ueberschrift(const QString& text) { m_inhalt += "{\\pard\\sb120\\sa120\\b\\fs28 " + Text(text) + "\\par}\r\n"; }

void TRtfSchreiber::Absatz(const QString& text) { m_inhalt += "{\\pard " + Text(text) + "\\par}\r\n"; }

void TRtfSchreiber::Zeile(const QStringList& felder, bool fett) {
    // The space ends the control word; without it the first letters of the text would be read as
    // part of it.
    QByteArray zeile = "{\\pard" + m_tabs + (fett ? QByteArray("\\b ") : QByteArray(" "));
    for (int i = 0; i < felder.size(); ++i) {
        if (i > 0)
            zeile += "\\tab ";
        zeile += Text(felder.at(i));
    }
    m_inhalt += zeile + "\\par}\r\n";
}

QByteArray TRtfSchreiber::Inhalt() const {
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs18\r\n" + m_inhalt + "}\r\n";
}

void TRtfSchreiber::Speichern(const QString& datei) const {
    QSaveFile f(datei);
    const QByteArray inhalt = Inhalt();
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an existing
    // file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size() || !f.commit())
        throw EDatencheck(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(datei), f.errorString()));
}
