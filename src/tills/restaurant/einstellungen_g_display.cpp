#include "tills/restaurant/einstellungen_g_display.h"

TGastroSeiteKundendisplay::TGastroSeiteKundendisplay(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_display"), parent) {}
