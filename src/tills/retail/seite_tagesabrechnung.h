#pragma once

#include "tills/fiscal/abrechnungssummen.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/retail/panel_abrechnungen.h"

#include <QVariantMap>
#include <QWidget>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TBetragsFeld;
class TFensterGrid;
class TRadioGroup;
class TSqlWindowModel;
class Tfrm_barverkauf;

// "Tagesabrechnungen": the receipts of the till not yet closed, the day closings of a date and till range,
// the receipts of the selected closing, their totals and the payment kinds they cover; the day closing, its
// prints, the storno and the backup. The lists read a window of rows and are open only while the page is.
class TSeiteTagesabrechnung : public QWidget {
    Q_OBJECT
public:
    TSeiteTagesabrechnung(Tfrm_barverkauf& kasse, QWidget* parent);

    // Payment kinds (all ticked by default; "CHIP" is not stored and is ticked again at every start).
    QCheckBox* cbs_bar = nullptr;
    QCheckBox* cbs_bankomat = nullptr;
    QCheckBox* cbs_kreditkarte = nullptr;
    QCheckBox* cbs_scheck = nullptr;
    QCheckBox* cbs_rechnung = nullptr;
    QCheckBox* cbs_sonstiges = nullptr;
    QCheckBox* cbs_rfid = nullptr;

    // "BON's heute".
    TFensterGrid* gr_tagesbons = nullptr;
    TSqlWindowModel* qry_tagesbons = nullptr;
    TBetragsFeld* ed_gesamt_heute = nullptr;
    // The closings.
    QDateEdit* ed_vondatum = nullptr;
    QDateEdit* ed_bisdatum = nullptr;
    TRadioGroup* rg_kassa = nullptr;  // "alle Kassen", "Kassa Nr."
    QLineEdit* ed_kassafilter = nullptr;
    QPushButton* btn_neuanzeigen = nullptr;
    TFensterGrid* gr_tagesabrechnungen = nullptr;
    TSqlWindowModel* qry_tagesabrechnungen = nullptr;
    TBetragsFeld* ed_gesamt_tagesabrechnungen = nullptr;
    TBetragsFeld* ed_mwsta_ue = nullptr;
    TBetragsFeld* ed_mwstb_ue = nullptr;
    TBetragsFeld* ed_mwstc_ue = nullptr;
    TBetragsFeld* ed_mwstd_ue = nullptr;
    // "BON's zu Tagesabrechnung".
    TFensterGrid* gr_tagesabrechnung_details = nullptr;
    TSqlWindowModel* qry_tagesabrechnung_details = nullptr;
    TBetragsFeld* ed_gesamt_tagesabrechnung = nullptr;

    QPushButton* btn_kassa_abrechnen = nullptr;      // "KASSE ABRECHNEN"
    QPushButton* btn_tagesabrechnung = nullptr;      // print of the open receipts
    QPushButton* btn_tagesabrechnungen = nullptr;    // print of the listed closings
    QPushButton* btn_tagesabrechnung_w = nullptr;    // reprint of the selected closing
    QPushButton* btn_vorschau_bon_heute = nullptr;
    QPushButton* btn_drucken_bon_heute = nullptr;
    QPushButton* btn_vorschau_bon = nullptr;
    QPushButton* btn_drucken_bon = nullptr;
    QPushButton* btn_storno_bon_heute = nullptr;     // "BON-Storno"
    QPushButton* btn_storno_bon = nullptr;           // hidden, without function
    QPushButton* btn_zahlungsartaendern = nullptr;   // "ZAÄ"
    QPushButton* btn_sichern = nullptr;              // "Datenbank sichern [F8]"
    QPushButton* btn_finanzamt = nullptr;            // "FA": the DEP export of the listed closings (RKSV only)
    TAbrechnungenPanel* pnl_rechtsaussen = nullptr;
    QWidget* pnl_sollist = nullptr;  // target and actual with the counting aid
    QPushButton* btn_zaehlhilfe = nullptr;

    // The ticked payment kinds.
    TZahlartFilter Zahlarten() const;
    // The filter of the closings: the firm, the till range of rg_kassa (no item: the range used last), the
    // days of the two date edits.
    TAbrechnungsListenFilter ListenFilter() { return pnl_rechtsaussen->ListenFilter(); }

    // The page became active: totals 0, the last 30 days and this till, the open receipts, and the closings
    // when "alle Tagesabrechnungen automatisch anzeigen" is ticked.
    void Aktivieren();
    // Another page became active: the lists close.
    void Schliessen();
    void btn_neuanzeigenClick();
    void cbs_barClick();
    // After a day closing: the lists read anew with the filters they hold, the totals of the page.
    void NachAbrechnung();
    // Renumbering ("Tagesabrechnungen Folgenummer vergeben F3").
    void btn_TagesabrechnungenNummernVergabeClick();

    // The open receipt under the cursor, the closing selected in the list, the receipt selected in its list.
    std::optional<TStornoQuelle> GewaehlterOffenerBon() const;
    // Puts the cursor on the open receipt with this number, when it is listed.
    void WaehleOffenenBon(int nummer);
    using TGewaehlteAbrechnung = ::TGewaehlteAbrechnung;
    std::optional<TGewaehlteAbrechnung> GewaehlteAbrechnung() const { return pnl_rechtsaussen->GewaehlteAbrechnung(); }
    std::optional<TStornoQuelle> GewaehlterAbrechnungsBon() const { return pnl_rechtsaussen->GewaehlterAbrechnungsBon(); }
    bool ListenOffen() const { return m_offen; }
    bool AbrechnungenOffen() const { return pnl_rechtsaussen->IstOffen(); }

private:
    void OffeneBonsOeffnen();
    void SummenOffen();
    int Kassennummer() const;
    void btn_storno_bon_heuteClick();
    void btn_sichernClick();

    Tfrm_barverkauf& m_k;
    bool m_offen = false;
    QVariantMap m_leer;  // the parameters of the closed list of open receipts
};
