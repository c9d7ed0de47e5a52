#include "reports/frm_artikel_report.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/errors.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/auswahltaste.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_artikel_report, frm_artikel_report);

namespace {
const QString kGruppenSql = QStringLiteral(
    "select Artikelgruppe,Name_AG from Artikelgruppen UNION select -17,'Alle Gruppen' from Artikelgruppen order by Artikelgruppe");
}

TArtikelReportRahmen::TArtikelReportRahmen(const char* name, const QString& caption, QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    mt_artikelgruppen = new TDataSet(MainDb(), kGruppenSql, this);
    m_felder = new QFormLayout;
    ed_artikelgruppe = Named<QComboBox>(this, "ed_artikelgruppe");
    F5OeffnetListe(ed_artikelgruppe);
    m_felder->addRow(QStringLiteral("Artikelgruppe"), ed_artikelgruppe);
    rg_sortierung = Named<TRadioGroup>(this, "rg_sortierung", QStringLiteral("Sortierreihenfolge"),
                                       QStringList{QStringLiteral("nach Artikelsuchbegriff"), QStringLiteral("nach Artikelnummer")});
    rg_sortierung->SetItemIndex(0);
    m_felder->addRow(rg_sortierung);
    cb_mitbilder = MakeCheck(this, "cb_mitbilder", QStringLiteral("mit Bilder"));
    cb_artikelbeschreibung = MakeCheck(this, "cb_artikelbeschreibung", QStringLiteral("mit Artikelbeschreibung"));
    m_felder->addRow(cb_mitbilder);
    m_felder->addRow(cb_artikelbeschreibung);
}

void TArtikelReportRahmen::Fertigstellen(const QStringList& gespeichert) {
    btn_vorschau = MakeButton(this, "btn_vorschau", QStringLiteral("Vorschau"));
    btn_drucken = MakeButton(this, "btn_drucken", QStringLiteral("Drucken"));
    btn_close = MakeButton(this, "btn_close", QStringLiteral("Schliessen"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btn_vorschau);
    knoepfe->addWidget(btn_drucken);
    knoepfe->addStretch();
    knoepfe->addWidget(btn_close);
    auto* root = new QVBoxLayout(this);
    root->addLayout(m_felder);
    root->addLayout(knoepfe);

    fs_artikel_report = new TFormStorage(this, QStringLiteral("fs_artikel_report"));
    fs_artikel_report->StoredProps = QStringList{QStringLiteral("rg_sortierung.itemIndex"), QStringLiteral("cb_mitbilder.checked"),
                                                 QStringLiteral("cb_artikelbeschreibung.checked")} +
                                     gespeichert;
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    connect(btn_vorschau, &QPushButton::clicked, this, &TArtikelReportRahmen::btn_vorschauClick);
    connect(btn_drucken, &QPushButton::clicked, this, &TArtikelReportRahmen::btn_druckenClick);
    connect(btn_close, &QPushButton::clicked, this, &TArtikelReportRahmen::btn_closeClick);
    EnterWechseltFeld(this);
}

void TArtikelReportRahmen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void TArtikelReportRahmen::FormShow() {
    mt_artikelgruppen->Open();
    ed_artikelgruppe->clear();
    for (int r = 0; r < mt_artikelgruppen->RecordCount(); ++r) {
        mt_artikelgruppen->MoveTo(r);
        ed_artikelgruppe->addItem(mt_artikelgruppen->AsString(QStringLiteral("Name_AG")),
                                  mt_artikelgruppen->AsInteger(QStringLiteral("Artikelgruppe")));
    }
    if (ed_artikelgruppe->count() == 0)
        ed_artikelgruppe->addItem(QStringLiteral("Alle Gruppen"), -17);
    ed_artikelgruppe->setCurrentIndex(0);
    ed_artikelgruppe->setFocus();
}

int TArtikelReportRahmen::GewaehlteGruppe() const {
    const QVariant g = ed_artikelgruppe->currentData();
    return g.isValid() ? g.toInt() : -17;
}

TArtikellistenWahl TArtikelReportRahmen::RahmenWahl() const {
    TArtikellistenWahl w;
    w.Gruppe = GewaehlteGruppe();
    w.Sortierung = rg_sortierung->ItemIndex() == 1 ? alsArtikelnummer : alsSuchbegriff;
    w.MitBilder = cb_mitbilder->isChecked();
    w.MitBeschreibung = cb_artikelbeschreibung->isChecked();
    return w;
}

void TArtikelReportRahmen::Drucken(TArtikelBericht& liste, bool daten, TReportDevice geraet) {
    if (!daten) {
        liste.Schliessen();
        return ShowMessage(kMeldungKeineArtikelFuerDruck);
    }
    // the list query is open only during a print, also when the template or the output fails
    struct Schliessen {
        TArtikelBericht& l;
        ~Schliessen() { l.Schliessen(); }
    } schliessen{liste};
    liste.LoadTemplate();
    liste.rp_artikelliste.DeviceType = geraet;
    if (AusgabeAnpassen)
        AusgabeAnpassen(liste.rp_artikelliste);
    liste.rp_artikelliste.Print();
}

void TArtikelReportRahmen::btn_vorschauClick() { Ausgabe(TReportDevice::Screen); }

void TArtikelReportRahmen::btn_druckenClick() { Ausgabe(TReportDevice::Printer); }

void TArtikelReportRahmen::btn_closeClick() { close(); }

// ---- price list ----

Tfrm_artikel_report::Tfrm_artikel_report(QWidget* parent)
    : TArtikelReportRahmen("frm_artikel_report", QStringLiteral("Artikel-Preisliste"), parent) {
    frm_artikel_report = this;
    rg_preisart = Named<TRadioGroup>(this, "rg_preisart", QStringLiteral("Preisart"),
                                     QStringList{QStringLiteral("Nettopreis"), QStringLiteral("Bruttopreis")});
    rg_preisart->SetItemIndex(0);
    QStringList preise;
    for (int i = 1; i <= 6; ++i)
        preise << QStringLiteral("Preis %1").arg(i);
    rg_preisliste = Named<TRadioGroup>(this, "rg_preisliste", QStringLiteral("welchen Preis aus Preisliste"), preise);
    rg_preisliste->SetItemIndex(0);
    me_abschluss = Named<QTextEdit>(this, "me_abschluss");
    m_felder->addRow(rg_preisart);
    m_felder->addRow(rg_preisliste);
    m_felder->addRow(QStringLiteral("Abschlusstext"), me_abschluss);
    Fertigstellen({QStringLiteral("rg_preisart.itemIndex"), QStringLiteral("rg_preisliste.itemIndex"), QStringLiteral("me_abschluss.html")});
}

Tfrm_artikel_report::~Tfrm_artikel_report() = default;

void Tfrm_artikel_report::Ausgabe(TReportDevice geraet) {
    TArtikellistenWahl w = RahmenWahl();
    w.Preisart = rg_preisart->ItemIndex() == 1 ? apBrutto : apNetto;
    w.PreisNummer = qBound(1, rg_preisliste->ItemIndex() + 1, 6);
    w.Abschlusstext = me_abschluss->toHtml();
    Drucken(Liste, Liste.Oeffnen(w, Session().CurrentFirma, Session().CurrentPreisart, Now(), MainDb()), geraet);
}

Tfrm_artikel_report* OeffneArtikelReport() {
    auto* form = new Tfrm_artikel_report();
    form->show();
    return form;
}
