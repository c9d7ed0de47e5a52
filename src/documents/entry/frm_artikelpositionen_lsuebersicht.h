#pragma once

#include "documents/entry/frm_artikelpositionen_seite.h"

#include <QVariantList>

class QAction;
class QMenu;
class TRadioGroup;
class TSqlWindowModel;
struct TGeladenerLieferschein;

// The delivery-note page's overview tab: the stored notes of the firm in a grid that reads a window of rows,
// with the commands on the selected one (details, print, preview, mail, change, delete, invoice, address
// label) on buttons and in the grid's pop-up menu.
class TLieferscheinUebersicht : public TEditorSeite {
    Q_OBJECT
public:
    explicit TLieferscheinUebersicht(Tfrm_artikelpositionen& rahmen);

    TRadioGroup* rg_anzeige_ls = nullptr;
    // The overview lists a window of its lines at a time (LieferscheinUebersichtTabelle).
    TSqlWindowModel* ds_lieferscheine_uebersicht = nullptr;
    TFensterGrid* gr_lieferscheine = nullptr;
    QWidget* pnl_actions_menue_ls = nullptr;
    QPushButton* btn_Lieferschen_Aendern = nullptr;
    QPushButton* btn_Detailsansehen_ls = nullptr;  // hidden by default
    QPushButton* btn_ls_drucken = nullptr;
    QPushButton* btn_LieferscheinVorschau = nullptr;
    QPushButton* btn_Lieferscheinloeschen = nullptr;
    QPushButton* btn_rechnung_erstellen = nullptr;
    QPushButton* btn_lieferschein_mailen_ue = nullptr;
    QPushButton* btn_adressetikette_ls = nullptr;
    QPushButton* SpeedButton2 = nullptr;  // help of the overview
    QMenu* mnu_ls_uebersicht = nullptr;
    QAction* mnu_Lieferschen_Aendern = nullptr;
    QAction* mnu_Detailsansehen_ls = nullptr;
    QAction* mnu_ls_drucken = nullptr;
    QAction* mnu_LieferscheinVorschau = nullptr;  // no action of its own: the button previews
    QAction* mnu_Lieferscheinloeschen = nullptr;
    QLabel* lbl_legende_ls = nullptr;

    // Puts a stored note into the entry tab for change; the delivery-note page plugs it in.
    std::function<void(const TGeladenerLieferschein& beleg, int periode, int nummer)> LieferscheinLaden;

    // The overview's selected note; nothing while the overview is closed or empty.
    struct TLsUebersichtZeile {
        int Firma = 0, Periode = 0, Nummer = 0, Kunde = 0, Rechnungsempfaenger = 0, Status = 0, Rechnung_nr = 0;
    };
    std::optional<TLsUebersichtZeile> GewaehlterLieferschein() const;
    // Reads the overview anew for the firm and `rg_anzeige_ls` and stands on the note of `key` (or the first).
    void LadeLieferscheinUebersicht(const QVariantList& key = {});

    void Aufbauen() override;

public Q_SLOTS:
    void pc_erfassungChange();
    void rg_anzeige_lsClick();
    void gr_lieferscheineTitleBtnClick(int column);
    void mnu_Detailsansehen_lsClick();
    void mnu_ls_druckenClick();
    void btn_LieferscheinVorschauClick();
    void mnu_Lieferschen_AendernClick();
    void mnu_LieferscheinloeschenClick();
    void btn_rechnung_erstellenClick();
    void btn_lieferschein_mailen_ueClick();
    void btn_adressetikette_lsClick();
    void SpeedButton2Click();

private:
    void DruckeGewaehltenLieferschein(bool aufBildschirm);
    QWidget* m_tab = nullptr;
};
