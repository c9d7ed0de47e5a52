#pragma once

#include <QWidget>
#include <array>

class QFrame;
class QLabel;

// One room of the floor plan (page ts_<room>): the panel p<room> that carries the room's tiles and its five
// free-standing background pictures im_hintergrund_<room>_1 .. _5, hidden until loaded.
class TTischRaumSeite : public QWidget {
    Q_OBJECT
public:
    TTischRaumSeite(int raum, QWidget* parent = nullptr);

    const int Raum;
    QFrame* p = nullptr;
    std::array<QLabel*, 5> im_hintergrund{};

    // Hides all five pictures, then loads and shows picture k (0..4) from `datei`; false when the file is
    // missing or unreadable (the picture stays hidden).
    void HideBilder();
    bool LoadBild(int k, const QString& datei);
    // The room's colour; an invalid colour gives the page its default look back.
    void SetFarbe(const QColor& farbe);
};
