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

// Saving an offer keyed on the editor's offer page: the checks, the rows, the output and the preview. The
// page collects its values into a TAngebotBeleg and calls these functions; they run without the window, on
// the connection and for the firm they are given.

// The modes of the offer page besides kModusErfassung, as its mode label shows them.
inline const QString kModusAngebotAenderung = QStringLiteral("AN Änderung");
inline const QString kModusAngebotDuplikat = QStringLiteral("AN Duplikat");

// The pseudo positions of an offer: a text block, a subtotal line, a page break. They are rows of the
// layout, not articles, and are recognised trimmed and in any case; the save stores them in capitals.
inline const QString kTextbaustein = QStringLiteral("TEXTBAUSTEIN");
inline const QString kTeilsumme = QStringLiteral("TEILSUMME");
inline const QString kNeueSeite = QStringLiteral("NEUESEITE");
// The pseudo code `artikel` stands for, in capitals, or an empty text for anything else.
QString PseudoArtikel(const QString& artikel);

// The four output buttons of the offer page.
enum class TAngebotAktion {
    Drucken,       // btn_angebotdrucken "Drucken [F8]"
    Mail,          // btn_angebot_mailen "Email senden"
    NurSpeichern,  // btn_angebot_nur_speichern "Angebot nur speichern"
    Vorschau,      // btn_vorschau_an "Vorschau"
};

// An offer as the page holds it. The one-time fields are the one-time panel's (title and validity too).
struct TAngebotBeleg {
    QString Modus = kModusErfassung;  // kModusErfassung, kModusAngebotAenderung, kModusAngebotDuplikat
    int Periode = 0;
    int Nummer = 0;  // the number field: the stored number when changing, else 0 or a number a preview showed
    QDate Angebotsdatum;
    bool Einmalkunde = false;
    int Kunde = 0;  // a one-time customer: 0 (ed_einmalkunde_an_nummer)
    int Rechnungsempfaenger = 0;
    QString Name_EKU, Strasse_Hnr_EKU, PLZ_EKU, Ort_EKU;
    QString Titel, Titel_EKU;          // ed_angebotstitel, ed_angebotstitel_eku
    QString GueltigBis, GueltigBis_EKU;  // ed_angebotgueltigbis, ed_angebotgueltigbisEKU
    QString Kopftext, Fusstext;
    QList<TErfassungsZeile> Zeilen;
};

// The checks of the footer before anything is changed, in the order the save runs them: the number is a
// whole number, the firm exists, the period is a whole number and exists, and a number left in the field of
// a new or duplicated offer (by a preview) is not in use. The message of the first that fails, or empty.
QString PruefeAngebotKopf(const QString& modus, const QString& nummer, const QString& periode,
                          const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// Writes the offer inside the caller's transaction (its own when none is open) and answers its number
// (rows with amounts no document may hold are refused first, PruefeErfassungsBetraege):
// - a changed offer replaces its stored rows under its number;
// - a new or duplicated offer takes the next number of the period, which is stored as the period's last;
// - every row with an article is stored with the header, Position_X counting every row from 1, Status 10,
//   "NOSESSION", and the running counts of subtotal and page-break rows up to it;
// - `vorschau`: the rows get Status -1 and the program run's id, the changed offer's stored rows stay and
//   the number table is not touched (a new offer shows the number it would get).
// An article that does not exist is thrown; the caller rolls back.
int SchreibeAngebot(const TAngebotBeleg& beleg, bool vorschau = false, const std::function<void(int zeile)>& fortschritt = {},
                    const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// Removes the preview rows of the program run `session` from `Angebotspositionen`.
void LoescheAngebotsvorschau(const QString& session = Session().CurrentSessionId, const QSqlDatabase& db = MainDb());

// The printer settings and options of the offer page.
struct TAngebotAusgabe {
    TBelegSprache Sprache = 0;
    QString Drucker, Papier, Zufuhr;
    int Kopien = 1;
    bool OhneEndpreis = false;  // cb_ohneendpreis1
    QString Betreff, Text;      // the mail's subject and body in the document language
};

// The whole save of one button. Print and mail write the offer and output it in one transaction on `db`
// (an output that finds no rows, "keine Daten für Angebot gefunden", or fails rolls everything back); the
// mail leaves only after the commit. "Angebot nur speichern" confirms with "Angebot wurde gespeichert.".
// The preview writes its rows in a short transaction of its own, shows them in the preview window and removes
// them when the window is closed; it never holds a transaction open while the window is shown, nor rolls back
// anything but its own rows. On any error the work is rolled back, "Ein Fehler ist aufgetreten! …" shown and
// "Fehler Angebotspeicherung: …" logged. The number the offer got (the preview: the number it showed), or
// nothing when rolled back. `status` sees the texts of the status panel; `mailFehler` the reason a mail did
// not leave (the offer stays saved).
struct TAngebotErgebnis {
    std::optional<int> Nummer;
    QString MailFehler;
};
TAngebotErgebnis SpeichereAngebot(const TAngebotBeleg& beleg, TAngebotAktion aktion, const TAngebotAusgabe& ausgabe,
                                  const std::function<void(const QString&)>& status = {},
                                  const std::function<void(int zeile)>& fortschritt = {}, const QSqlDatabase& db = MainDb(),
                                  int firma = Session().CurrentFirma);
