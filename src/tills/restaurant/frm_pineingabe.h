#pragma once

#include "core/session.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

// "PIN Eingabe": a full-access waiter confirms his employee button with his PIN on a number pad. The PIN is
// only compared, never shown (masked) or copied anywhere; the outcome is `EmployeeLoggedIn` and, on success,
// `CurrentAngestellter`.
class Tfrm_pineingabe : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_pineingabe(QWidget* parent = nullptr);

    QLineEdit* ed_benutzer = nullptr; // the employee's BenutzerLogin, filled by the caller
    QLineEdit* ed_passwort = nullptr;
    QList<QPushButton*> btn_ziffern; // btn_0 .. btn_9
    QPushButton* btn_bar = nullptr;  // "CL"
    QPushButton* btn_anmelden = nullptr;
    QPushButton* btn_close = nullptr;

    static void CheckAnmeldung(const QString& benutzerLogin, const QString& pin, TAngestellteDaten& daten);
    void btn_0Click(int ziffer);
    void btn_barClick();
    void btn_anmeldenClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Enter (either key) logs in as "Anmelden" does, wherever the focus is on the pad; on "Schliessen" it closes.
    void keyPressEvent(QKeyEvent* event) override;
};
