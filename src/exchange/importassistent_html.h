#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <functional>

// The tables of an HTML page (a file saved from a browser, a spreadsheet's "Speichern unter … HTML", what a
// spreadsheet or browser puts on the clipboard), read as a browser shows them: one row per `<tr>`, one cell
// per `<td>`/`<th>`. A cell's text is what the page shows: entities decoded, tags left out, blanks and line
// ends run together into one blank, `<br>` and the ends of paragraphs, list items and other blocks as line
// breaks, `<pre>` as it stands, `&nbsp;` a blank, the text trimmed. A cell spanning columns or rows
// (`colspan`, `rowspan`) keeps its place and leaves the places it covers empty, so the columns line up as on
// the screen. Whatever stands outside a cell (headings, captions, scripts, styles) is not read.
//
// Tables are counted in the order the page opens them, a table inside a cell of another one included; the
// rows of table `tabelle` (from 1) are handed over. The text of a table inside one of its cells belongs to
// that cell (its cells separated by blanks, its rows by line breaks).
//
// The reading is one pass over the text, so a page of any size takes time in proportion to it; what does not
// close (a cell, a row, a table) ends at the end of the page, as in a browser.

// A row of the table read: its number among the table's rows (counting every `<tr>`, from 1) and its cells.
using THtmlZeilenEmpfaenger = std::function<void(int nummer, const QVariantList& zellen)>;

// Reads `html` and hands over the rows of table `tabelle`. Returns the number of tables the page holds.
int LiesHtmlTabelle(const QString& html, int tabelle, const THtmlZeilenEmpfaenger& zeile);

// The text of an HTML file: its byte order mark, else the charset its `<meta>` names, else UTF-8 when the
// bytes are valid UTF-8 and Windows-1252 when not. Throws EDatencheck for a charset that cannot be read.
QString HtmlDateiText(const QByteArray& bytes);
