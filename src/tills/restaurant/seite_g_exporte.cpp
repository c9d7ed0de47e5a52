#include "tills/restaurant/seite_g_exporte.h"

#include "core/ui/controls.h"

TGastroExporte::TGastroExporte(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("pc_exporte"));
    ts_export_tse = Named<QWidget>(this, "ts_export_tse");
    addTab(ts_export_tse, QStringLiteral("Export TSE"));
    ts_export_dsfinv = Named<QWidget>(this, "ts_export_dsfinv");
    addTab(ts_export_dsfinv, QStringLiteral("Export DSFinV-K"));
}
