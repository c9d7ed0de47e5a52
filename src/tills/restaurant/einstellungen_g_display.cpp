#include "tills/restaurant/einstellungen_g_display.h"

#include "tills/restaurant/einstellungen_g_drucker.h"

#include <QCheckBox>
#include <QComboBox>

TGastroSeiteKundendisplay::TGastroSeiteKundendisplay(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_display"), parent) {
    Finde(sw_display, "sw_display");
    Finde(cb_glancetronkundendisplayverwenden, "cb_glancetronkundendisplayverwenden");
    Finde(cb_glancetroncomport, "cb_glancetroncomport");
    Finde(cb_drucker_kd, "cb_drucker_kd");
    Finde(cb_papier_kd, "cb_papier_kd");
    Finde(cb_zufuhr_kd, "cb_zufuhr_kd");
    connect(cb_drucker_kd, &QComboBox::activated, this, &TGastroSeiteKundendisplay::cb_drucker_kdChange);
    // the switch says whether the display is on, also after the stored state was loaded
    connect(sw_display, &QCheckBox::toggled, this, [this](bool ein) { sw_display->setText(KundendisplaySchalterText(ein)); });
    sw_display->setText(KundendisplaySchalterText(sw_display->isChecked()));
}

void TGastroSeiteKundendisplay::FuelleDruckerliste() { ::FuelleDruckerliste(Druckerkatalog, cb_drucker_kd); }

void TGastroSeiteKundendisplay::cb_drucker_kdChange() {
    FuellePapierUndZufuhr(Druckerkatalog, cb_drucker_kd->currentText(), cb_papier_kd, cb_zufuhr_kd);
}
