#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Artikelsuche nach EAN Code" (article master, till button editor): one barcode field. "Suchen" with a text that is not blank hands the text as
// typed back in SelectedCode and closes; "Abbrechen" closes without touching SelectedCode; F4 empties the
// field. The caller clears SelectedCode, shows a new dialog modally and reads SelectedCode afterwards.
class Tfrm_eansuchen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_eansuchen(QWidget* parent = nullptr);

    QLineEdit* ed_eancode = nullptr;
    QPushButton* btn_suchen = nullptr;
    QPushButton* btn_abbrechen = nullptr;

public Q_SLOTS:
    void btn_suchenClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
