#include "reports/frm_auswertungen.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/uebergabe.h"
#include "reports/seite_angestellte.h"
#include "reports/seite_kundenartikel.h"
#include "reports/seite_kundenumsatz.h"
#include "reports/seite_kundenzuartikel.h"
#include "reports/seite_lagerchronik.h"
#include "reports/seite_tagesumsaetze.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_auswertungen, frm_auswertungen);

Tfrm_auswertungen::Tfrm_auswertungen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_auswertungen"));
    setWindowTitle(QStringLiteral("Auswertungen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    frm_auswertungen = this;

    pc = Named<QTabWidget>(this, "pc");
    ts_kundenartikel = new TSeiteKundenartikel(pc);
    ts_kundenzuartikel = new TSeiteKundenzuartikel(pc);
    ts_lagerchronik = new TSeiteLagerchronik(pc);
    ts_shopkasse = Named<QWidget>(pc, "ts_shopkasse");
    pc_shopkasse = Named<QTabWidget>(ts_shopkasse, "pc_shopkasse");
    (new QVBoxLayout(ts_shopkasse))->addWidget(pc_shopkasse);
    ts_angestellte = new TSeiteAngestellte(pc_shopkasse);
    ts_tagesumsaetze = new TSeiteTagesumsaetze(pc_shopkasse);
    pc_shopkasse->addTab(ts_angestellte, ts_angestellte->windowTitle());
    pc_shopkasse->addTab(ts_tagesumsaetze, ts_tagesumsaetze->windowTitle());
    ts_kundenumsatz = new TSeiteKundenumsatz(pc);
    for (QWidget* s : {static_cast<QWidget*>(ts_kundenartikel), static_cast<QWidget*>(ts_kundenzuartikel),
                       static_cast<QWidget*>(ts_lagerchronik)})
        pc->addTab(s, s->windowTitle());
    pc->addTab(ts_shopkasse, QStringLiteral("Shopkasse"));
    pc->addTab(ts_kundenumsatz, ts_kundenumsatz->windowTitle());

    btn_close = MakeButton(this, "btn_close", QStringLiteral("Schliessen"));
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(btn_close);
    auto* root = new QVBoxLayout(this);
    root->addWidget(pc);
    root->addLayout(unten);

    fs_auswertungen = new TFormStorage(this, QStringLiteral("fs_auswertungen"));
    fs_auswertungen->StoredProps = {QStringLiteral("cb_mengensummieren1.checked"), QStringLiteral("cb_mengensummieren2.checked"),
                                    QStringLiteral("rg_lagerchronologie.itemIndex"), QStringLiteral("ts_tagesumsaetze.exportNachWahl"),
                                    QStringLiteral("ts_tagesumsaetze.speicherDatei")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    connect(btn_close, &QPushButton::clicked, this, &Tfrm_auswertungen::btn_closeClick);
    EnterWechseltFeld(this);
}

Tfrm_auswertungen::~Tfrm_auswertungen() = default;

void Tfrm_auswertungen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void Tfrm_auswertungen::FormShow() {
    pc->setCurrentWidget(ts_kundenartikel);
    pc_shopkasse->setCurrentWidget(ts_angestellte);
    const QDate heute = Date();
    for (TAuswertungsSeite* s : std::initializer_list<TAuswertungsSeite*>{ts_kundenartikel, ts_kundenzuartikel, ts_lagerchronik, ts_angestellte}) {
        s->Vondatum->setDate(heute.addDays(-365));
        s->Bisdatum->setDate(heute);
    }
    ts_tagesumsaetze->Vondatum->setDate(QDate(heute.year(), heute.month(), 1));
    ts_tagesumsaetze->Bisdatum->setDate(QDate(heute.year(), heute.month(), heute.daysInMonth()));
    ts_kundenumsatz->SetzeJahre(heute.year());
}

void Tfrm_auswertungen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::ShiftModifier) {
        ts_tagesumsaetze->SetExportNachWahl(!ts_tagesumsaetze->ExportNachWahl());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_auswertungen::btn_closeClick() { close(); }

Tfrm_auswertungen* OeffneAuswertungen() {
    auto* form = new Tfrm_auswertungen();
    form->show();
    return form;
}

void RegisterAuswertungen() {
    RegisterFormOpener(QStringLiteral("Tfrm_auswertungen"), [](const QString&) { OeffneAuswertungen(); });
    // The master forms opened from the pages' look-ups hand their choice back to the open form.
    RegisterKundeZiel(akAuswertungKunde,
                      [](const TKundeUebergabe& k) { return frm_auswertungen && frm_auswertungen->ts_kundenartikel->UebernimmKunde(k); });
    RegisterArtikelZiel(akAuswertungArtikel,
                        [](const TArtikelUebergabe& a) { return frm_auswertungen && frm_auswertungen->ts_kundenzuartikel->UebernimmArtikel(a); });
    RegisterArtikelZiel(akAuswertungArtikel2,
                        [](const TArtikelUebergabe& a) { return frm_auswertungen && frm_auswertungen->ts_lagerchronik->UebernimmArtikel(a); });
}
