#pragma once

#include <QWidget>

class Tfrm_barverkauf;

// "Top Seller": the articles sold most, by quantity and by turnover.
class TSeiteTopseller : public QWidget {
    Q_OBJECT
public:
    TSeiteTopseller(Tfrm_barverkauf& kasse, QWidget* parent);
};
