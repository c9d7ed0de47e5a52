#pragma once

#include "core/data/database.h"

#include <QSqlDatabase>
#include <QString>

// The retail till's fiscal identity: which regulation it signs for and the names under which it does. The
// workstation keeps it with the till's settings; the shared settings row `Einstellungen` keeps a copy, so a
// lost or reinstalled workstation store does not silently start a new signature chain or a new TSE client.
struct TFiskalIdentitaet {
    bool Rksv = false;                  // sw_rksv2017 -> RKSVS
    QString KassenID;                   // ed_kassenID -> KassenIDS
    bool KassenSichV = false;           // sw_kassensichv -> KassenSichVS
    QString TseClientID;                // ed_kassenID2 -> TseClientIDS
    QString ZertifikatSeriennummer;     // ed_zertifikatseriennummer -> ZertifikatSeriennummerS
    QString ZertifikatSeriennummerHex;  // ed_zertifikatseriennummerhex -> ZertifikatSeriennummerHexS
    QString ZdaID;                      // ed_zda -> ZdaIDS
    bool operator==(const TFiskalIdentitaet&) const = default;
};

// The copy in the settings row; all empty and off when the table has no row (Gefunden false).
struct TGespeicherteFiskalIdentitaet {
    bool Gefunden = false;
    TFiskalIdentitaet Identitaet;
};
TGespeicherteFiskalIdentitaet ReadFiskalIdentitaetShop(const QSqlDatabase& db = MainDb());

// Writes the copy into the one settings row in one statement. A table without its row raises
// ETestException (kEinstellungenFehlen): a value the till believes kept would otherwise be lost.
void WriteFiskalIdentitaetShop(const TFiskalIdentitaet& identitaet, const QSqlDatabase& db = MainDb());
