#pragma once

#include "core/ui/controls.h"
#include "shell/login.h"

#include <QPointer>
#include <QComboBox>
#include <QDialog>

class QLabel;
class QPushButton;
class TFormStorage;

// "Firmenwahl": the firm choice when no login is asked and the database holds several firms, and the
// main window's "Firma wechseln".
class Tfrm_firmenwahl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_firmenwahl(QWidget* parent = nullptr);
    ~Tfrm_firmenwahl() override;

    TFirmaLookup* ed_firma = nullptr;
    QLabel* ed_firmabez = nullptr;
    QLabel* lbl_firma = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    TFormStorage* fs_firmenwahl = nullptr;

public Q_SLOTS:
    void FormShow();
    void ed_firmaChange(const QString& name);
    void btn_uebergebenClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

extern QPointer<Tfrm_firmenwahl> frm_firmenwahl;

// Creates the firm choice, shows it modally on the main database's firms and frees it.
void ShowFirmenwahl();
