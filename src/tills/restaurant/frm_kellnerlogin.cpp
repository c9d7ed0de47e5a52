/*
 * Signs a waiter in with login name and PIN and, where the caller wants it, books the opening
 * cash. ZeigeKellnerlogin prepares the form from the till settings: cash-book switches, till
 * numbers, and either the opening-cash panel or the current balance. FormShow then loads the
 * stored entries and the employee list before exec() runs. btn_anmeldenClick checks the amount,
 * logs in, books and saves, in that order. Since reject() does nothing, the dialog ends only
 * through direct calls of QDialog::done, after a login or after the two exit areas.
 */
#include "tills/restaurant/frm_kellnerlogin.h"

#include "tills/fiscal/fiskalidentitaet.h"

#include "core/data/query.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/titelleiste.h"
#include "core/ui/formstorage.h"
#include "core/ui/frm_virtual.h"
#include "core/rules/report_format.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/rules/kellneranmeldung.h"
#include "tills/retail/frm_preismanuell.h"
#include "tills/rules/kassentastatur.h"
#include "core/rules/prices.h"
#include "tills/retail/kassenspeicher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {
// Placed in Session().EnteredAmount before the keypad opens; if it is still there afterwards,
// nothing was entered. The exact comparison works because a double holds this whole number without
// rounding.
constexpr double kKeineEingabe = -99999999;
const QString kBetragFormat = QStringLiteral(",0.00;-,0.00");

// Used both to write the amount and to strip the currency again in AnfangsbestandEingabe, so the
// two agree on the text to remove, also when the session has no currency and the euro sign stands
// in.
QString Waehrung() {
    const QString w = Session().CurrentWaehrungskuerzel;
    return w.isEmpty() ? QStringLiteral("€") : w;
}

QString BetragText(double betrag) { return Waehrung() + QLatin1Char(' ') + FormatFloat(kBetragFormat, betrag); }
}  // namespace

