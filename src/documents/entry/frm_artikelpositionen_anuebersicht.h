#pragma once

#include "documents/entry/frm_artikelpositionen_seite.h"

class TRadioGroup;
class TSqlWindowModel;

// The offer page's overview tab: the stored offers of the firm in a window grid, their change, duplicate,
// delete, output and conversion into a delivery note, order or invoice. It keeps the place of the template
// list (`pnl_vorlagen`), which the templates fill.
class TAngebotsUebersicht : public TEditorSeite {
    Q_OBJECT
public:
    explicit TAngebotsUebersicht(Tfrm_artikelpositionen& rahmen);

    TSqlWindowModel* qry_angebote_uebersicht_an = nullptr;
    TFensterGrid* gr_angebote = nullptr;
    TRadioGroup* rg_anzeige_an = nullptr;
    QCheckBox* cb_ohneendpreis2 = nullptr;
    QPushButton* btn_angebot_aendern = nullptr;
    QPushButton* btn_angebot_duplikat = nullptr;
    QPushButton* btn_Angebotloeschen = nullptr;
    QPushButton* btn_AngebotVorschau = nullptr;
    QPushButton* btn_an_drucken = nullptr;
    QPushButton* btn_angebot_mailen_ue = nullptr;
    QPushButton* btn_lieferschein_erstellen_an = nullptr;
    QPushButton* btn_auftrag_erstellen_an = nullptr;
    QPushButton* btn_rechnung_erstellen_an = nullptr;
    QPushButton* SpeedButton9 = nullptr;  // help of the offer overview
    QWidget* pnl_vorlagen = nullptr;

    // Loads a stored offer into the entry tab for "AN Änderung" (duplikat false) or "AN Duplikat"; the entry
    // page plugs it in. Empty: change and duplicate say that they are not available yet.
    std::function<void(int periode, int nummer, bool duplikat)> AngebotLaden;

    void Aufbauen() override;

public Q_SLOTS:
    void pc_angeboteChange(int index);
    void gr_angeboteTitleBtnClick(int column);
    void rg_anzeige_anClick();
    void btn_angebot_aendernClick();
    void btn_angebot_duplikatClick();
    void btn_AngebotloeschenClick();
    void btn_AngebotVorschauClick();
    void btn_an_druckenClick();
    void btn_angebot_mailen_ueClick();
    void btn_lieferschein_erstellen_anClick();
    void btn_auftrag_erstellen_anClick();
    void btn_rechnung_erstellen_anClick();
    void SpeedButton9Click();

private:
    bool UebersichtZeile(int& firma, int& periode, int& nummer, int& kunde) const;
    void AngebotAusgeben(int wie);  // 0 preview, 1 print, 2 mail
    void AngebotUmwandeln(TBelegArt ziel);
    void AngebotAendernOderDuplizieren(bool duplikat);
    QWidget* m_tab = nullptr;
};
