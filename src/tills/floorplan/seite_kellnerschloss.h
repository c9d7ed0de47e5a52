#pragma once

#include "tills/rules/kellnerschloss.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TRadioGroup;

// "Kellnerschloss (Addimat oder iButton/Dallas)" of the floor plan's settings: the reader kind, the numbers of
// up to twenty keys (masked), the employee button each key stands for, and whether pulling the key closes
// the open till. The plan's form storage keeps the values.
class TKellnerschlossSeite : public QWidget {
    Q_OBJECT
public:
    explicit TKellnerschlossSeite(QWidget* parent = nullptr);

    TRadioGroup* rg_kellnerschloss = nullptr;  // "kein Kellnerschloss", "Dallas iButton", "Addimat"
    std::array<QLineEdit*, kKellnerschloesser> ed_schloss{};  // ed_schloss1 .. ed_schloss20
    std::array<QComboBox*, kKellnerschloesser> ed_a{};        // ed_a1 .. ed_a20: "KE", "A1" .. "A20"
    QCheckBox* cb_schliessenbeuabzug = nullptr;
    // The reader's own input device ("/dev/input/event…"); empty: the reader is read as a keyboard.
    QLineEdit* ed_schlossgeraet = nullptr;

    // The keys as the reading compares them.
    QList<TKellnerschluessel> Schluessel() const;
    // The numbers shown as "*" per character, or in plain text.
    void Maskieren(bool maskiert);

    // "<control>.<property>" of every stored setting, for the plan's form storage.
    static QStringList GespeicherteWerte();
    // The keys' numbers: whoever types one at the plan works as its waiter, so they are kept as secrets.
    static QStringList GeheimeWerte();
};
