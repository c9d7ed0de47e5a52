#pragma once

#include "core/rules/numbering.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The buttons of the delivery-note overview that its current line decides: "Lieferschein ändern"
// (`btn_Lieferschen_Aendern`, `mnu_Lieferschen_Aendern`), "Lieferschein löschen" (`btn_Lieferscheinloeschen`,
// `mnu_Lieferscheinloeschen`), "Rechnung erstellen" (`btn_rechnung_erstellen`) and the address label
// (`btn_adressetikette_ls`).
struct TLieferscheinUebersichtAktionen {
    bool Aendern = false;
    bool Loeschen = false;
    bool RechnungErstellen = false;
    bool Adressetikette = false;
};

// What the document editor shows of the document being keyed. The editor registers it once it exists; the
// entry tables call it after every change of their rows. Without an editor (tests, headless runs) nothing is
// shown. Every member may stay empty.
struct TErfassungsAnzeige {
    // The third panel of the editor's status bar (`sb_1`, index 2): "Nettosumme = 1.234,50 EUR".
    std::function<void(TBelegArt kind, const QString& text)> Statuszeile;
    // The page's sum and margin labels (`lbl_gesamtnetto_l` / `lbl_gewinnspanne_l` of the delivery-note page,
    // `lbl_gesamtnetto` / `lbl_gewinnspanne` of the offer page), each "1.234,50 EUR".
    std::function<void(TBelegArt kind, const QString& summe, const QString& marge)> SummeUndMarge;
    // `FillEinzelpreisListe`: refills the page's unit-price drop-down; may throw when the article or the date
    // cannot be read.
    std::function<void(TBelegArt kind, const QString& artikel, const QDateTime& datum, double menge)> FillEinzelpreisListe;
    // The date of the page's date field (`ed_datum_ls`, `ed_datum_re`, `ed_datum_au`, `ed_datum_an`).
    std::function<QDateTime(TBelegArt kind)> Seitendatum;
    // The overview buttons of the delivery-note page, whenever the overview's current line changes.
    std::function<void(const TLieferscheinUebersichtAktionen& aktionen)> LieferscheinUebersicht;
    // "Auftrag ändern" (`btn_Auftrag_Aendern`) of the order page, whenever the order overview's current line
    // changes: false for an order marked as done and for an empty overview.
    std::function<void(bool aendern)> AuftragUebersicht;
    // The fields of the tab "Faktura wiederholen" (`ed_vonrechnung_sa`, `ed_bisrechnung_sa`, `ed_periode_sa_w`),
    // whenever the current collective run of its list changes.
    std::function<void(const QString& vonRechnung, const QString& bisRechnung, const QString& periode)> FakturaWiederholen;
};
void SetErfassungsAnzeige(TErfassungsAnzeige anzeige);
const TErfassungsAnzeige& ErfassungsAnzeige();
