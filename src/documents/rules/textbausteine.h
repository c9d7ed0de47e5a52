#pragma once

#include "core/data/database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The text blocks of offers (`Textbausteine`): a name (`Baustein`) and a rich text (`B_Text`). Offers and
// templates name a block in their "TEXTBAUSTEIN" rows, so a name stands for one block only: names are
// compared trimmed and in any case, and no two blocks share one. A name is at most
// kTextbausteinNameLaenge characters, the width of the rows that refer to it.

inline const QString kNeuerBaustein = QStringLiteral("neuer Baustein");
constexpr int kTextbausteinNameLaenge = 20;

// The names in the order of the list (by name).
QStringList TextbausteinNamen(const QSqlDatabase& db = MainDb());
// The rich text of the block, empty when there is none of that name.
QString TextbausteinText(const QString& name, const QSqlDatabase& db = MainDb());
// A block of that name exists (trimmed, any case); `ausser` names a block that does not count (the one
// being renamed).
bool TextbausteinVorhanden(const QString& name, const QSqlDatabase& db = MainDb(), const QString& ausser = QString());
// The name a new block gets: "neuer Baustein", or with the first free count behind it.
QString NeuerTextbausteinName(const QSqlDatabase& db = MainDb());

// Stores a block: `alt` empty adds it, else the block of that name gets the new name and text. A blank
// name, a name too long or one another block has is refused (ETestException) and nothing is written.
void SpeichereTextbaustein(const QString& alt, const QString& name, const QString& text, const QSqlDatabase& db = MainDb());

// Where a block is named: in templates, in stored offers.
struct TBausteinVerwendung {
    bool InVorlage = false;
    bool InAngebot = false;
};
TBausteinVerwendung TextbausteinVerwendung(const QString& name, const QSqlDatabase& db = MainDb());

// "Baustein löschen": needs the right to delete offers ("Sie haben nicht die Berechtigung um Textbausteine
// zu löschen!"); asks "Textbaustein wirklich löschen ?", then once more for each use in a template and in an
// offer; a No stops. Templates and offers keep the name. True when the block was deleted.
bool LoescheTextbaustein(const QString& name, const QSqlDatabase& db = MainDb());
