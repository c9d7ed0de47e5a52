#include "app/frm_intro.h"

#include "core/ui/anfangsgroesse.h"
#include "core/startup.h"

#include "core/ui/formstorage.h"
#include "core/paths.h"
#include "core/session.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_intro, frm_intro);

Tfrm_intro::Tfrm_intro(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_intro"));
    setWindowTitle(QStringLiteral("Willkommen"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(500, 277);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("pnl_seite"));
    side->setAutoFillBackground(true);
    QPalette pal = side->palette();
    pal.setColor(QPalette::Window, QColor(0x1f, 0x3f, 0x9f));
    pal.setColor(QPalette::WindowText, Qt::white);
    side->setPalette(pal);
    side->setFixedWidth(170);
    auto* sideLayout = new QHBoxLayout(side);
    auto* product = new QLabel(side);
    product->setObjectName(QStringLiteral("lbl_produkt"));
    // The product label runs top to bottom, one letter a line.
    product->setText(QStringLiteral("R\nU\nD\nA\nD\nA\nV\nI\nD\nE\nZ\nA\nD"));
    QFont pf = product->font();
    pf.setBold(true);
    product->setFont(pf);
    auto* words = new QVBoxLayout();
    for (const char* w : {"Rechnungen", "Lieferscheine", "Angebote", "Aufträge", "Bestellungen", "Lieferanten", "Artikel",
                          "Kunden", "Mandanten", "Kassensysteme"})
        words->addWidget(new QLabel(QString::fromUtf8(w), side));
    sideLayout->addWidget(product);
    sideLayout->addLayout(words);
    row->addWidget(side);

    auto* right = new QVBoxLayout();
    im_intro = new QLabel(this);
    im_intro->setObjectName(QStringLiteral("im_intro"));
    im_intro->setAlignment(Qt::AlignCenter);
    const QPixmap picture(ProgramPath(QStringLiteral("BilderArchiv/intro.png")));
    if (!picture.isNull())
        im_intro->setPixmap(picture.scaled(310, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        im_intro->setText(QStringLiteral("VELMAR SAMMELFAKTURA"));
    right->addWidget(im_intro, 1);
    pb_1 = new QProgressBar(this);
    pb_1->setObjectName(QStringLiteral("pb_1"));
    pb_1->setTextVisible(false);
    right->addWidget(pb_1);
    auto* hint = new QLabel(QStringLiteral("Die Programmteile werden geladen."), this);
    hint->setObjectName(QStringLiteral("lbl_laden"));
    right->addWidget(hint);
    row->addLayout(right, 1);

    ImArbeitsbereich(this);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    frm_intro = this;
}

void Tfrm_intro::SetProgress(int position) {
    pb_1->setValue(position);
    if (isVisible())
        pb_1->repaint();
}
