#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "documents/rules/lieferscheinspeichern.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// Saving a customer order keyed on the editor's order page: the checks, the rows, the output. The page
// collects its values into a TAuftragBeleg and calls these functions; they run without the window, on the
// connection and for the firm they are given.

// The modes of the order page, as its mode label shows them.
inline const QString kModusAuftragAenderung = QStringLiteral("AU Änderung");
inline const QString kModusAuftragAusAngebot = QStringLiteral("AU aus Angebot");

// Who may key orders; the confirmation and the save refuse everybody else with this message.
inline const QString kKeinRechtAuftrag = QStringLiteral("Sie haben nicht die Berechtigung Aufträge zu erfassen!");

// The save choice `rg_auswahl_au`: 0 "Speichern && Drucken", 1 "nur speichern".
QString AuftragIdentifikation(int auswahl);  // "AUFTRAG_M_DRUCK", "AUFTRAG_O_DRUCK"

// An order as the page holds it.
struct TAuftragBeleg {
    QString Modus = kModusErfassung;  // kModusErfassung, kModusAuftragAenderung, kModusAuftragAusAngebot
    int Periode = 0;
    int Nummer = 0;  // 0: the next number of the period (new orders); the stored number when changing
    QDate Auftragsdatum;
    bool Einmalkunde = false;
    int Kunde = 0;                // a one-time customer: 0 (ed_einmalkunde_au_nummer)
    int Rechnungsempfaenger = 0;  // a one-time customer: 0 as well
    QString Name_EKU, Strasse_Hnr_EKU, PLZ_EKU, Ort_EKU, Lieferadresse_EKU;
    QString Hinweis;  // the order page's own note (ed_hinweis_ls): the stored note of a reopened order
    QString Kopftext, Fusstext;
    int Auswahl = 0;
    QList<TErfassungsZeile> Zeilen;
};

// The checks of the footer before anything is changed, in the order the save runs them: the number is a
// whole number, the firm exists, the period is a whole number and exists, and a number typed for a new
// order is not in use yet. The message of the first that fails, or an empty text. (The page checks first
// that its table is open and holds rows with articles.)
QString PruefeAuftragKopf(const QString& modus, const QString& nummer, const QString& periode,
                          const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// Writes the order inside the caller's transaction (its own when none is open) and answers its number
// (rows with amounts no document may hold are refused first, PruefeErfassungsBetraege):
// - a changed order ("AU Änderung") replaces its stored rows; what the save does not write (the quantity
//   chosen for fulfilment, the quantities delivered and invoiced, the entry time) is carried over from the
//   stored row of the same article, in position order, and the entry time of new rows is the order's;
// - a new order takes the next number of the period unless one was typed (then the period's last number
//   stays); a typed number another order uses is refused ("Auftragsnummer existiert bereits!"), checked
//   again here because another workstation may have stored it since the check before the save;
// - every non-blank row is stored with the header, Position_X counting every row from 1, Status 0.
// `fortschritt` sees the number of rows done. Any error is thrown; the caller rolls back.
int SchreibeAuftrag(const TAuftragBeleg& beleg, const std::function<void(int zeile)>& fortschritt = {},
                    const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// What the save outputs besides the rows: the sender (print button and F8, or the mail button), the language
// and the printer settings of the order page.
struct TAuftragAusgabe {
    bool Mail = false;  // btn_auftrag_mailen
    TBelegSprache Sprache = 0;
    QString Drucker, Papier, Zufuhr;
    int Kopien = 1;
};

// The output inside the save's transaction: choice 0 prints the order, or writes its mail PDF into the
// emptied mail folder; choice 1 outputs nothing. An order without rows ("keine Daten für Auftrag gefunden")
// and any failure of the routine are thrown, so the save rolls back.
void GebeAuftragAus(const TAuftragBeleg& beleg, int nummer, const TAuftragAusgabe& ausgabe, int firma = Session().CurrentFirma);

// The mail of the mail path, after the commit: the PDF to the customer (0 for a one-time customer). The
// text of the failure, or empty when the mail left; the order stays saved either way.
QString SendeAuftragMail(const TAuftragBeleg& beleg, const QString& betreff, const QString& text,
                         int firma = Session().CurrentFirma);

// The whole save as one transaction on `db`: the order (SchreibeAuftrag), then its output (GebeAuftragAus).
// Without the right `brAU_Erfassung` it says so (kKeinRechtAuftrag) and stores nothing.
// On any error it rolls back, shows "Ein Fehler ist aufgetreten! … Transaktion wurde zurückgesetzt." and
// logs "Fehler Auftragspeicherung: …" after the rollback. The number of the stored order, or nothing when
// it was rolled back. `status` sees the texts of the status panel.
std::optional<int> SpeichereAuftrag(const TAuftragBeleg& beleg, const TAuftragAusgabe& ausgabe,
                                    const std::function<void(const QString&)>& status = {},
                                    const std::function<void(int zeile)>& fortschritt = {},
                                    const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
