#pragma once

#include <QWidget>

class QBoxLayout;
class QPushButton;
class QTableView;
class TGastroPositionenModell;

// The order lines of the table in hand: the grid `gr_barverkauf` over the data module's lines, "Löschen"
// and the two arrows that move the grid's cursor.
class TGastroPositionenPanel : public QWidget {
    Q_OBJECT
public:
    TGastroPositionenPanel(TGastroPositionenModell* modell, QWidget* parent = nullptr);

    QTableView* gr_barverkauf = nullptr;
    QPushButton* btn_loeschen = nullptr;
    QPushButton* btn_positionen_up = nullptr;
    QPushButton* btn_positionen_down = nullptr;
    // the row of the grid's buttons; the till adds the bill's split keys to it
    QBoxLayout* Knopfzeile() const { return m_knoepfe; }

    // The Position_X of the current line; 0 without one.
    int AktuellePosition() const;
    void btn_positionen_upClick();
    void btn_positionen_downClick();
    // Lets go of the lines (false) and takes them up again (true): a grid let go follows no change.
    void Binden(bool binden);
    bool Gebunden() const;

private:
    void Spalten();
    TGastroPositionenModell* m_modell;
    QBoxLayout* m_knoepfe = nullptr;
};
