// The floor plan's print-job server for the mobile waiter tills: its timer, the job list of the page
// "Druck-Server" and its buttons. The rule is gastrodruckserver.h; the settings it reads are the restaurant
// till's, which lives on while the plan is open.

#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "tills/floorplan/seite_mobil.h"
#include "tills/floorplan/seite_monitore.h"
#include "tills/restaurant/frm_barverkauf_g.h"

#include <QCheckBox>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

void Tfrm_tischeverwaltung::BaueDruckserver() {
    TMobilEinstellungenSeite* m = ts_mobiletischpositionen;
    pnl_druckserver = new TDruckserverPanel(m->ts_druckserver);
    if (QLayout* l = m->ts_druckserver->layout())
        l->addWidget(pnl_druckserver);
    ti_druckserver = new QTimer(this);
    ti_druckserver->setObjectName(QStringLiteral("ti_druckserver"));
    ti_druckserver->setInterval(2000);
    m_druckserver = std::make_unique<TDruckserver>();
    connect(ti_druckserver, &QTimer::timeout, this, &Tfrm_tischeverwaltung::ti_druckserverTimer);
    connect(m->cb_druckserver, &QCheckBox::clicked, this, &Tfrm_tischeverwaltung::cb_druckserverClick);
    connect(pnl_druckserver->btn_druckauftrag_vorschau, &QPushButton::clicked, this, [this] { btn_druckauftrag_vorschauClick(true); });
    connect(pnl_druckserver->btn_druckauftrag_drucken, &QPushButton::clicked, this, [this] { btn_druckauftrag_vorschauClick(false); });
    connect(pnl_druckserver->btn_aktualisieren, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_aktualisierenClick);
    connect(pnl_druckserver->btn_loeschen, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_loeschenClick);
    connect(pnl_druckserver->btn_alleloeschen, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_alleloeschenClick);
    connect(pnl_druckserver->btn_wiederholen, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_wiederholenClick);
    connect(pnl_druckserver->btn_protokoll, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_protokollClick);
    // another page of the plan's settings or another tab of "Mobile Kellnerkasse" shows the list anew
    const auto neuLesen = [this] {
        if (ts_mobiletischpositionen->pc2->currentWidget() == ts_mobiletischpositionen->ts_druckserver)
            btn_aktualisierenClick();
    };
    connect(m->pc2, &QTabWidget::currentChanged, this, neuLesen);
    connect(ts_einstellungen, &TTischEinstellungenSeite::SeiteGewechselt, this, [this, neuLesen](QWidget* seite) {
        if (seite == ts_mobiletischpositionen)
            neuLesen();
    });
}

TDruckserverLage Tfrm_tischeverwaltung::DruckserverLage() const {
    TDruckserverLage l;
    l.Firma = Session().CurrentFirma;
    l.sw_android = ts_mobiletischpositionen->sw_android->isChecked();
    if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g) {
        const TGastroAbrechnungsOptionen& o = kasse->AbrechnungsOptionen;
        l.Runde = kasse->RundenOptionen;
        l.Runde.Drucker = kasse->Drucker;
        l.Kasse = kasse->StornoLage();
        l.cb_statistik = o.cb_statistik;
        bool ok = false;
        const int lagerort = o.ed_lagerort.trimmed().toInt(&ok);
        l.ed_lagerort = ok ? lagerort : -17;
        l.rg_positionssortierung = o.rg_positionssortierung;
        l.KassenID = (o.sw_kassensichv ? o.ed_kassenID2 : o.ed_kassenID).trimmed();
        l.Berichte = kasse->BerichtsOptionen;
    }
    if (ts_sonstiges_2) {
        l.Runde.Kuechenmonitor = ts_sonstiges_2->sw_kuechmonitor->isChecked();
        l.Runde.Schankmonitor = ts_sonstiges_2->sw_schankmonitor->isChecked();
    }
    return l;
}

