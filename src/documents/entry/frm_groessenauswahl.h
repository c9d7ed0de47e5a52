#pragma once

#include "core/rules/stock.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDataSet;
class TRadioGroup;
struct TArtikelDaten;
struct TGroessenAufruf;

// "Größenauswahl": the quantity of each size of an article with a size scheme, the stock of each size, and
// the split of a total over the sizes by stock. The hand-over writes the quantities into the row the caller
// code names (AufrufKontext) and runs that page's exits. Made at start-up, shown modally.
class Tfrm_groessenauswahl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_groessenauswahl(QWidget* parent = nullptr);

    QLineEdit* ed_artikel = nullptr;
    QLineEdit* ed_artikelbez = nullptr;
    QLineEdit* ed_ID_GS = nullptr;     // hidden
    QLineEdit* ed_lagerort = nullptr;  // hidden: "-17" no store
    QCheckBox* cb_onexit = nullptr;    // hidden
    std::array<QSpinBox*, 30> ed_menge{};
    std::array<QLabel*, 30> lbl_bez{};  // the scheme's Bez1 .. Bez30
    std::array<QLabel*, 30> l{};        // "Bestand: " per size
    QSpinBox* ed_gesamt = nullptr;
    TRadioGroup* rg_schrittweite = nullptr;
    QPushButton* btn_aufteilung = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_close = nullptr;
    QPushButton* btn_help = nullptr;

    // The order fulfilment's row (akLsErstellen): dm_auftraege.qry_auftraege_uebersicht_details, set by the
    // fulfilment form before it shows the dialog.
    QPointer<TDataSet> qry_auftraege_uebersicht_details;

    // Sets the hidden fields and quantities from the editor's call and shows the dialog modally.
    void Zeige(const TGroessenAufruf& aufruf);

    void ClearMengen();
    void SetMengen(const TGroessenArray& mengen);
    TGroessenArray Mengen() const;
    int SumMengen() const;
    void ClearBestandLabels();
    void ShowBestand(const TArtikelDaten& artikel);

public Q_SLOTS:
    void FormShow();
    void FormClose();
    void ed_menge1Change();
    void rg_schrittweiteClick();
    void btn_aufteilungClick();
    void btn_uebergebenClick();
    void btn_closeClick();
    void btn_helpClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The size names of the scheme; empty when the scheme is not found.
    bool LeseSchema();
    // The stock per size the dialog shows: the store's when a store is set and has the article, else the
    // article's own.
    TGroessenArray AngezeigterBestand(const TArtikelDaten& artikel, bool* lagerortFehlt = nullptr) const;
    QString Groessentext() const;
    // The lowest quantity a size may take by the caller: 0 for a sale, no limit for a purchase order.
    void SetzeMengenbereich();
    bool m_schemaOffen = false;
};

extern QPointer<Tfrm_groessenauswahl> frm_groessenauswahl;
