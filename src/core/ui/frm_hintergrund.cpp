#include "core/ui/frm_hintergrund.h"

#include "core/startup.h"

#include "core/ui/formstorage.h"
#include "core/session.h"

#include <QPalette>

RV_INSTANZ(Tfrm_hintergrund, frm_hintergrund);

Tfrm_hintergrund::Tfrm_hintergrund(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_hintergrund"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, BackgroundColor());
    setPalette(pal);
    setAutoFillBackground(true);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    frm_hintergrund = this;
}

// The light blue the tills have always used ($F7DFD6 in blue-green-red order).
QColor Tfrm_hintergrund::BackgroundColor() { return QColor(0xD6, 0xDF, 0xF7); }

void Tfrm_hintergrund::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void Tfrm_hintergrund::mouseDoubleClickEvent(QMouseEvent*) { close(); }
