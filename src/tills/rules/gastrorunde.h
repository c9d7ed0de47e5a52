#pragma once

#include "core/data/database.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/gastrotisch.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/rules/gastrobonbau.h"
#include "tills/rules/gastrogeraete.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// Leaving the table: the order round of a till is closed. The round's lines go to the TSE as one order
// ("Bestellung-V1"), the table's order start is recorded when missing, the tile's state is read anew and
// the round's kitchen, bar and pastry tickets are recorded (GastroBonDrucke) and printed. Runs without the
// till's form: the till hands in its settings, the floor plan may call it for any table.
//
// Every ticket of the round is written before the TSE is asked (Status -1), made printable in the
// transaction after the TSE finished (Status 0), taken by one printer at a time (Status 2) and marked printed
// only once the printer took it (Status 1). A ticket the printer refused stays 0 and is printed by
// DruckeOffeneBons at the next opening of the floor plan.

// What the close reads of the till and the floor plan.
struct TRundenEinstellungen {
    bool sw_kassensichv = false;
    QString TseStatus;   // the TSE state as the till shows it: the order is recorded only at "TSE OK"
    TKassenTse* GastroTSE = nullptr;
    QString ed_kassenID2 = QStringLiteral("KASSE1");
    // Who keyed the round: the waiter the till shows (number and name), the operator of its TSE order and the
    // waiter its tickets name. Empty: the order names the session's (TseBestellungAus), the tickets their lines'.
    QString BedienerID, Bediener;
    bool Kuechenbon = true;
    bool Schankbon = true;
    bool Gebaeckbon = true;
    bool EinzelKuechenbon = false;
    bool EinzelSchankbon = false;
    bool EinzelGebaeckbon = false;
    bool KuechenbonJeGruppe = false;  // one kitchen ticket per kitchen group
    int BonSortierung = 0;            // 0 by article, 1 in keying order
    // the floor plan's monitor switches: a monitor shows the tickets instead, unless they print all the same
    bool Kuechenmonitor = false;
    bool Schankmonitor = false;
    bool BonsTrotzdemDrucken = false;
    TGastroDruckerRollen Drucker;
    // how the tile sums the table
    TTischSummenArt SummenArt;
    QString Waehrung = QStringLiteral("€");
};

struct TRundenErgebnis {
    bool TseAufgezeichnet = false;
    TTseAufzeichnung Tse;
    QString Bestelltext;
    qint64 StartZeitUnix = 0;       // the table's order start when this close recorded it, else 0
    int Bons = 0;                   // tickets recorded for the round
    int Gedruckt = 0;               // of them printed now
    QStringList NichtGedruckt;      // "Küchenbon nicht gedruckt" and its reason, one per ticket
    TTischKachelStand Kachel;
};

// The order text of the round: the table's lines of the round stamp with Menge above 0 in Position_X
// order (qry_bestellungen), as the TSE's process data write them. Empty when there are none.
QString BestellText(int tischnummer, const QString& runde, const QSqlDatabase& db = MainDb());

inline const QString kBonNichtGedruckt = QStringLiteral(" nicht gedruckt");

class TRundenAbschluss {
public:
    TRundenAbschluss() = default;
    TRundenAbschluss(const TRundenAbschluss&) = delete;
    TRundenAbschluss& operator=(const TRundenAbschluss&) = delete;
    // A transaction still held (its finish failed) is left to the journal's next settling.
    ~TRundenAbschluss();

    // Closes the round `runde` (the till's RundenZeitStempelString) of the table. The round's order is noted in
    // the TSE journal (tse_journal.h) with the text it will sign, its table and its waiter before the TSE is
    // asked to start it, so a till killed at any step leaves a note that its next start settles into the order
    // the TSE signed. A TSE that refuses the start or the finish throws ETestException with "TSE-Transaktion
    // starten fehlgeschlagen!" or "TSE-Transaktion abschließen fehlgeschlagen!" and the code: nothing of the
    // close is kept and nothing prints. A transaction whose finish failed stays with this object (its note held),
    // and the next close of the same round finishes that one instead of starting another. Printer failures do
    // not stop the close: the tickets stay recorded and are named in NichtGedruckt.
    TRundenErgebnis Schliessen(int tischnummer, const QString& runde, const TRundenEinstellungen& e,
                               const QSqlDatabase& db = MainDb());

    // Called at the points where a crash hurts most ("vor_tse_start", "nach_tse_start", "nach_tse_ende", "nach_tse",
    // "nach_commit", "beim_druck"); the crash tests stop the process there.
    std::function<void(const QString&)> Abbruchpunkt;

private:
    struct TOffeneTse {
        int Tisch = 0;
        QString Runde;
        QString ClientID;
        QString Text;
        qint64 Nummer = -1;
        qint64 Startzeit = -1;
        TTseNotiz Notiz;
        QString BedienerID, Bediener;
    } m_offen;
    void Loslassen();
};

// The tickets of a round printed outside its close (the settlement's "tickets at settlement"): recorded in the
// caller's transaction while the round's lines are still on the table, printed after its commit. The close of
// the same round then prints none of these lines again. ErfasseRundenBons returns the tickets recorded,
// DruckeRundenBons those printed; `nichtGedruckt` gets "Küchenbon nicht gedruckt: …" for each that failed (it
// stays recorded for DruckeOffeneBons).
int ErfasseRundenBons(int tischnummer, const QString& runde, const TRundenEinstellungen& e, const QSqlDatabase& db = MainDb());
int DruckeRundenBons(int tischnummer, const QString& runde, QStringList* nichtGedruckt = nullptr, const QSqlDatabase& db = MainDb());

// One recorded ticket that is not printed.
struct TOffenerBon {
    qint64 ID = 0;
    int Tischnummer = 0;
    QString Runde;
    TBonArt Art = TBonArt::Kueche;
    QString Titel;
    QString Fehler;
    int Status = 0;
};
// The tickets not printed, oldest first.
QList<TOffenerBon> OffeneBons(const QSqlDatabase& db = MainDb());

// Prints the recorded tickets that are not printed; the floor plan calls it when it opens. Tickets this
// workstation was printing or recording when it stopped are taken back first (nothing of it runs any more).
// A ticket goes to the printer its role has now in `rollen` (the one that refused it may have been replaced),
// else to the printer it was recorded with. Returns the tickets printed;
// `nichtGedruckt` gets "Küchenbon nicht gedruckt: …" for each one that failed again.
int DruckeOffeneBons(const TGastroDruckerRollen* rollen = nullptr, QStringList* nichtGedruckt = nullptr,
                     const QSqlDatabase& db = MainDb(), const QString& arbeitsplatz = GastroArbeitsplatz());
