#pragma once

#include "core/data/database.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

class TDataSet;

// The rules of the till article editor behind "Artikel der Schaltfläche zuordnen", without a window: the
// defaults of a new till article, the checks of every save, the activity-log line, the price copy, the
// fields an assignment writes and the searches of its list.

// Every column of a new till article of group `gruppe` (OnNewRecord).
void KassenartikelVorbelegen(TDataSet& ds, int gruppe, bool kleinunternehmer, const QDateTime& jetzt);

// The number of a new article: the first 5 characters of each trimmed button text and 5 capital letters
// drawn from the core's random service.
QString NeueKassenartikelnummer(const QString& text1, const QString& text2);

// "Artikel: <nr>", then " PreisN alt>neu" for each changed price 1..6 and " Artikelgruppe alt>neu", cut to
// the 150 characters the log keeps. A new row has no previous prices and lists none.
QString KassenartikelProtokoll(const TDataSet& ds);

// The checks of every save that is not refused (BeforePost): Exportiert 0, empty handheld texts from the
// first 6 characters of the button texts, MWST 4 for an article that is not taxable, the user stamp and the
// log line.
void KassenartikelPruefen(TDataSet& ds, const QString& benutzer, const QDateTime& jetzt);

// Leaving price 1 of a new row: every price 2..6 that is 0 takes price 1.
void Preis1Uebernehmen(TDataSet& ds);

// The fields the assignment writes before it saves: IstKassaArtikel 1 (an article of the article master
// becomes a till article), the slot (of the favourites page, or of the group's page together with the group),
// a number for a row without one, Suchbegriff and an empty Name_AR.
void ZuordnungSetzen(TDataSet& ds, int slot, bool favorit, int gruppe);

// The searches of the list. Each gives the condition and its bound values; the typed text is matched
// literally at the start of the column. Empty condition: every article.
enum class TArtikelSuche { Suchbegriff, Artikelnummer, EAN };
QString KassenartikelSuche(TArtikelSuche art, const QString& text, QVariantMap& params, const QSqlDatabase& db = MainDb());
