#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A small writer of Rich Text Format files, as word processors open them: headings in bold, paragraphs, and
// rows of fields separated by tabs at given tab stops. The text is written in Windows-1252 as RTF's own
// escapes ("\'e4" for "ä", "\u8364?" for a character that code page lacks, "\\", "\{", "\}"), so the file
// itself is plain ASCII and every reader shows the German characters.
class TRtfSchreiber {
public:
    // Tab stops of the following rows, in millimetres from the left margin.
    void Tabstopps(const QList<double>& mm);
    void Ueberschrift(const QString& text);
    void Absatz(const QString& text);
    // One row: the fields separated by tabs; `fett` for a title row.
    void Zeile(const QStringList& felder, bool fett = false);

    // The whole document.
    QByteArray Inhalt() const;
    // Writes the document under a temporary name beside `datei` and renames it when complete; EDatencheck with
    // a German message when it cannot be written.
    void Speichern(const QString& datei) const;

    // A text as RTF writes it (the escapes above; a line break becomes "\line", a tab "\tab").
    static QByteArray Text(const QString& text);

private:
    QByteArray m_inhalt;
    QByteArray m_tabs;
};
