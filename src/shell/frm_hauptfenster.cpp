#include "shell/frm_hauptfenster.h"

#include "core/formstorage.h"
#include "core/session.h"

#include <QLabel>
#include <QStatusBar>

Tfrm_hauptfenster* frm_hauptfenster = nullptr;

Tfrm_hauptfenster::Tfrm_hauptfenster(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frm_hauptfenster"));
    setWindowTitle(QStringLiteral("VELMAR SAMMELFAKTURA"));
    resize(1024, 700);
    auto* placement = new TFormPlacement(this, QStringLiteral("fp_hauptfenster"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    placement->Load();
    statusBar()->showMessage(QStringLiteral("Bereit"));
    frm_hauptfenster = this;
    connect(this, &QObject::destroyed, [] { frm_hauptfenster = nullptr; });
}
