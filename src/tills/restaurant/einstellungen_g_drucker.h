#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
struct TDruckerKatalog;

// The catalogue's printers into a printer box, "Default" first; the box keeps its choice (no catalogue: only
// "Default" and the choice).
void FuelleDruckerliste(const TDruckerKatalog* katalog, QComboBox* drucker);
// The paper and bin names of the printer chosen, the first of each selected. A printer that names none gets
// "Default": the template's page and the printer's own bin.
void FuellePapierUndZufuhr(const TDruckerKatalog* katalog, const QString& drucker, QComboBox* papier, QComboBox* zufuhr);

// "BON-Drucker": the five receipt-printer slots and the A4 printer (printer, paper, bin, copies), the slot of
// each printer role and the texts of the receipt's head and foot.
class TGastroSeiteBonDrucker : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteBonDrucker(QWidget* parent = nullptr);

    // The printer, paper and bin boxes and the copies of slot 1 .. 5, or 0 for the A4 printer.
    QComboBox* Drucker(int slot) const { return m_drucker[slot]; }
    QComboBox* Papier(int slot) const { return m_papier[slot]; }
    QComboBox* Zufuhr(int slot) const { return m_zufuhr[slot]; }
    QSpinBox* Anzahl(int slot) const { return m_anzahl[slot]; }
    QComboBox* cb_ansteuerungR = nullptr;
    QComboBox* cb_ansteuerungK = nullptr;
    QComboBox* cb_ansteuerungS = nullptr;
    QComboBox* cb_ansteuerungGK = nullptr;
    QComboBox* cb_ansteuerungJ = nullptr;
    QLineEdit* ed_firma = nullptr;
    QCheckBox* cb_firma = nullptr;
    QLineEdit* ed_strasse = nullptr;
    QCheckBox* cb_strasse = nullptr;
    QLineEdit* ed_ort = nullptr;
    QCheckBox* cb_ort = nullptr;
    QLineEdit* ed_telefon = nullptr;
    QCheckBox* cb_telefon = nullptr;
    QLineEdit* ed_firmennummer = nullptr;
    QCheckBox* cb_firmennummer = nullptr;
    QLineEdit* ed_floskel1 = nullptr;
    QLineEdit* ed_floskel2 = nullptr;
    QCheckBox* cb_floskel = nullptr;
    QCheckBox* cb_registrierkassa = nullptr;
    QCheckBox* cb_abschneiden = nullptr;
    QDoubleSpinBox* ed_umrechnungzw = nullptr;
    QLineEdit* ed_kuerzelzw = nullptr;
    QCheckBox* cb_zweitwaehrung = nullptr;
    QCheckBox* cb_abfragen = nullptr;
    QCheckBox* cb_belegkeinefirmendaten = nullptr;
    QLineEdit* lbl_tickettextmerken = nullptr;

    // The printers the slots offer: the till's catalogue (none: no printers, no papers, no bins).
    const TDruckerKatalog* Druckerkatalog = nullptr;
    // The catalogue's printers into each slot's box, which keeps its choice.
    void FuelleDruckerlisten();
    // A printer was chosen for the slot (1 .. 5, 0 the A4 printer; cb_drucker1Change ..): its papers and bins.
    void cb_druckerChange(int slot);

private:
    QComboBox* m_drucker[6] = {};
    QComboBox* m_papier[6] = {};
    QComboBox* m_zufuhr[6] = {};
    QSpinBox* m_anzahl[6] = {};
};
