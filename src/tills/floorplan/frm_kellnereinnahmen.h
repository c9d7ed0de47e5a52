#pragma once

#include "tills/floorplan/angestelltenumsatzansicht.h"
#include "tills/rules/kellnereinnahmen.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TFormStorage;

// The floor plan's twenty waiter-lock numbers (ed_schloss1 .. ed_schloss20) as the takings view reads them;
// the floor plan registers its own. Without one no key is known.
void SetKellnerschlossNummern(std::function<QStringList()> quelle);
// The employee button (1 .. 20, 0 none) that the list of lock N (1 .. 20) names, the same the key lock of the
// floor plan opens the till for, so a key names one waiter everywhere. Without it lock N stands for
// button N.
void SetKellnerschlossKnoepfe(std::function<int(int schloss)> knopf);

// "Kellnereinnahmen": a waiter logs in with login name and PIN, or by plugging in his waiter key, and sees the
// total of his receipts since the last day closing.
class Tfrm_kellnereinnahmen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_kellnereinnahmen(const TAngestelltenAnsichtKontext& kontext, QWidget* parent = nullptr);

    QComboBox* ed_benutzer = nullptr;       // "Benutzer wählen "
    QLineEdit* ed_passwort = nullptr;       // "PIN - Eingabe", masked
    QPushButton* btn_ziffer[10] = {};       // "0" .. "9"
    QPushButton* btn_cl = nullptr;          // "CL"
    QLineEdit* ed_kellnerschloss = nullptr; // "Kellnerschloss", masked
    QCheckBox* cb_kellnerschlossverwenden = nullptr;  // "verwenden"
    QLineEdit* ed_einkommen = nullptr;      // "Einnahmen"
    QLineEdit* ed_angestellter = nullptr;   // hidden: the employee button of the key, "0" none
    QPushButton* btn_eanzeigen = nullptr;   // "Einnahmen"
    QPushButton* btn_schliessen = nullptr;

    // The till's employee buttons (ed_nra1 .. ed_nra20) and the floor plan's lock numbers.
    QStringList KnopfAngestellte;
    QStringList Schlossnummern;

    void FormShow();
    void btn_eanzeigenClick();
    void ed_kellnerschlossChange();
    // The employee of the key's button; false when there is none.
    bool LoadAngestelltenVonSchloss();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Zeige(const TKellnerEinnahmen& e);
    void NaechsterKellner();
    TAngestelltenAnsichtKontext m_k;
    int m_schluesselAngestellter = -1;  // the employee the key logged in, no PIN copied anywhere
    TFormStorage* m_ablage = nullptr;
    bool m_gezeigt = false;
};
