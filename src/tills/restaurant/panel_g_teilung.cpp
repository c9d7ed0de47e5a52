#include "tills/restaurant/panel_g_teilung.h"

#include "core/ui/controls.h"

#include <QHBoxLayout>
#include <QPushButton>

TGastroTeilungPanel::TGastroTeilungPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_teilung"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    btn_allesabrechnen = MakeButton(this, "btn_allesabrechnen", QStringLiteral("Alles anhaken"));
    btn_uebernehmen = MakeButton(this, "btn_uebernehmen", QStringLiteral("Nichts anhak."));
    btn_abrplus = MakeButton(this, "btn_abrplus", QStringLiteral("+"));
    btn_abrminus = MakeButton(this, "btn_abrminus", QStringLiteral("-"));
    for (QPushButton* b : {btn_allesabrechnen, btn_uebernehmen, btn_abrplus, btn_abrminus})
        l->addWidget(b);
}
