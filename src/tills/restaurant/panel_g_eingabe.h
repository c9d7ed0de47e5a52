#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class TGlasKnopf;

// The restaurant till's entries besides the article buttons: the PLU pad (`pnl_plu`, shown with `cb_plu`),
// the barcode field, the manual price of the selected line and the hidden service button that F3 shows.
class TGastroEingabePanel : public QWidget {
    Q_OBJECT
public:
    explicit TGastroEingabePanel(QWidget* parent = nullptr);

    QFrame* pnl_plu = nullptr;
    QLineEdit* ed_plu = nullptr;        // read-only display, "0" at first
    QList<QPushButton*> btn_ziffern;    // btn_0 .. btn_9, tags 0 .. 9
    QPushButton* btn_200 = nullptr;     // "CL"
    QPushButton* btn_plu = nullptr;     // "PLU +"
    QPushButton* M1P = nullptr;
    QPushButton* M2P = nullptr;
    QPushButton* M3P = nullptr;
    QPushButton* M4P = nullptr;
    TGlasKnopf* btn_virtuell = nullptr;  // never shown: carries the article of a PLU entry
    QLineEdit* ed_barcode = nullptr;
    QPushButton* btn_preismanuell = nullptr;
    QPushButton* btn_TagesabrechnungenNummernVergabe = nullptr;
    QCheckBox* cb_plu = nullptr;  // "PLU Eingabe für Bonierungen ermöglichen", on the till's page "Einstellungen 3"

    // The lines of one PLU entry: 1..4 by M1P..M4P, 1 when none is down.
    int PluAnzahl() const;

Q_SIGNALS:
    // A key of the PLU pad by its tag (0..9, 200 "CL", 300 "PLU +").
    void PluTaste(int tag);
};
