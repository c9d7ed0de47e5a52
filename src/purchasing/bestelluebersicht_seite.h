#pragma once

#include "documents/entry/frm_artikelpositionen_seite.h"
#include "purchasing/lagerzugang.h"

#include <QColor>

class QPushButton;
class QWidget;
class TBestellSeite;
class TDatenGrid;
class TRadioGroup;

// The colour of the bullet in column "M" of an order taken into stock.
inline const QColor kBestellungImLagerFarbe{0, 128, 0};

// The tab "Übersicht" of the purchase-order page: the stored orders of the current firm ("M" marks an order
// received), with preview, print, mail, delete, goods receipt and sending the order file again by FTP. A part
// of the editor that purchasing adds to the page's tab; it reaches the page only for its output settings.
class TBestellUebersicht : public TEditorSeite {
    Q_OBJECT
public:
    explicit TBestellUebersicht(Tfrm_artikelpositionen& rahmen);

    TRadioGroup* rg_anzeige_be = nullptr;
    TDatenGrid* gr_bestellungen = nullptr;
    QWidget* pnl_auswahl_be = nullptr;
    QPushButton* btn_vorschau_be = nullptr;
    QPushButton* btn_druck_be = nullptr;
    QPushButton* btn_email_be = nullptr;
    QPushButton* btn_Bestellungloeschen = nullptr;
    QPushButton* btn_lagerzugang = nullptr;
    QPushButton* btn_ftp_be = nullptr;

    void Aufbauen() override;
    void Verbinden() override;

    // Reads the list anew for the current firm and the chosen range.
    void ListeLaden();
    // The order of the current row; none when the list is empty.
    std::optional<TBestellSchluessel> Gewaehlt() const;

public Q_SLOTS:
    void btn_vorschau_beClick();
    void btn_druck_beClick();
    void btn_email_beClick();
    void btn_BestellungloeschenClick();
    void btn_lagerzugangClick();
    void btn_ftp_beClick();

private:
    bool Ausgeben(bool bildschirm, bool pdf);
    TBestellSeite* Seite() const;
};

// Adds the overview to every editor made from now on.
void RegisterBestellUebersicht();
