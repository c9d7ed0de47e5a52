#include "tills/restaurant/einstellungen_g_rksv.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TGastroSeiteRksv::TGastroSeiteRksv(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_rksv"), parent) {
    Finde(sw_rksv2017, "sw_rksv2017");
    Finde(ed_kassenID, "ed_kassenID");
    Finde(ed_benutzerschluessel, "ed_benutzerschluessel");
    Finde(ed_zertifikatseriennummer, "ed_zertifikatseriennummer");
    Finde(ed_zertifikatseriennummerhex, "ed_zertifikatseriennummerhex");
    Finde(ed_zda, "ed_zda");
    Finde(rg_qrcodetext, "rg_qrcodetext");
    Finde(tb_qrcode, "tb_qrcode");
    QWidget* inhalt = Spalte()->parentWidget();
    auto* knoepfe = new QHBoxLayout;
    btn_neuekarte = MakeButton(inhalt, "btn_neuekarte", QStringLiteral("neue Karte"));
    btn_rksvfuellen = MakeButton(inhalt, "btn_rksvfuellen", QStringLiteral("RKSV füllen"));
    btn_rksvfuellen->hide();
    knoepfe->addWidget(btn_neuekarte);
    knoepfe->addWidget(btn_rksvfuellen);
    knoepfe->addStretch();
    // below the fields, above the column's stretch
    Spalte()->insertLayout(Spalte()->count() - 1, knoepfe);
}
