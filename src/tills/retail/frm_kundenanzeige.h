#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QTimer;
class TBetragsFeld;
class TBildershow;
class TDataSet;
class TDatenGrid;
class TPicShow;
struct TKundenmonitorBetraege;

// The customer monitor: a borderless window on the screen facing the customer, with the receipt lines and
// the three amounts (`pnl_monitor`), only the amounts (`pnl_monitorsmall`), or a slide show of advertising
// pictures (`pnl_slideshow`); exactly one of the three is visible. The till sets the layout and the slide
// show before showing it and drives it through the customer-monitor calls of its devices.
class Tfrm_kundenanzeige : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_kundenanzeige(QWidget* parent = nullptr);
    ~Tfrm_kundenanzeige() override;

    // `rg_monitoranzeigeauswahl` of the till: 0 the lines and amounts, 1 the amounts only.
    int Anzeigeauswahl = 0;
    // `cb_bildershowverwenden` of the till.
    bool Bildershowverwenden = false;

    QWidget* pnl_monitor = nullptr;
    TDatenGrid* gr_positionen = nullptr;
    TBetragsFeld* ed_gesamtbetrag = nullptr;
    TBetragsFeld* ed_baranzeige = nullptr;
    TBetragsFeld* ed_wechselgeld = nullptr;
    QWidget* pnl_monitorsmall = nullptr;
    TBetragsFeld* ed_gesamtbetragsmall = nullptr;
    TBetragsFeld* ed_baranzeigesmall = nullptr;
    TBetragsFeld* ed_wechselgeldsmall = nullptr;
    QWidget* pnl_slideshow = nullptr;
    TPicShow* PicShow = nullptr;
    // Hidden: the only-first flag, the transition names and the picture timer.
    QCheckBox* cb_nurerstesbild = nullptr;
    QComboBox* cbStyle = nullptr;
    QTimer* Timer = nullptr;
    TBildershow* Bildershow = nullptr;

    // The grid shows these lines (the till's keyed lines).
    void SetPositionen(TDataSet* positionen);
    // The display format of the six amounts (with the currency sign).
    void SetAnzeigeformat(const QString& format);
    // Back to the sale: the slide show stops and the panel of the layout comes back.
    void Verkaufsansicht();
    // Back to the sale with these amounts in the large and the small fields.
    void Betraege(const TKundenmonitorBetraege& b);
    // After a sale: the slide show, when it is used.
    void BildershowZeigen();

public Q_SLOTS:
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void EinstellungenLesen();
    bool m_eingerichtet = false;
};

extern QPointer<Tfrm_kundenanzeige> frm_kundenanzeige;
