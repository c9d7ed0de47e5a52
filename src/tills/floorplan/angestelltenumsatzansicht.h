#pragma once

#include "tills/rules/angestelltenumsatz.h"
#include "tills/restaurant/gastroberichtsdruck.h"
#include "tills/rules/gastrogeraete.h"

#include <QDialog>
#include <QList>
#include <optional>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TFormPlacement;

// What the employee views read of the restaurant till: the firm and till, the receipt printer's slot that
// prints the journal, the PDF folder and the firm text of the prints.
struct TAngestelltenAnsichtKontext {
    int Firma = 0;
    int Kassa = 1;
    TDruckerSlot Drucker;
    TGastroBerichtsOptionen O;
    bool BruttoPreise = true;
};
// The till's values as the views need them; defaults without the till.
TAngestelltenAnsichtKontext AngestelltenAnsichtKontext();

// The read-only list of employee takings per payment kind and the print of the chosen employee's article
// journal to the printer, the screen or a PDF file. The two views differ only in the receipts they list.
class TAngestelltenUmsatzAnsicht : public QDialog {
    Q_OBJECT
public:
    TAngestelltenUmsatzAnsicht(const TAngestelltenAnsichtKontext& kontext, bool mitAbrechnung, QWidget* parent);

    QTableView* gr_einang = nullptr;
    QPushButton* btn_drucken = nullptr;   // tag 0
    QPushButton* btn_vorschau = nullptr;  // tag 1
    QPushButton* btn_pdf = nullptr;       // tag 2
    QLabel* lbl_hinweis = nullptr;        // "<-- Artikeljournal für Angestellten"
    QPushButton* btn_schliessen = nullptr;

    // "Drucken", "Vorschau", "PDF": the journal of the selected row's employee.
    void btn_druckenClick(int tag);
    const QList<TAngestelltenUmsatz>& Zeilen() const { return m_zeilen; }

protected:
    void Fuellen(const QList<TAngestelltenUmsatz>& zeilen);
    // The closing whose receipts the journal prints; none for the open receipts.
    virtual std::optional<int> JournalAbrechnung(const TAngestelltenUmsatz& zeile) const = 0;

    TAngestelltenAnsichtKontext m_k;

private:
    bool m_mitAbrechnung;
    QStandardItemModel* m_modell = nullptr;
    QList<TAngestelltenUmsatz> m_zeilen;
    TFormPlacement* m_ablage = nullptr;
};
