#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;
class QTableView;
class TDataSet;
class TFormPlacement;

// "Lieferscheinpositionen": the stored rows of one delivery note, read-only. The delivery-note overview
// opens its details query and shows this list on it. Made when needed, freed when closed.
class Tfrm_artikelpositionen_details : public QDialog {
    Q_OBJECT
public:
    // `details`: the opened details query; without one, that of the delivery-note module.
    explicit Tfrm_artikelpositionen_details(TDataSet* details = nullptr, QWidget* parent = nullptr);

    QTableView* gr_details = nullptr;
    QPushButton* BitBtn1 = nullptr;
    TFormPlacement* FormPlacement1 = nullptr;
};

extern QPointer<Tfrm_artikelpositionen_details> frm_artikelpositionen_details;
