#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QCheckBox;
class QComboBox;
struct TDruckerKatalog;

// "Kundendisplay": the customer display on a serial port or through its printer driver.
class TGastroSeiteKundendisplay : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteKundendisplay(QWidget* parent = nullptr);

    QCheckBox* sw_display = nullptr;
    QCheckBox* cb_glancetronkundendisplayverwenden = nullptr;
    QComboBox* cb_glancetroncomport = nullptr;
    QComboBox* cb_drucker_kd = nullptr;
    QComboBox* cb_papier_kd = nullptr;
    QComboBox* cb_zufuhr_kd = nullptr;

    // The printers the driver's box offers: the till's catalogue (none: no printers, no papers, no bins).
    const TDruckerKatalog* Druckerkatalog = nullptr;
    // The catalogue's printers into the driver's box, which keeps its choice.
    void FuelleDruckerliste();
    // The printer chosen for the driver: its papers and bins, the first of each selected.
    void cb_drucker_kdChange();
};
