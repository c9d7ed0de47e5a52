#include "tills/restaurant/einstellungen_g_sonstiges.h"

TGastroSeiteSonstiges::TGastroSeiteSonstiges(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_unsichtbar"), parent) {}
