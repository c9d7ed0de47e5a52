#pragma once

#include "tills/fiscal/abrechnungssummen.h"
#include "tills/rules/barverkaufstorno.h"

#include <QSqlDatabase>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;
class TFensterGrid;
class TSqlWindowModel;

// "BON's heute" on the page "Tagesabrechnungen" of the restaurant till: the till's receipts not yet closed,
// one line per receipt, their total, the "Storno" of the selected one, its preview ("Vorschau"), its reprint
// ("Rechnung") and the change of its payment kind ("ZAÄ"). The storno of a receipt of a closed day
// (`btn_storno_bon`) is shown but never enabled: such a receipt is not cancelled from the till.
class TGastroTagesbonsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGastroTagesbonsPanel(QWidget* parent = nullptr);

    TFensterGrid* gr_tagesbons = nullptr;
    TSqlWindowModel* qry_tagesbons = nullptr;
    QLineEdit* ed_gesamt_heute = nullptr;
    QPushButton* btn_storno_bon_heute = nullptr;  // "Storno"
    QPushButton* btn_storno_bon = nullptr;        // "Storno", disabled
    QPushButton* btn_vorschau_bon_heute = nullptr;  // "Vorschau"
    QPushButton* btn_drucken_bon_heute = nullptr;   // "Rechnung"
    QPushButton* btn_zahlungsartaendern = nullptr;  // "ZAÄ"

    // Lists the open receipts of the firm and till of the payment kinds given and shows their total.
    void Oeffnen(int firma, int kassa, const QSqlDatabase& db, const TZahlartFilter& zahlarten = TZahlartFilter::Alle());
    // Another page is shown: the list holds no row until it is opened again.
    void Schliessen();
    bool IstOffen() const { return m_offen; }
    // The receipt under the cursor; none while the list is closed or empty.
    std::optional<TStornoQuelle> GewaehlterBon() const;
    // A column of the receipt under the cursor (its customer, its payment kind); nothing without one.
    QVariant GewaehlterWert(const QString& feld) const;
    // Puts the cursor on the receipt with this number, when it is listed.
    void WaehleBon(int nummer);

private:
    bool m_offen = false;
};
