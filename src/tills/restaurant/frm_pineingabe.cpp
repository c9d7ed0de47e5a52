/*
 * Confirms an employee by PIN. The caller puts the login name into the read-only ed_benutzer
 * before showing the dialog; the PIN comes from the keyboard or the pad, and btn_anmeldenClick has
 * PruefePinEingabe judge it. The outcome goes into the shared session, and the dialog closes by
 * acceptance only on success; after a failure it stays open for another try.
 */
#include "tills/restaurant/frm_pineingabe.h"

#include "core/prompts.h"
#include "core/ui/controls.h"
#include "core/ui/titelleiste.h"
#include "core/ui/formstorage.h"
#include "tills/rules/gastrozugang.h"
#include "tills/retail/frm_preismanuell.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_pineingabe::Tfrm_pineingabe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_pineingabe"));
    setWindowTitle(QStringLiteral("PIN Eingabe"));
    TitelGanz(this);
    auto* layout = new QVBoxLayout(this);
    ed_benutzer = MakeEdit(this, "ed_benutzer");
    ed_benutzer->setReadOnly(true);
    ed_passwort = MakeEdit(this, "ed_passwort");
    ed_passwort->setEchoMode(QLineEdit::Password);
    ed_passwort->setMaxLength(30);
    layout->addWidget(ed_benutzer);
    layout->addWidget(ed_passwort);
    auto* tasten = new QGridLayout;
    btn_ziffern = BaueZiffernTasten(this, tasten, [this](int z) { btn_0Click(z); });
    tasten->addWidget(btn_ziffern[0], 3, 1);
    btn_bar = MakeButton(this, "btn_bar", QStringLiteral("CL"));
    btn_bar->setMinimumSize(64, 56);
    tasten->addWidget(btn_bar, 3, 0);
    layout->addLayout(tasten);
    auto* unten = new QHBoxLayout;
    btn_anmelden = MakeButton(this, "btn_anmelden", QStringLiteral("Anmelden"));
    btn_close = MakeButton(this, "btn_close", QStringLiteral("Schliessen"));
    unten->addWidget(btn_anmelden);
    unten->addWidget(btn_close);
    layout->addLayout(unten);
    connect(btn_bar, &QPushButton::clicked, this, &Tfrm_pineingabe::btn_barClick);
    connect(btn_anmelden, &QPushButton::clicked, this, &Tfrm_pineingabe::btn_anmeldenClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    new TFormPlacement(this, QStringLiteral("FormPlacement1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

// Done on show, not in the constructor, so a dialog shown again also starts in the PIN field.
void Tfrm_pineingabe::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ed_passwort->setFocus();
}

void Tfrm_pineingabe::keyPressEvent(QKeyEvent* event) {
    // The number pad's Enter carries KeypadModifier, so that bit is masked out. Enter with Ctrl,
    // Shift or Alt goes to the base class instead.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // click() acts like the mouse, so a disabled button would ignore Enter too.
        if (focusWidget() == btn_close)
            btn_close->click();
        else
            btn_anmelden->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The leading :: picks the free function; without it this method would call itself without end.
void Tfrm_pineingabe::CheckAnmeldung(const QString& benutzerLogin, const QString& pin,
                                     TAngestellteDaten& daten) {
    ::CheckAnmeldung(benutzerLogin, pin, daten);
}

void Tfrm_pineingabe::btn_0Click(int ziffer) {
    // No length check is needed: setText() cuts the text at the maximum of 30.
    ed_passwort->setText(ed_passwort->text() + QString::number(ziffer));
}

void Tfrm_pineingabe::btn_barClick() {
    ed_passwort->clear();
}

void Tfrm_pineingabe::btn_anmeldenClick() {
    TSession& s = Session();
    TAngestellteDaten daten;
    const TPinErgebnis e = PruefePinEingabe(ed_benutzer->text(), ed_passwort->text(), daten);
    // An empty or non-numeric entry returns before the session is touched, so the current employee
    // stays. Only the non-numeric one is cleared, there being nothing to clear in the other.
    if (e == TPinErgebnis::Leer || e == TPinErgebnis::KeineZahl) {
        ShowMessage(PinMeldung(e));
        if (e == TPinErgebnis::KeineZahl)
            ed_passwort->clear();
        ed_passwort->setFocus();
        return;
    }
    // a try that reached the check leaves no employee behind unless it succeeded
    s.CurrentAngestellter = daten;
    if (e == TPinErgebnis::Angemeldet) {
        // The employee is already in the session at this point, so code waiting on the dialog
        // finds both set once accept() ends it.
        s.EmployeeLoggedIn = true;
        accept();
        return;
    }
    ShowMessage(PinMeldung(e));
    ed_passwort->clear();
    ed_passwort->setFocus();
}
