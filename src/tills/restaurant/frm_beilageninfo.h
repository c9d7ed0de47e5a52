#pragma once

#include "tills/rules/kuecheninfo.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TFormStorage;
class TGlasKnopf;

// "KÜCHENINFORMATION": composes the kitchen note of one order line from modifier buttons, free text and the
// side-dish list, and moves the line's price by the side dishes after "mit" or "ohne". The opener sets
// `lbl_artikel`, the prices and the note (SetzeZeile) and the hand-back variables, shows it modally and
// reads DialogCancelled, EnteredAmount, KeyboardText and SelectedCode afterwards. Made for each use.
class Tfrm_beilageninfo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_beilageninfo(QWidget* parent = nullptr);

    QList<TGlasKnopf*> b;  // b_1 .. b_16 (b[0] is b_1)
    TGlasKnopf* btn_gelb = nullptr;
    TGlasKnopf* btn_gruen = nullptr;
    TGlasKnopf* btn_blau = nullptr;
    TGlasKnopf* btn_orange = nullptr;
    QPlainTextEdit* me_kuecheninfo = nullptr;
    QLineEdit* ed_original = nullptr;
    QLineEdit* ed_neu = nullptr;
    QCheckBox* cb_mit = nullptr;
    QCheckBox* cb_ohne = nullptr;
    QLabel* lbl_artikel = nullptr;
    QTableWidget* gr_beilagen = nullptr;
    QList<QPushButton*> F;  // F1 .. F26, "A" .. "Z"
    QPushButton* Falle = nullptr;
    QLineEdit* ed_artikelsuche = nullptr;
    QPushButton* btn_beilage = nullptr;
    QPushButton* btn_neuezeile = nullptr;
    QPushButton* SpeedButton4 = nullptr;  // "neu beginnen"
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_abrrechne = nullptr;
    QPushButton* btn_artikelgruppe_up = nullptr;
    QPushButton* btn_artikelgruppe_down = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // help
    TFormStorage* FormStorage1 = nullptr;

    // The line's name, its price before any side dish, its current price and its note, as the opener hands
    // them in; "neu beginnen" goes back to the price before any side dish.
    void SetzeZeile(const QString& artikelName, double preisOriginal, double preis, const QString& kuechenInfo);
    // The captions of b_5 .. b_16 that the till's settings keep (fewer leave the rest as they are).
    void SetzeKnopftexte(const QStringList& texte);

    double NeuerPreis() const { return m_neu; }
    int Modifikator() const { return m_modifikator; }  // 1 .. 16, 0 before any
    // The side dishes the grid shows, in its order.
    const QList<TBeilage>& Beilagen() const { return m_beilagen; }

    void b_1Click(int nummer);
    void btn_beilageClick();
    void btn_neuezeileClick();
    void SpeedButton4Click();
    void btn_uebergebenClick();
    void btn_abrrechneClick();
    void F1Click(int tag);
    void ed_artikelsucheChange();
    void btn_artikelgruppe_upClick();
    void btn_artikelgruppe_downClick();
    void ResetZusatzfarben();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void ZeigePreis();
    void LadeBeilagen(const QString& filter);

    double m_original = 0;
    double m_neu = 0;
    int m_modifikator = 0;
    bool m_offen = false;  // qry_beilagen open
    QList<TBeilage> m_beilagen;
};

// Opens the kitchen note for one line of a table with the captions of b_5 .. b_16, and writes the note and
// the new price back when "INFO ÜBERGEBEN" was pressed and the line is still as it was read (else the user
// is told and the line is kept). SelectedCode holds the two check-box states afterwards in every case.
// True when the line was changed. The till's options page opens it for the selected line of its grid.
bool ZeigeKuechenInfo(QWidget* parent, int tischnummer, int position, const QStringList& knopftexte = {});
