#pragma once

#include "core/data/database.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A till's fiscal identity: which regulation it signs for and the names under which it does. The workstation
// keeps it with the till's settings; the database keeps a copy per till, so a lost or reinstalled workstation
// store does not silently start a new signature chain or a new TSE client. Till 1's copy is the shared settings
// row `Einstellungen` (as older databases and single-workstation shops have it); every other till's is its row
// of `Kassenidentitaeten`, keyed by the kind of till and its number.
struct TFiskalIdentitaet {
    bool Rksv = false;                  // sw_rksv2017 -> RKSVS / RKSVG
    QString KassenID;                   // ed_kassenID -> KassenIDS / KassenIDG
    bool KassenSichV = false;           // sw_kassensichv -> KassenSichVS / KassenSichVG
    QString TseClientID;                // ed_kassenID2 -> TseClientIDS / TseClientIDG
    QString ZertifikatSeriennummer;     // ed_zertifikatseriennummer -> ZertifikatSeriennummerS (retail till only)
    QString ZertifikatSeriennummerHex;  // ed_zertifikatseriennummerhex -> ZertifikatSeriennummerHexS (retail till only)
    QString ZdaID;                      // ed_zda -> ZdaIDS (retail till only)
    bool operator==(const TFiskalIdentitaet&) const = default;
};

// The retail till keeps its whole identity in the database; the restaurant till its two switches, its cash box
// id and its TSE client id (its card's serials are read from the card at every start).
enum class TKassenart { Shop, Gastro };

// How the messages name a till: "Shop-Kasse 1", "Gastro-Kasse 2".
QString KassenName(TKassenart art, int kassa);

// A till's copy; all empty and off when there is none (Gefunden false). Till 1's copy is found whenever the
// settings row exists.
struct TGespeicherteFiskalIdentitaet {
    bool Gefunden = false;
    TFiskalIdentitaet Identitaet;
};
TGespeicherteFiskalIdentitaet ReadFiskalIdentitaet(TKassenart art, int kassa, const QSqlDatabase& db = MainDb());

// Writes the till's copy in one statement (another till's row is keyed apart, so two workstations saving at once
// touch different rows). Till 1 with no settings row raises ETestException (kEinstellungenFehlen): a value the
// till believes kept would otherwise be lost. A till number below 1 raises as well.
void WriteFiskalIdentitaet(TKassenart art, int kassa, const TFiskalIdentitaet& identitaet, const QSqlDatabase& db = MainDb());

// Another till's copy and which till it is.
struct TKassenKopie {
    TKassenart Art = TKassenart::Shop;
    int Kassa = 0;
    TFiskalIdentitaet Identitaet;
};
// The copies of every other till of the database, retail and restaurant alike: the tills of one firm share its
// regulation and never a name.
QList<TKassenKopie> AndereKassen(TKassenart art, int kassa, const QSqlDatabase& db = MainDb());
QList<TFiskalIdentitaet> AndereFiskalIdentitaeten(TKassenart art, int kassa, const QSqlDatabase& db = MainDb());

// What a till opens with, from what its workstation store holds (`hier`), its own copy and the other tills'.
// - With a copy of its own: a switch off here and on there comes back on with the copy's id; certificate
//   serials and ZDA id fill empty fields.
// - With none (a new till): the firm's regulation is taken, since a till of a firm that signs must not sell
//   unsigned: a switch on at any other till comes on here, but with none of that till's names. Any id here that
//   is another till's (a store copied from another workstation, the untouched default "KASSE1" of the TSE
//   client while till 1 signs under it) is emptied, so the till stops for its own names instead of signing
//   into another till's chain or TSE client.
TFiskalIdentitaet FiskalIdentitaetBeimStart(const TFiskalIdentitaet& hier, const TGespeicherteFiskalIdentitaet& eigene,
                                            const QList<TFiskalIdentitaet>& andere);
TFiskalIdentitaet FiskalIdentitaetBeimStart(TKassenart art, int kassa, const TFiskalIdentitaet& hier, const QSqlDatabase& db = MainDb());

// What a till takes when its number is changed to `kassa`: the names it held are the old number's, so they
// never move with it. It takes the new number's copy whole; without one it keeps its switches (and the firm's,
// as a new till does) with every id emptied.
TFiskalIdentitaet FiskalIdentitaetNachNummernwechsel(TKassenart art, int kassa, const TFiskalIdentitaet& bisher,
                                                      const QSqlDatabase& db = MainDb());

