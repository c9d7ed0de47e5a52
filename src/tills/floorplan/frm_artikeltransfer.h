#pragma once

#include "tills/rules/gastrotransfer.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TFormStorage;
class TRadioGroup;
class Tfrm_tischeverwaltung;
class ttisch;

// The symbols of the transfer dialog by table number (1..1000): big tiles or small numbered panels, empty
// where the dialog made none, and all empty once it is closed.
extern std::array<QPointer<ttisch>, 1001> TransferKacheln;
extern std::array<QPointer<QLabel>, 1001> TransferSymbole;

// "Artikel Transfer": moves the lines ticked in the till's grid from the till's table to another table of the
// floor plan. One page per room with a symbol per table; a click on a symbol asks and moves. The floor plan
// (when open) gives the rooms' names and colours, its size and the tiles to refresh.
class Tfrm_artikeltransfer : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_artikeltransfer(Tfrm_tischeverwaltung* plan = nullptr, QWidget* parent = nullptr);
    ~Tfrm_artikeltransfer() override;

    QTabWidget* pc_orte = nullptr;
    std::array<QWidget*, 9> ts{};  // ts_1 .. ts_9
    std::array<QFrame*, 9> p{};    // p1 .. p9, the symbols' panels
    QWidget* ts_einstellungen = nullptr;
    TRadioGroup* rg_auswahl = nullptr;  // 0 small symbols, 1 big tiles
    QLabel* lbl_tisch = nullptr;
    QLineEdit* ed_tisch = nullptr;  // the source table
    QProgressBar* pb_transfer = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Abbrechen"
    QPushButton* btn_help = nullptr;
    QLabel* Panel3 = nullptr;  // hidden: the small symbols take its font
    // the pictures of the object kinds by GastroObjektTypen.Bild (1 im_tisch .. 9 im_kegeln), hidden on p1
    std::array<QLabel*, 10> im_bild{};

    // The source's lines as the till's grid shows them; by default the till's open table. Tests put their own in.
    std::function<QList<TTransferZeile>()> Quellzeilen;

    void FormShow();
    void SetOrtsnamen();
    // The click of every symbol: its `Tag` property is the target, its `Hint` the object kind.
    void Panel3Click(QWidget* symbol);
    void FormClose();
    void btn_helpClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void BaueSymbol(int tischnummer, int ort, int x, int y, int typNr, int bild, const QString& titel, bool gross);

    QPointer<Tfrm_tischeverwaltung> m_plan;
    TFormStorage* m_ablage = nullptr;
    bool m_gezeigt = false;
    bool m_geschlossen = false;
};

// Registers the dialog as the form "Tfrm_artikeltransfer" the till's transfer button opens.
void RegisterArtikeltransfer();
