#pragma once

#include "core/data/database.h"
#include "core/rules/kassenartikel.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class TQuery;

// The pages of the sale page's buttons: six group buttons and 28 article (or favourite) buttons. The till
// button layout editor decides which group and article sits at which position; a page reads only the rows of
// its positions, by the indexed position columns, so no catalogue is held in memory.

constexpr int kGruppenKnoepfe = 6;
constexpr int kArtikelKnoepfe = 28;
// The favourites page: both group tags hold this value.
constexpr int kFavoritenTag = -17;

// One filled button of a page, in the order the page query returns them: a later button of the same slot
// takes the place of an earlier one.
struct TKnopfBelegung {
    int Slot = 0;      // 1..6 for groups, 1..28 for articles
    QString Text;      // caption
    QString Hint;      // the group number or the article number
    int Farbe = 0;     // ButtonFarbe of an article (red in the low byte)
    TArtikelDatenX Daten;
    QString Bild;      // the article's picture file (only when pictures are asked for)
};

// Position n lands on slot n mod 6 (0 on the sixth), n mod 28 (0 on the 28th).
int GruppenSlot(int reihenfolge);
int ArtikelSlot(int reihenfolge);
// Buttontext1, or Buttontext1 + LF CR + Buttontext2 when the second is not blank. A blank Buttontext1 gives way to
// the article's name (then its number), so an article's button never looks like an empty slot.
QString KnopfText(const QString& text1, const QString& text2, const QString& name = QString(), const QString& artikel = QString());
// The caption of an article row of a button query (Buttontext1, Buttontext2, Name_AR, Artikel).
QString KnopfText(const TQuery& q);

// The till groups at positions start .. start + 5.
QList<TKnopfBelegung> LeseGruppenSeite(int start, const QSqlDatabase& db = MainDb());
// The till articles of the groups von .. bis at positions start .. start + 27.
QList<TKnopfBelegung> LeseArtikelSeite(int start, int vonGruppe, int bisGruppe, bool bilder, const QSqlDatabase& db = MainDb());
// The favourites at positions start .. start + 27.
QList<TKnopfBelegung> LeseFavoritenSeite(int start, bool bilder, const QSqlDatabase& db = MainDb());

// The statements behind the pages (for the query plan checks).
QString GruppenSeiteSql();
QString ArtikelSeiteSql(bool eineGruppe);
QString FavoritenSeiteSql();
