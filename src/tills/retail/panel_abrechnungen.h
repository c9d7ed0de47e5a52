#pragma once

#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/rules/barverkaufstorno.h"

#include <QDateTime>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TBetragsFeld;
class TFensterGrid;
class TRadioGroup;
class TSqlWindowModel;

// The day of a closing with "Datum wählbar": what `wahl` gives (tests) or else the date dialog; nothing when the
// dialog was closed without a date, which keeps now.
std::optional<QDate> AbrechnungsdatumWaehlen(QWidget* parent, const std::function<std::optional<QDate>()>& wahl);

// The closing selected in a list of closings.
struct TGewaehlteAbrechnung {
    int Firma = 0, Kassa = 0, Nummer = 0;
    QDateTime Datum;
};

// The right-hand part of a till's page "Tagesabrechnungen" (`pnl_rechtsaussen`, full access only): the
// closings of a date and till range with their totals, and the receipts of the selected closing with theirs.
// Both tills show it over their own receipt table; the page puts its buttons under the two lists.
class TAbrechnungenPanel : public QWidget {
    Q_OBJECT
public:
    // The grid of the closing's receipts shows the columns of the till's receipt lists (KassenBelegliste).
    TAbrechnungenPanel(TAbrechnungsKasse kasse, QWidget* parent);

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
    TFensterGrid* gr_tagesabrechnung_details = nullptr;
    TSqlWindowModel* qry_tagesabrechnung_details = nullptr;
    TBetragsFeld* ed_gesamt_tagesabrechnung = nullptr;
    QBoxLayout* AbrechnungsKnoepfe = nullptr;  // under the closings
    QBoxLayout* DetailKnoepfe = nullptr;       // under the closing's receipts

    // The payment kinds of the page, read at each opening.
    std::function<TZahlartFilter()> Zahlarten;

    // The filter of the closings: the firm, the till range of rg_kassa (no item: the range used last), the
    // days of the two date edits, the payment kinds. A till number that is no number is an ETestException.
    TAbrechnungsListenFilter ListenFilter();
    // The page became active: the last 30 days up to today and this till.
    void Setzen(const QDate& heute, const QString& kassa);
    // Lists the closings of the filter with their totals, and the receipts of the first.
    void Oeffnen();
    // The receipts of the closing selected (none: an empty list).
    void DetailsOeffnen();
    void Schliessen();
    // All totals 0.
    void Nullen();
    bool IstOffen() const { return m_offen; }
    // The filter of the closings listed now (of the last opening, whatever the fields show since); nothing
    // while the list is closed.
    std::optional<TAbrechnungsListenFilter> GelisteterFilter() const { return m_offen ? m_liste : std::nullopt; }

    std::optional<TGewaehlteAbrechnung> GewaehlteAbrechnung() const;
    std::optional<TStornoQuelle> GewaehlterAbrechnungsBon() const;

Q_SIGNALS:
    // The receipts of the closing were read anew.
    void DetailsGeoeffnet();

private:
    TAbrechnungsKasse m_kasse;
    bool m_offen = false;
    std::optional<TAbrechnungsListenFilter> m_liste;
    int m_vonKassa = 0, m_bisKassa = 32767;
    QVariantMap m_leerListe, m_leerDetails;
};

// "FA" of a till's closing page: the RKSV data collection of the closings the panel lists (the filter of its last
// listing, the receipts of `tabelle`), in "Sicherungen/DEPExport<from>-<to>.json" named after the date fields as
// they read now; the messages of the till. Nothing while no closings are listed.
void DepExportDerListe(const TAbrechnungenPanel& p, TBonTabelle tabelle);
