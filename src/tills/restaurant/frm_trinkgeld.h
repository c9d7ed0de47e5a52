#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TFormStorage;

// "Trinkgeld": the tip in percent. Each arrow button hands its field's percentage back in the session's
// EnteredAmount and closes; "kein Trinkgeld" closes without a value. The four percentages are read-only until
// Shift+F12 opens them for editing. The percentages and the window's place are kept by the form's storage and
// read back at the next opening.
class Tfrm_trinkgeld : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_trinkgeld(QWidget* parent = nullptr);

    QLineEdit* ed_prozent[4] = {};    // ed_prozent1 .. ed_prozent4: 5, 10, 15, 20
    QPushButton* btn_prozent[4] = {}; // btn_prozent1 .. btn_prozent4
    QPushButton* btn_schliessen = nullptr;  // "kein Trinkgeld"
    TFormStorage* FormStorage1 = nullptr;

    void btn_prozentClick(int n);  // n = 1 .. 4
    // The service key: Shift+F12 makes the four percentages editable.
    void FreigabeTaste();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
