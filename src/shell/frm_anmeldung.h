#pragma once

#include <QPointer>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TFirmaLookup;
class TFormStorage;

// "Anmeldung": user, password or PIN (with a keypad for touch screens) and, when the database holds
// several firms, the firm. Only a successful login sets EmployeeLoggedIn.
class Tfrm_anmeldung : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_anmeldung(bool mitFirma, QWidget* parent = nullptr);
    ~Tfrm_anmeldung() override;

    QComboBox* lu_user = nullptr;
    QLabel* lbl_user = nullptr;
    QLineEdit* ed_passwort = nullptr;
    QLabel* lbl_passwort = nullptr;
    QWidget* pnl_zahlen = nullptr;
    QPushButton* btn_0 = nullptr;
    QPushButton* btn_1 = nullptr;
    QPushButton* btn_2 = nullptr;
    QPushButton* btn_3 = nullptr;
    QPushButton* btn_4 = nullptr;
    QPushButton* btn_5 = nullptr;
    QPushButton* btn_6 = nullptr;
    QPushButton* btn_7 = nullptr;
    QPushButton* btn_8 = nullptr;
    QPushButton* btn_9 = nullptr;
    QPushButton* btn_bar = nullptr;
    QWidget* pnl_firma = nullptr;
    TFirmaLookup* ed_firma = nullptr;
    QLabel* ed_firmabez = nullptr;
    QPushButton* btn_anmelden = nullptr;
    QPushButton* btn_close = nullptr;
    QPushButton* btn_help = nullptr;
    TFormStorage* fs_anmeldung = nullptr;

public Q_SLOTS:
    void FormShow();
    void ZifferClick(int ziffer);
    void btn_barClick();
    void ed_firmaChange(const QString& name);
    void btn_anmeldenClick();
    void btn_closeClick();
    void btn_helpClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FillUserList();
};

extern QPointer<Tfrm_anmeldung> frm_anmeldung;

// Creates the login dialog (with the firm panel when asked), shows it modally and frees it. The caller
// cleared EmployeeLoggedIn before and reads it afterwards.
void ShowAnmeldung(bool mitFirma);

