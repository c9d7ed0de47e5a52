#pragma once

#include "documents/entry/frm_artikelpositionen_seite.h"

class QTabWidget;
class TRadioGroup;

// The invoice page's tab "Sammelfaktura": the collective invoicing run over the open delivery notes, its
// repeat ("Faktura wiederholen") with the earlier runs of a period, and the pro-forma run.
class TSammelfakturaSeite : public TEditorSeite {
    Q_OBJECT
public:
    explicit TSammelfakturaSeite(Tfrm_artikelpositionen& rahmen);

    QWidget* ts_sammelfaktura = nullptr;
    QTabWidget* pc_faktura_entscheid = nullptr;
    QWidget* ts_faktura_starten = nullptr;
    QWidget* ts_faktura_wiederholung = nullptr;
    QComboBox* ed_periode_re_sa = nullptr;
    QLineEdit* ed_datum_re_sa = nullptr;
    QLineEdit* ed_datum_valuta_sa = nullptr;
    TRadioGroup* rg_datumsfilter_sa = nullptr;
    QLineEdit* ed_vondatum_sa = nullptr;
    QLineEdit* ed_bisdatum_sa = nullptr;
    TRadioGroup* rg_kundenauswahl_sa = nullptr;
    QLineEdit* ed_kunde_sa = nullptr;
    QLabel* ed_kunde_sa_name = nullptr;
    QLineEdit* ed_leistungszeitraum_sa = nullptr;
    QCheckBox* sw_sicherung_sa = nullptr;
    QLabel* lbl_probefaktura = nullptr;
    QProgressBar* pb_sa = nullptr;
    QPushButton* btn_probefaktura = nullptr;
    QPushButton* btn_faktura_starten = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // help
    QTableView* gr_sammelfakturen = nullptr;
    QLineEdit* ed_periode_sa_w = nullptr;
    QLineEdit* ed_vonrechnung_sa = nullptr;
    QLineEdit* ed_bisrechnung_sa = nullptr;
    QProgressBar* pb_sa_wiederholung = nullptr;

    void Aufbauen() override;
    void Vorbereiten() override;
    void SeiteGezeigt(TBelegArt kind) override;
    void AnzeigeEinrichten(TErfassungsAnzeige& anzeige) override;
    // The customer master's hand-over for the run's customer field, while the invoice page shows.
    std::optional<bool> KundeUebernehmen(TAufrufKontext code, const TKundeUebergabe& kunde) override;

public Q_SLOTS:
    // The tab came to the front: the current invoice period and the list of periods.
    void ts_sammelfakturaShow();
    void pc_faktura_entscheidChange();
    void ed_periode_re_saCloseUp();
    void btn_faktura_startenClick();
    void btn_probefakturaClick();
    void SpeedButton1Click();
    void ed_kunde_saExit();
    void ed_kunde_saButtonClick();
    void ed_leistungszeitraum_saButtonClick();
};
