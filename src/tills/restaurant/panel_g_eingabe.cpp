/*
 * Builds the barcode row and the PLU pad and turns the pad's taps into one signal. Digits, "CL"
 * and "PLU +" emit PluTaste with a tag; the panel does not change ed_plu itself, so the receiver
 * of the signal has to write the display. The quantity keys emit nothing of the panel's own: their
 * state is read through PluAnzahl when it is needed. The pad and the two service buttons start
 * hidden, and cb_plu stays null here until it is assigned from outside.
 */
#include "tills/restaurant/panel_g_eingabe.h"

#include "core/ui/controls.h"
#include "tills/rules/gastroeingabe.h"
#include "tills/retail/glasknopf.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Pad keys take no focus: a tap on the pad must not pull the focus out of the barcode field.
QPushButton* PadTaste(QWidget* p, const QString& name, const QString& text) {
    // The Latin-1 bytes are a temporary that lives until the end of this statement, so the name
    // pointer is good for this call only.
    auto* b = MakeButton(p, name.toLatin1().constData(), text);
    b->setFocusPolicy(Qt::NoFocus);
    // Inside a QDialog, Enter in a line edit could otherwise press one of these keys.
    b->setAutoDefault(false);
    b->setMinimumHeight(40);
    return b;
}
}  // namespace

TGastroEingabePanel::TGastroEingabePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_eingabe_g"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    auto* zeile = new QHBoxLayout;
    zeile->addWidget(MakeLabel(this, "lbl_barcode", QStringLiteral("Barcode")));
    ed_barcode = MakeEdit(this, "ed_barcode");
    zeile->addWidget(ed_barcode, 1);
    btn_preismanuell = PadTaste(this, QStringLiteral("btn_preismanuell"), QStringLiteral("Preis manuell"));
    btn_preismanuell->setMinimumHeight(0);  // as high as the barcode field beside it
    zeile->addWidget(btn_preismanuell);
    btn_TagesabrechnungenNummernVergabe =
        PadTaste(this, QStringLiteral("btn_TagesabrechnungenNummernVergabe"), QStringLiteral("Tagesabrechnungen Folgenummer vergeben F3"));
    btn_TagesabrechnungenNummernVergabe->hide();
    zeile->addWidget(btn_TagesabrechnungenNummernVergabe);
    v->addLayout(zeile);

    pnl_plu = new QFrame(this);
    pnl_plu->setObjectName(QStringLiteral("pnl_plu"));
    auto* g = new QGridLayout(pnl_plu);
    ed_plu = MakeEdit(pnl_plu, "ed_plu", QStringLiteral("0"));
    ed_plu->setReadOnly(true);
    // a click on the field takes the focus out of the barcode field, so typed digits go to the PLU
    ed_plu->setFocusPolicy(Qt::ClickFocus);
    ed_plu->setAlignment(Qt::AlignRight);
    g->addWidget(ed_plu, 0, 0, 1, 4);
    // 1 to 9 fill rows 1 to 3 from the top left: 7 gives row 1 + 6 / 3 = 3 and column 6 % 3 = 0. 0
    // goes under the 8, between "CL" and "PLU +".
    for (int i = 0; i <= 9; ++i) {
        QPushButton* b = PadTaste(pnl_plu, QStringLiteral("btn_%1").arg(i), QString::number(i));
        connect(b, &QPushButton::clicked, this, [this, i] { Q_EMIT PluTaste(i); });
        btn_ziffern.append(b);
        if (i == 0)
            g->addWidget(b, 4, 1);
        else
            g->addWidget(b, 1 + (i - 1) / 3, (i - 1) % 3);
    }
    btn_200 = PadTaste(pnl_plu, QStringLiteral("btn_200"), QStringLiteral("CL"));
    connect(btn_200, &QPushButton::clicked, this, [this] { Q_EMIT PluTaste(kPluTasteCL); });
    g->addWidget(btn_200, 4, 0);
    btn_plu = PadTaste(pnl_plu, QStringLiteral("btn_plu"), QStringLiteral("PLU +"));
    connect(btn_plu, &QPushButton::clicked, this, [this] { Q_EMIT PluTaste(kPluTastePlus); });
    g->addWidget(btn_plu, 4, 2);
    auto* gruppe = new QButtonGroup(this);
    QPushButton** mengen[] = {&M1P, &M2P, &M3P, &M4P};
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = PadTaste(pnl_plu, QStringLiteral("M%1P").arg(i + 1), QString::number(i + 1));
        b->setCheckable(true);
        // A QButtonGroup is exclusive by default, so one tap releases the other three and a second
        // tap on the same key leaves it down.
        gruppe->addButton(b, i + 1);
        g->addWidget(b, 1 + i, 3);
        *mengen[i] = b;
    }
    M1P->setChecked(true);
    pnl_plu->hide();
    v->addWidget(pnl_plu);

    btn_virtuell = new TGlasKnopf(this, "btn_virtuell");
    btn_virtuell->hide();
}

// M1P is not asked, because 1 is also the answer when no key is down.
int TGastroEingabePanel::PluAnzahl() const {
    if (M4P->isChecked())
        return 4;
    if (M3P->isChecked())
        return 3;
    if (M2P->isChecked())
        return 2;
    return 1;
}
