#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// An independent check of an RKSV data collection (DEP export), as an inspector's verifier works from the
// public rules (suite R1): the file parses as JSON of the documented shape; every receipt of a group is a
// compact ES256 JWS whose signature verifies with OpenSSL against the group's certificate, or the fixed form of
// a failed security device; each chain value is the hash of the receipt before it (of the cash register id for
// the start receipt); the turnover counter decrypts with the cash box's AES key to the running sum of every
// amount so far (a cancellation carries "U1RP" instead and still counts); the certificate serial of the receipt
// is the group certificate's; receipt numbers are unique and times never go back. It uses none of the program's
// code.

struct TDepBefund {
    QStringList Fehler;
    int Gruppen = 0;
    int Belege = 0;
    int Start = 0, Storno = 0, Ausgefallen = 0, Null = 0;
    qint64 Umsatz = 0;        // the running sum in cents after the last receipt
    QStringList Belegnummern; // in the file's order
    QStringList Jws;          // every receipt's compact JWS, in the file's order
};

// `abStart`: the export begins with the cash box's start receipt (a full export); otherwise the chain value of
// the first receipt is not checked.
TDepBefund PruefeDep(const QByteArray& json, const QString& kassenId, const QByteArray& aesSchluessel, bool abStart = true);
