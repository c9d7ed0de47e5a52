/*
 * Collects the invoice date, the service period and the print or mail choice, and hands the answer
 * back through the session. Showing the dialog runs FormShow, which sets the date to today.
 * Confirming first looks up the VAT rates for the chosen date; when they are found, the answer
 * goes into the session and the dialog accepts. Cancelling writes nothing there.
 */
#include "documents/entry/frm_rechnungerstellen.h"

#include "core/clock.h"
#include "core/prompts.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_rechnungerstellen, frm_rechnungerstellen);

Tfrm_rechnungerstellen::Tfrm_rechnungerstellen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_rechnungerstellen"));
    setWindowTitle(QStringLiteral("Rechnung erstellen"));
    // The dialog is freed on closing, so a caller cannot read its widgets afterwards and takes the
    // answer from the session.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ed_datum_re = Named<QDateEdit>(this, "ed_datum_re");
    ed_datum_re->setCalendarPopup(true);
    ed_datum_re->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    ed_leistungszeitraum = MakeEdit(this, "ed_leistungszeitraum");
    ed_leistungszeitraum->setMaxLength(255);
    form->addRow(QStringLiteral("Rechnungsdatum"), ed_datum_re);
    form->addRow(QStringLiteral("Leistungszeitraum"), ed_leistungszeitraum);
    layout->addLayout(form);
    rg_email = new TRadioGroup(QString(), {QStringLiteral("Rechnung drucken"), QStringLiteral("Rechnung emailen")}, this);
    rg_email->setObjectName(QStringLiteral("rg_email"));
    rg_email->SetItemIndex(0);
    layout->addWidget(rg_email);
    auto* knoepfe = new QHBoxLayout;
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("Rechnung erstellen"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Abbrechen"));
    knoepfe->addWidget(btn_uebergeben);
    knoepfe->addWidget(BitBtn1);
    layout->addLayout(knoepfe);
    FormStorage1 = new TFormStorage(this, QStringLiteral("FormStorage1"));
    FormStorage1->StoredProps = {QStringLiteral("rg_email.itemIndex")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_rechnungerstellen::btn_uebergebenClick);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_rechnungerstellen::BitBtn1Click);
    EnterWechseltFeld(this);
    frm_rechnungerstellen = this;
}

void Tfrm_rechnungerstellen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored; FormShow would then overwrite a date already entered.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_rechnungerstellen::FormShow() {
    ed_datum_re->setDate(Date());
    ed_datum_re->setFocus();
}

void Tfrm_rechnungerstellen::btn_uebergebenClick() {
    const QDate datum = ed_datum_re->date();
    TMwstSaetze saetze;
    // The rates are looked up for midnight of the chosen invoice date, not for today.
    ReadMwstSaetze(Session().CurrentFirma, QDateTime(datum, QTime(0, 0)), saetze);
    if (!saetze.Gefunden) {
        ShowMessage(QStringLiteral("MWST existiert nicht!\r\rÜberprüfen Sie in den Firmenstammdaten ob\reine MWST hinterlegt ist "
                                   "die für dieses Valutadatum greift!"));
        return;
    }
    TSession& s = Session();
    // Written after the rate check, so a refused date leaves these session fields as they were.
    s.SelectedDate = datum;
    s.KeyboardText = ed_leistungszeitraum->text();
    s.DialogChoice = rg_email->ItemIndex();
    s.DialogCancelled = false;
    accept();
}

// DialogCancelled keeps the value the caller preset, which is how the caller recognises the
// cancel.
void Tfrm_rechnungerstellen::BitBtn1Click() { reject(); }
