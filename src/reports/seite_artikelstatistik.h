/*
 * Gives the inherited statistics page its article-specific names and adds no state of its own: the
 * members alias control pointers of the base class, and the slots forward to its methods.
 */
#pragma once

#include "reports/seite_statistik.h"

// The statistics page "Artikelstatistik": the twin page over the article statistics, its controls by name.
class TSeiteArtikelstatistik : public TStatistikSeite {
    Q_OBJECT
public:
    explicit TSeiteArtikelstatistik(QWidget* parent = nullptr);

    // These are references to the base class's pointers, not copies, so they follow when the base
    // assigns a pointer later.
    QLineEdit*& ed_vondatum_artikel = Vondatum;
    QLineEdit*& ed_bisdatum_artikel = Bisdatum;
    TRadioGroup*& rg_artikelgruppe = Gruppenwahl;
    TGruppenLookup*& ed_artikelgruppe = Gruppe;
    TRadioGroup*& rg_bewertung_artikel = Bewertung;
    QPushButton*& btn_artikel = Berechnen;
    QTableView*& gr_artikelstatistik = Grid;
    TRadioGroup*& rg_artikel = EinzelWert;
    TRadioGroup*& rg_gesamt_a = GesamtWert;
    QChartView*& ch_artikel = ChartEinzeln;
    QChartView*& ch_gesamt_a = ChartGesamt;
    QPushButton*& btn_print_ch_artikel = DruckChartEinzeln;
    QPushButton*& btn_print_ch_gesamt_a = DruckChartGesamt;
    QPushButton*& btn_drucken_a = Drucken;
    QCheckBox*& cb_monate_a = Monate;
    QPushButton*& btn_exportstatistikA = Export;

public Q_SLOTS:
    void btn_artikelClick() { BerechnenClick(); }
    // The number is cast without a range check, so callers must pass the value of an existing
    // TStatistikWert.
    void FillChartArtikel(const QString& artikel, int wert) { FillChartEinzeln(artikel, TStatistikWert(wert)); }
    void FillChartGesamtArtikel(int wert) { FillChartGesamt(TStatistikWert(wert)); }
    void btn_drucken_aClick() { DruckenClick(); }
    void btn_exportstatistikAClick() { ExportClick(); }
};
