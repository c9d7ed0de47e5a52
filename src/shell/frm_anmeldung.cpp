/*
 * Asks for user, password and, on request, the firm, and lets the dialog end with accept only when
 * the login check succeeds. The constructor fills the lists before it restores the stored entries;
 * each time the dialog is shown the user list is read again and the password field gets the focus.
 * The keypad merely edits the password field, so typed and tapped input take the same path. On
 * login the firm goes into the session first, then AnmeldungPruefen decides, and a failure at
 * either step leaves the dialog open.
 */
#include "shell/frm_anmeldung.h"

#include "core/ui/hilfe.h"

#include "core/startup.h"
#include "core/ui/controls.h"

#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/ui/formstorage.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/data/query.h"
#include "core/session.h"
#include "shell/frm_firmenwahl.h"
#include "shell/login.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_anmeldung, frm_anmeldung);

// The firm controls are created even when mitFirma is false, so the stored properties and the
// handlers can use them without a check. The flag decides only whether the panel is shown and its
// list is read.
Tfrm_anmeldung::Tfrm_anmeldung(bool mitFirma, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_anmeldung"));
    setWindowTitle(QStringLiteral("Anmeldung"));
    setModal(true);

    lbl_user = new QLabel(QStringLiteral("Benutzer"), this);
    lbl_user->setObjectName(QStringLiteral("lbl_user"));
    lu_user = new QComboBox(this);
    lu_user->setObjectName(QStringLiteral("lu_user"));
    lu_user->setMaxVisibleItems(10);
    lbl_passwort = new QLabel(QStringLiteral("Passwort / PIN"), this);
    lbl_passwort->setObjectName(QStringLiteral("lbl_passwort"));
    ed_passwort = new QLineEdit(this);
    ed_passwort->setObjectName(QStringLiteral("ed_passwort"));
    ed_passwort->setMaxLength(30);
    ed_passwort->setEchoMode(QLineEdit::Password);
    lbl_user->setBuddy(lu_user);
    lbl_passwort->setBuddy(ed_passwort);

    pnl_zahlen = new QWidget(this);
    pnl_zahlen->setObjectName(QStringLiteral("pnl_zahlen"));
    auto* tasten = new QGridLayout(pnl_zahlen);
    // The table maps each digit to the address of its member pointer, so that one loop can create
    // the ten buttons and still fill btn_0 to btn_9.
    QPushButton** ziffern[10] = {&btn_0, &btn_1, &btn_2, &btn_3, &btn_4, &btn_5, &btn_6, &btn_7, &btn_8, &btn_9};
    for (int z = 0; z < 10; ++z) {
        auto* b = new QPushButton(QString::number(z), pnl_zahlen);
        b->setObjectName(QStringLiteral("btn_%1").arg(z));
        b->setAutoDefault(false);
        // A tapped key must not take the focus away from the password field.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, z] { ZifferClick(z); });
        *ziffern[z] = b;
    }
    btn_bar = new QPushButton(QStringLiteral("CL"), pnl_zahlen);
    btn_bar->setObjectName(QStringLiteral("btn_bar"));
    btn_bar->setAutoDefault(false);
    btn_bar->setFocusPolicy(Qt::NoFocus);
    connect(btn_bar, &QPushButton::clicked, this, &Tfrm_anmeldung::btn_barClick);
    // Keypad as on a phone: 7 8 9 / 4 5 6 / 1 2 3 / 0 CL
    for (int z = 1; z <= 9; ++z)
        tasten->addWidget(*ziffern[z], 2 - (z - 1) / 3, (z - 1) % 3);
    // Row 3 lies below the digits; 0 covers two columns. The loop above turns the rows upside
    // down: 7 gives 2 - 6 / 3 = 0 and so the top row, 1 gives 2 - 0 / 3 = 2.
    tasten->addWidget(btn_0, 3, 0, 1, 2);
    tasten->addWidget(btn_bar, 3, 2);

    pnl_firma = new QWidget(this);
    pnl_firma->setObjectName(QStringLiteral("pnl_firma"));
    ed_firma = new TFirmaLookup(pnl_firma);
    ed_firma->setObjectName(QStringLiteral("ed_firma"));
    ed_firmabez = new QLabel(kKeineFirmaAusgewaehlt, pnl_firma);
    ed_firmabez->setObjectName(QStringLiteral("ed_firmabez"));
    auto* firmaZeile = new QHBoxLayout(pnl_firma);
    firmaZeile->setContentsMargins(0, 0, 0, 0);
    firmaZeile->addWidget(new QLabel(QStringLiteral("Firma"), pnl_firma));
    firmaZeile->addWidget(ed_firma);
    firmaZeile->addWidget(ed_firmabez, 1);
    // Hiding the panel explicitly is also the sign btn_anmeldenClick goes by: isHidden() there
    // means that no firm was asked for.
    pnl_firma->setVisible(mitFirma);

    btn_anmelden = new QPushButton(QStringLiteral("&Anmelden"), this);
    btn_anmelden->setObjectName(QStringLiteral("btn_anmelden"));
    btn_close = new QPushButton(QStringLiteral("A&bbrechen"), this);
    btn_close->setObjectName(QStringLiteral("btn_close"));
    btn_help = new QPushButton(QStringLiteral("&Hilfe"), this);
    btn_help->setObjectName(QStringLiteral("btn_help"));
    for (QPushButton* b : {btn_anmelden, btn_close, btn_help})
        b->setAutoDefault(false);

    auto* felder = new QGridLayout;
    felder->addWidget(lbl_user, 0, 0);
    felder->addWidget(lu_user, 0, 1);
    felder->addWidget(lbl_passwort, 1, 0);
    felder->addWidget(ed_passwort, 1, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btn_help);
    knoepfe->addStretch(1);
    knoepfe->addWidget(btn_anmelden);
    knoepfe->addWidget(btn_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(felder);
    layout->addWidget(pnl_zahlen);
    layout->addWidget(pnl_firma);
    layout->addLayout(knoepfe);

    connect(ed_firma, &TFirmaLookup::FirmaGewaehlt, this, &Tfrm_anmeldung::ed_firmaChange);
    connect(btn_anmelden, &QPushButton::clicked, this, &Tfrm_anmeldung::btn_anmeldenClick);
    connect(btn_close, &QPushButton::clicked, this, &Tfrm_anmeldung::btn_closeClick);
    connect(btn_help, &QPushButton::clicked, this, &Tfrm_anmeldung::btn_helpClick);

    fs_anmeldung = new TFormStorage(this, QStringLiteral("fs_anmeldung"));
    // The list has to be complete before Load. The password is not among the stored properties.
    fs_anmeldung->StoredProps = {QStringLiteral("ed_firma.currentText"), QStringLiteral("ed_firmabez.text"),
                                 QStringLiteral("lu_user.currentText")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    FillUserList();
    // The firms are read before Load for the same reason as the users: a stored entry can be
    // selected only if the list holds it.
    if (mitFirma)
        ed_firma->SetFirmen(ReadFirmenListe(MainDb()));
    fs_anmeldung->Load();  // after the user list is filled, so the stored user can be selected
    // Has to follow Load, because it checks the firm that was restored there.
    if (mitFirma)
        CheckStoredFirma(ed_firma, ed_firmabez);

    EnterWechseltFeld(this);
    frm_anmeldung = this;
}

Tfrm_anmeldung::~Tfrm_anmeldung() {
}

// Reads the users again and keeps the selection by name. That matters because FormShow calls it
// after Load has restored the last user. If that name no longer exists, the box stays on its first
// entry, since it is not editable.
void Tfrm_anmeldung::FillUserList() {
    const QString gewaehlt = lu_user->currentText();
    lu_user->clear();
    TQuery q(MainDb(), QStringLiteral("select * from Rechte order by Benutzer"));
    q.Open();
    for (; !q.Eof(); q.Next())
        lu_user->addItem(q.AsString(QStringLiteral("Benutzer")));
    if (!gewaehlt.isEmpty())
        lu_user->setCurrentText(gewaehlt);
}

void Tfrm_anmeldung::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_anmeldung::FormShow() {
    // A failed read is reported but does not stop the dialog from opening, and the focus is still
    // set. The constructor's own call is not caught there and ends the construction.
    try {
        FillUserList();
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
    ed_passwort->setFocus();
}

// The digit goes to the end, wherever the cursor is. Beyond the field's limit of 30 characters it
// is cut off by setText.
void Tfrm_anmeldung::ZifferClick(int ziffer) { ed_passwort->setText(ed_passwort->text() + QString::number(ziffer)); }

void Tfrm_anmeldung::btn_barClick() { ed_passwort->clear(); }

void Tfrm_anmeldung::ed_firmaChange(const QString& name) { ed_firmabez->setText(name); }

void Tfrm_anmeldung::btn_anmeldenClick() {
    TSession& s = Session();
    if (!pnl_firma->isHidden()) {
        const auto firma = ChosenFirma(ed_firma);
        if (!firma) {
            ShowMessage(kMeldungGueltigeFirma);
            return;
        }
        // The session holds the firm before the login is checked, and keeps it if the check fails.
        s.CurrentFirma = firma->Firma;
        s.CurrentFirmaName = ed_firmabez->text();
    }
    bool angemeldet = false;
    try {
        angemeldet = AnmeldungPruefen(MainDb(), lu_user->currentText(), ed_passwort->text());
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
        return;
    }
    // A refused login is a normal result and not an exception. It has its own message and puts the
    // cursor back into the password field for another try.
    if (!angemeldet) {
        ShowMessage(kMeldungLoginFehlgeschlagen);
        ed_passwort->setFocus();
        return;
    }
    accept();
}

void Tfrm_anmeldung::btn_closeClick() { reject(); }

void Tfrm_anmeldung::btn_helpClick() { OpenHelpContext(340); }

// accept, reject and the window's close button all end up here, so the entries are stored after a
// cancelled login as well.
void Tfrm_anmeldung::done(int result) {
    fs_anmeldung->Save();
    QDialog::done(result);
}

void ShowAnmeldung(bool mitFirma) {
    // The dialog lives on the stack and is gone on return; the QPointer frm_anmeldung then becomes
    // null by itself.
    Tfrm_anmeldung dialog(mitFirma);
    dialog.exec();
}
