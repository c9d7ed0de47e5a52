#include "masterdata/frm_bildquelle.h"

#include "core/ui/controls.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_bildquelle::Tfrm_bildquelle(const QList<TBildquelle>& quellen, QWidget* parent) : QDialog(parent), m_quellen(quellen) {
    setObjectName(QStringLiteral("frm_bildquelle"));
    setWindowTitle(QStringLiteral("Bildquelle auswählen"));
    auto* v = new QVBoxLayout(this);
    lb_quellen = new QListWidget(this);
    lb_quellen->setObjectName(QStringLiteral("lb_quellen"));
    for (const TBildquelle& q : m_quellen)
        lb_quellen->addItem(q.Bezeichnung);
    if (!m_quellen.isEmpty())
        lb_quellen->setCurrentRow(0);
    v->addWidget(lb_quellen);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    btn_uebernehmen = MakeButton(this, "btn_uebernehmen", QStringLiteral("Übernehmen"));
    btn_abbrechen = MakeButton(this, "btn_abbrechen", QStringLiteral("Abbrechen"));
    btn_uebernehmen->setDefault(true);
    knoepfe->addWidget(btn_uebernehmen);
    knoepfe->addWidget(btn_abbrechen);
    v->addLayout(knoepfe);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_bildquelle::Uebernehmen);
    connect(btn_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(lb_quellen, &QListWidget::itemDoubleClicked, this, &Tfrm_bildquelle::Uebernehmen);
    resize(420, 240);
}

void Tfrm_bildquelle::Uebernehmen() {
    const int i = lb_quellen->currentRow();
    if (i < 0 || i >= m_quellen.size())
        return;
    m_gewaehlt = m_quellen.at(i).Name;
    accept();
}

QString WaehleBildquelle(const QList<TBildquelle>& quellen, QWidget* parent) {
    Tfrm_bildquelle d(quellen, parent);
    return d.exec() == QDialog::Accepted ? d.Gewaehlt() : QString();
}
