#pragma once

#include "tills/retail/einstellungen_tseexport.h"
#include "tills/retail/seite_dsfinvexport.h"

#include <QStringList>
#include <QTabWidget>

class Tfrm_barverkauf_g;

// The export pages of the restaurant till's TSE settings (`pc_exporte`): "Export TSE" and "Export DSFinV-K",
// the retail till's pages on the restaurant till's TSE, options and receipts. Their folder and range fields are
// the till's stored options (built here, not on the TSE panel, so they stay usable while that panel is locked).
// The floor plan's start-up opens them on the TSE export.
class TGastroExporte : public QTabWidget {
    Q_OBJECT
public:
    TGastroExporte(Tfrm_barverkauf_g& kasse, QWidget* parent);

    TEinstellungenTseExport* ts_export_tse = nullptr;
    TDsfinvExportSeite* ts_export_dsfinv = nullptr;

    // "Export" on the two tabs; the DSFinV-K run throws what SchreibeDsfinvExport throws.
    void btn_tse_exportClick();
    void btn_dsfinv_exportClick();

    // What the DSFinV-K run needs of the restaurant till: firm, till numbers, its TSE and its receipts.
    TDsfinvAuftrag DsfinvAuftrag() const;

private:
    Tfrm_barverkauf_g& m_kasse;
};

// The options of the TSE settings that these pages hold: "ed_tar", "ed_dsfinv", "ed_dsfinv_von", "ed_dsfinv_bis".
const QStringList& GastroExportOptionen();
