// The customer of the receipt and the commands on its keyed lines: the customer field with its search,
// the article list picker, delete, move and the additional text of a line.
#include "tills/retail/frm_barverkauf.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/prompts.h"
#include "core/uebergabe.h"
#include "documents/entry/frm_artikelliste.h"
#include "documents/rules/erfassungsdienste.h"
#include "tills/rules/bonzeilen.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/frm_tastatur.h"
#include "tills/rules/kassenpreise.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/retail_instances.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace {
TDataSet* Bonzeilen() { return dm_barverkaeufe ? dm_barverkaeufe->tbl_barverkauferfassen : nullptr; }
bool HatZeilen(TDataSet* bon) { return bon && bon->Active() && !bon->IsEmpty(); }

// Entering and leaving the customer field, as the user moves the focus.
class TKundenfeldFokus : public QObject {
public:
    explicit TKundenfeldFokus(Tfrm_barverkauf& kasse) : QObject(&kasse), m_kasse(kasse) {}
    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        if (ereignis->type() == QEvent::FocusIn)
            m_kasse.ed_kunde_bvEnter();
        else if (ereignis->type() == QEvent::FocusOut)
            m_kasse.ed_kunde_bvExit();
        return QObject::eventFilter(objekt, ereignis);
    }

private:
    Tfrm_barverkauf& m_kasse;
};
} // namespace

void Tfrm_barverkauf::VerbindeBonZeilen() {
    TBonPanel& b = Bon();
    b.ed_kunde_bv->installEventFilter(new TKundenfeldFokus(*this));
    connect(b.ed_kunde_bvButton, &QAction::triggered, this, &Tfrm_barverkauf::ed_kunde_bvButtonClick);
    connect(b.btn_artikelliste, &QPushButton::clicked, this, &Tfrm_barverkauf::btn_artikellisteClick);
    connect(b.btn_loeschen, &QPushButton::clicked, this, &Tfrm_barverkauf::btn_loeschenClick);
    connect(b.btn_positionen_up, &QPushButton::clicked, this, &Tfrm_barverkauf::btn_positionen_upClick);
    connect(b.btn_positionen_down, &QPushButton::clicked, this, &Tfrm_barverkauf::btn_positionen_downClick);
    connect(b.btn_text, &QPushButton::clicked, this, &Tfrm_barverkauf::btn_textClick);
    Zusatztextwahl = [this] {
        Session().KeyboardText = QStringLiteral("-1");
        Tfrm_tastatur tastatur(this);
        tastatur.ed_text->clear();
        tastatur.exec();
        return Session().KeyboardText;
    };
}

void Tfrm_barverkauf::ed_kunde_bvEnter() { m_kundeBepreist = Bon().ed_kunde_bv->text().trimmed(); }

void Tfrm_barverkauf::ed_kunde_bvExit() {
    // The pick list and the message take the focus from the field: that is no second exit.
    static bool laeuft = false;
    if (laeuft)
        return;
    const QScopedValueRollback<bool> sperre(laeuft, true);
    TBonPanel& b = Bon();
    TEinstellungen1& e1 = Einstellungen1();
    const TKundenfeld k = PruefeKundenfeld(b.ed_kunde_bv->text(), e1.cb_kundenerzwingen->isChecked());
    if (k.Unveraendert)
        return;
    b.ed_kunde_bv->setText(k.Kunde);
    b.ed_kunde_bv_name->setText(k.Name);
    if (k.Gefunden && e1.cb_kundeneingabe->isChecked() && e1.cb_kundemerken->isChecked()) {
        e1.ed_kunde_bv_merken->setText(k.Kunde);
        e1.ed_kunde_bv_name_merken->setText(k.Name);
        EinstellungGeaendert();
    }
    // Lines keyed for another customer would keep that customer's prices.
    const QString vorher = m_kundeBepreist;
    m_kundeBepreist = k.Kunde;
    TDataSet* bon = Bonzeilen();
    if (k.Kunde != vorher && HatZeilen(bon)) {
        const int stufe = Tastatur().P3->isChecked() ? 3 : Tastatur().P2->isChecked() ? 2 : 1;
        BonNeuBepreisen(*bon, k.Kunde, stufe, Session().CurrentRappenRundung, Date());
        ShowGesamtbetragDisplay();
        ShowWechselgeld();
    }
    if (!k.Meldung.isEmpty())
        ShowMessage(k.Meldung);
}

