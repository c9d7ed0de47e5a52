#include "tills/restaurant/einstellungen_g_scanner.h"

#include <QCheckBox>

TGastroSeiteScanner::TGastroSeiteScanner(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_scanner"), parent) {
    Finde(sw_scanner, "sw_scanner");
}
