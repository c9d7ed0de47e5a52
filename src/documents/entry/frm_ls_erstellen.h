#pragma once

#include "core/uebergabe.h"
#include "documents/rules/auftragserfuellung.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QTableWidget;
class QTextEdit;
class TDataSet;
class TFormStorage;
class TRadioGroup;

// "Lieferscheine und Rechnungen erstellen": one stored order, how much of each position was delivered and
// invoiced, the quantities chosen for the next document and the four create commands. A new instance per
// opening, modal, freed on close. The choice lives in `Positionen` until a create command stores it with
// the document it makes.
class Tfrm_ls_erstellen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ls_erstellen(QWidget* parent = nullptr);
    ~Tfrm_ls_erstellen() override;

    // The order the form fulfils; FormShow reads it.
    int Firma = 0;
    int Periode = 0;
    int Auftrag = 0;
    QList<TAuftragsposition> Positionen;  // in grid order

    QTableWidget* gr_auswahl = nullptr;
    QDateEdit* ed_datum_ls = nullptr;
    QLineEdit* ed_leistungszeitraum = nullptr;
    QPushButton* btn_leistungszeitraum = nullptr;  // the button of ed_leistungszeitraum
    TRadioGroup* rg_email = nullptr;
    QPushButton* btn_kopftext_re = nullptr;
    QPushButton* btn_fusstext_re = nullptr;
    QTextEdit* re_kopftext_re = nullptr;  // hidden
    QTextEdit* re_fusstext_re = nullptr;  // hidden
    QCheckBox* cb_lagerabbuchen = nullptr;  // hidden
    QLineEdit* ed_lagerort = nullptr;       // hidden, read-only
    QPushButton* btn_menge_fuellen = nullptr;
    QPushButton* btn_diffverr = nullptr;
    QPushButton* btn_menge_null = nullptr;
    QPushButton* btn_lieferschein = nullptr;
    QPushButton* btn_rechnung = nullptr;
    QPushButton* btn_teil_ls_re = nullptr;
    QPushButton* btn_barverkauf = nullptr;
    QPushButton* btn_help = nullptr;
    QPushButton* BitBtn1 = nullptr;
    TFormStorage* FormStorage1 = nullptr;

    // The output settings of the created documents; the opener reads them from the document editor.
    std::function<TErfuellungsAusgabe()> AusgabeLesen;
    // Asks before the transaction whether to switch the document language to the customer's.
    std::function<void(int firma, int kunde)> SprachePruefen;
    // The texts of the editor's status panel.
    std::function<void(const QString&)> Status;

    // What a create command hands to the rules.
    TErfuellungsAuftrag Erfuellungsauftrag(TErfuellungsArt art) const;
    // Copies the chosen sizes of the data set's current row into the size dialog; nothing for an empty set.
    void FillGroessenauswahlAusAuswahl(TDataSet& dataset);
    // Shows `Positionen` in the grid.
    void ZeigePositionen();

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void BitBtn1Click();
    void btn_menge_fuellenClick();
    void btn_diffverrClick();
    void btn_menge_nullClick();
    void gr_auswahlDblClick();
    void btn_kopftext_reClick();
    void btn_fusstext_reClick();
    void ed_leistungszeitraumButtonClick();
    void btn_helpClick();
    void btn_lieferscheinClick();
    void btn_rechnungClick();
    void btn_teil_ls_reClick();
    void btn_barverkaufClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Erstellen(TErfuellungsArt art);
    void Kopftextdialog(QTextEdit* ziel, const QString& titel, const QString& knopf);
    // The chosen quantity typed into the grid.
    void AuswahlGeaendert(int zeile, int spalte);
    bool m_zeigt = false;
};

extern QPointer<Tfrm_ls_erstellen> frm_ls_erstellen;

// Registers the fulfilment form as the order opener "Tfrm_ls_erstellen" (core/uebergabe.h): a new instance
// for the order, the commands of the caller's target, the editor's stock option, store, invoice texts and
// output settings; shown modally.
void RegisterAuftragserfuellung();
