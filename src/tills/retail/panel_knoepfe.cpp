#include "tills/retail/panel_knoepfe.h"

#include "core/ui/controls.h"
#include "tills/retail/frm_barverkauf.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TKnopfPanel::TKnopfPanel(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    Q_UNUSED(kasse);
    setObjectName(QStringLiteral("pnl_knoepfe"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    pnl_gruppen = Named<QWidget>(this, "pnl_gruppen");
    auto* gruppen = new QHBoxLayout(pnl_gruppen);
    gruppen->setContentsMargins(0, 0, 0, 0);
    bg_alle = MakeButton(pnl_gruppen, "bg_alle", QStringLiteral("Favoriten"));
    bg_alle->setMinimumHeight(48);
    gruppen->addWidget(bg_alle);
    gruppen->addStretch(1);
    pnl_sperre = MakeButton(pnl_gruppen, "pnl_sperre", QStringLiteral("*"));
    pnl_sperre->setFlat(true);
    pnl_sperre->hide();
    gruppen->addWidget(pnl_sperre);
    v->addWidget(pnl_gruppen);

    bar_artikel = Named<QWidget>(this, "bar_artikel");
    bar_artikel->setMinimumHeight(200);
    v->addWidget(bar_artikel, 1);

    btn_artikel = MakeButton(this, "btn_artikel", QStringLiteral("Artikel anlegen"));
    v->addWidget(btn_artikel);

    ed_vonartikelgruppe = MakeEdit(this, "ed_vonartikelgruppe");
    ed_bisartikelgruppe = MakeEdit(this, "ed_bisartikelgruppe");
    ed_gruppeposition = MakeEdit(this, "ed_gruppeposition", QStringLiteral("1"));
    ed_artikelposition = MakeEdit(this, "ed_artikelposition", QStringLiteral("1"));
    for (QLineEdit* e : {ed_vonartikelgruppe, ed_bisartikelgruppe, ed_gruppeposition, ed_artikelposition})
        e->hide();
    ed_vonartikelgruppe->setProperty("Tag", 0);
    ed_bisartikelgruppe->setProperty("Tag", 32767);
}

void TKnopfPanel::SetzeSchriftgroesse(int punkte) {
    for (QPushButton* b : findChildren<QPushButton*>()) {
        const QString n = b->objectName();
        if (n == QLatin1String("bg_alle") || n.startsWith(QLatin1String("bg_")) || n.startsWith(QLatin1String("b_"))) {
            QFont f = b->font();
            f.setPointSize(punkte);
            b->setFont(f);
        }
    }
}

void TKnopfPanel::FavoritenMarkieren() { bg_alle->setStyleSheet(QStringLiteral("background-color: red;")); }
