/*
 * Shows and saves the midday and evening reservation of one table on one day. The opener fills in
 * table and day before showing the dialog; each show event then loads both slots through FormShow,
 * and OK collects them into one record and saves it. Two small helpers translate between a slot
 * and its three controls, with the list positions of hour and quarter as the stored values. The
 * on-screen keyboard is called through a replaceable function and changes only the name field.
 */
#include "tills/floorplan/frm_tischreservieren.h"

#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "tills/rules/reservierung.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The three controls of one slot, borrowed from the dialog, so that midday and evening share the
// same conversion code.
struct TSlotControls {
    QComboBox* stunde;
    QComboBox* viertel;
    QLineEdit* name;
};

// A combo box without a selection reports -1; it is stored as 0, the first entry, so a slot read
// from the controls has no negative position.
TReservierungsSlot AusControls(const TSlotControls& c) {
    return {std::max(0, c.stunde->currentIndex()), std::max(0, c.viertel->currentIndex()), c.name->text()};
}

// A position outside the list falls back to the first entry. With 4 quarter entries, for example,
// 3 is selected as it is, while 4 or -1 becomes 0. Saving afterwards writes the replaced position.
void InControls(const TSlotControls& c, const TReservierungsSlot& s) {
    c.stunde->setCurrentIndex(s.Stunde >= 0 && s.Stunde < c.stunde->count() ? s.Stunde : 0);
    c.viertel->setCurrentIndex(s.Viertelstunde >= 0 && s.Viertelstunde < c.viertel->count() ? s.Viertelstunde : 0);
    c.name->setText(s.Name);
}

}  // namespace

