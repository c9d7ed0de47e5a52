#pragma once

#include "core/uebergabe.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class TBelegAbfrage;
class TDatenGrid;
class TFormStorage;

// "Lieferscheine und Rechnungen zum Auftrag": the delivery notes and invoices made from one order (rows that
// carry it in `Periode_au_merken` / `Auftrag_nr_merken`), newest first; a double click shows one on screen.
// A note invoiced later has both numbers and stands in both lists. The lists are read once, when the form
// opens. The order overview opens it through `OpenAuftragsform("Tfrm_ls_re_zu_auftrag", ...)`; a new
// instance each time, freed when closed.
class Tfrm_ls_re_zu_auftrag : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ls_re_zu_auftrag(QWidget* parent = nullptr);
    ~Tfrm_ls_re_zu_auftrag() override;

    // Reads both lists of the order.
    void Oeffnen(const TAuftragAufruf& aufruf);

    TBelegAbfrage* qry_ls_zu_auftrag = nullptr;  // dm_auftraege's statements
    TBelegAbfrage* qry_re_zu_auftrag = nullptr;
    TDatenGrid* gr_lieferscheine = nullptr;
    TDatenGrid* gr_rechnungen = nullptr;
    QLineEdit* ed_auftragperiode = nullptr;
    QLineEdit* ed_auftrag = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Schliessen"
    TFormStorage* FormStorage1 = nullptr;

public Q_SLOTS:
    void gr_lieferscheineDblClick();
    void gr_rechnungenDblClick();
    void BitBtn1Click();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;
};

extern QPointer<Tfrm_ls_re_zu_auftrag> frm_ls_re_zu_auftrag;

// Registers the form's opener under "Tfrm_ls_re_zu_auftrag" (modal; returns when it is closed).
void RegisterLsReZuAuftrag();
