#pragma once

#include <QString>

struct TReportDocument;

// A laid-out report as RTF (TRtfSchreiber): the texts of each page line by line (texts whose tops lie within
// 1.5 mm form one line, in the order of their left edges, each at a tab stop at its place; right-aligned texts
// end at their right edge), bold where the whole line prints bold, an empty paragraph between pages. Lines,
// frames and pictures are left out. Throws EReportFehler with a German message when the file cannot be
// written.
void WriteReportRtf(const TReportDocument& doc, const QString& datei);
