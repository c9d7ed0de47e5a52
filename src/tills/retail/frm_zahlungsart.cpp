#include "tills/retail/frm_zahlungsart.h"

#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>
#include <memory>

RV_INSTANZ(Tfrm_zahlungsart, frm_zahlungsart);

Tfrm_zahlungsart::Tfrm_zahlungsart(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_zahlungsart"));
    setWindowTitle(QStringLiteral("Zahlungsart"));
    auto* g = new QGridLayout(this);
    m_gruppe = new QButtonGroup(this);
    m_gruppe->setExclusive(true);
    const struct {
        QPushButton** knopf;
        const char* name;
        QString text;
    } knoepfe[] = {{&btn_bargeld, "btn_bargeld", QStringLiteral("Bar")},
                   {&btn_bankomat, "btn_bankomat", QStringLiteral("EC-CARD")},
                   {&btn_kreditkarte, "btn_kreditkarte", QStringLiteral("Kreditkarte")},
                   {&btn_scheck, "btn_scheck", QStringLiteral("Scheck")},
                   {&btn_rechnung, "btn_rechnung", QStringLiteral("Rechnung")},
                   {&btn_sonstiges, "btn_sonstiges", QStringLiteral("Gutschrift")},
                   {&btn_rfid, "btn_rfid", QStringLiteral("Chip")}};
    int art = 0;
    for (const auto& k : knoepfe) {
        *k.knopf = MakeButton(this, k.name, k.text);
        (*k.knopf)->setCheckable(true);
        m_gruppe->addButton(*k.knopf, art);
        g->addWidget(*k.knopf, art / 4, art % 4);
        ++art;
    }
    btn_bargeld->setChecked(true);
    rg_aufrufer = new TRadioGroup(QStringLiteral("Aufrufer"),
                                  {QStringLiteral("keiner"), QStringLiteral("Tagesabrechnung Shopkassa"), QStringLiteral("Gastrokassa"),
                                   QStringLiteral("Tagesabrechnung Gastrokassa")},
                                  this);
    rg_aufrufer->setObjectName(QStringLiteral("rg_aufrufer"));
    rg_aufrufer->SetItemIndex(0);
    rg_aufrufer->setVisible(false);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Übernehmen"));
    g->addWidget(BitBtn1, 2, 0, 1, 4);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_zahlungsart::BitBtn1Click);
    FormCreate();
}

void Tfrm_zahlungsart::FormCreate() {
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

QPushButton* Tfrm_zahlungsart::Knopf(int zahlungsart) const {
    return qobject_cast<QPushButton*>(m_gruppe->button(zahlungsart));
}

void Tfrm_zahlungsart::SetzeArt(int zahlungsart) {
    if (QPushButton* k = Knopf(zahlungsart))
        k->setChecked(true);
}

void Tfrm_zahlungsart::FormShow() {
    if (rg_aufrufer->ItemIndex() == 2)
        btn_bargeld->setChecked(true);
}

void Tfrm_zahlungsart::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_zahlungsart::BitBtn1Click() {
    if (rg_aufrufer->ItemIndex() <= 0) {
        ShowMessage(QStringLiteral("kann die Zahlungsart nicht zuweisen!"));
        return;
    }
    if (m_gruppe->checkedId() >= 0)
        Session().DialogChoice = m_gruppe->checkedId();
    accept();
}

int ZahlungsartWaehlen(QWidget* parent, int zahlungsart, int aufrufer) {
    Session().DialogChoice = zahlungsart;
    std::unique_ptr<Tfrm_zahlungsart> eigener;
    Tfrm_zahlungsart* d = frm_zahlungsart.data();
    if (!d) {
        eigener = std::make_unique<Tfrm_zahlungsart>(parent);
        d = eigener.get();
    }
    d->rg_aufrufer->SetItemIndex(aufrufer);
    d->SetzeArt(zahlungsart);
    d->exec();
    return Session().DialogChoice;
}
