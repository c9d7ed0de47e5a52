#pragma once

#include "core/data/database.h"
#include "tills/fiscal/tagesabrechnung.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the restaurant does by itself once a day at the set time of the floor plan's clock: which steps run
// in which order, the record of the steps done, and the restaurant's day closing without a person. Nothing
// here shows anything but the day closing's own error message.

// The ticks and places of the floor plan's automation page.
struct TGastroAutomatikOptionen {
    bool Tagesabrechnung = false;  // cb_tagesabrechnungstarten
    bool JournalTag = false;       // cb_artikeljournaltaeglich
    bool JournalMonat = false;     // cb_artikeljournalmonatstarten
    bool Monatsbeleg = false;      // cb_monatsabrechnungstarten
    bool Herunterfahren = false;   // cb_autoshutdown
    QString PdfArtikeljournal;     // ed_pdf_artikeljournal
    QString PdfMonatsbeleg;        // ed_pdf_monatsabrechnung
    QString TischRksv = QStringLiteral("999");  // ed_tisch_rksv
};

// Whether the clock is armed: the day closing, the month receipt or the monthly journal ticked. The daily
// journal alone arms nothing; it runs when the clock rings for another step.
bool GastroAutomatisationScharf(const TGastroAutomatikOptionen& o);

// The restaurant till's jobs the steps call.
struct TGastroAutomatikSchritte {
    std::function<void()> Tagesabrechnung;
    std::function<void(const QString& ordner, const QDate& tag)> JournalTag;
    std::function<void(const QString& ordner, const QDate& tag)> JournalMonat;
    std::function<void(const QString& ordner, const QString& tisch, const QDate& tag)> Monatsbeleg;
};

inline const QString kAutomatikFehler = QStringLiteral("Fehler Automatisation Gastrokasse");

// The step names of the record.
inline const QString kSchrittTagesabrechnung = QStringLiteral("Tagesabrechnung");
inline const QString kSchrittJournalTag = QStringLiteral("JournalTag");
inline const QString kSchrittJournalMonat = QStringLiteral("JournalMonat");
inline const QString kSchrittMonatsbeleg = QStringLiteral("Monatsbeleg");

struct TGastroAutomatikLauf {
    bool Herunterfahren = false;  // the run went through and the computer is to be switched off afterwards
    QStringList Hinweise;         // what the next opening of the floor plan shows (already in the activity log)
};

// Runs the ticked steps of `tag` in their order (day closing, daily journal, and on the month's last day the
// monthly journal and the month receipt) for the firm and till. A step recorded as done for that day is not
// run again; a journal or month receipt is recorded once it returned. A month receipt table with open lines
// is left alone and said. An exception ends the run: the rest is left, "Fehler Automatisation
// Gastrokasse<message>" (150 characters) goes to the activity log.
TGastroAutomatikLauf RunGastroAutomatik(const TGastroAutomatikOptionen& o, const QDate& tag, int firma, int kassa, const TGastroAutomatikSchritte& s,
                        const QSqlDatabase& db = MainDb());

// Claims the step of the day for the firm and till inside the transaction open on `db`, in one conditional
// statement: true when no run recorded it before. Rolled back with the transaction, the claim is gone again.
bool BeanspruecheAutomatikSchritt(int firma, int kassa, const QString& schritt, const QDate& tag, const QSqlDatabase& db = MainDb());
bool AutomatikSchrittErledigt(int firma, int kassa, const QString& schritt, const QDate& tag, const QSqlDatabase& db = MainDb());

// The restaurant's day closing without a dialog, at `jetzt`, claimed for its day in the same transaction: a
// closing that committed is recorded, one cut off is neither written nor recorded. Nothing when the day was
// closed by an earlier run, or on an error (shown and logged, rolled back). `fortschritt` sees the rows closed
// so far, before the commit.
std::optional<TTagesabrechnung> GastroAutoTagesabrechnung(int firma, int kassa, const QString& steuerId, const QDateTime& jetzt,
                                                          const QSqlDatabase& db = MainDb(),
                                                          const std::function<void(int zeilen)>& fortschritt = {});
// The firm line of a restaurant closing from the firm's master row and the TSE client id.
QString GastroFirmenzeile(int firma, const QString& kassenId, const QSqlDatabase& db = MainDb());

// The month receipt is booked on its own table: open lines of guests there would be settled with it.
inline const QString kMonatsbelegTischBelegt = QStringLiteral("Monatsbeleg nicht erstellt: auf Tisch %1 sind noch offene Positionen!");
// The number of open lines on the table (Menge above 0); a table number that is none counts as free.
int OffenePositionen(const QString& tisch, const QSqlDatabase& db = MainDb());
// One line of a special article (quantity 1, every price 0) on a table without open lines, for a receipt of
// that line alone (the month receipt, the till's special receipts). The table is checked under the lock of the
// lines' numbers, so a waiter who books meanwhile is never settled with it. The line's number; 0 when the
// table holds open lines.
int BucheAufLeeremTisch(int tisch, const QString& artikel, const QString& name, const QString& einheit, const QDateTime& zeit,
                        const QSqlDatabase& db = MainDb());
// That line off the table again, after a settlement that stored nothing: the next special receipt would
// refuse a table that still holds it.
void EntferneTischZeile(int tisch, int position, const QString& artikel, const QSqlDatabase& db = MainDb());
