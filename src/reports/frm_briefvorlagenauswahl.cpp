#include "reports/frm_briefvorlagenauswahl.h"

#include "core/ui/controls.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tfrm_briefvorlagenauswahl::Tfrm_briefvorlagenauswahl(std::function<bool(const QString&)> uebernehmen, QWidget* parent)
    : QDialog(parent), m_uebernehmen(std::move(uebernehmen)) {
    setWindowTitle(QStringLiteral("Briefvorlage auswählen"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QVBoxLayout(this);
    l->addWidget(MakeLabel(this, nullptr, QStringLiteral("Vorlage auswählen (anklicken) und Übergeben Knopf klicken")));
    gr_vorlagen = Named<QTableWidget>(this, "gr_vorlagen");
    gr_vorlagen->setColumnCount(1);
    gr_vorlagen->setHorizontalHeaderLabels({QStringLiteral("Vorlagentitel")});
    gr_vorlagen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gr_vorlagen->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_vorlagen->setSelectionMode(QAbstractItemView::SingleSelection);
    gr_vorlagen->verticalHeader()->hide();
    gr_vorlagen->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(gr_vorlagen, 1);
    auto* knoepfe = new QHBoxLayout;
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("Vorlage übergeben"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    knoepfe->addWidget(btn_uebergeben);
    knoepfe->addStretch();
    knoepfe->addWidget(btn_schliessen);
    l->addLayout(knoepfe);

    m_vorlagen = Vorlagen();
    gr_vorlagen->setRowCount(int(m_vorlagen.size()));
    for (int r = 0; r < m_vorlagen.size(); ++r)
        gr_vorlagen->setItem(r, 0, new QTableWidgetItem(m_vorlagen[r].VorlagenTitel));
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_briefvorlagenauswahl::btn_uebergebenClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QWidget::close);
}

void Tfrm_briefvorlagenauswahl::btn_uebergebenClick() {
    const int r = gr_vorlagen->currentRow();
    if (r < 0 || r >= m_vorlagen.size() || !m_uebernehmen || !m_uebernehmen(m_vorlagen[r].BriefText))
        return;
    close();
}
