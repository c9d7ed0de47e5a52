#include "tills/restaurant/einstellungen_g_schank.h"

TGastroSeiteSchankanlage::TGastroSeiteSchankanlage(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_getraenkebalken"), parent) {}
