#include "tills/restaurant/einstellungen_g_sonstiges.h"

#include <QCheckBox>

TGastroSeiteSonstiges::TGastroSeiteSonstiges(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_unsichtbar"), parent) {
    Finde(cb_fenster, "cb_fenster");
    Finde(cb_mit, "cb_mit");
    Finde(cb_ohne, "cb_ohne");
}
