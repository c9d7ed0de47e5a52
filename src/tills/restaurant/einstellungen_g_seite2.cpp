#include "tills/restaurant/einstellungen_g_seite2.h"

TGastroSeiteEinstellungen2::TGastroSeiteEinstellungen2(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_sonstiges"), parent) {}
