#pragma once

#include "tills/rules/gastroautomatik.h"

#include <QStringList>
#include <QTime>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// The floor plan's automation settings: the time of the daily clock and the steps it runs (day closing,
// article journals, month receipt, switch-off afterwards). The plan's form storage keeps the values; they
// take effect at the next opening of the plan.
class TAutomatikSeite : public QWidget {
    Q_OBJECT
public:
    explicit TAutomatikSeite(QWidget* parent = nullptr);

    QSpinBox* ed_stunden = nullptr;
    QSpinBox* ed_minuten = nullptr;
    QSpinBox* ed_sekunden = nullptr;
    QCheckBox* cb_tagesabrechnungstarten = nullptr;
    QCheckBox* cb_monatsabrechnungstarten = nullptr;
    QLineEdit* ed_tisch_rksv = nullptr;
    QLineEdit* ed_pdf_monatsabrechnung = nullptr;
    QCheckBox* cb_artikeljournaltaeglich = nullptr;
    QCheckBox* cb_artikeljournalmonatstarten = nullptr;
    QLineEdit* ed_pdf_artikeljournal = nullptr;
    QCheckBox* cb_autoshutdown = nullptr;

    TGastroAutomatikOptionen Optionen() const;
    QTime Alarmzeit() const;

    // "<control>.<property>" of every stored setting, for the plan's form storage.
    static QStringList GespeicherteWerte();
};
