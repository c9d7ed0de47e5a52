#pragma once

#include <QFrame>
#include <functional>

class QLabel;

// One table (or other floor object) of the restaurant floor plan, also used on the dialog that moves
// positions between tables: a 75 x 87 panel with a picture, the type name, the table number, the amount and
// the two reservation marks. The owner fills them in after creating the tile.
class ttisch : public QFrame {
    Q_OBJECT
public:
    // A tile for the floor plan (with lbl_guthaben) or for the transfer dialog, placed on the page panel
    // "p<room>" of that form. A room outside 1..9, or no such page, leaves the tile without a parent; it is
    // then deleted together with `owner`.
    static ttisch* CreateForPlan(QObject* owner, int room);
    static ttisch* CreateForTransfer(QObject* owner, int room);

    QLabel* imagetisch = nullptr;
    QLabel* lbl_tischconst = nullptr;
    QLabel* lbl_tischnummer = nullptr;
    QLabel* lbl_info1 = nullptr;
    QLabel* lbl_info2 = nullptr;
    QLabel* lbl_guthaben = nullptr;  // floor plan only
    QFrame* pnl_mittag = nullptr;
    QFrame* pnl_abend = nullptr;

    // The tile's colour (free or with open lines). The number (blue) and the credit (green) keep their colour
    // where it reads on the tile, else take the same hue darker or lighter until it does.
    void Einfaerben(const QColor& farbe);
    // The bottom line: the open amount right (`lbl_info2`), the credit left (`lbl_guthaben`, floor plan only,
    // shown when `sichtbar`). Where both together are wider than the line, both take a smaller font, so
    // neither runs into the other.
    void ZeigeBetrag(const QString& text);
    void ZeigeGuthaben(bool sichtbar, const QString& text);

private:
    void UntereZeileEinpassen();
    ttisch(QObject* owner, QWidget* parent, bool forPlan);
};

// The later subsystems that own the floor plan and the transfer dialog tell the tile where their page panels
// are: the function gives the page of a room 1..9 (or nullptr). Without one, the tile looks for a child
// widget "p<room>" of its owner.
using TTischSeitenFinder = std::function<QWidget*(int room)>;
void SetTischSeitenFinderPlan(TTischSeitenFinder finder);
void SetTischSeitenFinderTransfer(TTischSeitenFinder finder);

// The currency sign of the tiles: "€" for "EUR", "EURO" (any case) or an empty code, else the code itself.
QString TischWaehrungszeichen(const QString& waehrungskuerzel);
