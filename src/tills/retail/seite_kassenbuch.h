#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QTabWidget;
class Tfrm_barverkauf;

// "Kassenbuch": the cash book of the till with its sub-pages "Aktivierung", "Vortrag", "Funktionen".
class TSeiteKassenbuch : public QWidget {
    Q_OBJECT
public:
    TSeiteKassenbuch(Tfrm_barverkauf& kasse, QWidget* parent);

    QTabWidget* pc_kassenbuch = nullptr;
    QWidget* ts_aktivierung = nullptr;
    QWidget* ts_vortrag = nullptr;
    QWidget* ts_funktionen = nullptr;
    QCheckBox* sw_kassenbuch = nullptr;
    QCheckBox* cb_autoentnahme = nullptr;
    QCheckBox* cb_sollistabgleich = nullptr;
    QCheckBox* cb_barverkaeufe = nullptr;  // hidden: "nur Barverkäufe anzeigen"
    QPlainTextEdit* me_vorgangeinlagen = nullptr;
    QPlainTextEdit* me_vorgangentnahmen = nullptr;
    QComboBox* ed_einlage = nullptr;
    QComboBox* ed_entnahme = nullptr;
    QComboBox* ed_mwstsatz = nullptr;
    QDateEdit* ed_vondatum_k = nullptr;
    QDateEdit* ed_bisdatum_k = nullptr;
};
