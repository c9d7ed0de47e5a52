#pragma once

#include <QDialog>
#include <QList>
#include <functional>

class QGridLayout;
class QLineEdit;
class QPushButton;

// The digit keys `btn_0` .. `btn_9` of the tills' keypads, 1 .. 9 in three rows from the top of `tasten`
// (the caller places "0"); each click hands its digit to `klick`.
QList<QPushButton*> BaueZiffernTasten(QWidget* parent, QGridLayout* tasten, const std::function<void(int)>& klick);

// "Artikelpreis übergeben": the amount keypad of both tills. The caller stores a value nobody can type
// (-99999999) in EnteredAmount, may set another caption and hide the "," and "-" keys, and shows it modally;
// "Übernehmen" leaves the typed amount in EnteredAmount, "Abbrechen" leaves it unchanged. Made for each use.
class Tfrm_preismanuell : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_preismanuell(QWidget* parent = nullptr);

    QLineEdit* ed_bar = nullptr;  // the display, "0" at first
    QList<QPushButton*> btn_ziffern;  // "0" .. "9", Tag 0 .. 9
    QPushButton* btn_10 = nullptr;    // "," (Tag 10)
    QPushButton* btn_100 = nullptr;   // "-" (Tag 100)
    QPushButton* btn_200 = nullptr;   // "Betrag auf Null" (Tag 200)
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_abbrechen = nullptr;

    // A key by its tag, as the keys' common handler.
    void btn_0Click(int tag);
    void btn_uebernehmenClick();
};

inline const QString kBetragPruefen = QStringLiteral("überprüfen sie den Betrag auf Korrektheit!");
