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
