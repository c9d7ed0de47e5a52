#include "core/ui/frm_auswahlfenster.h"

#include "core/startup.h"

#include "core/ui/formstorage.h"
#include "core/prompts.h"
#include "core/session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_auswahlfenster, frm_auswahlfenster);

Tfrm_auswahlfenster::Tfrm_auswahlfenster(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_auswahlfenster"));
    setWindowTitle(QStringLiteral("Auswahl"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // no border icons

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    img_1 = new QLabel(this);
    img_1->setObjectName(QStringLiteral("img_1"));
    img_1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    img_1->setAlignment(Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    lbl_head = new QLabel(QStringLiteral("Fehleingabe !"), this);
    lbl_head->setObjectName(QStringLiteral("lbl_head"));
    QFont f = lbl_head->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lbl_head->setFont(f);
    lbl_info = new QLabel(this);
    lbl_info->setObjectName(QStringLiteral("lbl_info"));
    lbl_info->setWordWrap(true);
    texts->addWidget(lbl_head);
    texts->addWidget(lbl_info, 1);
    top->addWidget(img_1);
    top->addLayout(texts, 1);
    outer->addLayout(top, 1);

    auto* bottom = new QHBoxLayout();
    btn_wiederholen = new QPushButton(QStringLiteral("Wiederholen "), this);
    btn_wiederholen->setObjectName(QStringLiteral("btn_wiederholen"));
    btn_abbruch = new QPushButton(QStringLiteral("Abbruch "), this);
    btn_abbruch->setObjectName(QStringLiteral("btn_abbruch"));
    bottom->addStretch(1);
    bottom->addWidget(btn_wiederholen);
    bottom->addWidget(btn_abbruch);
    outer->addLayout(bottom);
    resize(380, 170);

    FormPlacement1 = new TFormPlacement(this, QStringLiteral("FormPlacement1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    connect(btn_wiederholen, &QPushButton::clicked, this, &Tfrm_auswahlfenster::btn_wiederholenClick);
    connect(btn_abbruch, &QPushButton::clicked, this, &Tfrm_auswahlfenster::btn_abbruchClick);
    frm_auswahlfenster = this;
}

Tfrm_auswahlfenster::~Tfrm_auswahlfenster() {
}

void Tfrm_auswahlfenster::btn_wiederholenClick() {
    Session().AuswahlWiederholen = true;
    done(mrRetry);
}

void Tfrm_auswahlfenster::btn_abbruchClick() {
    Session().AuswahlWiederholen = false;
    done(mrCancel);
}

void Tfrm_auswahlfenster::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    btn_wiederholen->setFocus();
}

void Tfrm_auswahlfenster::done(int result) {
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    QDialog::done(result);
}
