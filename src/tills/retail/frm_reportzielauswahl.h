#pragma once

#include <QDialog>

class QPushButton;

// "Zielauswahl": where a report goes. Each button puts its target into ReportZielWahl ("Abbrechen" 0,
// "Ausdrucken" 1, "Vorschau" 2, "als PDF" and "als RTF" 3) and closes; the caller shows or hides the two file
// buttons ("als RTF" is hidden until asked for). The form frees itself when closed.
class Tfrm_reportzielauswahl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_reportzielauswahl(QWidget* parent = nullptr);

    QPushButton* btn_abbrechen = nullptr;
    QPushButton* btn_vorschau = nullptr;
    QPushButton* btn_druck = nullptr;
    QPushButton* btn_pdf = nullptr;
    QPushButton* btn_rtf = nullptr;

    void FormCreate();
    // Closes without a choice (attached to no button).
    void Schliessen();
};
