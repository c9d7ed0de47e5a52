#include "masterdata/frm_kundenliste.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/errors.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "masterdata/kundenstamm.h"
#include "masterdata/stammdaten.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_kundenliste, frm_kundenliste);

Tfrm_kundenliste::Tfrm_kundenliste(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_kundenliste"));
    setWindowTitle(QStringLiteral("Kundenliste"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    frm_kundenliste = this;

    mt_kundengruppen = new TDataSet(MainDb(), KundengruppenAuswahlSql(), this);
    auto* f = new QFormLayout;
    ed_kundengruppe = Named<QComboBox>(this, "ed_kundengruppe");
    f->addRow(QStringLiteral("Kundengruppe"), ed_kundengruppe);
    rg_sortierung = Named<TRadioGroup>(this, "rg_sortierung", QStringLiteral("Sortierreihenfolge"),
                                       QStringList{QStringLiteral("nach Kundensuchbegriff"), QStringLiteral("nach Kundennummer")});
    rg_sortierung->SetItemIndex(0);
    f->addRow(rg_sortierung);
    btn_vorschau = MakeButton(this, "btn_vorschau", QStringLiteral("Vorschau"));
    btn_drucken = MakeButton(this, "btn_drucken", QStringLiteral("Drucken"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btn_vorschau);
    knoepfe->addWidget(btn_drucken);
    knoepfe->addStretch();
    knoepfe->addWidget(btn_schliessen);
    auto* root = new QVBoxLayout(this);
    root->addLayout(f);
    root->addLayout(knoepfe);

    fs_kundenliste = new TFormStorage(this, QStringLiteral("fs_kundenliste"));
    fs_kundenliste->StoredProps = {QStringLiteral("rg_sortierung.itemIndex")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    connect(btn_vorschau, &QPushButton::clicked, this, &Tfrm_kundenliste::btn_vorschauClick);
    connect(btn_drucken, &QPushButton::clicked, this, &Tfrm_kundenliste::btn_druckenClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &Tfrm_kundenliste::btn_schliessenClick);
    EnterWechseltFeld(this);
}

Tfrm_kundenliste::~Tfrm_kundenliste() = default;

void Tfrm_kundenliste::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void Tfrm_kundenliste::FormShow() {
    mt_kundengruppen->Open();
    ed_kundengruppe->clear();
    for (int r = 0; r < mt_kundengruppen->RecordCount(); ++r) {
        mt_kundengruppen->MoveTo(r);
        ed_kundengruppe->addItem(mt_kundengruppen->AsString(QStringLiteral("Name_KG")),
                                 mt_kundengruppen->AsInteger(QStringLiteral("Kundengruppe")));
    }
    if (ed_kundengruppe->count() == 0)
        ed_kundengruppe->addItem(kAlleGruppenText, kAlleGruppen);
    ed_kundengruppe->setCurrentIndex(0);
    ed_kundengruppe->setFocus();
}

int Tfrm_kundenliste::GewaehlteGruppe() const {
    const QVariant g = ed_kundengruppe->currentData();
    return g.isValid() ? g.toInt() : kAlleGruppen;
}

void Tfrm_kundenliste::Ausgabe(TReportDevice geraet) {
    if (!Liste.Oeffnen(GewaehlteGruppe(), rg_sortierung->ItemIndex(), Session().CurrentFirma, MainDb()))
        return ShowMessage(kMeldungKeineDatenFuerDruck);
    Liste.LoadTemplate();
    Liste.rp_kundenliste.DeviceType = geraet;
    if (AusgabeAnpassen)
        AusgabeAnpassen(Liste.rp_kundenliste);
    Liste.rp_kundenliste.Print();
}

void Tfrm_kundenliste::btn_vorschauClick() { Ausgabe(TReportDevice::Screen); }

void Tfrm_kundenliste::btn_druckenClick() { Ausgabe(TReportDevice::Printer); }

void Tfrm_kundenliste::btn_schliessenClick() { close(); }

Tfrm_kundenliste* OeffneKundenliste() {
    auto* form = new Tfrm_kundenliste();
    form->show();
    return form;
}
