#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "documents/rules/auftragspeichern.h"
#include "documents/rules/lieferscheinspeichern.h"
#include "documents/rules/rechnungspeichern.h"

#include <QString>
#include <functional>
#include <optional>

// The "Vorschau" of the delivery-note, invoice and order pages: the keyed document exactly as it will print,
// before it is saved. The rows are copied into `ArtikelpositionenVorschau` under the program run's id
// (`BenutzerSession`) with `Status` -1, printed into the preview window and removed again. No document
// number is taken: a new document shows the number it would get. The page collects its values into the
// save's structures and calls these functions; they run without the window.

// The road of every entry-page preview (the offer page's too): the run's leftover preview rows go
// (`loeschen`), the rows are written by `schreiben` in a short transaction of its own that is committed
// before `zeigen` opens the windows, and `loeschen` runs again when they are closed, also when showing
// fails. Nothing holds the database while a window is on screen, and an error rolls back only the preview's
// own work (a caller's open transaction is joined and left to its owner). On an error the user reads
// "Ein Fehler ist aufgetreten! … Transaktion wurde zurückgesetzt.", `status` sees the texts of the status
// panel and "Fehler <operation>: …" is logged. True when the windows were shown.
bool FuehreVorschauAus(const QString& operation, const std::function<void()>& loeschen, const std::function<void()>& schreiben,
                       const std::function<void()>& zeigen, const std::function<void(const QString&)>& status = {},
                       const QSqlDatabase& db = MainDb());

// Removes the preview rows (`Status` -1) of the program run `session` from `ArtikelpositionenVorschau`: one
// statement for delivery notes, invoices and orders.
void LoescheBelegvorschau(const QString& session = Session().CurrentSessionId, const QSqlDatabase& db = MainDb());

// The numbers a preview printed under.
struct TVorschauNummern {
    int Periode = 0;
    int Nummer = 0;            // the document's number: the stored one when changing, else typed or provisional
    bool Vorlaeufig = false;   // drawn for the preview only; the number field reads "0" again afterwards
    int RechnungsPeriode = 0;  // delivery note with invoice: the invoice's period and next number
    int Rechnung = 0;
};

// Writes the preview rows inside the caller's transaction (its own when none is open): one row per entry
// row with an article, `Position_X` counting every row from 1, the header in every row, `Status` -1 and the
// run's id. A new document ("Erfassung", "… aus Angebot") with number 0 shows the next number of the period
// without storing it. An article that does not exist throws "Artikel <nr> nicht vorhanden!Transaktion wird
// abgebrochen"; a number that cannot be found throws "<Beleg>nummer ermitteln gescheitert!".
// The delivery note: with an invoice (choices 1 and 3) the rows carry the next invoice number of the current
// invoice period and the note's date as invoice and value date; `leistungszeitraum` is the footer's.
TVorschauNummern SchreibeLieferscheinVorschau(const TLieferscheinBeleg& beleg, const QString& leistungszeitraum,
                                              const std::function<void(int zeile)>& fortschritt = {},
                                              const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
// The invoice: always the next number of the period.
TVorschauNummern SchreibeRechnungVorschau(const TRechnungsBeleg& beleg, const std::function<void(int zeile)>& fortschritt = {},
                                          const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
TVorschauNummern SchreibeAuftragVorschau(const TAuftragBeleg& beleg, const std::function<void(int zeile)>& fortschritt = {},
                                         const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// The whole preview of one page (FuehreVorschauAus): the rows, then the preview window of the document with
// the page's printer settings; a delivery note with invoice shows the invoice with the invoice page's
// settings after the note's window was closed. A window that finds no rows throws "keine Daten für
// Lieferschein gefunden" (… Rechnung, … Auftrag). `gezeigt` sees the numbers just before the first window
// opens (the page shows a provisional number meanwhile). The numbers, or nothing when it was rolled back.
struct TVorschauSeite {
    std::function<void(const QString&)> Status;
    std::function<void(int zeile)> Fortschritt;
    std::function<void(const TVorschauNummern&)> Gezeigt;
};
std::optional<TVorschauNummern> ZeigeLieferscheinVorschau(const TLieferscheinBeleg& beleg, const TLieferscheinAusgabe& ausgabe,
                                                          const TVorschauSeite& seite = {}, const QSqlDatabase& db = MainDb(),
                                                          int firma = Session().CurrentFirma);
std::optional<TVorschauNummern> ZeigeRechnungVorschau(const TRechnungsBeleg& beleg, const TRechnungsausgabeAuftrag& ausgabe,
                                                      const TVorschauSeite& seite = {}, const QSqlDatabase& db = MainDb(),
                                                      int firma = Session().CurrentFirma);
std::optional<TVorschauNummern> ZeigeAuftragVorschau(const TAuftragBeleg& beleg, const TAuftragAusgabe& ausgabe,
                                                     const TVorschauSeite& seite = {}, const QSqlDatabase& db = MainDb(),
                                                     int firma = Session().CurrentFirma);
