#pragma once

#include "masterdata/stammdatenliste.h"

#include <QHash>
#include <QPointer>
#include <QString>

class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class TDataSet;
class TDatenGrid;
class TDatenNavigator;
class TFeldBindung;
struct TArtikelUebergabe;

// "Seriennummern": the serial numbers of the articles, one row per number with its date. The search fields
// keep the rows whose article number, serial number or article name contains their text. Closing sets the
// article flag HatSeriennummern of every article to whether it has serial numbers. Opened from the main
// menu, a new instance each time, freed on close.
class Tfrm_seriennummern : public TStammdatenDialog {
    Q_OBJECT
public:
    explicit Tfrm_seriennummern(QWidget* parent = nullptr);
    ~Tfrm_seriennummern() override;

    TDataSet* tbl_seriennummer = nullptr;

    // Search panel "Suchen"
    QLineEdit* ed_suchartikel = nullptr;
    QLineEdit* ed_suchseriennummer = nullptr;
    QLineEdit* ed_suchbezeichnung = nullptr;
    QPushButton* btn_alle = nullptr;
    TDatenGrid* gr_seriennummern = nullptr;
    // Entry panel "Erfassung"
    QLineEdit* ed_seriennummer = nullptr;
    QLineEdit* ed_artikel = nullptr;
    QPushButton* btn_artikel = nullptr;
    QDateTimeEdit* ed_datum = nullptr;
    // Buttons
    QPushButton* btn_neu = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_loeschen = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_close = nullptr;
    QPushButton* btn_help = nullptr;
    TDatenNavigator* nav_daten = nullptr;

    // The article master's hand-over (caller code 26): the article into the row being entered.
    bool UebernimmArtikel(const TArtikelUebergabe& artikel);

public Q_SLOTS:
    void FormShow();
    void btn_neuClick();
    void btn_uebernehmenClick();
    void btn_loeschenClick();
    void btn_cancelClick();
    void btn_alleClick();
    void ed_artikelButtonClick();
    void Suchen();
    void nav_datenClick(int knopf);

protected:
    void showEvent(QShowEvent* event) override;
    void Schliessen() override;
    bool FunktionsTaste(int key) override;

private:
    void Aufbau();
    void Oeffnen();
    void ZeigeDatum();
    // Posts a pending edit; false when the save was refused.
    bool Poste();

    TFeldBindung* m_felder = nullptr;
    QHash<QString, QString> m_namen;  // article names of the rows shown
    bool m_gezeigt = false;
    bool m_liestDatum = false;
};

extern QPointer<Tfrm_seriennummern> frm_seriennummern;

// The main menu's command: a new instance, shown without blocking.
Tfrm_seriennummern* OeffneSeriennummern();
