#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QPlainTextEdit;
class QSpinBox;

// "Schankverkauf" (ts_schankverkauf) of the floor plan's settings: the festival counter mode. With it the
// till opens the same table again after every settlement, the settled lines and their receipt carry the
// ticket counter as picture number, and the kitchen, bar and pastry tickets print it large. The counter
// starts at 1 again when the plan was not opened for a few hours (`dt_merken`, the last start).
class TSchankverkaufSeite : public QWidget {
    Q_OBJECT
public:
    explicit TSchankverkaufSeite(QWidget* parent = nullptr);

    QCheckBox* cb_sofortwiederoeffnen = nullptr;  // "Kasse nach dem Schließen sofort wieder öffnen"
    QSpinBox* ed_zaehlerticket = nullptr;         // "Zähler Küche\Schank\Gebäckbon"
    QDoubleSpinBox* dt_merken = nullptr;          // hidden: the last start as the program's date-time number
    QPlainTextEdit* me_schankverkauf = nullptr;   // the instructions, read-only

    // "<control>.<property>" of every stored setting, for the plan's form storage.
    static QStringList GespeicherteWerte();
};

// The instructions the page shows.
extern const QString kSchankverkaufAnleitung;
