#include "tills/retail/rksvbedienung.h"

#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "tills/fiscal/rksvdateien.h"
#include "tills/fiscal/rksvkarte.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/frm_depexport.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/rksvbild.h"
#include "tills/retail/seite_barverkauf.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

TRksvBedienung::TRksvBedienung(Tfrm_barverkauf& kasse) : QObject(&kasse), m_k(kasse) {
    setObjectName(QStringLiteral("RksvBedienung"));
    TEinstellungenRksv& r = m_k.Rksv();
    connect(r.sw_rksv2017, &QCheckBox::toggled, this, [this](bool an) { an ? sw_rksv2017On() : sw_rksv2017Off(); });
    connect(r.btn_neuekarte, &QPushButton::clicked, this, &TRksvBedienung::btn_neuekarteClick);
    connect(r.btn_steuerberater, &QPushButton::clicked, this, &TRksvBedienung::btn_steuerberaterClick);
    connect(m_k.ts_barverkauf->btn_finanzamt, &QPushButton::clicked, this, &TRksvBedienung::btn_finanzamtClick);
}

void TRksvBedienung::sw_rksv2017On() { m_k.Zahlung().btn_nullbelege->setEnabled(m_k.Stoppgrund().isEmpty()); }

void TRksvBedienung::sw_rksv2017Off() { m_k.Zahlung().btn_nullbelege->setEnabled(false); }

void TRksvBedienung::btn_neuekarteClick() {
    TEinstellungenRksv& r = m_k.Rksv();
    r.ed_zda->clear();
    r.ed_zertifikatseriennummer->clear();
    r.ed_zertifikatseriennummerhex->clear();
    const bool signiert = HatSignierteBelege(Session().CurrentFirma, r.ed_kassenID->text().trimmed());
    if (!signiert)
        r.ed_benutzerschluessel->clear();
    m_k.EinstellungenSpeichern();
    ShowMessage(QStringLiteral("Sie müssen das Programm neu starten und die neue Karte im Finanzonline registrieren!"));
    WriteProtokoll(ProtokollText(signiert ? QStringLiteral("neue Karte wurde geklickt! AES-Schlüssel der Kasse bleibt")
                                          : QStringLiteral("neue Karte wurde geklickt!")));
}

void TRksvBedienung::btn_steuerberaterClick() {
    TEinstellungenRksv& r = m_k.Rksv();
    if (r.ed_benutzerschluessel->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Die Karte wurde noch nicht gelesen: es gibt noch keinen AES-Schlüssel der Kasse!"));
        return;
    }
    QString ordner = SteuerberaterOrdner();
    if (!InputQuery(QStringLiteral("Dateien für Steuerberater"), QStringLiteral("In diesen Ordner schreiben:"), ordner))
        return;
    TSteuerberaterDaten d;
    d.KassenID = r.ed_kassenID->text();
    d.Seriennummer = r.ed_zertifikatseriennummer->text();
    d.AesSchluessel = r.ed_benutzerschluessel->text();
    d.Startbeleg = QFileInfo::exists(StartbelegBild()) ? StartbelegBild() : QString();
    try {
        SchreibeSteuerberaterDateien(ordner, d);
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
        return;
    }
    WriteProtokoll(ProtokollText(QStringLiteral("Dateien für Steuerberater geschrieben: ") + ordner.trimmed()));
    ShowMessage(kSteuerberaterHinweis.arg(ordner.trimmed()));
}

void TRksvBedienung::btn_finanzamtClick() {
    Tfrm_depexport dialog(Session().CurrentFirma, m_k.Rksv().ed_kassenID->text(), &m_k);
    dialog.exec();
}
