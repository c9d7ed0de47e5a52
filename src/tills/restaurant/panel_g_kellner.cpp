#include "tills/restaurant/panel_g_kellner.h"

#include "core/ui/controls.h"

#include <QHBoxLayout>
#include <QLabel>

TGastroKellnerPanel::TGastroKellnerPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_toolbar"));
    auto* layout = new QHBoxLayout(this);
    lbl_angestelltenummer = MakeLabel(this, "lbl_angestelltenummer", QStringLiteral("-1"));
    lbl_angestelltename = MakeLabel(this, "lbl_angestelltename", QStringLiteral("kein Bediensteter gewählt"));
    // names come from the employee master: shown as they are, never as markup
    lbl_angestelltename->setTextFormat(Qt::PlainText);
    layout->addWidget(lbl_angestelltenummer);
    layout->addWidget(lbl_angestelltename, 1);
}

void TGastroKellnerPanel::SetzeKellner(int id, const QString& name) {
    lbl_angestelltenummer->setText(QString::number(id));
    lbl_angestelltename->setText(id == -1 ? QStringLiteral("kein Bediensteter gewählt") : name);
}

int TGastroKellnerPanel::KellnerNummer() const {
    bool ok = false;
    const int n = lbl_angestelltenummer->text().trimmed().toInt(&ok);
    return ok ? n : -1;
}