Tfrm_kellnerlogin::Tfrm_kellnerlogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_kellnerlogin"));
    setWindowTitle(QStringLiteral("Anmeldung"));
    TitelGanz(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* haupt = new QVBoxLayout(this);
    auto* kopf = MakeLabel(this, "lbl_kopf", QStringLiteral("QUARVIN Kasse - Anmeldung"));
    kopf->setAlignment(Qt::AlignCenter);
    haupt->addWidget(kopf);

    // The emergency exit: two unmarked areas left and right of the input block.
    auto* zeile = new QHBoxLayout;
    pnl_not1 = new QFrame(this);
    pnl_not1->setObjectName(QStringLiteral("pnl_not1"));
    pnl_not1->setMinimumSize(60, 60);
    pnl_not2 = new QFrame(this);
    pnl_not2->setObjectName(QStringLiteral("pnl_not2"));
    pnl_not2->setMinimumSize(60, 60);
    cb_not1 = MakeCheck(this, "cb_not1", QString());
    // Never shown: it only remembers that the first exit area was pressed.
    cb_not1->hide();
    // A QFrame has no clicked signal, so presses on the two areas are caught in eventFilter.
    pnl_not1->installEventFilter(this);
    pnl_not2->installEventFilter(this);

    auto* eingabe = new QWidget(this);
    eingabe->setObjectName(QStringLiteral("pnl_eingabe"));
    auto* e = new QVBoxLayout(eingabe);
    e->addWidget(MakeLabel(eingabe, "lbl_benutzer", QStringLiteral("Benutzer wählen ")));
    ed_benutzer = MakeCombo(eingabe, "ed_benutzer", QStringLiteral("CHEF"));
    // An editable box takes any text through setCurrentText; otherwise a stored name missing from
    // the list could not be shown.
    ed_benutzer->setEditable(true);
    ed_benutzer->setMaxVisibleItems(10);
    ed_benutzer->setCurrentText(QStringLiteral("CHEF"));
    e->addWidget(ed_benutzer);
    e->addWidget(MakeLabel(eingabe, "lbl_passwort", QStringLiteral("PIN - Eingabe")));
    ed_passwort = MakeEdit(eingabe, "ed_passwort");
    ed_passwort->setEchoMode(QLineEdit::Password);
    ed_passwort->setMaxLength(30);
    // the PIN is never offered to the clipboard or to input helpers
    ed_passwort->setContextMenuPolicy(Qt::NoContextMenu);
    ed_passwort->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    e->addWidget(ed_passwort);
    auto* pad = new QGridLayout;
    for (int i = 0; i <= 9; ++i) {
        auto* b = MakeButton(eingabe, QStringLiteral("btn_%1").arg(i).toLatin1().constData(), QString::number(i));
        // Keeps the focus in the PIN field while the pad is used, and lets Enter, which moves to
        // the next control, pass over the digits.
        b->setFocusPolicy(Qt::NoFocus);
        // the digit goes in on mouse-down, as on the till's other pads
        connect(b, &QPushButton::pressed, this, [this, i] { btn_0Click(i); });
        btn_ziffern.append(b);
        // Zero sits in the middle of the bottom row, the others in rows of three from the top: 5
        // gives 4 / 3 = 1 and 4 % 3 = 1, the centre; 7 gives row 2, column 0.
        if (i == 0)
            pad->addWidget(b, 3, 1);
        else
            pad->addWidget(b, (i - 1) / 3, (i - 1) % 3);
    }
    btn_bar = MakeButton(eingabe, "btn_bar", QStringLiteral("CL"));
    btn_bar->setFocusPolicy(Qt::NoFocus);
    pad->addWidget(btn_bar, 3, 0);
    btn_anmelden = MakeButton(eingabe, "btn_anmelden", QStringLiteral("Anmelden"));
    pad->addWidget(btn_anmelden, 3, 2);
    e->addLayout(pad);
    lbl_kassenbestand = MakeLabel(eingabe, "lbl_kassenbestand", QString());
    lbl_kassenbestand->hide();
    e->addWidget(lbl_kassenbestand);

    pnl_einlagen = new QFrame(eingabe);
    pnl_einlagen->setObjectName(QStringLiteral("pnl_einlagen"));
    auto* ein = new QHBoxLayout(pnl_einlagen);
    ein->addWidget(MakeLabel(pnl_einlagen, "lbl_anfangsbestand", QStringLiteral("Anfangsbestand")));
    // The amount is typed on the keyboard or on the keypad behind the button; typing replaces the amount shown.
    ed_anfangsbestand = MakeEdit(pnl_einlagen, "ed_anfangsbestand");
    ed_anfangsbestand->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ed_anfangsbestand->installEventFilter(this);
    ein->addWidget(ed_anfangsbestand);
    btn_anfangsbestand = MakeButton(pnl_einlagen, "btn_anfangsbestand", QString());
    btn_anfangsbestand->setToolTip(QStringLiteral("Anfangsbestand über die Zifferntasten eingeben"));
    ein->addWidget(btn_anfangsbestand);
    // Stays hidden unless ZeigeKellnerlogin finds an empty drawer; btn_anmeldenClick reads this
    // hidden state to decide whether to book.
    pnl_einlagen->hide();
    e->addWidget(pnl_einlagen);

    // The two cash-book boxes are never shown; they carry the caller's choice to
    // btn_anmeldenClick.
    sw_kassenbuch = MakeCheck(this, "sw_kassenbuch", QString());
    sw_kassenbuch->hide();
    sw_kassenbuchg = MakeCheck(this, "sw_kassenbuchg", QString());
    sw_kassenbuchg->hide();

    zeile->addWidget(pnl_not1);
    zeile->addStretch(1);
    zeile->addWidget(eingabe);
    zeile->addStretch(1);
    zeile->addWidget(pnl_not2);
    haupt->addStretch(1);
    haupt->addLayout(zeile);
    haupt->addStretch(1);

    connect(btn_bar, &QPushButton::clicked, this, &Tfrm_kellnerlogin::btn_barClick);
    connect(btn_anmelden, &QPushButton::clicked, this, &Tfrm_kellnerlogin::btn_anmeldenClick);
    connect(btn_anfangsbestand, &QPushButton::clicked, this, &Tfrm_kellnerlogin::btn_anfangsbestandClick);
    connect(ed_anfangsbestand, &QLineEdit::editingFinished, this, &Tfrm_kellnerlogin::ed_anfangsbestandExit);

    // The dialog's result is not looked at: the amount comes back through Session().EnteredAmount,
    // so a replacement has to set that too.
    Betragseingabe = [this] {
        Tfrm_preismanuell dialog(this);
        dialog.setWindowTitle(QStringLiteral("Anfangsbestand"));
        dialog.exec();
    };

    // the last login name and opening amount are offered again; the placement is not kept
    fs_kellnerlogin = new TFormStorage(this, QStringLiteral("fs_kellnerlogin"));
    fs_kellnerlogin->StorePlacement = false;
    fs_kellnerlogin->StoredProps = {QStringLiteral("ed_benutzer.currentText"), QStringLiteral("ed_anfangsbestand.text")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

bool Tfrm_kellnerlogin::FormShow() {
    // Comes first, as the name and the amount read below are the ones loaded here.
    fs_kellnerlogin->Load();
    if (AnzahlAngestellte() == 0) {
        ShowMessage(kKeinAngestellter);
        return false;
    }
    // clear() also empties the edit text, and the first item added to an empty box becomes
    // current. Without keeping the name and setting it again after the loop, the first login of
    // the list would be selected.
    const QString gewaehlt = ed_benutzer->currentText();
    ed_benutzer->clear();
    TQuery q(MainDb(), QStringLiteral("select BenutzerLogin from Angestellte order by BenutzerLogin"));
    for (q.Open(); !q.Eof(); q.Next())
        ed_benutzer->addItem(q.AsString(QStringLiteral("BenutzerLogin")));
    ed_benutzer->setCurrentText(gewaehlt);
    // Rewrites the loaded text in the current format; text that is no valid amount turns into zero
    // here.
    ed_anfangsbestand->setText(BetragText(Anfangsbestand()));
    btn_anmelden->setIcon(QIcon(ProgramFolder() + QStringLiteral("BilderArchiv/anmeldung.png")));
    // A QIcon made from a missing file need not be null, so the check below asks for available
    // sizes instead of isNull().
    const QIcon geld(ProgramFolder() + QStringLiteral("BilderArchiv/money.png"));
    btn_anfangsbestand->setIcon(geld);
    // without its picture the button still says what it is for
    btn_anfangsbestand->setText(geld.availableSizes().isEmpty() ? QStringLiteral("Betrag") : QString());
    ed_passwort->setFocus();
    return true;
}

// The currency has to go first, since BetragText puts it in front. A field with only the currency
// left counts as empty and gives 0, while "€ -5" gives no value. Callers can thus tell "nothing
// entered" from "not usable".
std::optional<double> Tfrm_kellnerlogin::AnfangsbestandEingabe() const {
    QString text = ed_anfangsbestand->text();
    text.remove(Waehrung());
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> betrag = TastaturZahl(text);
    if (!betrag || *betrag < 0)
        return std::nullopt;
    return RoundToCents(*betrag);
}

// Folds an unusable entry into 0, which suits display only; btn_anmeldenClick needs the difference
// and calls AnfangsbestandEingabe itself.
double Tfrm_kellnerlogin::Anfangsbestand() const { return AnfangsbestandEingabe().value_or(0); }

// Runs on editingFinished, so on Enter as well as on loss of focus. An emptied field comes back as
// a zero amount with its currency.
void Tfrm_kellnerlogin::ed_anfangsbestandExit() {
    // a typed amount reads as the keypad's does; one that is no amount stays for the waiter to mend
    if (const std::optional<double> betrag = AnfangsbestandEingabe())
        ed_anfangsbestand->setText(BetragText(*betrag));
}

void Tfrm_kellnerlogin::btn_anmeldenClick() {
    // isHidden() tells whether the panel itself was hidden; isVisible() would also be false
    // whenever the dialog is not on screen.
    const bool einlage = !pnl_einlagen->isHidden() && (sw_kassenbuch->isChecked() || sw_kassenbuchg->isChecked());
    // an opening cash that is no amount is mended before anyone is logged in, never booked as nothing
    const std::optional<double> anfangsbestand = AnfangsbestandEingabe();
    // Past this check einlage implies that anfangsbestand holds a value, which the dereference at
    // the booking relies on.
    if (einlage && !anfangsbestand) {
        ShowMessage(kBetragPruefen);
        ed_anfangsbestand->setFocus();
        ed_anfangsbestand->selectAll();
        return;
    }
    // Passes the combo's text, so a name typed by hand is tried as well as one picked from the
    // list.
    const TAnmeldeErgebnis e = MeldeKellnerAn(ed_benutzer->currentText(), ed_passwort->text());
    if (!e.Angemeldet) {
        ShowMessage(e.Meldung);
        // The login check decides whether the PIN goes; otherwise the waiter can correct only the
        // name and try again.
        if (e.PinLeeren)
            ed_passwort->clear();
        ed_passwort->setFocus();
        return;
    }
    // the opening cash only where the caller asked for it
    if (einlage)
        BucheAnfangsbestand(*anfangsbestand, sw_kassenbuch->isChecked(), sw_kassenbuchg->isChecked(), Session().CurrentFirma, MainDb(),
                            KassaShop, KassaGastro);
    // Saving happens only after a successful login, so failed attempts do not replace the stored
    // name and amount.
    ed_passwort->clear();
    fs_kellnerlogin->Save();
    QDialog::done(Accepted);
}

void Tfrm_kellnerlogin::btn_anfangsbestandClick() {
    Session().EnteredAmount = kKeineEingabe;
    if (Betragseingabe)
        Betragseingabe();
    // Unchanged means the keypad gave no amount, and the field keeps its text. An entered 0
    // differs from the marker and is taken over.
    if (Session().EnteredAmount != kKeineEingabe)
        ed_anfangsbestand->setText(BetragText(Session().EnteredAmount));
}

// Serves all ten digits and appends at the end, wherever the caret stands. A digit beyond the
// field's maximum length is dropped.
void Tfrm_kellnerlogin::btn_0Click(int ziffer) {
    if (ed_passwort->text().size() < ed_passwort->maxLength())
        ed_passwort->setText(ed_passwort->text() + QString::number(ziffer));
}

void Tfrm_kellnerlogin::btn_barClick() {
    ed_passwort->clear();
    ed_passwort->setFocus();
}

// First step of the exit. The mark is not taken back, so the second area works at any later time
// while this dialog lives; pressed first, the second area does nothing.
void Tfrm_kellnerlogin::pnl_not1Click() { cb_not1->setChecked(true); }

void Tfrm_kellnerlogin::pnl_not2Click() {
    // Calls done() directly, because reject() is overridden to do nothing.
    if (cb_not1->isChecked())
        QDialog::done(Rejected);
}

// QDialog sends both Escape and the window's close through reject(), so the empty body keeps the
// dialog open for either.
void Tfrm_kellnerlogin::reject() {}

// Works on presses, not on full clicks. The selection waits for the event loop because the filter
// runs before the field handles the focus event, and a mouse press would then set the caret and
// drop the selection. Events go on to the base class and are not swallowed here.
bool Tfrm_kellnerlogin::eventFilter(QObject* watched, QEvent* event) {
    // the amount shown is selected when the field is entered, so the digits typed replace it
    if (watched == ed_anfangsbestand && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, ed_anfangsbestand, &QLineEdit::selectAll);
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == pnl_not1)
            pnl_not1Click();
        else if (watched == pnl_not2)
            pnl_not2Click();
    }
    return QDialog::eventFilter(watched, event);
}

