#pragma once

#include "core/data/database.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// A till's fiscal identity: which regulation it signs for and the names under which it does. The workstation
// keeps it with the till's settings; the database keeps a copy per till, so a lost or reinstalled workstation
// store does not silently start a new signature chain or a new TSE client. Till 1's copy is the shared settings
// row `Einstellungen` (as older databases and single-workstation shops have it); every other till's is its row
// of `Kassenidentitaeten`, keyed by the kind of till and its number.
struct TFiskalIdentitaet {
    bool Rksv = false;                  // sw_rksv2017 -> RKSVS / RKSVG
    QString KassenID;                   // ed_kassenID -> KassenIDS / KassenIDG
    bool KassenSichV = false;           // sw_kassensichv -> KassenSichVS (retail till only)
    QString TseClientID;                // ed_kassenID2 -> TseClientIDS (retail till only)
    QString ZertifikatSeriennummer;     // ed_zertifikatseriennummer -> ZertifikatSeriennummerS (retail till only)
    QString ZertifikatSeriennummerHex;  // ed_zertifikatseriennummerhex -> ZertifikatSeriennummerHexS (retail till only)
    QString ZdaID;                      // ed_zda -> ZdaIDS (retail till only)
    bool operator==(const TFiskalIdentitaet&) const = default;
};

// The retail till keeps its whole identity in the database; the restaurant till its RKSV switch and cash box id.
enum class TKassenart { Shop, Gastro };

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

// The copies of every other till of this kind.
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
