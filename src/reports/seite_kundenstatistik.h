#pragma once

#include "reports/seite_statistik.h"

// The statistics page "Kundenstatistik": the twin page over the customer statistics, its controls by name.
class TSeiteKundenstatistik : public TStatistikSeite {
    Q_OBJECT
public:
    explicit TSeiteKundenstatistik(QWidget* parent = nullptr);

    QLineEdit*& ed_vondatum_kunde = Vondatum;
    QLineEdit*& ed_bisdatum_kunde = Bisdatum;
    TRadioGroup*& rg_kundengruppe = Gruppenwahl;
    TGruppenLookup*& ed_kundengruppe = Gruppe;
    TRadioGroup*& rg_bewertung_kunde = Bewertung;
    QPushButton*& btn_kunde = Berechnen;
    QTableView*& gr_kundenstatistik = Grid;
    TRadioGroup*& rg_kunde = EinzelWert;
    TRadioGroup*& rg_gesamt_k = GesamtWert;
    QChartView*& ch_kunde = ChartEinzeln;
    QChartView*& ch_gesamt_k = ChartGesamt;
    QPushButton*& btn_print_ch_kunde = DruckChartEinzeln;
    QPushButton*& btn_print_ch_gesamt_k = DruckChartGesamt;
    QPushButton*& btn_drucken_k = Drucken;
    QCheckBox*& cb_monate_k = Monate;
    QPushButton*& btn_exportstatistikK = Export;

public Q_SLOTS:
    void btn_kundeClick() { BerechnenClick(); }
    void FillChartKunde(const QString& kunde, int wert) { FillChartEinzeln(kunde, TStatistikWert(wert)); }
    void FillChartGesamtKunde(int wert) { FillChartGesamt(TStatistikWert(wert)); }
    void btn_drucken_kClick() { DruckenClick(); }
    void btn_exportstatistikKClick() { ExportClick(); }
};
