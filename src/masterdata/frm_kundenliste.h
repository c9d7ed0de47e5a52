#pragma once

#include "core/report/report.h"
#include "masterdata/kundenliste.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QComboBox;
class QPushButton;
class TDataSet;
class TFormStorage;
class TRadioGroup;

// "Kundenliste": prints the customers of the current firm, one customer group or all, by search term or by
// number, to the screen or the printer. Each opening makes a new instance, shown without blocking and freed
// on close.
class Tfrm_kundenliste : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_kundenliste(QWidget* parent = nullptr);
    ~Tfrm_kundenliste() override;

    QComboBox* ed_kundengruppe = nullptr;  // -17 "Alle Gruppen" first
    TRadioGroup* rg_sortierung = nullptr;
    QPushButton* btn_vorschau = nullptr;
    QPushButton* btn_drucken = nullptr;
    QPushButton* btn_schliessen = nullptr;
    TDataSet* mt_kundengruppen = nullptr;
    TFormStorage* fs_kundenliste = nullptr;
    TKundenliste Liste;  // qry_kundenliste and rp_kundenliste

    // Changes the output after the device was set (tests write a PDF instead of the screen or printer).
    std::function<void(TReport&)> AusgabeAnpassen;

    // The chosen group (kAlleGruppen for "Alle Gruppen").
    int GewaehlteGruppe() const;

public Q_SLOTS:
    void FormShow();
    void btn_vorschauClick();
    void btn_druckenClick();
    void btn_schliessenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Ausgabe(TReportDevice geraet);
    bool m_gezeigt = false;
};

extern QPointer<Tfrm_kundenliste> frm_kundenliste;

// The main menu's command: a new, non-modal instance.
Tfrm_kundenliste* OeffneKundenliste();
