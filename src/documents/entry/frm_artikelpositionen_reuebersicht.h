#pragma once

#include "documents/entry/frm_artikelpositionen_seite.h"

#include <QVariant>
#include <QVariantList>

class TSqlWindowModel;

// The invoice page's overview tab: the stored invoices of a year and month with their payment marks, and the
// commands on the selected invoice (print, preview, PDF, mail, payment slip, payment status, cancellation).
class TRechnungsUebersicht : public TEditorSeite {
    Q_OBJECT
public:
    explicit TRechnungsUebersicht(Tfrm_artikelpositionen& rahmen);

    QWidget* ts_uebersicht_re = nullptr;
    QComboBox* cb_jahr_re = nullptr;
    QComboBox* cb_monat_re = nullptr;
    TSqlWindowModel* qry_rechnungen_uebersicht = nullptr;  // pfirma, pvon, pbis: one line per invoice
    TFensterGrid* gr_rechnungen = nullptr;
    QPushButton* btn_rechnung_drucken = nullptr;
    QPushButton* SpeedButton5 = nullptr;  // help
    QPushButton* btn_rechnung_vorschau = nullptr;
    QPushButton* btn_pdf_re = nullptr;
    QPushButton* btn_email_re = nullptr;
    QPushButton* btn_storno = nullptr;
    QPushButton* btn_zahlungsstatus = nullptr;
    QPushButton* btn_finanzuebersicht = nullptr;
    QPushButton* btn_zahlschein = nullptr;  // shown while the settings' payment slip is on
    QPushButton* btn_xmlrechnung = nullptr;  // ebInterface
    QPushButton* btn_fatturaPA = nullptr;
    QPushButton* btn_export = nullptr;       // "Rechnungen exportieren"

    // Reads the overview anew for the firm and the filter; the grid stands on `schluessel` when given.
    void RechnungsuebersichtOeffnen(const QVariantList& schluessel = {});

    void Aufbauen() override;
    void Neubeginn() override;

public Q_SLOTS:
    void pc_rechnungenChange();
    void cb_jahr_reCloseUp();
    void cb_monat_reCloseUp();
    void gr_rechnungenTitleBtnClick(int column);
    void btn_rechnung_druckenClick();
    void btn_rechnung_vorschauClick();
    void btn_pdf_reClick();
    void btn_email_reClick();
    void btn_stornoClick();
    void btn_zahlungsstatusClick();
    void btn_zahlscheinClick();
    void btn_finanzuebersichtClick();
    void SpeedButton5Click();
    // The selected invoice as an ebInterface file: the checks, then the invoicing run writes it.
    void btn_xmlrechnungClick();
    // The selected invoice as a FatturaPA file, with its PDF written first when the settings attach it.
    void btn_fatturaPAClick();
    // The listed invoices through the export wizard.
    void btn_exportClick();

private:
    // The selected overview line's value, or an invalid value when the overview has none selected.
    QVariant UebersichtWert(const QString& feld) const;
    bool UebersichtZeileGewaehlt() const;
    // Print, preview or PDF of the selected invoice.
    void RechnungAusgeben(bool drucken, bool aufBildschirm, bool pdf, bool mailPdf);
};
