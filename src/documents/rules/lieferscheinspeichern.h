#pragma once

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/rules/stock.h"
#include "core/session.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// Saving a delivery note keyed in the editor: the checks, the rows, the stock, the output. The editor
// collects the page's values into a TLieferscheinBeleg and calls these functions; they run without the
// window, on the connection and for the firm they are given.

// The modes of the page, as its mode label shows them.
inline const QString kModusErfassung = QStringLiteral("Erfassung");
inline const QString kModusAenderung = QStringLiteral("LS Änderung");
inline const QString kModusAusAngebot = QStringLiteral("LS aus Angebot");

// One row of the local entry table, as the save copies it.
struct TErfassungsZeile {
    QString Artikel;
    QString ArtikelName;
    double Menge = 0;
    TGroessenArray Mengen{};  // Menge1 .. Menge30
    double Preis = 0;
    double Rabatt = 0;
    double Einkaufspreis = 0;
    QString Text;
    QString Info;
    QString Seriennummer;
    QString Zusatztext1;  // rich text as it is
    QString Baustein;     // offers: the text block of a "TEXTBAUSTEIN" row
    QString Formel;       // offers: the quantity formula
    int FormelDrucken = 0;
};
// Every row of the local entry table in table order (blank rows included).
QList<TErfassungsZeile> LeseErfassungsZeilen(const QSqlDatabase& lokal = LocalDb());

// Refuses rows that no document may store, before anything is written: a row with an article whose
// quantity, size quantities, prices, discount or line is not a finite number within its bound
// (core/rules/betragsgrenzen.h). ETestException naming the position as `Position_X` counts it (every row
// from 1, blank rows included).
void PruefeErfassungsBetraege(const QList<TErfassungsZeile>& zeilen);

// Whether the articles of a document exist, for the saves: each article looked up once by its key (a
// document names most of its articles many times), one statement for the whole document.
class TArtikelVorhanden {
public:
    explicit TArtikelVorhanden(const QSqlDatabase& db);
    // Throws "Artikel <nr> nicht vorhanden!Transaktion wird abgebrochen" for an article that does not exist.
    void Pruefe(const QString& artikel);

private:
    TQuery m_q;
    QSet<QString> m_gefunden;
};

// The insert of one stored row of `Artikelpositionen` naming every column a stored document row carries,
// each bound as ":p" + the lower-cased column name, so a row does not depend on the database's defaults.
QString BelegzeileEinfuegeSql();

// The output choice `rg_auswahl_ls`: 0 "&Lieferschein", 1 "LS + &Rechnung ", 2 "&Hand-LS (kein Druck)",
// 3 "H&and-LS + Rechnung"; any other index counts as 0 for the stored texts and outputs nothing.
QString LieferscheinIdentifikation(int auswahl);  // "LIEFERSCHEIN", "LIEFERSCHEIN+RECHNUNG", ...
QString LieferscheinAktionsende(int auswahl);     // "LSE_", "LSR_", "HLS_", "HLR_"

// A delivery note as the page holds it.
struct TLieferscheinBeleg {
    QString Modus = kModusErfassung;  // kModusErfassung, kModusAenderung, kModusAusAngebot
    int Periode = 0;
    int Nummer = 0;  // 0: the next number of the period (new notes); the stored number when changing
    QDate Lieferdatum;
    bool Einmalkunde = false;
    int Kunde = 0;                // a one-time customer: 0 (ed_einmalkunde_ls_nummer)
    int Rechnungsempfaenger = 0;  // a one-time customer: 0 as well
    QString Name_EKU, Strasse_Hnr_EKU, PLZ_EKU, Ort_EKU, Lieferadresse_EKU;
    // The order the note fulfils (the hidden link of a changed note); both 0 when there is none.
    int AuftragPeriode = 0;
    int AuftragNummer = 0;
    QString Hinweis;
    QString Kopftext, Fusstext;
    int Auswahl = 0;
    int Lagerort = -17;  // the store the stock is booked from (ed_lagerort); -17: none
    QList<TErfassungsZeile> Zeilen;
};

