#pragma once

#include "tills/rules/automatisation.h"
#include "tills/rules/kasseneinstellungen.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class Tfrm_barverkauf;

// "Automatisation": what the till does by itself once a day (the clock `cl_automatisation` of the frame).
class TSeiteAutomatisation : public QWidget {
    Q_OBJECT
public:
    TSeiteAutomatisation(Tfrm_barverkauf& kasse, QWidget* parent);

    QTabWidget* pc_automatisation = nullptr;
    QWidget* ts_autotagesabrechnung = nullptr;  // "Tagesabrechnung"
    QSpinBox* ed_stunden = nullptr;
    QSpinBox* ed_minuten = nullptr;
    QSpinBox* ed_sekunden = nullptr;
    QCheckBox* cb_tagesabrechnungstarten = nullptr;
    QCheckBox* cb_artikeljournaltaeglich = nullptr;
    QCheckBox* cb_artikeljournalmonatstarten = nullptr;
    QLineEdit* ed_pdf_artikeljournal = nullptr;
    QCheckBox* cb_monatsabrechnungstarten = nullptr;
    QLineEdit* ed_pdf_monatsabrechnung = nullptr;
    QCheckBox* cb_datenabanksichern = nullptr;
    QLineEdit* ed_datenbanksichern = nullptr;
    QCheckBox* cb_rechnungenverschieben = nullptr;
    QCheckBox* cb_autoshutdown = nullptr;
    // Shown while the switch-off after a run waits.
    QPushButton* btn_herunterfahrenabbrechen = nullptr;
};

// The ticks of the page as the settings hold them.
TAutomatisationsOptionen AutomatisationsOptionen(const TKassenEinstellungen& e);
