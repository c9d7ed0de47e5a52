#pragma once

#include "core/data/database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class TDataSet;

// What the master forms share.

// The answer of commands whose function comes with a later part of the program.
inline const QString kNichtVerfuegbar = QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar.");

// The pseudo group of the group choices that stands for no group filter.
constexpr int kAlleGruppen = -17;
inline const QString kAlleGruppenText = QStringLiteral("Alle Gruppen");

// The navigator's record copy: appends a row (its new-row defaults run) and gives it every value of the row
// that was current, except the fields named in `auslassen`, which keep what the new-row defaults gave them.
void KopiereDatensatz(TDataSet& ds, const QStringList& auslassen = {});

// The condition of a list filtered by group and match-code prefix: `gruppenFeld` = group (unless it is
// kAlleGruppen) and Suchbegriff starting with the trimmed text (unless empty), letter case ignored; the
// user's text is bound with its wildcards escaped, so it matches only itself. `params` receives the values.
// An empty result means no filter.
QString GruppenSuchFilter(const QString& gruppenFeld, int gruppe, const QString& text, QVariantMap& params,
                          const QSqlDatabase& db = MainDb());

// The help of the master forms: the start page of the HTML help in the program folder.
void OpenStammdatenHilfe();
