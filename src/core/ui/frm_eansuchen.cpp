#include "core/ui/frm_eansuchen.h"

#include "core/session.h"
#include "core/ui/controls.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_eansuchen::Tfrm_eansuchen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_eansuchen"));
    setWindowTitle(QStringLiteral("Artikelsuche nach EAN Code"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("EAN"), this));
    ed_eancode = MakeEdit(this, "ed_eancode");
    zeile->addWidget(ed_eancode, 1);
    root->addLayout(zeile);
    auto* knoepfe = new QHBoxLayout;
    btn_suchen = MakeButton(this, "btn_suchen", QStringLiteral("Suchen"));
    btn_abbrechen = MakeButton(this, "btn_abbrechen", QStringLiteral("Abbrechen"));
    knoepfe->addStretch();
    knoepfe->addWidget(btn_suchen);
    knoepfe->addWidget(btn_abbrechen);
    root->addLayout(knoepfe);
    connect(btn_suchen, &QPushButton::clicked, this, &Tfrm_eansuchen::btn_suchenClick);
    connect(btn_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // A scanner ends its code with Enter: that searches.
    connect(ed_eancode, &QLineEdit::returnPressed, this, &Tfrm_eansuchen::btn_suchenClick);
}

void Tfrm_eansuchen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ed_eancode->clear();
    ed_eancode->setFocus();
}

void Tfrm_eansuchen::btn_suchenClick() {
    if (ed_eancode->text().trimmed().isEmpty())
        return;
    Session().SelectedCode = ed_eancode->text();
    accept();
}

void Tfrm_eansuchen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4) {
        ed_eancode->clear();
        ed_eancode->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}
