/*
 * Hides the storno region of a receipt without a reference; otherwise shows it and fills heading
 * and lines, skipping either one the template lacks. Without the region nothing happens.
 */
#include "tills/retail/bonbezug.h"

#include "core/report/report.h"

void SetzeBelegBezug(TReport& r, const TBelegBezug& bezug, const std::function<QString(int nummer)>& nummerText) {
    TReportElement* region = r.FindElement(QStringLiteral("reg_storno"));
    if (!region)
        return;
    const bool da = bezug.Art != TBelegBezug::TArt::Keiner;
    region->SetVisible(da);
    if (!da)
        return;
    if (TReportElement* titel = r.FindElement(QStringLiteral("lbl_storno")))
        titel->SetText(BelegBezugTitel(bezug));
    if (TReportElement* text = r.FindElement(QStringLiteral("me_stornobezug")))
        text->SetText(BelegBezugText(bezug, nummerText));
}
