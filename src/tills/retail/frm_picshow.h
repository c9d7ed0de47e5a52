#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class TBildershow;
class TFormStorage;
class TPicShow;
class TRadioGroup;

// "Werbebilder ": the settings of the customer monitor's slide show with a preview. Every control acts on
// the preview at once; the form storage `fst_picshow` keeps the settings with the form's position, and the
// customer monitor reads them from there when the till opens.
class Tfrm_picshow : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_picshow(QWidget* parent = nullptr);
    ~Tfrm_picshow() override;

    QTabWidget* pc_picshow = nullptr;
    QWidget* ts_bildwechsel = nullptr;  // "Bildwechsel"
    QLabel* lbl_ordner = nullptr;
    QPushButton* btn_ordner = nullptr;
    QComboBox* cbStyle = nullptr;
    QLabel* lbl_stil = nullptr;
    TRadioGroup* rgStyleControl = nullptr;
    QSlider* tbDisplayInterval = nullptr;
    QLabel* lbl_anzeigedauer = nullptr;
    QSpinBox* udProgressStep = nullptr;
    QSpinBox* udProgressDelay = nullptr;
    QCheckBox* ckExactTiming = nullptr;
    QCheckBox* ckThreaded = nullptr;
    QCheckBox* cb_nurerstesbild = nullptr;
    QComboBox* cbBackgroundMode = nullptr;
    QPushButton* btn_hintergrund = nullptr;
    QCheckBox* ckCenter = nullptr;
    QCheckBox* ckProportional = nullptr;
    QCheckBox* ckStretch = nullptr;
    QSpinBox* udFrameWidth = nullptr;
    QPushButton* btn_farbe = nullptr;
    QCheckBox* ckOverDraw = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* lbl_anzahl = nullptr;
    QLabel* lbl_status = nullptr;
    TPicShow* PicShow = nullptr;
    QTimer* Timer = nullptr;
    TBildershow* Bildershow = nullptr;
    TFormStorage* fst_picshow = nullptr;

    // The folder the settings name: the stored one, else the program folder + "PICSHOW".
    QString Ordner() const;
    // Reads the folder into the preview (with the status bar).
    void OrdnerLaden(const QString& ordner);
    bool Vollbild() const { return m_vollbild; }

public Q_SLOTS:
    void FormShow();
    void btn_ordnerClick();
    void btn_hintergrundClick();
    void btn_farbeClick();
    void PicShowDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Verbinden();
    void SteuerungAnzeigen();
    void AnzeigedauerZeigen();
    QVBoxLayout* m_vorschau = nullptr;
    bool m_vollbild = false;
};
