#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The state of a table's credit as its floor-plan tile shows it: `lbl_guthaben` visible exactly when Aktiv,
// with the caption GuthabenAnzeige(Guthaben) (tills/fiscal/tischguthaben.h).
struct TGuthabenStand {
    bool Gefunden = false;
    bool Aktiv = false;
    double Guthaben = 0;
};
using TGuthabenKachel = std::function<void(const TGuthabenStand&)>;

// "Guthaben": switches the prepaid credit of a table on or off and sets its amount. The switch is stored at
// once; the amount only with "Guthaben setzen". "Abbruch" (or closing the window) discards the amount and
// puts the switch back as it was when the dialog opened. Each stored change is logged and handed to the
// tile. Made for each use (ZeigeGuthaben).
class Tfrm_guthaben : public QDialog {
    Q_OBJECT
public:
    Tfrm_guthaben(int tischnummer, QWidget* parent = nullptr);

    QLabel* lbl_tischbez = nullptr;
    QLineEdit* ed_tischnummer = nullptr;
    QCheckBox* sw_guthabenaktiv = nullptr;
    QDoubleSpinBox* ed_guthaben = nullptr;
    QPushButton* btn_100 = nullptr;
    QPushButton* btn_50 = nullptr;
    QPushButton* btn_20 = nullptr;
    QPushButton* btn_10 = nullptr;
    QPushButton* Button1 = nullptr;  // "Guthaben auf Null setzen"
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_close = nullptr;

    // Called with the stored state after every change that was stored (the floor plan's tile).
    TGuthabenKachel Kachel;

    void sw_guthabenaktivClick();
    void btn_uebergebenClick();
    void btn_100Click() { Erhoehe(100); }
    void btn_50Click() { Erhoehe(50); }
    void btn_20Click() { Erhoehe(20); }
    void btn_10Click() { Erhoehe(10); }
    void Button1Click();
    void btn_closeClick();

protected:
    void done(int r) override;

private:
    void Erhoehe(double betrag);
    void LiesGespeichert();
    void Melde();

    int m_tisch = 0;
    bool m_aktivBeimOeffnen = false;
    TGuthabenStand m_gespeichert;  // the row as this dialog last read or wrote it
};

// Opens the credit dialog for a table modally (the floor plan's "Guthaben setzen"); an employee with a
// restricted till is refused. `kachel` gets the stored state after every stored change.
void ZeigeGuthaben(QWidget* parent, int tischnummer, const TGuthabenKachel& kachel = {});
