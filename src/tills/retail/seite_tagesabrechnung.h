#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;
class TBetragsFeld;
class Tfrm_barverkauf;

// "Tagesabrechnungen": the day closings of the till, the payment kinds they cover and their sums.
class TSeiteTagesabrechnung : public QWidget {
    Q_OBJECT
public:
    TSeiteTagesabrechnung(Tfrm_barverkauf& kasse, QWidget* parent);

    QCheckBox* cbs_bar = nullptr;
    QCheckBox* cbs_bankomat = nullptr;
    QCheckBox* cbs_kreditkarte = nullptr;
    QCheckBox* cbs_scheck = nullptr;
    QCheckBox* cbs_rechnung = nullptr;
    QCheckBox* cbs_sonstiges = nullptr;
    TBetragsFeld* ed_gesamt_heute = nullptr;
    TBetragsFeld* ed_gesamt_tagesabrechnungen = nullptr;
    TBetragsFeld* ed_gesamt_tagesabrechnung = nullptr;
    TBetragsFeld* ed_mwsta_ue = nullptr;
    TBetragsFeld* ed_mwstb_ue = nullptr;
    TBetragsFeld* ed_mwstc_ue = nullptr;
    TBetragsFeld* ed_mwstd_ue = nullptr;
    QWidget* pnl_sollist = nullptr;  // target and actual with the counting aid
    QPushButton* btn_zaehlhilfe = nullptr;
};
