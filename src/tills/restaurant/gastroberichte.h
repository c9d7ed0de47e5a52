#pragma once

#include <QString>

class TReport;
struct TReportTemplate;

// The restaurant till's two reports without data. Their layouts are built in: the drawer page belongs to no
// template file, and the pole display's template "Reports/Kundendisplay.rtm" comes with the display's driver,
// so a till without it still drives the display.

// The pole display's two lines: `lbl_line1` over `lbl_line2` in the driver's device fonts ("DM-D 1st Line",
// "DM-D 2nd Line", 10 pt) on a page of 35 by 16 mm without margins.
TReportTemplate KundendisplayVorlage();
// The almost empty page of the drawer: 72 by 297 mm without margins, one label "O" (Arial 10) in its header.
TReportTemplate LeerdruckVorlage();

// Loads "Reports/Kundendisplay.rtm" of the program folder into the display report when the file is there,
// else the built-in layout. A template that cannot be read throws (EReportFehler).
void LadeKundendisplayVorlage(TReport& report);
