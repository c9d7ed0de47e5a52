#pragma once

#include "documents/entry/frm_artikelpositionen_seite.h"

#include <QVariantList>

class TRadioGroup;
class TSqlWindowModel;
struct TGespeicherterAuftrag;

// The order page's overview tab: the stored orders of the firm in a grid that reads a window of rows, the
// commands on the current one (output, change, delete, mark done, fulfilment, purchase order), and the
// overview's user filter with its switch on the settings tab.
class TAuftragsUebersicht : public TEditorSeite {
    Q_OBJECT
public:
    explicit TAuftragsUebersicht(Tfrm_artikelpositionen& rahmen);

    TSqlWindowModel* qry_auftraege_uebersicht = nullptr;
    TFensterGrid* gr_auftraege = nullptr;
    TRadioGroup* rg_anzeige_au = nullptr;
    QLabel* lbl_legende_au = nullptr;
    QWidget* pnl_benutzerfilter = nullptr;
    QComboBox* ed_benutzerfilter = nullptr;
    QCheckBox* cb_nachanmeldungfiltern = nullptr;  // on the order settings tab
    QPushButton* btn_vorschau_au = nullptr;
    QPushButton* btn_druck_au = nullptr;
    QPushButton* btn_Auftrag_Aendern = nullptr;
    QPushButton* btn_Rechnung_erstellen_au = nullptr;
    QPushButton* btn_Auftragloeschen = nullptr;
    QPushButton* btn_Lieferschein_erstellen_au = nullptr;
    QPushButton* btn_email_au = nullptr;
    QPushButton* btn_ls_re_zuauftrag = nullptr;
    QPushButton* btn_bestellunggenerieren = nullptr;
    QPushButton* btn_auftragfertig = nullptr;
    QPushButton* btn_schlussrechnung = nullptr;  // made hidden; no command shows it
    QPushButton* SpeedButton4 = nullptr;         // help of the order overview

    // Puts a stored order into the entry tab for change; the order page plugs it in.
    std::function<void(const TGespeicherterAuftrag& auftrag, int periode, int nummer)> AuftragLaden;

    // The overview's current order: false when the list is empty or no row is current.
    struct TUebersichtsAuftrag {
        int Firma = 0, Periode = 0, Nummer = 0, Kunde = 0, Status = 0;
        QString Kundenname;
    };
    bool AktuellerAuftrag(TUebersichtsAuftrag& auftrag) const;
    // Reads the overview anew with the filters of the page and stands on the order of `key` (else the first).
    void OeffneAuftragsUebersicht(const QVariantList& key = {});

    void Aufbauen() override;
    void ListenGeoeffnet() override;

public Q_SLOTS:
    void pc_auftraegeChange(int index);
    void rg_anzeige_auClick();
    void ed_benutzerfilterCloseUp();
    bool gr_auftraegeTitleBtnClick(int column);
    void btn_vorschau_auClick();
    void btn_druck_auClick();
    void btn_email_auClick();
    void btn_Auftrag_AendernClick();
    void btn_AuftragloeschenClick();
    void btn_auftragfertigClick();
    void btn_Lieferschein_erstellen_auClick();
    void btn_Rechnung_erstellen_auClick();
    void btn_ls_re_zuauftragClick();
    void btn_bestellunggenerierenClick();
    void btn_schlussrechnungClick();
    void SpeedButton4Click();

private:
    // "Übersicht nach Anmeldung filtern": the users of the rights table in the filter.
    void FuelleBenutzerfilter();
    void AuftragAusgeben(bool vorschau);
    void AuftragsformOeffnen(int ziel);
    void AuftragsUebersichtZeile(int row);
};
