#pragma once

#include "tills/fiscal/abrechnungssummen.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/retail/bondruck.h"
#include "tills/retail/panel_abrechnungen.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;
class TFensterGrid;
class TGastroTagesbonsPanel;
class TSqlWindowModel;
class Tfrm_barverkauf_g;

// "Tagesabrechnungen" of the restaurant till: the payment kinds the page covers, the till's receipts not yet
// closed (the panel "BON's heute" with its storno), the closings of a date and till range and the receipts
// of the selected one, their totals, and the buttons of the day closing, its reports and the reprint of a
// plain voucher. The lists read a window of rows and are open only while the page is shown.
//
// The restaurant has no box for the chip payments (kind 6): they are always covered, in the lists as in
// the sums and the reports, so a closing never hides takings the page cannot show.
class TGastroSeiteTagesabrechnung : public QWidget {
    Q_OBJECT
public:
    TGastroSeiteTagesabrechnung(Tfrm_barverkauf_g& kasse, TGastroTagesbonsPanel* tagesbons, QWidget* parent);

    // Payment kinds, all ticked by default and kept with the till's settings.
    QCheckBox* cbs_bar = nullptr;
    QCheckBox* cbs_bankomat = nullptr;
    QCheckBox* cbs_kreditkarte = nullptr;
    QCheckBox* cbs_scheck = nullptr;
    QCheckBox* cbs_rechnung = nullptr;
    QCheckBox* cbs_sonstiges = nullptr;

    // Under "BON's heute".
    QPushButton* btn_kassa_abrechnen = nullptr;            // "KASSE ABRECHNEN"
    QPushButton* btn_tagesabrechnung = nullptr;            // "X-BON": the report of the open receipts
    QPushButton* btn_umsatzangestellte = nullptr;          // "Ein. Ang.": the takings per employee
    QPushButton* btn_drucken_bon_heute_beleg = nullptr;    // "Beleg": reprint of a plain voucher

    // The closings and the receipts of the selected one (full access only): the date and till filter, the
    // two lists and their totals.
    TAbrechnungenPanel* pnl_rechtsaussen = nullptr;
    QPushButton* btn_tagesabrechnungen = nullptr;    // the list of the closings (A4)
    QPushButton* btn_tagesabrechnungen_w = nullptr;  // the Z report over the listed closings
    QPushButton* btn_finanzamt = nullptr;            // "FA": the DEP export of the listed closings, with RKSV only
    // under "BON's zu Tagesabrechnung"
    QPushButton* btn_tagesabrechnung_w = nullptr;                 // the Z report of the selected closing
    QPushButton* btn_umsatzangestelltetagesabrechnung = nullptr;  // "Ein. Ang." of the selected closing
    QPushButton* btn_drucken_bon_beleg = nullptr;                 // "Beleg"
    QPushButton* btn_vorschau_bon = nullptr;                      // "Vorschau"
    QPushButton* btn_drucken_bon = nullptr;                       // "Rechnung"
    QPushButton* btn_pdf_bon = nullptr;                           // "Email-Re."

    // Where a report goes: printer, screen or its file (`pdf`: the A4 list's PDF, else RTF); nothing when the
    // user cancelled. Tests replace it.
    std::function<std::optional<TKassenDruck::TZiel>(bool pdf)> Zielwahl;

    // The ticked payment kinds (kind 6 always).
    TZahlartFilter Zahlarten() const;
    // The filter of the closings: the firm, the till range of rg_kassa (no item: the range used last), the
    // days of the two date edits, the payment kinds.
    TAbrechnungsListenFilter ListenFilter() { return pnl_rechtsaussen->ListenFilter(); }

    // The page became active: totals 0, the last 30 days and this till, the open receipts, and the closings
    // when "alle Tagesabrechnungen anzeigen" is ticked.
    void Aktivieren();
    // Another page became active: the lists close.
    void Schliessen();
    void btn_neuanzeigenClick();
    void cbs_barClick();
    // After a day closing or a storno: the lists read anew with the filters they hold.
    void NachAbrechnung();

    std::optional<TGewaehlteAbrechnung> GewaehlteAbrechnung() const { return pnl_rechtsaussen->GewaehlteAbrechnung(); }
    std::optional<TStornoQuelle> GewaehlterAbrechnungsBon() const { return pnl_rechtsaussen->GewaehlterAbrechnungsBon(); }
    bool ListenOffen() const { return m_offen; }
    bool AbrechnungenOffen() const { return pnl_rechtsaussen->IstOffen(); }

    // The report buttons; each asks for the target, then the till's print (which asks the right).
    void btn_tagesabrechnungClick();
    void btn_tagesabrechnung_wClick();
    void btn_tagesabrechnungenClick();
    void btn_tagesabrechnungen_wClick();
    // "Beleg" under either list: the selected plain voucher once more on the receipt printer.
    void btn_drucken_bon_heute_belegClick();
    void btn_drucken_bon_belegClick();
    // "Vorschau" and "Rechnung" under either list: the selected receipt, stornos as any other, on screen or once
    // more on the receipt printer (the A4 printer after the A4 question); after "Rechnung" the list is read anew
    // and stands on the printed receipt. The closed day's list is for full access only.
    void btn_vorschau_bon_heuteClick();
    void btn_drucken_bon_heuteClick();
    void btn_vorschau_bonClick();
    void btn_drucken_bonClick();
    // "Email-Re.": the selected receipt of the closed day as PDF to its customer.
    void btn_pdf_bonClick();
    // "ZAÄ": the payment kind of the selected open receipt; the list is read anew afterwards and stands on the
    // receipt that now stands for it.
    void btn_zahlungsartaendernClick();

private:
    void OffeneBonsOeffnen();
    int Kassennummer() const;
    std::optional<TKassenDruck::TZiel> Ziel(bool pdf);
    void DruckeBeleg(const std::optional<TStornoQuelle>& bon);
    // The receipt of a closed day under the cursor and its customer, after the right; nothing without them.
    std::optional<TStornoQuelle> AbrechnungsBonMitRecht(int& kunde);
    // The closing's receipts read anew, the cursor on the receipt with this number.
    void WaehleAbrechnungsBon(int nummer);
    void BelegKnoepfe();

    Tfrm_barverkauf_g& m_k;
    TGastroTagesbonsPanel* m_tagesbons = nullptr;
    bool m_offen = false;
};
