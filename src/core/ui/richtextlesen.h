#pragma once

#include <QString>
#include <QTextDocument>
#include <QVariant>

class QTextEdit;
class QUrl;

// Formatted texts (the firm's letterhead, customer addresses, article descriptions, additional texts of
// positions, rich-text elements of templates) come from the database or from a template another shop wrote.
// The program reads them only through these functions. Qt lays such a text out in fixed-point pixels and
// recurses over nested tables; a text beyond the limits below would make it run for minutes or without end,
// so it is refused with a German message (EFehler) before anything lays it out.
constexpr qsizetype kRichTextMaxZeichen = 1024 * 1024;  // characters, markup included
constexpr int kRichTextMaxVerschachtelung = 256;        // elements open inside each other (parsing is quadratic)
constexpr int kRichTextMaxTabellentiefe = 8;            // tables inside tables (their layout doubles per level)
constexpr double kRichTextMaxMass = 100000;             // any size, length, spacing or count of a format
constexpr double kRichTextMaxHoehe = 1000000;           // points the text could take from top to bottom (353 m)
// Pictures of formatted texts: regular files only, of at most this size and side length; anything else (a
// device, a pipe, a picture too large, a missing file, a style sheet) shows as nothing.
constexpr qint64 kRichTextMaxBilddatei = 16 * 1024 * 1024;
constexpr int kRichTextMaxBildseite = 10000;

// A document that reads what its text names (pictures, style sheets, backgrounds) only as above. Qt's own
// document reads any file named, a device or a pipe too, to its end, while the text is read or laid out.
class TRichTextDokument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// What a formatted text may show for a name it gives: a picture read as above, else an empty picture.
QVariant SichereRichTextRessource(const QUrl& name);

// Fills `doc` with `text`: as HTML when `html` is set or the text looks like rich text, else as plain text.
// Throws EFehler with a German message for a text beyond the limits; `doc` is empty then. Set a paint device
// or text width after reading: a document laid out already is read twice (checked on a copy first).
void LeseRichText(TRichTextDokument& doc, const QString& text, bool html = false);

// The plain text of a formatted text; a text that does not look like rich text comes back as it is.
QString RichTextKlartext(const QString& text);

// Gives a formatted text field a TRichTextDokument (keeping the default font, margin and text options of the
// one it had), so what it shows and what is pasted into it reads pictures only as above.
void SichererRichTextFeld(QTextEdit* edit);

// Shows `text` in a formatted text field (made safe first). A text beyond the limits is shown as its source,
// in plain text, so it can be mended, and the reason is told.
void ZeigeRichText(QTextEdit* edit, const QString& text);
