#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The exchange file "Waage.txt" of the certified scale module, in the program folder: an ini file with the
// one section [Tfrm_barverkauf] and one key per value, "<control>_<property>". The till writes the serial
// settings the module uses and reads back the weight (or a negative status) and the checksum of the module.
// Windows-1252 with CR LF, as the module reads it.
struct TWaageWerte {
    int FormVersion = 0;
    int Com = 0;          // ed_com_ItemIndex: 0 "COM 1" .. 19 "COM 20"
    int Baude = 6;        // ed_baude_ItemIndex: 110 .. 115200, 6 = 9600
    int Stopbits = 0;     // ed_stopbits_ItemIndex: 1, 1.5, 2
    int Databits = 8;     // ed_databits_ItemIndex: the number itself
    int Parity = 0;       // ed_parity_ItemIndex: None, Odd, Even, Mark, Space
    int Flowcontrol = 0;  // ed_flowcontrol_ItemIndex: None, RTS-CTS, XOn - Xoff
    double Gewicht = 0;   // ed_gewichtwaage_Value: kilograms, or a negative status of the module
    // The weight key is empty: the till cleared it before a run and the module wrote nothing since.
    bool OhneGewicht = false;
    QString Checksumme = QStringLiteral("0");  // ed_checksumme_Text: written by the checksum tool; empty: cleared
    bool operator==(const TWaageWerte&) const = default;
};

// The baud rates of ed_baude_ItemIndex, in their order.
const QList<int>& WaageBaudraten();

// `fs_comport` of the till: the second settings store, always this one file.
class TWaageDatei : public QObject {
    Q_OBJECT
public:
    explicit TWaageDatei(QObject* parent = nullptr);

    QString Dateiname;  // the program folder + "Waage.txt", set by the till at creation

    // The values of the file. A missing file gives the defaults; a value that is no number or lies outside
    // its range takes its default with a line in the activity log (`beschaedigt` receives the keys); a
    // FormVersion below 0 leaves every value at its default.
    TWaageWerte Lesen(QStringList* beschaedigt = nullptr) const;
    // Writes every key; false when the file cannot be written.
    bool Schreiben(const TWaageWerte& werte) const;
};
