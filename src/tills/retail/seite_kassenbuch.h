#pragma once

#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/tse_dienst.h"

#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TBetragsFeld;
class TFensterGrid;
class TSpaltenFormate;
class TSqlWindowModel;
class Tfrm_barverkauf;

// What the page needs of its till: the cash book, the page control whose change to the page shows the list,
// the period and TSE of a hand entry, the right to enter one, and the retail till's own tabs.
struct TKassenbuchKasse {
    TKassenbuch Buch = TKassenbuch::Shop;
    QTabWidget* Seiten = nullptr;                // pc_main
    std::function<int()> Periode;                // ed_periode_bv
    std::function<int()> Kassa;                  // ed_kassanummer: the till whose drawer a hand entry moves
    std::function<TKassenTseLage()> Tse;         // records a hand entry; empty: not recorded
    std::function<bool()> Darf;                  // asked at a hand entry and the export; empty: always
    bool RetailSeiten = true;                    // "Aktivierung" with sw_kassenbuch, "Funktionen" with its options
    int Satzvorwahl = 3;                         // the rate chosen for a new entry: class D; -1 none
    std::function<void(bool)> SollIstAnzeigen;   // "Soll/Ist Abgleich mit Zählhilfe" shows the counting panel
};

// "Kassenbuch": the cash book of a till: its list by days with the carry-over, deposits, withdrawals and the
// cash level, the hand entries, the export of the list, and the sub-pages "Aktivierung", "Vortrag" and (retail)
// "Funktionen" with its options. Both tills show it over their own cash book.
class TSeiteKassenbuch : public QWidget {
    Q_OBJECT
public:
    TSeiteKassenbuch(Tfrm_barverkauf& kasse, QWidget* parent);
    TSeiteKassenbuch(TKassenbuchKasse kasse, QWidget* parent);

    QDateEdit* ed_vondatum_k = nullptr;
    QDateEdit* ed_bisdatum_k = nullptr;
    QPushButton* btn_anzeigen_k = nullptr;
    QPushButton* btn_exportA = nullptr;
    QCheckBox* cb_barverkaeufe = nullptr;  // hidden: "nur Barverkäufe anzeigen"
    TFensterGrid* gr_kassenbuch = nullptr;
    TSqlWindowModel* qry_kassenbuch = nullptr;
    TBetragsFeld* ed_uebertrag = nullptr;
    TBetragsFeld* ed_einlagen = nullptr;
    TBetragsFeld* ed_entnahmen = nullptr;
    TBetragsFeld* ed_kassenstand = nullptr;

    QPushButton* btn_neueeinlage = nullptr;
    QPushButton* btn_neueentnahme = nullptr;
    QWidget* pnl_erfassung = nullptr;  // green: deposit, maroon: withdrawal
    QLabel* lbl_kassenbuchtitel = nullptr;
    QLineEdit* ed_beleg = nullptr;
    QComboBox* ed_einlage = nullptr;
    QComboBox* ed_entnahme = nullptr;
    QComboBox* ed_mwstsatz = nullptr;
    QDoubleSpinBox* ed_brutto = nullptr;
    QPushButton* btn_uebernehmenkassenbuch = nullptr;

    QTabWidget* pc_kassenbuch = nullptr;
    QWidget* ts_aktivierung = nullptr;  // retail only, as the three controls of its options below
    QWidget* ts_vortrag = nullptr;
    QWidget* ts_funktionen = nullptr;
    QCheckBox* sw_kassenbuch = nullptr;
    QPlainTextEdit* me_vorgangeinlagen = nullptr;
    QPlainTextEdit* me_vorgangentnahmen = nullptr;
    QCheckBox* cb_sollistabgleich = nullptr;
    QCheckBox* cb_autoentnahme = nullptr;

    // Whether "Anzeigen" opened the list: the entry and export buttons work only then.
    bool ListeOffen() const { return m_offen; }
    bool Einlagemodus() const { return m_einlage; }

    void btn_anzeigen_kClick();
    void cb_barverkaeufeClick();
    void btn_neueeinlageClick();
    void btn_neueentnahmeClick();
    void btn_uebernehmenkassenbuchClick();
    // "Export": the list through the export wizard in the format the user picks; "Export erfolgreich!"
    // once written.
    void btn_exportAClick();
    void sw_kassenbuchOff();
    // The cash book switched on: the receipts of the open day stored while it was off come into it.
    void OffeneBelegeNachbuchen();
    void cb_sollistabgleichClick();
    void cb_autoentnahmeClick();

    // The presets of the two text lists (their stored keys), shown in words (KassenbuchVorgangText).
    void Vorgaenge(const QStringList& einlagen, const QStringList& entnahmen);

private:
    void Erfassungsmodus(bool einlage);
    // "neue Einlage" / "neue Entnahme": the entry in its mode, emptied; the pressed button waits meanwhile.
    void NeuerEintrag(bool einlage, QPushButton* knopf);
    void EintragLeeren();

    TKassenbuchKasse m_kasse;
    TSpaltenFormate* m_formate = nullptr;
    bool m_offen = false;
    bool m_einlage = true;
};
