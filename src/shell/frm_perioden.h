#pragma once

#include "shell/firmendaten.h"

#include <QDialog>
#include <QList>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataSet;
class TDatenFelder;
class TDBNavigator;

// "neue Perioden": the numbering periods of the current firm, one panel per series. Each panel lists the
// firm's periods, edits the last number of the chosen one (never below a number stored documents already
// carry) and begins a new period today. Opened from the settings form.
class Tfrm_perioden : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_perioden(QWidget* parent = nullptr);
    ~Tfrm_perioden() override;

    // The controls of one series; their names end in the series' suffix (`ed_letzte_re`).
    struct TPanel {
        TNummernkreis Kreis;
        QGroupBox* pnl = nullptr;
        TDataSet* tbl = nullptr;
        QTableView* gr = nullptr;
        TDBNavigator* nav = nullptr;
        QLineEdit* ed_letzte = nullptr;
        QLineEdit* ed_periode = nullptr;
        QPushButton* btn_neue_periode = nullptr;
        TDatenFelder* felder = nullptr;
    };
    QList<TPanel> Panels;
    TPanel* Panel(TBelegArt art);

    QPushButton* btn_schliessen = nullptr;

public Q_SLOTS:
    // Opens every series filtered to the current firm, newest period first.
    void FormShow();
    // Posts what is pending; a refused row is taken back.
    void FormClose();
    void btn_neue_periodeClick(TBelegArt art);

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildPanel(TPanel& p);
};
