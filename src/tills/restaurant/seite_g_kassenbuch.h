#pragma once

#include <QWidget>

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QTabWidget;
struct TGastroKassenbuchListen;

// "Kassenbuch" of the restaurant till: the days shown, the preset texts and the VAT rates a hand entry offers,
// and on "Vortrag" the two preset lists the till's storage keeps. The floor plan's start-up fills the lists.
class TGastroSeiteKassenbuch : public QWidget {
    Q_OBJECT
public:
    explicit TGastroSeiteKassenbuch(QWidget* parent);

    QDateEdit* ed_vondatum_k = nullptr;
    QDateEdit* ed_bisdatum_k = nullptr;
    QComboBox* ed_einlage = nullptr;   // "Vorgang" of a deposit
    QComboBox* ed_entnahme = nullptr;  // "Vorgang" of a withdrawal
    QComboBox* ed_mwstsatz = nullptr;  // "UST\Vorsteuer": the rates A .. D, each with its value
    QTabWidget* pc_kassenbuch = nullptr;
    QWidget* ts_vortrag = nullptr;
    QPlainTextEdit* me_vorgangeinlagen = nullptr;
    QPlainTextEdit* me_vorgangentnahmen = nullptr;

    // The lists as the start-up read them; no rate is chosen, the texts stay editable.
    void UebernimmListen(const TGastroKassenbuchListen& l);
};
