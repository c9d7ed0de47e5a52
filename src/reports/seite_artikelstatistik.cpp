/*
 * Selects the article variant of the shared statistics page; the behaviour itself is inherited.
 */
#include "reports/seite_artikelstatistik.h"

TSeiteArtikelstatistik::TSeiteArtikelstatistik(QWidget* parent) : TStatistikSeite(TStatistikArt::Artikel, parent) {}
