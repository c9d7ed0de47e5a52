#pragma once

#include "core/data/database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <functional>

// What the retail till does by itself once a day at the set time, without a person at it: which tasks run
// in which order, and the move of old closings into the archive tables. Nothing here shows anything.

enum class TAutoAufgabe {
    Tagesabrechnung,  // the day closing
    JournalTag,       // "Artikeljournal_<Tag>.pdf"
    JournalMonat,     // "Artikeljournal_<Monat>.pdf", last day of the month
    Monatsbeleg,      // "Monatsbeleg_<Monat>.pdf", last day of the month
    Sicherung,        // backup to the external folder, Sundays
    Archivierung,     // old closings into the archive and compaction, last day of the month
    Herunterfahren,   // switch-off after the wait
};

// The ticks of the page "Automatisation".
struct TAutomatisationsOptionen {
    bool Tagesabrechnung = false;  // cb_tagesabrechnungstarten
    bool JournalTag = false;       // cb_artikeljournaltaeglich
    bool JournalMonat = false;     // cb_artikeljournalmonatstarten
    bool Monatsbeleg = false;      // cb_monatsabrechnungstarten
    bool Sicherung = false;        // cb_datenabanksichern
    bool Archivierung = false;     // cb_rechnungenverschieben
    bool Herunterfahren = false;   // cb_autoshutdown
};

// Whether the alarm is armed: when any task is ticked. The switch-off alone arms nothing, it only ends a run.
bool AutomatisationScharf(const TAutomatisationsOptionen& o);

// The tasks of the alarm on `tag`, in the order they run.
QList<TAutoAufgabe> AutomatisationsAufgaben(const TAutomatisationsOptionen& o, const QDate& tag);

bool IstMonatsende(const QDate& tag);
// The month's full name as the file names carry it ("Januar").
QString MonatsName(const QDate& tag);

// The next moment at or after `jetzt` whose time of day is `zeit`.
QDateTime NaechsteAlarmzeit(const QDateTime& jetzt, const QTime& zeit);

// File names of the tasks, in `ordner` (quotes around it removed).
QString JournalTagDatei(const QString& ordner, const QDate& tag);
QString JournalMonatDatei(const QString& ordner, const QDate& tag);
QString MonatsbelegDatei(const QString& ordner, const QDate& tag);

// Writes a task's PDF: `schreiben` prints to the scratch name it is given (false: nothing to write, no file).
// The scratch file lies beside `datei` and takes its name only once it is whole, so a full disk leaves the
// previous file of that name as it was. A folder that does not exist, or a file not written whole, raises.
void PdfAusgeben(const QString& datei, const std::function<bool(const QString& scratch)>& schreiben);

// ---- Archive ("Kasse beschleunigen") -------------------------------------------------------------------------

// Closings older than this many days may move into the archive.
constexpr int kArchivAlterTage = 370;

inline const QString kArchivGescheitert = QStringLiteral("Kasse beschleunigen gescheitert.");

// The bound of the move: of the distinct closing dates older than the limit, in ascending order, every
// tenth one after the first (the 11th, 21st, …) counts as a bound, the newest never; the last such bound is
// returned. Closings dated before it move. With 25 dates: the 21st; with fewer than 12 there is none
// (invalid) and nothing moves, neither receipts nor cash book.
QDateTime ArchivGrenze(const QList<QDateTime>& abschluesse);

struct TArchivErgebnis {
    QDateTime Grenze;         // invalid: nothing to move
    int Belegzeilen = 0;      // receipt rows moved
    int Kassenbuchzeilen = 0; // cash-book rows moved
};

// Moves the closed receipt rows of the firm and till whose closing lies before the bound (ArchivGrenze over
// the closings older than kArchivAlterTage days before `heute`) into BarverkaeufeShopVerschieben, and the
// firm's cash-book rows dated before it into KassenbuchShopverschieben: in one transaction under the
// closings' lock, every row copied and deleted together, or none. `nachKopie` (tests) runs after the copies,
// before the deletes.
TArchivErgebnis ArchiviereTagesabrechnungen(int firma, int kassa, const QDate& heute, const QSqlDatabase& db = MainDb(),
                                            const std::function<void()>& nachKopie = {});
