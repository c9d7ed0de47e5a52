#pragma once

#include "tills/rules/gastroabrechnung.h"

#include <QWidget>
#include <optional>

class QPushButton;

// The payment buttons of the restaurant till: every one settles the table through the till's
// btn_speichernClick; of "SPEICH.", "SCHECK", "RECH.", "RFID" and "SONST" only the one chosen in the setting
// `rg_schaltknopfwahl` is shown. "TG" adds a tip line; "0 Belege" makes an RKSV special receipt on the table.
class TGastroZahlungPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGastroZahlungPanel(QWidget* parent = nullptr);

    QPushButton* btn_speichern_bon = nullptr;  // "BAR"
    QPushButton* btn_speichern = nullptr;      // "Abrechnen", hidden
    QPushButton* btn_speichern_beleg = nullptr;  // "Beleg", hidden
    QPushButton* btn_nurspeichern = nullptr;   // "SPEICH."
    QPushButton* btn_bankomat = nullptr;       // "BANKOM."
    QPushButton* btn_kreditkarte = nullptr;    // "KREDIT"
    QPushButton* btn_scheck = nullptr;         // "SCHECK"
    QPushButton* btn_rechnung = nullptr;       // "RECH."
    QPushButton* btn_sonstiges = nullptr;      // "SONST"
    QPushButton* btn_rfid = nullptr;           // "RFID"
    QPushButton* btn_kellnerzettel = nullptr;  // "Hilfszettel drucken"
    QPushButton* btn_trinkgeld = nullptr;      // "TG"
    QPushButton* btn_nullbelege = nullptr;     // "0 Belege": the RKSV special receipts, shown only with RKSV

    // 0 "nur speichern", 1 "Scheck", 2 "Rechnung", 3 "RFID", 4 "Sonstiges": hides all five, shows that one.
    void rg_schaltknopfwahlClick(int index);
    // The button that was pressed.
    std::optional<TGastroZahlknopf> Knopf(const QObject* sender) const;
    // While a settlement runs no button takes a second press; the interim bill only when it is allowed.
    void SetzeBereit(bool bereit, bool hilfszettelErlaubt);
    // The RKSV switch on or off: "0 Belege" usable or not (also after a settlement).
    void SetzeNullbelege(bool an);

Q_SIGNALS:
    void Bezahlen(QPushButton* sender);
    void Trinkgeld();
    void Nullbelege();

private:
    bool m_nullbelege = false;
};
