#pragma once

#include "reports/frm_artikel_report.h"

// "Artikel-Lagerbestand": stock, storage place and stock values of the stock-managed articles, optionally
// with the stock of each named size.
class Tfrm_artikel_report_lager : public TArtikelReportRahmen {
    Q_OBJECT
public:
    explicit Tfrm_artikel_report_lager(QWidget* parent = nullptr);
    ~Tfrm_artikel_report_lager() override;

    QCheckBox* cb_groessenschema = nullptr;
    QCheckBox* cb_lagerbestangroessernull = nullptr;
    TArtikellagerliste Liste;

protected:
    void Ausgabe(TReportDevice geraet) override;
};

extern QPointer<Tfrm_artikel_report_lager> frm_artikel_report_lager;

Tfrm_artikel_report_lager* OeffneArtikelReportLager();

// Registers both lists with the main menu's form openers.
void RegisterArtikelReports();
