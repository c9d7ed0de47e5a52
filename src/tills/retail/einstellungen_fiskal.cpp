#include "tills/retail/einstellungen_fiskal.h"

#include "core/ui/controls.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TEinstellungenKassenSichV::TEinstellungenKassenSichV(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_kassensichv"));
    Q_UNUSED(kasse);
    auto* v = new QVBoxLayout(this);
    sw_kassensichv = MakeCheck(this, "sw_kassensichv", QStringLiteral("TSE deaktiviert"));
    v->addWidget(sw_kassensichv);
    pnl_tseeinstellungen = Named<QWidget>(this, "pnl_tseeinstellungen");
    v->addWidget(pnl_tseeinstellungen);
    TSeitenAufbau a(pnl_tseeinstellungen);
    ed_kassenID2 = a.Edit("ed_kassenID2", QStringLiteral("Kassen-ID (Client-ID)"));
    ed_pin = a.Geheim("ed_pin", QStringLiteral("Admin-PIN"));
    ed_puk = a.Geheim("ed_puk", QStringLiteral("PUK"));
    ed_zeitpin = a.Geheim("ed_zeitpin", QStringLiteral("Zeit-Admin-PIN"));
    ed_passwort = a.Geheim("ed_passwort", QStringLiteral("Admin-Passwort"));
    ed_laufwerk = a.Edit("ed_laufwerk", QStringLiteral("Laufwerk"), 1);
    ed_algorithmus = a.Liste("ed_algorithmus", QStringLiteral("Algorithmus"),
                             {QStringLiteral("ecdsa-plain-SHA384"), QStringLiteral("ecdsa-plain-SHA256"), QStringLiteral("ecdsa-with-SHA384"),
                              QStringLiteral("ecdsa-with-SHA256"), QString()});
    tb_qrcode2 = a.Regler("tb_qrcode2", QStringLiteral("QR-Code Größe"), 1, 4);
    cb_errorlevel = a.Liste("cb_errorlevel", QStringLiteral("QR-Code Fehlerkorrektur"),
                            {QStringLiteral("L  (lowest)"), QStringLiteral("M"), QStringLiteral("Q"), QStringLiteral("H (highest)")});
    cb_fehlfunktionaufrechnung = a.Check("cb_fehlfunktionaufrechnung", QStringLiteral("bei TSE-Ausfall Hinweis auf der Rechnung"));
    cb_zeitaktualisieren = a.Check("cb_zeitaktualisieren", QStringLiteral("Zeit aktualisieren"), true);
    ed_zeitaktualisieren = a.Zahl("ed_zeitaktualisieren", QString(), 1, 360000, true);
    ed_tar = a.Edit("ed_tar", QStringLiteral("Ablageort .tar Dateien"));
    ed_dsfinv = a.Edit("ed_dsfinv", QStringLiteral("Ablageort DSFinV-K Dateien"));
    ed_dsfinv_von = a.Datum("ed_dsfinv_von", QStringLiteral("Zeitraum von:"));
    ed_dsfinv_bis = a.Datum("ed_dsfinv_bis", QStringLiteral("bis:"));
    me_zertifikat = a.Memo("me_zertifikat", QString(), true);
    pc_export = Named<QTabWidget>(this, "pc_export");
    for (const char* seite : {"Export alles", "Export nach Datum", "Export nach Nummern"})
        pc_export->addTab(new QWidget(pc_export), QString::fromUtf8(seite));
    pc_export->hide();
    v->addStretch(1);
}

TEinstellungenRksv::TEinstellungenRksv(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_registrierkassenpflicht"));
    Q_UNUSED(kasse);
    TSeitenAufbau a(this);
    sw_rksv2017 = a.Schalter("sw_rksv2017", QStringLiteral("RKSV 2017 aktiviert"));
    ed_kassenID = a.Edit("ed_kassenID", QStringLiteral("Kassen-ID"));
    ed_benutzerschluessel = a.Geheim("ed_benutzerschluessel", QStringLiteral("AES-Schlüssel"));
    ed_benutzerschluessel->setReadOnly(true);
    ed_zertifikatseriennummer = a.Edit("ed_zertifikatseriennummer", QStringLiteral("Zertifikat-Seriennummer"));
    ed_zertifikatseriennummer->setReadOnly(true);
    ed_zertifikatseriennummerhex = a.Edit("ed_zertifikatseriennummerhex", QStringLiteral("Zertifikat-Seriennummer (hex)"));
    ed_zertifikatseriennummerhex->setReadOnly(true);
    ed_zda = a.Edit("ed_zda", QString(), 0, true);
    rg_qrcodetext = a.Gruppe("rg_qrcodetext", QStringLiteral("Code am BON"), {QStringLiteral("QR-Barcode"), QStringLiteral("OCR-Text")});
    tb_qrcode = a.Regler("tb_qrcode", QStringLiteral("QR-Code Größe"), 1, 4);
    me_Signaturzertifikat = a.Memo("me_Signaturzertifikat", QString(), true);
    me_Zertifizierungsstellen = a.Memo("me_Zertifizierungsstellen", QString(), true);
    btn_neuekarte = a.Knopf("btn_neuekarte", QStringLiteral("neue Karte"));
    btn_steuerberater = a.Knopf("btn_steuerberater", QStringLiteral("Dateien für Steuerberater"));
    btn_rksvfuellen = a.Knopf("btn_rksvfuellen", QStringLiteral("RKSV füllen"));
    btn_rksvfuellen->hide();
}
