#pragma once

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TFormStorage;

// "Anmeldung": the full-screen waiter login in front of both tills. The employee picks the login name, types
// the PIN on the pad and logs in; the caller opens its till only when EmployeeLoggedIn is set afterwards.
// With the opening-cash panel shown, the amount typed there is booked as "Einlage" into the cash books the
// caller switched on. There is no way out without a login but the hidden emergency exit: `pnl_not1`, then
// `pnl_not2`. Made anew for each login.
class Tfrm_kellnerlogin : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_kellnerlogin(QWidget* parent = nullptr);

    QComboBox* ed_benutzer = nullptr;  // the logins of all employees
    QLineEdit* ed_passwort = nullptr;  // the PIN, masked
    QList<QPushButton*> btn_ziffern;   // btn_0 .. btn_9
    QPushButton* btn_bar = nullptr;    // "CL"
    QPushButton* btn_anmelden = nullptr;
    QFrame* pnl_einlagen = nullptr;
    // The retail till whose drawer the opening cash fills (its ed_kassanummer); 0 none known.
    int KassaShop = 0;
    // The restaurant till whose drawer it fills (its ed_kassanummer); 0 none known.
    int KassaGastro = 0;
    QLineEdit* ed_anfangsbestand = nullptr;  // typed, or filled by the keypad behind btn_anfangsbestand
    QPushButton* btn_anfangsbestand = nullptr;
    QLabel* lbl_kassenbestand = nullptr;
    QCheckBox* sw_kassenbuch = nullptr;   // the retail cash book is kept (set by the caller)
    QCheckBox* sw_kassenbuchg = nullptr;  // the restaurant cash book is kept (set by the caller)
    QFrame* pnl_not1 = nullptr;
    QFrame* pnl_not2 = nullptr;
    QCheckBox* cb_not1 = nullptr;
    TFormStorage* fs_kellnerlogin = nullptr;

    // The opening amount: the amount keypad titled "Anfangsbestand", shown modally. Tests replace it and set
    // EnteredAmount themselves.
    std::function<void()> Betragseingabe;

    // Fills the employee list; false (after the message) when there is no employee: the caller then shows
    // nothing and opens no till.
    bool FormShow();
    void btn_anmeldenClick();
    void btn_anfangsbestandClick();
    void btn_0Click(int ziffer);
    void btn_barClick();
    void pnl_not1Click();
    void pnl_not2Click();
    // The opening amount typed or set by the keypad, rounded to cents: 0 when the field holds none, nothing
    // when it holds no amount (or a negative one).
    std::optional<double> AnfangsbestandEingabe() const;
    // The same, 0 for no amount.
    double Anfangsbestand() const;
    // Leaving the field shows a typed amount as the keypad's.
    void ed_anfangsbestandExit();

    // Escape and the window's close never leave the login; only a login or the emergency exit does.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The form opener "Tfrm_kellnerlogin" of both tills. Its page names the caller: "Shop" and "Gastro" (the main
// window's till commands), "ShopStart" and "GastroStart" (the till the start-up opens, which may ask the
// opening cash), "Barverkauf" (the retail till's own login button, with the retail cash book only).
void RegisterKellnerlogin();
// Shows the login for the caller named by `seite` as the opener does.
void ZeigeKellnerlogin(const QString& seite);
