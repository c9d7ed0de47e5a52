#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QIODevice;

// The program's one writer of XML files for peers: the e-invoices and the XML of the export wizard.
//
// Every file is XML 1.0 in ISO-8859-1 with the declaration saying so, one element or tag per line, each
// line ended by CR LF; the indentation is two blanks a level and means nothing to a reader. Texts are
// written so that any reader gets them back as they were:
//   - & < > " ' become entity references (in element content and attribute values alike);
//   - a character outside Latin-1 becomes a numeric character reference ("€" is "&#8364;"), so nothing is
//     lost to the single-byte code;
//   - a carriage return becomes "&#13;" (a reader would turn a written CR into a line feed), and in an
//     attribute value tab and line feed become "&#9;" and "&#10;" (a reader would make blanks of them);
//   - characters XML 1.0 forbids (control characters other than tab, line feed and carriage return,
//     U+FFFE, U+FFFF, halves of surrogate pairs standing alone) are dropped: no reader takes a file with
//     them.
// A write that fails throws EDatencheck naming the file's error; the writer never leaves a half line
// unreported. Files are meant to be written through a QSaveFile, so a failure leaves no partial file.
class TXmlSchreiber {
public:
    using TAttribute = QList<QPair<QString, QString>>;

    // Writes to `ziel`, which is open for writing, at `tiefe` levels of indentation (a block written on its
    // own, inside elements another block opened).
    explicit TXmlSchreiber(QIODevice& ziel, int tiefe = 0);

    // <?xml version="1.0" encoding="ISO-8859-1"?>
    void Deklaration();
    // <name a="v" ...>: one level deeper afterwards. `mehrzeilig`: every attribute on a line of its own.
    void Oeffne(const QString& name, const TAttribute& attribute = {}, bool mehrzeilig = false);
    // </name>: one level up.
    void Schliesse(const QString& name);
    // <name a="v">text</name> on one line.
    void Element(const QString& name, const QString& text, const TAttribute& attribute = {});
    // <name a="v" />
    void LeeresElement(const QString& name, const TAttribute& attribute = {});
    // An element whose content is given as lines of plain ASCII (Base64): the opening tag, the lines as
    // they are, the closing tag right after the last one. No lines: an element with empty content.
    void ElementMitZeilen(const QString& name, const QList<QByteArray>& zeilen);

    int Tiefe() const { return m_tiefe; }

private:
    void Zeile(const QByteArray& inhalt);
    QByteArray Tag(const QString& name, const TAttribute& attribute, bool mehrzeilig) const;

    QIODevice& m_ziel;
    int m_tiefe;
};

// The bytes of `text` as element content (attribut false) or as an attribute value, by the rules above.
QByteArray XmlLatin1(const QString& text, bool attribut = false);

// True when `c` may stand in an XML 1.0 document.
bool IstXmlZeichen(char32_t c);
