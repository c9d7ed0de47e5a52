#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TFensterGrid;
class TSqlWindowModel;
class Tfrm_barverkauf;

// "Lagerzugang": stock intake at the till. The cashier looks an article up by number or barcode (with its
// size), types the quantity on the keypad and books it with "Menge +"; the article's stock history is shown
// beside. The search of the stock history over all articles shows only with the special features.
class TSeiteLagerzugang : public QWidget {
    Q_OBJECT
public:
    TSeiteLagerzugang(Tfrm_barverkauf& kasse, QWidget* parent);

    // Entry mode and entry.
    QRadioButton* rb_artikel_l = nullptr;  // "Artikel F5": the entry is an article number (default)
    QRadioButton* rb_barcode_l = nullptr;  // "Barcode F4"
    QLineEdit* ed_barcode_l = nullptr;
    QPushButton* btn_artikelstamm_l = nullptr;  // the entry's button: the article master as a picker
    QPushButton* btn_OK = nullptr;

    // The article looked up last.
    QLabel* lbl_artikel = nullptr;
    QLabel* lbl_artikelbezeichnung = nullptr;
    QLabel* lbl_groesse = nullptr;  // hidden: the size slot 1..30, "-17" none
    QLineEdit* ed_hinweis = nullptr;  // the remark of the booking

    // Keypad: btn_0_l .. btn_9_l, btn_10_l ",", btn_100_l "-", btn_200_l "CL", btn_bar_l "Menge +"; each
    // carries its tag in the property "Tag".
    QWidget* pnl_zahlen_l = nullptr;
    QLineEdit* ed_bar_l = nullptr;
    QList<QPushButton*> Tasten;
    QPushButton* btn_bar_l = nullptr;

    // The stock history of the article.
    TSqlWindowModel* qry_lagerchronologie = nullptr;
    TFensterGrid* gr_lagerchronologie = nullptr;

    // The searches.
    QLabel* lbl_anmerkungsuchen = nullptr;
    QLineEdit* ed_anmerkungsuchen = nullptr;
    QLabel* lbl_finden = nullptr;
    QLineEdit* ed_finden = nullptr;
    TSqlWindowModel* qry_lagerchronologieglobal = nullptr;
    TFensterGrid* gr_globalanmerkung = nullptr;

    // The search over the stock history of all articles (shown only with the special features).
    void ZeigeGlobaleSuche(bool sichtbar);

    void btn_OKClick();
    void ed_barcode_lKeyDown(int key);
    void rb_artikel_lClick();
    void rb_barcode_lClick();
    void ed_barcode_lButtonClick();
    // The keypad handler of all 15 buttons, by the tag of the button.
    void btn_0_lClick(int tag);
    void ed_findenChange();
    void ed_anmerkungsuchenChange();

    // The article master's hand-over: the article is looked up as if typed as a number. False while the
    // page cannot take it (not enabled in the till's view).
    bool ArtikelUebernehmen(const QString& artikel);

    // Whether the history of the article, and the history over all articles, are open.
    bool HistorieOffen() const { return m_historieOffen; }
    bool GlobaleSucheOffen() const { return m_globalOffen; }
    // Closes both histories (lookups and the till's close).
    void Schliessen();

private:
    void HistorieOeffnen();
    void HistorieSchliessen();
    void GlobalSchliessen();

    Tfrm_barverkauf& m_kasse;
    bool m_historieOffen = false;
    bool m_globalOffen = false;
};

// Lets the article master hand its chosen article to the intake page of the open till (caller code 27).
void RegisterLagerzugangZiel();