// Receives only keys that the focused control has not taken itself.
void Tfrm_kellnerlogin::keyPressEvent(QKeyEvent* event) {
    // Enter moves on to the next control instead of pressing a default button
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void ZeigeKellnerlogin(const QString& seite) {
    // Example: "ShopStart" gives shop and start both true, "GastroStart" only start, "Barverkauf"
    // only shop. Matching is case-sensitive, and a page that is neither shop page counts as
    // restaurant.
    const bool shop = seite.startsWith(QLatin1String("Shop")) || seite == QLatin1String("Barverkauf");
    const bool start = seite.endsWith(QLatin1String("Start"));
    // made anew for each login and gone when it is left
    const std::unique_ptr<Tfrm_kellnerlogin> form = std::make_unique<Tfrm_kellnerlogin>();
    // Without frm_virtual both till numbers stay 0 and the cash-book boxes keep their initial
    // state.
    if (frm_virtual) {
        // The settings have to be loaded before the switch and the till number are read from them.
        // toInt() turns an empty or non-numeric till number into 0.
        frm_virtual->LoadBarverkauf();
        form->sw_kassenbuch->setChecked(frm_virtual->sw_kassenbuch->isChecked());
        const TKassenspeicher speicher(frm_virtual);
        // the opening cash fills this workstation's own drawer, never one of the till another workstation runs
        form->KassaShop = KassennummerDiesesArbeitsplatzes(TKassenart::Shop, speicher.Lesen().Einstellungen1.ed_kassanummer.trimmed().toInt());
        // the retail till's own login button knows only its own cash book
        if (seite != QLatin1String("Barverkauf")) {
            frm_virtual->LoadBarverkaufG();
            form->sw_kassenbuchg->setChecked(frm_virtual->sw_kassenbuchg->isChecked());
            form->KassaGastro = KassennummerDiesesArbeitsplatzes(TKassenart::Gastro, frm_virtual->ed_kassanummer->text().trimmed().toInt());
        }
    }
    if (start) {
        // Only the book of the till being started counts. If it is not kept, buch is false, the
        // cash state is not queried, and neither panel nor balance appears. If it is kept, an
        // empty drawer brings up the panel and any other the balance label, never both.
        const bool buch = shop ? form->sw_kassenbuch->isChecked() : form->sw_kassenbuchg->isChecked();
        const bool leer =
            buch && (shop ? IsKassenstandShopNull(Session().CurrentFirma, MainDb(), form->KassaShop)
                          : IsKassenstandGastroNull(Session().CurrentFirma, MainDb(), form->KassaGastro));
        form->pnl_einlagen->setVisible(leer);
        if (buch && !leer) {
            const double stand = shop ? ReadKassenstandShop(Session().CurrentFirma, MainDb(), form->KassaShop)
                                      : ReadKassenstandGastro(Session().CurrentFirma, MainDb(), form->KassaGastro);
            form->lbl_kassenbestand->setText(QStringLiteral("Kassenstand: ") + FormatFloat(QStringLiteral("0.00;-0.00"), stand));
            form->lbl_kassenbestand->setVisible(true);
        }
    }
    // With no employee the form is dropped before it is ever shown.
    if (!form->FormShow())
        return;
    form->setWindowState(Qt::WindowMaximized);
    // The result is not used; the login's outcome has to be read from the session.
    form->exec();
}

void RegisterKellnerlogin() { RegisterFormOpener(QStringLiteral("Tfrm_kellnerlogin"), ZeigeKellnerlogin); }
