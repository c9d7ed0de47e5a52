#include "tills/restaurant/gastroberichte.h"

#include "core/paths.h"
#include "core/report/report.h"

#include <QFileInfo>

namespace {
TReportTemplate OhneRaender(const QString& name, double breite, double hoehe) {
    TReportTemplate t;
    t.name = name;
    t.caption = name;
    t.page.paper = QStringLiteral("Custom");
    t.page.width = breite;
    t.page.height = hoehe;
    t.page.marginLeft = t.page.marginTop = t.page.marginRight = t.page.marginBottom = 0;
    return t;
}

TElementDef Beschriftung(const QString& name, const QString& text, double top, double breite, double hoehe, const QString& schrift) {
    TElementDef e;
    e.kind = TElementKind::Label;
    e.name = name;
    e.text = text;
    e.top = top;
    e.width = breite;
    e.height = hoehe;
    e.fontFamily = schrift;
    e.fontSize = 10;
    return e;
}
}  // namespace

TReportTemplate KundendisplayVorlage() {
    TReportTemplate t = OhneRaender(QStringLiteral("Display"), 35, 16);
    TBandDef b;
    b.kind = TBandKind::Title;
    b.name = QStringLiteral("band_display");
    b.height = 16;
    b.elements << Beschriftung(QStringLiteral("lbl_line1"), QString(), 0, 35, 8, QStringLiteral("DM-D 1st Line"))
               << Beschriftung(QStringLiteral("lbl_line2"), QString(), 8, 35, 8, QStringLiteral("DM-D 2nd Line"));
    t.main.bands << b;
    return t;
}

TReportTemplate LeerdruckVorlage() {
    TReportTemplate t = OhneRaender(QStringLiteral("Leerdruck"), 72, 297);
    TBandDef b;
    b.kind = TBandKind::PageHeader;
    b.name = QStringLiteral("band_kopf");
    b.height = 6;
    b.elements << Beschriftung(QStringLiteral("lbl_o"), QStringLiteral("O"), 0, 10, 5, QStringLiteral("Arial"));
    t.main.bands << b;
    return t;
}

void LadeKundendisplayVorlage(TReport& report) {
    const QString datei = ProgramPath(QStringLiteral("Reports/Kundendisplay.rtm"));
    if (QFileInfo::exists(datei))
        report.LoadFromFile(datei);
    else
        report.SetTemplate(KundendisplayVorlage());
}
