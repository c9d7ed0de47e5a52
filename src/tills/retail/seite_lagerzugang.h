#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;
class Tfrm_barverkauf;

// "Lagerzugang": stock intake at the till, with the search of the stock history over all articles.
class TSeiteLagerzugang : public QWidget {
    Q_OBJECT
public:
    TSeiteLagerzugang(Tfrm_barverkauf& kasse, QWidget* parent);

    QLabel* lbl_anmerkungsuchen = nullptr;
    QLineEdit* ed_anmerkungsuchen = nullptr;
    QLabel* lbl_finden = nullptr;
    QLineEdit* ed_finden = nullptr;
    QTableView* gr_globalanmerkung = nullptr;

    // The search over the stock history of all articles (shown only with the special features).
    void ZeigeGlobaleSuche(bool sichtbar);
};
