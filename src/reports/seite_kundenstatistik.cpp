#include "reports/seite_kundenstatistik.h"

TSeiteKundenstatistik::TSeiteKundenstatistik(QWidget* parent) : TStatistikSeite(TStatistikArt::Kunde, parent) {}