void Tfrm_tischeverwaltung::DruckserverStarten() {
    // bills this workstation was settling when it stopped run again; their receipt is not stored twice
    NimmUnterbrocheneAuftraegeZurueck();
    btn_aktualisierenClick();
    // with cb_threaded only the interval would be measured elsewhere; the jobs run here either way
    ti_druckserver->setInterval(ts_mobiletischpositionen->ed_intervall->value());
    ti_druckserver->start();
}

void Tfrm_tischeverwaltung::DruckserverStoppen() { ti_druckserver->stop(); }

void Tfrm_tischeverwaltung::ti_druckserverTimer() {
    ti_druckserver->stop();  // ticks never overlap
    QStringList zeilen;
    try {
        TDruckserverHooks hooks = DruckserverHooks;
        if (!hooks.TischAktualisieren)
            hooks.TischAktualisieren = [this](int tisch) { UpdateTischbetrag(tisch); };
        if (!hooks.Storno)
            hooks.Storno = [](const QString& id) {
                QString meldung = kKeineRechnungZurTransactionID;
                if (frm_barverkauf_g)
                    frm_barverkauf_g->CancelBarverkaufByTransactionID(id, meldung);
                return meldung;
            };
        m_druckserver->Tick(DruckserverLage(), hooks, zeilen);
    } catch (const std::exception& e) {
        // a broken connection or table: logged, and the next tick tries again
        zeilen << QStringLiteral("Druckserver: ") + ExceptionMessage(e);
        WriteProtokoll(ProtokollText(zeilen.last()));
    }
    for (const QString& z : zeilen)
        pnl_druckserver->Protokolliere(z);
    if (ts_mobiletischpositionen->cb_druckserver->isChecked())
        ti_druckserver->start();
}

void Tfrm_tischeverwaltung::cb_druckserverClick() {
    const bool an = ts_mobiletischpositionen->cb_druckserver->isChecked();
    if (an)
        ti_druckserver->start();
    else
        ti_druckserver->stop();
    if (an)
        btn_aktualisierenClick();
}

void Tfrm_tischeverwaltung::btn_druckauftrag_vorschauClick(bool vorschau) {
    const std::optional<TDruckAuftrag> a = pnl_druckserver->Gewaehlt();
    if (!a)
        return;
    QStringList zeilen, meldungen;
    try {
        m_druckserver->Nachdrucken(*a, DruckserverLage(), vorschau, zeilen, meldungen);
    } catch (const std::exception& e) {
        meldungen << ExceptionMessage(e);
    }
    for (const QString& z : zeilen)
        pnl_druckserver->Protokolliere(z);
    for (const QString& m : meldungen)
        ShowMessage(m);
}

void Tfrm_tischeverwaltung::btn_loeschenClick() {
    const std::optional<TDruckAuftrag> a = pnl_druckserver->Gewaehlt();
    if (!a)
        return;
    if (MessageDlg(QStringLiteral("Gewählten Druckauftrag löschen?"), mtConfirmation, mbYesNo) == mrNo)
        return;
    DeleteDruckAuftrag(a->ID);
    btn_aktualisierenClick();
}

void Tfrm_tischeverwaltung::btn_alleloeschenClick() {
    if (MessageDlg(QStringLiteral("Alle Druckaufträge löschen?"), mtConfirmation, mbYesNo) == mrNo)
        return;
    DeleteAlleDruckAuftraege();
    btn_aktualisierenClick();
}

void Tfrm_tischeverwaltung::btn_wiederholenClick() {
    const std::optional<TDruckAuftrag> a = pnl_druckserver->Gewaehlt();
    if (!a)
        return;
    if (!DruckAuftragWiederholen(a->ID))
        ShowMessage(QStringLiteral("Nur ein fehlgeschlagener Druckauftrag kann erneut ausgeführt werden."));
    btn_aktualisierenClick();
}

void Tfrm_tischeverwaltung::btn_aktualisierenClick() {
    try {
        pnl_druckserver->Zeige(AlleDruckAuftraege());
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
}

void Tfrm_tischeverwaltung::btn_protokollClick() { pnl_druckserver->me_protokoll->clear(); }
