#pragma once

#include "tills/fiscal/dsfinvk.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;

inline const QString kDsfinvOrdnerAnlegen = QStringLiteral("Der Ordner %1 existiert noch nicht.\rSoll er angelegt werden?");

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
    // throws what SchreibeDsfinvExport throws. An empty folder is the proposed one; a folder that does not
    // exist yet is made, the proposed one at once, another after the question kDsfinvOrdnerAnlegen (no:
    // nothing is written).
    void btn_dsfinv_exportClick();

    // The folder the page proposes: "Finanzpruefung" in the program folder, as the other exports of the
    // tills propose theirs there.
    static QString Vorschlagsordner();

protected:
    // Shown with an empty folder, the page proposes its own. The first showing of each day (by the program's
    // clock) puts the range on that day, whatever range was kept from an earlier day; a range set since stays
    // for the rest of the day.
    void showEvent(QShowEvent* event) override;

private:
    bool OrdnerBereit();
    std::function<TDsfinvAuftrag()> m_kasse;
    QDate m_zeitraumTag;  // the day the range was last put on today
};
