#pragma once

#include "core/data/database.h"
#include "core/rules/prices.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The checks a till makes of its fiscal set-up before it sells: the order of the firm's VAT classes that
// the RKSV receipt data and the TSE process data assume, one regulation at a time, and one firm per
// signing till. Each answers the message that stops the till, or nothing when the set-up is right.

inline const QString kMwstRksvFalsch = QStringLiteral("MwSt Reihenfolge (soll 20%,10%,13%,0 sein) stimmt nicht für RKSV 2017!");
inline const QString kMwstKassenSichVFalsch =
    QStringLiteral("MwSt Reihenfolge (soll 19%,7%,Durchschnitts-MwSt%,0%... sein) stimmt nicht für KassenSichV!");
// The second line of both VAT-order messages.
inline const QString kMwstSupportZeile =
    QStringLiteral("Bitte wenden Sie sich an den Support von VELMAR (support@velmar.at).");
inline const QString kRksvUndKassenSichV =
    QStringLiteral("Es kann nicht RKSV und KassenV (Österreich und Deutschland) gemeinsam betrieben werde!");
inline const QString kTseNurEineFirma = QStringLiteral("TSE Funktion geht nur mit einer Firma!");
inline const QString kRksvNurEineFirma = QStringLiteral("RKSV 2017 Funktion geht nur mit einer Firma!");

// RKSV: the classes must be A 20, B 10, C 13, D 0 %; a rate set holding a 5 % rate is accepted as it is
// (the reduced rate of the years it was in force).
std::optional<QString> PruefeMwstReihenfolgeRksv(const TMwstSaetze& saetze);
// KassenSichV: A 19, B 7 and D 0 % (C is the average rate of the firm and not checked); A 16 % is accepted
// as it is (the reduced rates of the second half of 2020).
std::optional<QString> PruefeMwstReihenfolgeKassenSichV(const TMwstSaetze& saetze);
// A TSE till sells only with rates whose every class has its slot in the TSE process data (PruefeTseSaetze of
// tse_prozessdaten.h): the firm's rates in force at `jetzt`. Both tills check it at their start.
std::optional<QString> PruefeTseSaetzeAm(int firma, const QDateTime& jetzt, const QSqlDatabase& db = MainDb());
// A till never signs for both regulations.
std::optional<QString> PruefeFiskalModus(bool rksv, bool kassenSichV);
// A signing till serves one firm: the message `meldung` when the firm table holds more than one row.
std::optional<QString> PruefeEineFirma(const QString& meldung, const QSqlDatabase& db = MainDb());
