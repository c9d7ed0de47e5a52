#include "tills/restaurant/einstellungen_g_rksv.h"

TGastroSeiteRksv::TGastroSeiteRksv(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_rksv"), parent) {}