void Tfrm_barverkauf::ed_kunde_bvButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akBarverkauf, Bon().ed_kunde_bv->text().trimmed()))
        NichtVerfuegbar();
}

bool Tfrm_barverkauf::UebernimmKunde(int kunde, const QString& name) {
    TBonPanel& b = Bon();
    if (b.ed_kunde_bv->isHidden())
        return false;
    // The customer is checked (and the lines priced for it) at once: the till may never see the focus leave.
    ed_kunde_bvEnter();
    b.ed_kunde_bv->setText(QString::number(kunde));
    b.ed_kunde_bv_name->setText(name);
    ed_kunde_bvExit();
    b.ed_kunde_bv->setFocus();
    return true;
}

void Tfrm_barverkauf::btn_artikellisteClick() {
    TDataSet* bon = Bonzeilen();
    if (!bon || !bon->Active())
        return;
    if (Bon().ed_kunde_bv->text().trimmed().isEmpty()) {
        ShowMessage(kKundeLeer);
        return;
    }
    if (bon->IsEmpty())
        ResetVerkauf(1);
    Session().AufrufKontext = akBarverkauf;
    if (!ZeigeArtikelliste(akBarverkauf)) {
        Session().AufrufKontext = akKeiner;
        return NichtVerfuegbar();
    }
    ShowGesamtbetragDisplay();
    ShowWechselgeld();
}

void Tfrm_barverkauf::btn_loeschenClick() {
    TDataSet* bon = Bonzeilen();
    if (!HatZeilen(bon))
        return;
    WriteProtokoll(Session().CurrentUser,
                   QString(QStringLiteral("Artikel Shopkasse ") + bon->AsString(QStringLiteral("Artikel")) + QStringLiteral(" gelöscht"))
                           .left(150),
                   Now());
    try {
        LoescheBonZeile(*bon);
    } catch (const std::exception& fehler) {
        WriteProtokoll(ProtokollText(QStringLiteral("Artikel Shopkasse löschen Fehler: ") + QString::fromUtf8(fehler.what())));
    }
    ShowGesamtbetragDisplay();
    ShowWechselgeld();
}

void Tfrm_barverkauf::btn_positionen_upClick() {
    if (TDataSet* bon = Bonzeilen(); HatZeilen(bon))
        bon->Prior();
}

void Tfrm_barverkauf::btn_positionen_downClick() {
    if (TDataSet* bon = Bonzeilen(); HatZeilen(bon))
        bon->Next();
}

void Tfrm_barverkauf::btn_textClick() {
    if (!HatZeilen(Bonzeilen()) || !Zusatztextwahl)
        return;
    const QString text = Zusatztextwahl();
    TDataSet* bon = Bonzeilen();
    if (text == QLatin1String("-1") || !HatZeilen(bon))
        return;
    if (bon->State() != dsEdit && bon->State() != dsInsert)
        bon->Edit();
    bon->SetValue(QStringLiteral("Zusatztext1"), text);
    bon->Post();
}

void RegisterBonZeilenZiele() {
    RegisterKundeZiel(akBarverkauf, [](const TKundeUebergabe& k) {
        return frm_barverkauf && frm_barverkauf->UebernimmKunde(k.Kunde, k.Name);
    });
    RegisterBarverkaufZiel({[]() -> TDataSet* { return frm_barverkauf ? Bonzeilen() : nullptr; },
                            [] { return frm_barverkauf ? frm_barverkauf->Bon().ed_kunde_bv->text() : QString(); },
                            [] { return frm_barverkauf && frm_barverkauf->Einstellungen1().cb_mengenaufaddieren->isChecked(); }});
}
