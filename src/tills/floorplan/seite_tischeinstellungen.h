#pragma once

#include <QStringList>
#include <QWidget>
#include <array>

class QCheckBox;
class QLineEdit;
class TColorBox;

// The floor plan's settings page ts_einstellungen ("Einstellungen"): the table lock, the reopening of the
// till, the reservation tap on the title, the room names, each room's five background pictures and its
// colour. The plan's form storage keeps every value (`GespeicherteWerte`).
class TTischEinstellungenSeite : public QWidget {
    Q_OBJECT
public:
    explicit TTischEinstellungenSeite(QWidget* parent = nullptr);

    QCheckBox* cb_tischesperren = nullptr;
    QCheckBox* cb_sofortwiederoeffnen = nullptr;
    QCheckBox* cb_reservierung = nullptr;
    std::array<QLineEdit*, 9> ed_tab{};                         // ed_tab1 .. ed_tab9
    std::array<std::array<QCheckBox*, 5>, 9> cb_g{};            // cb_g<room>_<picture>
    std::array<std::array<QLineEdit*, 5>, 9> fe{};              // fe_<room>_<picture>
    std::array<TColorBox*, 9> cb_background{};                  // cb_background1 .. 9, Tag 1 .. 9

    // "<control>.<property>" of every stored setting, for the form storage.
    QStringList GespeicherteWerte() const;

Q_SIGNALS:
    // A room colour box changed: its Tag (1..9).
    void RaumfarbeGeaendert(int tag);
};
