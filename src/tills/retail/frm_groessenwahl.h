#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TRadioGroup;

// "Größenauswahl": the size of an article sold at the till. The caller puts the article number into the
// hidden `ed_artikel`, sets DialogChoice to -17 and shows the dialog; a chosen size leaves its index 1..30 in
// DialogChoice, cancelling leaves it unchanged. Made anew for each use.
class Tfrm_groessenwahl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_groessenwahl(QWidget* parent = nullptr);

    QLineEdit* ed_artikel = nullptr;
    TRadioGroup* rg_groessenauswahl = nullptr;  // the 30 sizes of the article's scheme, blank where unnamed
    QPushButton* btn_uebergeben = nullptr;      // "Größe übergeben"
    QPushButton* btn_abbrechen = nullptr;       // "Abbrechen"

    void FormShow();
    void btn_uebergebenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
};
