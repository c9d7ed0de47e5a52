#include "tills/restaurant/einstellungen_g_seite3.h"

TGastroSeiteEinstellungen3::TGastroSeiteEinstellungen3(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_einstellungen3"), parent) {}