Tfrm_tischreservieren::Tfrm_tischreservieren(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_tischreservieren"));
    setWindowTitle(QStringLiteral("Tischreservierungen"));
    auto* l = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    ed_tischnummer = MakeEdit(this, "ed_tischnummer");
    ed_tischnummer->setReadOnly(true);
    ed_tischreservierungen = Named<QDateEdit>(this, "ed_tischreservierungen");
    ed_tischreservierungen->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    ed_tischreservierungen->setReadOnly(true);
    ed_tischreservierungen->setButtonSymbols(QAbstractSpinBox::NoButtons);
    kopf->addWidget(MakeLabel(this, nullptr, QStringLiteral("Tisch")));
    kopf->addWidget(ed_tischnummer);
    kopf->addWidget(MakeLabel(this, nullptr, QStringLiteral("Tag")));
    kopf->addWidget(ed_tischreservierungen);
    l->addLayout(kopf);

    // Builds one slot's group box and writes the new controls into the dialog's members through
    // the pointer references. The object names are passed separately for each slot, so the two
    // sets stay distinguishable.
    const auto slot = [this, l](const QString& titel, const char* stunde, const char* viertel, const char* name, const char* taste,
                                QComboBox*& cbStunde, QComboBox*& cbViertel, QLineEdit*& edName, QPushButton*& btnTaste) {
        auto* box = new QGroupBox(titel, this);
        auto* g = new QGridLayout(box);
        cbStunde = Named<QComboBox>(box, stunde);  // pick lists: only their items
        cbStunde->addItems(ReservierungsStunden());
        cbViertel = Named<QComboBox>(box, viertel);
        cbViertel->addItems(ReservierungsViertel());
        edName = MakeEdit(box, name);
        btnTaste = MakeButton(box, taste, QStringLiteral("Tastatur"));
        g->addWidget(MakeLabel(box, nullptr, QStringLiteral("Uhrzeit")), 0, 0);
        g->addWidget(cbStunde, 0, 1);
        g->addWidget(cbViertel, 0, 2);
        g->addWidget(MakeLabel(box, nullptr, QStringLiteral("Name")), 1, 0);
        g->addWidget(edName, 1, 1, 1, 2);
        g->addWidget(btnTaste, 1, 3);
        l->addWidget(box);
    };
    slot(QStringLiteral("Reservierung #1 (Mittag)"), "cb_stunde1", "cb_viertelstunde1", "ed_name1", "btn_tastatur1", cb_stunde1,
         cb_viertelstunde1, ed_name1, btn_tastatur1);
    slot(QStringLiteral("Reservierung #2 (Abend)"), "cb_stunde2", "cb_viertelstunde2", "ed_name2", "btn_tastatur2", cb_stunde2,
         cb_viertelstunde2, ed_name2, btn_tastatur2);
    btn_close = MakeButton(this, "btn_close", QStringLiteral("OK"));
    l->addWidget(btn_close);

    connect(btn_close, &QPushButton::clicked, this, &Tfrm_tischreservieren::btn_closeClick);
    // activated is emitted only when the user picks an entry, not by setCurrentIndex. Filling the
    // lists in FormShow therefore does not move the focus to the name field.
    connect(cb_stunde1, &QComboBox::activated, this, &Tfrm_tischreservieren::cb_stunde1CloseUp);
    connect(cb_stunde2, &QComboBox::activated, this, &Tfrm_tischreservieren::cb_stunde2CloseUp);
    connect(btn_tastatur1, &QPushButton::clicked, this, &Tfrm_tischreservieren::btn_tastatur1Click);
    connect(btn_tastatur2, &QPushButton::clicked, this, &Tfrm_tischreservieren::btn_tastatur2Click);
    new TFormPlacement(this);  // keeps the position only
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

// Loads at every showing, so a reused dialog does not keep the input of the previous table. Table
// and day must be set before the dialog is shown.
void Tfrm_tischreservieren::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_tischreservieren::FormShow() {
    const TSlotControls mittag{cb_stunde1, cb_viertelstunde1, ed_name1};
    const TSlotControls abend{cb_stunde2, cb_viertelstunde2, ed_name2};
    // Both slots are emptied before the read, so if reading throws, the values of an earlier table
    // or day are not left standing under the new heading.
    InControls(mittag, {});
    InControls(abend, {});
    const TReservierung r = LeseReservierung(ed_tischnummer->text().toInt(), ed_tischreservierungen->date());
    InControls(mittag, r.Mittag);
    InControls(abend, r.Abend);
}

// Takes table and day from the read-only fields, the same source FormShow reads, so the record is
// saved under the key it was loaded with. Both slots are written together, even if only one was
// changed.
void Tfrm_tischreservieren::btn_closeClick() {
    TReservierung r;
    r.Tisch = ed_tischnummer->text().toInt();
    r.Tag = ed_tischreservierungen->date();
    r.Mittag = AusControls({cb_stunde1, cb_viertelstunde1, ed_name1});
    r.Abend = AusControls({cb_stunde2, cb_viertelstunde2, ed_name2});
    // The return skips accept(), so after a failed save the input is still there and OK can be
    // pressed again.
    try {
        SpeichereReservierung(r);
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
        return;
    }
    accept();
}

// After the hour is chosen, the name field gets the focus with its text selected, so typing
// replaces the old name. The quarter list has no such jump.
void Tfrm_tischreservieren::cb_stunde1CloseUp() {
    ed_name1->setFocus();
    ed_name1->selectAll();
}

void Tfrm_tischreservieren::cb_stunde2CloseUp() {
    ed_name2->setFocus();
    ed_name2->selectAll();
}

// The keyboard starts with the current name. Its cancel value is compared first because it is an
// ordinary string and would otherwise be entered as the guest's name; any other result replaces
// the field.
void Tfrm_tischreservieren::NameVomKeyboard(QLineEdit* name, const TTastaturAufruf& tastatur, QWidget* parent) {
    const QString text = tastatur(parent, name->text());
    if (text != kTastaturAbgebrochen)
        name->setText(text);
}

void Tfrm_tischreservieren::btn_tastatur1Click() { NameVomKeyboard(ed_name1, Tastatur, this); }
void Tfrm_tischreservieren::btn_tastatur2Click() { NameVomKeyboard(ed_name2, Tastatur, this); }
