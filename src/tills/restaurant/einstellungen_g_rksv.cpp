#include "tills/restaurant/einstellungen_g_rksv.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

TGastroSeiteRksv::TGastroSeiteRksv(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_rksv"), parent) {
    Finde(sw_rksv2017, "sw_rksv2017");
    Finde(ed_kassenID, "ed_kassenID");
    Finde(ed_benutzerschluessel, "ed_benutzerschluessel");
    Finde(ed_zertifikatseriennummer, "ed_zertifikatseriennummer");
    Finde(ed_zertifikatseriennummerhex, "ed_zertifikatseriennummerhex");
    Finde(ed_zda, "ed_zda");
    Finde(rg_qrcodetext, "rg_qrcodetext");
    Finde(tb_qrcode, "tb_qrcode");
}
