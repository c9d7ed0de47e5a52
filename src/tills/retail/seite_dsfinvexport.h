#pragma once

#include "tills/fiscal/dsfinvk.h"

#include <QWidget>
#include <functional>

class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The stored fields of the tab when the till keeps them elsewhere (each nullptr: the page makes it).
struct TDsfinvExportFelder {
    QLineEdit* ed_dsfinv = nullptr;
    QDateEdit* ed_dsfinv_von = nullptr;
    QDateEdit* ed_dsfinv_bis = nullptr;
};

// "Export DSFinV-K" of a till's TSE settings: folder and range of the closings, the run with its progress.
// The till hands what the run needs of it (firm, till numbers, TSE, its receipts' table) as an order whose
// folder, range and progress the page fills in.
class TDsfinvExportSeite : public QWidget {
    Q_OBJECT
public:
    TDsfinvExportSeite(std::function<TDsfinvAuftrag()> kasse, QWidget* parent, const TDsfinvExportFelder& felder = {});

    QLineEdit* ed_dsfinv = nullptr;
    QDateEdit* ed_dsfinv_von = nullptr;
    QDateEdit* ed_dsfinv_bis = nullptr;
    QProgressBar* pb_dsfinv_export = nullptr;
    QPushButton* btn_dsfinv_export = nullptr;

    // "Export": the file set of the closings in the range into ed_dsfinv and the message naming the folder;
    // throws what SchreibeDsfinvExport throws.
    void btn_dsfinv_exportClick();

private:
    std::function<TDsfinvAuftrag()> m_kasse;
};
