#pragma once

#include "core/data/database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What the restaurant till's cash-book page offers for a hand entry, as the floor plan's start-up fills it:
// the preset texts of deposits and withdrawals (the till's stored lists) and the VAT rates A to D in force
// today, so a rate changed in the master data or a new preset shows at the next opening of the plan.
struct TGastroKassenbuchListen {
    QStringList Einlagen;   // ed_einlage: the lines of me_vorgangeinlagen
    QStringList Entnahmen;  // ed_entnahme: the lines of me_vorgangentnahmen
    QList<double> Saetze;   // ed_mwstsatz: A, B, C, D
    QStringList SatzTexte;  // the same as the list shows them (",0.00;-,0.00")
    QDate Von, Bis;         // ed_vondatum_k, ed_bisdatum_k: today
};

TGastroKassenbuchListen GastroKassenbuchListen(int firma, const QDateTime& jetzt, const QString& me_vorgangeinlagen,
                                               const QString& me_vorgangentnahmen, const QSqlDatabase& db = MainDb());