// The checks of the page's footer before anything is changed, in the order the save runs them: the number is
// a whole number, the firm exists, the period is a whole number and exists, and a number typed for a new
// note is not in use yet. The message of the first that fails, or an empty text. (The page checks first that
// its table is open and holds rows with articles.)
QString PruefeLieferscheinKopf(const QString& modus, const QString& nummer, const QString& periode,
                               const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// The store a stored note booked its stock from, as its stock history tells; nothing when the history has no
// booking of the note (history switched off, or a note of an older version).
std::optional<int> GebuchterLagerort(int periode, int nummer, const QSqlDatabase& db = MainDb(),
                                     int firma = Session().CurrentFirma);

// Writes the note inside the caller's transaction (its own when none is open) and answers its number
// (rows with amounts no document may hold are refused first, PruefeErfassungsBetraege):
// - a changed note ("LS Änderung") first returns its stored rows to stock, into the store it was booked
//   from, and deletes them;
// - a new note takes the next number of the period unless one was typed; a typed number that a stored
//   note already uses is refused ("Lieferscheinnummer existiert bereits!"), checked again here because
//   another workstation may have stored it since the check before the save;
// - every non-blank row is stored with the header, Position_X counting every row from 1, Status 40;
// - every stored row leaves the stock of the store, with its history line when the history is kept.
// `fortschritt` sees the number of rows done. Any error is thrown; the caller rolls back.
int SchreibeLieferschein(const TLieferscheinBeleg& beleg, const std::function<void(int zeile)>& fortschritt = {},
                         const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// ---- Output ---------------------------------------------------------------------------------------------

// What the save outputs besides the rows: the sender (print button and F8, or the mail button), the
// language and the printer settings of the delivery-note page, and for the choices with invoice the invoice
// run's settings (its firm, periods and number are filled in by the save).
struct TLieferscheinAusgabe {
    bool Mail = false;  // btn_lieferschein_mailen
    TBelegSprache Sprache = 0;
    QString Drucker, Papier, Zufuhr;
    int Kopien = 1;
    QString Leistungszeitraum;
    struct TFaktura {
        int RechnungsPeriode = 0;
        QString Drucker, Papier, Zufuhr;
        int Kopien = 1;
        bool PdfArchiv = false;
        QString PdfOrdner;
        QString ZsDrucker, ZsPapier, ZsZufuhr;
        int ZsKopien = 1;
        bool Zahlschein = false;
        bool ZahlscheinFragen = false;
    } Faktura;
};

// Whether a choice prints (or writes the PDF of) the delivery note, and whether it invoices the note.
bool AuswahlMitLieferschein(int auswahl);
bool AuswahlMitRechnung(int auswahl);

// The output that belongs inside the save's transaction: the delivery note to the printer or as mail PDF,
// and for the choices with invoice the invoicing run (printing or writing its mail PDF). A note without
// rows ("keine Daten für Lieferschein gefunden") and any failure of a routine are thrown, so the save rolls
// back. The mails leave after the commit (SendeLieferscheinMails).
void GebeLieferscheinAus(const TLieferscheinBeleg& beleg, int nummer, const TLieferscheinAusgabe& ausgabe,
                         const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// The mails of the mail path, after the commit: the delivery note to the customer (choices 0 and 1), then
// the invoice to the invoice recipient (choices 1 and 3); a one-time customer receives both at number 0.
// Each mail that fails is reported with its kind; the note stays saved. Answers the failures' texts.
QStringList SendeLieferscheinMails(const TLieferscheinBeleg& beleg, const QString& betreffLs, const QString& textLs,
                                   const QString& betreffRe, const QString& textRe, int firma = Session().CurrentFirma);

// The whole save as one transaction on `db`: the note (SchreibeLieferschein), then its output
// (GebeLieferscheinAus). On any error it rolls back, shows "Ein Fehler ist aufgetreten! … Transaktion wurde
// zurückgesetzt." and logs "Fehler Lieferscheinspeicherung: …" after the rollback. The number of the stored
// note, or nothing when it was rolled back. `status` sees the texts of the status panel.
std::optional<int> SpeichereLieferschein(const TLieferscheinBeleg& beleg, const TLieferscheinAusgabe& ausgabe,
                                         const std::function<void(const QString&)>& status = {},
                                         const std::function<void(int zeile)>& fortschritt = {},
                                         const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
