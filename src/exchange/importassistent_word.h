#pragma once

#include "exchange/importassistent_html.h"

#include <QByteArray>
#include <QString>

// Word documents as a source of the import wizards. Each table of the document is a choice ("Tabelle Nr.",
// counted from 1 in the order the document opens them, a table inside a cell of another one included) and is
// read as the HTML reader reads a table of a page (importassistent_html.h): the cell's paragraphs as lines,
// a cell spanning columns keeping the columns in line.
//
// - .docx (Office Open XML, a zip archive): the tables of word/document.xml, read through libzip and
//   QXmlStreamReader and handed to the HTML reader as a page of tables.
// - .doc (Word 97-2003, an OLE compound file): wvWare of the wv package writes the document as HTML. It runs as
//   a program of its own with an argument list (no shell), without pictures, bounded in time (kWordSekunden),
//   processor time, memory and output; a document it cannot read is refused.
//
// The kind is told by the file's first bytes, not its name. Throws EDatencheck with a German message for a
// damaged document, one without table `tabelle`, or (.doc) a machine without wvWare.

constexpr int kWordSekunden = 30;

// Reads the document and hands over the rows of table `tabelle`; returns how many tables it holds.
int LiesWordTabelle(const QByteArray& bytes, int tabelle, const THtmlZeilenEmpfaenger& zeile);
