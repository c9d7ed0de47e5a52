#include "tills/restaurant/einstellungen_g_email.h"

TGastroSeiteEmailRechnung::TGastroSeiteEmailRechnung(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_email_pdf"), parent) {}
