#pragma once

#include "documents/entry/frm_artikelpositionen_seite.h"

class QMenu;
class QTableWidget;
class QTextEdit;
class Tfrm_textbaustein;

// The offer page's tab "Textbausteine": the list of the text blocks by name (editable) beside the rich-text
// editor, and the commands new, take over, cancel and delete. A changed block is stored when the user leaves
// it or the tab.
class TTextbausteinSeite : public TEditorSeite {
    Q_OBJECT
public:
    explicit TTextbausteinSeite(Tfrm_artikelpositionen& rahmen);

    Tfrm_textbaustein* frm_textbaustein = nullptr;
    QTableWidget* gr_baustein = nullptr;
    QTextEdit* me_textbaustein = nullptr;
    QMenu* ColorMenu = nullptr;
    QMenu* BackgroundMenu = nullptr;
    QPushButton* btn_neu = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_loeschen = nullptr;
    QPushButton* btn_abbrechen_an = nullptr;
    QPushButton* SpeedButton11 = nullptr;  // help of the text-block tab

    // The block list read anew, standing on the block of that name (the first without one).
    void LadeTextbausteine(const QString& name = QString());
    // Shows the tab on the block of the offer entry table's row `row` (a "TEXTBAUSTEIN" position).
    void TextbausteinDerPositionBearbeiten(int row);
    // Called after a block was stored or deleted, so the offer's list of blocks shows it at once.
    std::function<void()> BausteineGeaendert;

    void Aufbauen() override;

public Q_SLOTS:
    void btn_neuClick();
    void btn_uebernehmenClick();
    void btn_loeschenClick();
    void btn_abbrechen_anClick();
    void SpeedButton11Click();
    void tbl_textbausteineAfterScroll();

private:
    // The offer page's tab changed: a pending edit is stored (one that cannot be is dropped), this tab loads.
    void ReiterGewechselt(int index);
    bool TextbausteinOffen() const { return m_bausteineOffen; }
    // Posts a pending text-block edit of list row `zeile` (-1: the current row); false (and the edit stays)
    // when refused.
    bool TextbausteinUebernehmen(int zeile = -1);

    QWidget* m_tab = nullptr;
    QString m_bausteinAlt;      // the current block's stored name; empty for a new one not yet stored
    bool m_bausteinNeu = false; // the current row is a new block
    bool m_bausteinGeaendert = false;
    bool m_bausteinLaedt = false;
    bool m_bausteineOffen = false;  // the list is open while its tab is shown
};
