#pragma once

#include <QPointer>
#include <QDialog>

class QCalendarWidget;
class QPushButton;
class TFormStorage;

// "Datum übergeben": the day closings let the user choose the closing date. "Datum übergeben" writes the
// calendar's day into SelectedDate and closes; closing otherwise leaves SelectedDate as the caller set it.
// It frees itself when closed.
class Tfrm_datumsuebergabe : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_datumsuebergabe(QWidget* parent = nullptr);

    QCalendarWidget* ed_datum = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    TFormStorage* FormStorage1 = nullptr;

public Q_SLOTS:
    void btn_uebergebenClick();
};

extern QPointer<Tfrm_datumsuebergabe> frm_datumsuebergabe;
