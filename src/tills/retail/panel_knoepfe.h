#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class TGlasKnopf;
struct TKnopfBelegung;
class Tfrm_barverkauf;

// The button panel of the sale page: the group bar (`pnl_gruppen`: the group buttons `bg_1` .. `bg_6`, the
// favourites button `bg_alle` and the lock panel `pnl_sperre`) and the article buttons `b_1` .. `b_28`
// (`bar_artikel`), each with its paging buttons and the hidden paging state. A pressed article button is
// handed to the frame (ArtikelGedrueckt), which sells it.
class TKnopfPanel : public QWidget {
    Q_OBJECT
public:
    TKnopfPanel(Tfrm_barverkauf& kasse, QWidget* parent);

    QWidget* pnl_gruppen = nullptr;
    QWidget* bar_artikel = nullptr;
    QList<TGlasKnopf*> Gruppen;  // bg_1 .. bg_6
    QList<TGlasKnopf*> Artikel;  // b_1 .. b_28
    QPushButton* bg_alle = nullptr;     // "Favoriten"
    QPushButton* pnl_sperre = nullptr;  // "*"
    QPushButton* btn_artikel = nullptr; // "Artikel anlegen"
    QPushButton* btn_artikelgruppe_up = nullptr;
    QPushButton* btn_artikelgruppe_down = nullptr;
    QPushButton* btn_artikel_up = nullptr;
    QPushButton* btn_artikel_down = nullptr;
    QLabel* l_bar_artikel = nullptr;  // the caption of the article page
    // Paging of the group and article buttons; the group range lives in their Tag (a dynamic property).
    QLineEdit* ed_vonartikelgruppe = nullptr;
    QLineEdit* ed_bisartikelgruppe = nullptr;
    QLineEdit* ed_gruppeposition = nullptr;
    QLineEdit* ed_artikelposition = nullptr;

    // The pages: each reads only the rows of its positions.
    void FillGruppenButtons(int start);
    void FillArtikelButtons(int start, int vonGruppe, const QString& caption, int bisGruppe);
    void FillFavoritenButtons(int start, const QString& caption);
    void ClearGruppenButtons();
    void ClearArtikelButtons();
    void ResetGruppenFarben();
    // The first pages when the till opens: the groups from position 1 and the favourites.
    void ErsteSeiten();

    // Handlers.
    void bg_1Click(TGlasKnopf* gruppe);
    void bg_alleClick();
    void btn_artikelgruppe_upClick();
    void btn_artikelgruppe_downClick();
    void btn_artikel_upClick();
    void btn_artikel_downClick();

    // The font size of the till's buttons (ed_schriftgroesse).
    void SetzeSchriftgroesse(int punkte);
    // The favourites are the page shown: their button is red.
    void FavoritenMarkieren();
    QColor FavoritenFarbe() const { return m_favoritenFarbe; }

    static const QColor kSilber;

Q_SIGNALS:
    void ArtikelGedrueckt(TGlasKnopf* knopf);

private:
    int Tag(QLineEdit* e) const;
    void SetzeFavoritenFarbe(const QColor& farbe);
    void Belegen(const QList<TKnopfBelegung>& seite);
    bool Bilder() const;
    bool BisEnde() const;

    Tfrm_barverkauf& m_kasse;
    QColor m_favoritenFarbe;
};
