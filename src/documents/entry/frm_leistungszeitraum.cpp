/*
 * Asks for two dates and leaves them as one text in the session's KeyboardText, where the caller
 * finds it after the dialog has been freed. Both buttons accept, so the caller can't tell them
 * apart by the dialog result, only by the text. Each real showing starts again from today's date.
 */
#include "documents/entry/frm_leistungszeitraum.h"

#include "core/clock.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Made when a page asks for the period and freed when closed, so no start-up instance is registered.
QPointer<Tfrm_leistungszeitraum> frm_leistungszeitraum;

Tfrm_leistungszeitraum::Tfrm_leistungszeitraum(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_leistungszeitraum"));
    setWindowTitle(QStringLiteral("Leistungszeitraum"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The tuples carry the addresses of the two fields, so the loop creates both date editors and
    // sets the members through the pointer.
    for (auto [ziel, name, caption] : {std::tuple{&ed_vondatum, "ed_vondatum", "Zeitraum von "}, std::tuple{&ed_bisdatum, "ed_bisdatum", "bis"}}) {
        *ziel = Named<QDateEdit>(this, name);
        (*ziel)->setCalendarPopup(true);
        (*ziel)->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        form->addRow(QString::fromUtf8(caption), *ziel);
    }
    layout->addLayout(form);
    auto* knoepfe = new QHBoxLayout;
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("Datum übergeben"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Leer übergeben"));
    knoepfe->addWidget(btn_uebergeben);
    knoepfe->addWidget(BitBtn1);
    layout->addLayout(knoepfe);
    FormPlacement1 = new TFormPlacement(this, QStringLiteral("FormPlacement1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_leistungszeitraum::btn_uebergebenClick);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_leistungszeitraum::BitBtn1Click);
    EnterWechseltFeld(this);
    frm_leistungszeitraum = this;
}

void Tfrm_leistungszeitraum::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Without this check, restoring a minimised window would set both dates back to today.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_leistungszeitraum::FormShow() {
    ed_vondatum->setDate(Date());
    ed_bisdatum->setDate(Date());
}

void Tfrm_leistungszeitraum::btn_uebergebenClick() {
    // text() follows the display format, so the result has 10 + 1 + 10 = 21 characters. A
    // different display format changes what the caller receives.
    Session().KeyboardText = ed_vondatum->text() + QLatin1Char('-') + ed_bisdatum->text();
    accept();
}

void Tfrm_leistungszeitraum::BitBtn1Click() {
    // Gives the caller the same empty text as leaving the dialog without a button after the caller
    // emptied it.
    Session().KeyboardText.clear();
    accept();
}
