#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QSpinBox;

// "Küchen-,Schankmonitor" (ts_sonstiges_2) of the floor plan's settings: whether the kitchen and the bar
// monitor are used (each shows its opening button on the plan), how often the monitors look for changes,
// and whether tickets still print beside a monitor. The plan's form storage keeps the values.
class TMonitorEinstellungenSeite : public QWidget {
    Q_OBJECT
public:
    explicit TMonitorEinstellungenSeite(QWidget* parent = nullptr);

    QCheckBox* sw_kuechmonitor = nullptr;   // "Küchenmonitor verwenden"
    QCheckBox* sw_schankmonitor = nullptr;  // "Schankmonitor verwenden"
    QSpinBox* se_monitore = nullptr;        // seconds, 2 .. 120
    QCheckBox* cb_bonsdrotzdemdrucken = nullptr;

    // "<control>.<property>" of every stored setting, for the plan's form storage.
    static QStringList GespeicherteWerte();
};
