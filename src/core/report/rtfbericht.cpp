/*
 * Turns the positioned texts of a laid-out report into RTF paragraphs. Each page's texts are
 * sorted by top edge, cut into lines, sorted again by left edge, and given tab stops measured from
 * the page's leftmost text. The stops and columns of a line go to the RTF writer as a pair, and
 * the file is written only after the last page.
 */
#include "core/report/rtfbericht.h"

#include "core/exceptions.h"
#include "core/report/report.h"
#include "core/report/report_template.h"
#include "core/report/rtfschreiber.h"

#include <QTextDocumentFragment>
#include <algorithm>

void WriteReportRtf(const TReportDocument& doc, const QString& datei) {
    TRtfSchreiber rtf;
    bool erste = true;
    for (const TReportPage& seite : doc.pages) {
        if (!erste)
            rtf.Absatz(QString());
        erste = false;
        QList<const TDrawItem*> texte;
        for (const TDrawItem& i : seite.items)
            if ((i.kind == TDrawItem::Text || i.kind == TDrawItem::RichText) && !i.text.trimmed().isEmpty())
                texte << &i;
        std::stable_sort(texte.begin(), texte.end(), [](const TDrawItem* a, const TDrawItem* b) { return a->rect.top() < b->rect.top(); });
        double links = 1e9;
        for (const TDrawItem* i : texte)
            links = std::min(links, i->rect.left());
        for (int anfang = 0; anfang < texte.size();) {
            int ende = anfang + 1;
            // Measured against the first text of the line, not the previous one: tops 10.0, 11.0
            // and 11.6 give two lines, as 11.6 is 1.6 mm below 10.0.
            while (ende < texte.size() && texte[ende]->rect.top() - texte[anfang]->rect.top() < 1.5)
                ++ende;
            QList<const TDrawItem*> zeile = texte.mid(anfang, ende - anfang);
            std::stable_sort(zeile.begin(), zeile.end(), [](const TDrawItem* a, const TDrawItem* b) { return a->rect.left() < b->rect.left(); });
            QStringList spalten;
            QList<TRtfSchreiber::TTabstopp> stopps;
            bool fett = true;
            for (int k = 0; k < zeile.size(); ++k) {
                const TDrawItem& i = *zeile[k];
                QString text = i.kind == TDrawItem::RichText ? QTextDocumentFragment::fromHtml(i.text).toPlainText() : i.text;
                // A line break left in the text would split the row and upset its tab stops.
                text.replace(QLatin1Char('\n'), QLatin1Char(' '));
                fett = fett && i.font.bold();
                const bool rechts = (i.flags & Qt::AlignRight) != 0;
                double stelle = (rechts ? i.rect.right() : i.rect.left()) - links;
                // Stops rise from left to right; a text that overlaps its neighbour goes just after it.
                if (!stopps.isEmpty() && stelle <= stopps.last().Mm)
                    stelle = stopps.last().Mm + 1;
                // A first text at the left edge needs no stop. Otherwise an empty first column is
                // added, since Zeile puts a tab only between columns; so there is one stop fewer
                // than columns.
                if (k == 0 && !rechts && stelle < 0.5) {
                    spalten << text;
                    continue;
                }
                if (k == 0)
                    spalten << QString();
                stopps << TRtfSchreiber::TTabstopp{stelle, rechts};
                spalten << text;
            }
            // Must come before Zeile, which writes the stops set last.
            rtf.Tabstopps(stopps);
            rtf.Zeile(spalten, fett);
            anfang = ende;
        }
    }
    // Callers of the report layer expect EReportFehler, so the writer's exception is passed on as
    // that type with its message.
    try {
        rtf.Speichern(datei);
    } catch (const EDatencheck& e) {
        throw EReportFehler(e.Message());
    }
}
