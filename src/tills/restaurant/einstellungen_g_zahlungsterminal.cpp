#include "tills/restaurant/einstellungen_g_zahlungsterminal.h"

TGastroSeiteZahlungsterminal::TGastroSeiteZahlungsterminal(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_zahlungsterminal"), parent) {}
