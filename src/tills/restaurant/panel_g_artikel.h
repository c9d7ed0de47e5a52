#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class TGlasKnopf;

// The article side of the restaurant till: six group buttons `bg_1` .. `bg_6` and "Favoriten" `bg_alle`, the
// 28 article buttons `b_1` .. `b_28` with their page arrows. The pages come from the till button layout
// (kassenknoepfe.h); the paging state stays in the fields the till's other parts read.
class TGastroArtikelPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGastroArtikelPanel(QWidget* parent = nullptr);

    QList<TGlasKnopf*> bg;  // bg_1 .. bg_6
    TGlasKnopf* bg_alle = nullptr;
    QList<TGlasKnopf*> b;   // b_1 .. b_28
    QPushButton* btn_artikelgruppe_up = nullptr;
    QPushButton* btn_artikelgruppe_down = nullptr;
    QPushButton* btn_artikel_up = nullptr;
    QPushButton* btn_artikel_down = nullptr;
    QLabel* l_bar_artikel = nullptr;
    // the row of the page arrows; the till puts its table commands (transfer, kitchen info, takings) there
    QWidget* pnl_pfeile = nullptr;

    // paging state: first group and article slot shown, group range of the article page (-17: favourites)
    int ed_gruppeposition = 1;
    int ed_artikelposition = 1;
    int ed_vonartikelgruppe = -17;
    int ed_bisartikelgruppe = -17;
    bool cb_artikelbilder = false;
    bool cb_argr_scrollbegraenzer = true;

    void ClearGruppenButtons();
    void ClearArtikelButtons();
    void LoadGruppenButtons(int erste);
    void LoadArtikelButtons(int erste, int vonGruppe, int bisGruppe, const QString& titel);
    void LoadFavoritenButtons(int erste, const QString& titel);

    void bg_1Click(int n);  // n = 1..6
    void bg_alleClick();
    void btn_artikelgruppe_upClick();
    void btn_artikelgruppe_downClick();
    void btn_artikel_upClick();
    void btn_artikel_downClick();
    // The font size of all 35 buttons (articles, groups, favourites).
    void SetzeSchriftgroesse(int punkte);
    // Favourites yellow, the groups silver (the page shown is made red by its click).
    void ResetGruppenFarben();
    // The pages every opening of a table starts with: the first six groups and the first favourites page
    // ("Artikel in Favoriten"), the favourites button red.
    void ErsteSeiten();

Q_SIGNALS:
    void ArtikelGetippt(TGlasKnopf* knopf);

private:
    bool AlleArtikelLeer() const;
};
