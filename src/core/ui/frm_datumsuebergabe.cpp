#include "core/ui/frm_datumsuebergabe.h"

#include "core/startup.h"

#include "core/ui/formstorage.h"
#include "core/session.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_datumsuebergabe, frm_datumsuebergabe);

Tfrm_datumsuebergabe::Tfrm_datumsuebergabe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_datumsuebergabe"));
    setWindowTitle(QStringLiteral("Datum übergeben"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    ed_datum = new QCalendarWidget(this);
    ed_datum->setObjectName(QStringLiteral("ed_datum"));
    layout->addWidget(ed_datum, 1);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnl_unten"));
    auto* bottom = new QHBoxLayout(panel);
    btn_uebergeben = new QPushButton(QStringLiteral("Datum übergeben"), panel);
    btn_uebergeben->setObjectName(QStringLiteral("btn_uebergeben"));
    bottom->addStretch(1);
    bottom->addWidget(btn_uebergeben);
    layout->addWidget(panel);

    FormStorage1 = new TFormStorage(this, QStringLiteral("FormStorage1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_datumsuebergabe::btn_uebergebenClick);
    frm_datumsuebergabe = this;
}

void Tfrm_datumsuebergabe::btn_uebergebenClick() {
    Session().SelectedDate = ed_datum->selectedDate();
    accept();
}