// ---- One till's TSE: its client id and the TSE itself are its own

// The other till that signs under this client id: its copy names it and its KassenSichV switch is on there.
// Nothing for an empty id.
std::optional<TKassenKopie> TseClientIdVergeben(TKassenart art, int kassa, const QString& clientId, const QSqlDatabase& db = MainDb());
// The message that refuses it, naming that till.
QString TseClientIdVergebenText(const QString& clientId, const TKassenKopie& andere);

// The other till that signs with the TSE of this serial number: the serial its last TSE start recorded, its
// KassenSichV switch on. Nothing for an empty serial.
std::optional<TKassenKopie> TseSeriennummerVergeben(TKassenart art, int kassa, const QString& seriennummer,
                                                   const QSqlDatabase& db = MainDb());
QString TseSeriennummerVergebenText(const QString& seriennummer, const TKassenKopie& andere);
// Records the serial of the TSE the till started (in its row of `Kassenplaetze`).
void MerkeTseSeriennummer(TKassenart art, int kassa, const QString& seriennummer, const QSqlDatabase& db = MainDb());

// What a TSE start refuses before and after it asks the TSE: another till's client id, another till's TSE.
// Empty when the till may sign.
QString TseNameVergeben(TKassenart art, int kassa, const QString& clientId, const QString& seriennummer = QString(),
                        const QSqlDatabase& db = MainDb());

// ---- Which workstation a till number is

// A till number belongs to one workstation (its program folder's id): the first to run the till under it keeps
// it until another takes it over by the owner's word. A workstation whose settings store starts as till 1 on a
// database where another workstation is till 1 would otherwise book into that till's day, closing and chain.
struct TKassenplatz {
    bool Eigener = false;  // this workstation holds the number (now)
    QString Rechner;       // the holder's machine name, for the message
    QDateTime Seit;
};
// Holds the number for this workstation when nobody does (in one statement: of two workstations claiming it at
// once one gets it); tells who holds it otherwise.
TKassenplatz BelegeKassenplatz(TKassenart art, int kassa, const QString& arbeitsplatz, const QString& rechner,
                               const QSqlDatabase& db = MainDb());
TKassenplatz BelegeKassenplatz(TKassenart art, int kassa, const QSqlDatabase& db = MainDb());
// The owner's word: this workstation is the till from now on (a new computer for it).
void UebernimmKassenplatz(TKassenart art, int kassa, const QString& arbeitsplatz, const QString& rechner, const QSqlDatabase& db = MainDb());
void UebernimmKassenplatz(TKassenart art, int kassa, const QSqlDatabase& db = MainDb());
// A workstation renumbered leaves its old number (only when it holds it).
void GibKassenplatzFrei(TKassenart art, int kassa, const QString& arbeitsplatz, const QSqlDatabase& db = MainDb());
void GibKassenplatzFrei(TKassenart art, int kassa, const QSqlDatabase& db = MainDb());
// The lowest number of the kind that no workstation holds, no till's copy names and no receipt of that till
// carries: what a new workstation becomes.
int FreieKassennummer(TKassenart art, const QSqlDatabase& db = MainDb());
// "Die Gastro-Kasse 1 wird schon am Arbeitsplatz "…" verwendet (seit …). Dieser Arbeitsplatz ist jetzt die
// Gastro-Kasse 2; …"
QString KassenplatzVergebenText(TKassenart art, int alt, const TKassenplatz& platz, int neu);
// At a till's start: a number this workstation holds, or one nobody holds (then it holds it now), stays:
// nothing. A number another workstation holds is not this one's: it takes the number of the kind it holds
// already (a store that lost its number), else the lowest free number, says so (KassenplatzVergebenText, also
// in the activity log; `melden` false: quietly) and returns it.
std::optional<int> EigeneKassennummer(TKassenart art, int kassa, const QSqlDatabase& db = MainDb(), bool melden = true);
// The till number this workstation's start will run under (EigeneKassennummer without a message): what a
// cash movement before the till's start (the login's opening cash) books under.
int KassennummerDiesesArbeitsplatzes(TKassenart art, int kassa, const QSqlDatabase& db = MainDb());
// The question of a number typed that another workstation holds.
QString KassenplatzUebernehmenFrage(TKassenart art, int kassa, const TKassenplatz& platz);
