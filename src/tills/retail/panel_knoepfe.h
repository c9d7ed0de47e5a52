#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class Tfrm_barverkauf;

// The button panel of the sale page: the group bar (`pnl_gruppen`, with the favourites button `bg_alle` and
// the lock panel `pnl_sperre`) and the article buttons (`bar_artikel`), with the hidden paging state of both.
class TKnopfPanel : public QWidget {
    Q_OBJECT
public:
    TKnopfPanel(Tfrm_barverkauf& kasse, QWidget* parent);

    QWidget* pnl_gruppen = nullptr;
    QWidget* bar_artikel = nullptr;
    QPushButton* bg_alle = nullptr;     // "Favoriten"
    QPushButton* pnl_sperre = nullptr;  // "*"
    QPushButton* btn_artikel = nullptr; // "Artikel anlegen"
    // Paging of the group and article buttons; the group range lives in their Tag (a dynamic property).
    QLineEdit* ed_vonartikelgruppe = nullptr;
    QLineEdit* ed_bisartikelgruppe = nullptr;
    QLineEdit* ed_gruppeposition = nullptr;
    QLineEdit* ed_artikelposition = nullptr;

    // The font size of the till's buttons (ed_schriftgroesse).
    void SetzeSchriftgroesse(int punkte);
    // The favourites are the page shown: their button is red.
    void FavoritenMarkieren();
};
