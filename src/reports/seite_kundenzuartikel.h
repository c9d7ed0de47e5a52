#pragma once

#include "reports/auswertungsseite.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TRadioGroup;
struct TArtikelUebergabe;

// The evaluations' page "Wer hat diesen Artikel gekauft".
class TSeiteKundenzuartikel : public TAuswertungsSeite {
    Q_OBJECT
public:
    explicit TSeiteKundenzuartikel(QWidget* parent = nullptr);

    QLineEdit* ed_artikel = nullptr;
    QLabel* lbl_artikel_name = nullptr;
    QDateEdit* ed_vondatum2 = nullptr;
    QDateEdit* ed_bisdatum2 = nullptr;
    QCheckBox* cb_mengensummieren2 = nullptr;
    QPushButton* btn_kundenanzeigen = nullptr;
    QPushButton* btn_kundenexportieren = nullptr;
    QTableView* gr_artikelkunden = nullptr;

    // The article master's hand-over: number and name.
    bool UebernimmArtikel(const TArtikelUebergabe& artikel);

public Q_SLOTS:
    void btn_kundenanzeigenClick();
    // Opens the article master as a picker on the article of the field.
    void ed_artikelButtonClick();
};
