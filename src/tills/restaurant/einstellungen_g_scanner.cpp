#include "tills/restaurant/einstellungen_g_scanner.h"

TGastroSeiteScanner::TGastroSeiteScanner(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_scanner"), parent) {}
