#include "tills/rules/kassenknoepfe.h"

#include "core/data/query.h"

int GruppenSlot(int reihenfolge) {
    const int r = reihenfolge % kGruppenKnoepfe;
    return r == 0 ? kGruppenKnoepfe : r;
}

int ArtikelSlot(int reihenfolge) {
    const int r = reihenfolge % kArtikelKnoepfe;
    return r == 0 ? kArtikelKnoepfe : r;
}

QString KnopfText(const QString& text1, const QString& text2, const QString& name, const QString& artikel) {
    if (text1.trimmed().isEmpty()) {
        // An article made in the article master has no button text: it still sells, so it says what it is.
        const QString ersatz = name.trimmed().isEmpty() ? artikel.trimmed() : name.trimmed();
        if (!ersatz.isEmpty())
            return text2.trimmed().isEmpty() ? ersatz : ersatz + QStringLiteral("\n\r") + text2;
    }
    if (text2.trimmed().isEmpty())
        return text1;
    return text1 + QStringLiteral("\n\r") + text2;
}

QString KnopfText(const TQuery& q) {
    return KnopfText(q.AsString(QStringLiteral("Buttontext1")), q.AsString(QStringLiteral("Buttontext2")), q.AsString(QStringLiteral("Name_AR")),
                     q.AsString(QStringLiteral("Artikel")));
}

QString GruppenSeiteSql() {
    // The key last: two groups at one position sort the same way on every database.
    return QStringLiteral("select * from Artikelgruppen where IstKassaGruppe = 1 and Reihenfolge between :pvonreihenfolge "
                          "and :pbisreihenfolge order by Reihenfolge, Name_AG, Artikelgruppe");
}

QString ArtikelSeiteSql(bool eineGruppe) {
    // A page of one group (every page but the till's first) asks for that group alone, so the position index
    // serves the whole condition.
    return QStringLiteral("select * from Artikelstamm where ") +
           (eineGruppe ? QStringLiteral("Artikelgruppe = :pvonartikelgruppe")
                       : QStringLiteral("Artikelgruppe between :pvonartikelgruppe and :pbisartikelgruppe")) +
           QStringLiteral(" and IstKassaArtikel = 1 and ReihenfolgeInGruppe >= 0 and ReihenfolgeInGruppe between "
                          ":pvonreihenfolge and :pbisreihenfolge order by ReihenfolgeInGruppe, Suchbegriff, Artikel");
}

QString FavoritenSeiteSql() {
    return QStringLiteral("select * from Artikelstamm where IstFavorit = 1 and Favoritenreihenfolge >= 0 and Favoritenreihenfolge "
                          "between :pvonreihenfolge and :pbisreihenfolge and IstKassaArtikel = 1 "
                          "order by Favoritenreihenfolge, Suchbegriff, Artikel");
}

namespace {
QList<TKnopfBelegung> Artikelknoepfe(TQuery& q, const QString& positionsSpalte, bool bilder) {
    QList<TKnopfBelegung> seite;
    for (q.Open(); !q.Eof(); q.Next()) {
        TKnopfBelegung k;
        k.Slot = ArtikelSlot(q.AsInteger(positionsSpalte));
        k.Text = KnopfText(q);
        k.Hint = q.AsString(QStringLiteral("Artikel"));
        k.Farbe = q.AsInteger(QStringLiteral("ButtonFarbe"));
        FillArtikelDatenX(k.Daten, q);
        if (bilder)
            k.Bild = KassenBildPfad(q);
        seite << k;
    }
    return seite;
}
} // namespace

QList<TKnopfBelegung> LeseGruppenSeite(int start, const QSqlDatabase& db) {
    start = std::max(start, 1);
    TQuery q(db, GruppenSeiteSql());
    q.Param(QStringLiteral("pvonreihenfolge"), start).Param(QStringLiteral("pbisreihenfolge"), start + kGruppenKnoepfe - 1);
    QList<TKnopfBelegung> seite;
    for (q.Open(); !q.Eof(); q.Next()) {
        TKnopfBelegung k;
        k.Slot = GruppenSlot(q.AsInteger(QStringLiteral("Reihenfolge")));
        k.Text = q.AsString(QStringLiteral("Name_AG"));
        k.Hint = QString::number(q.AsInteger(QStringLiteral("Artikelgruppe")));
        seite << k;
    }
    return seite;
}

QList<TKnopfBelegung> LeseArtikelSeite(int start, int vonGruppe, int bisGruppe, bool bilder, const QSqlDatabase& db) {
    start = std::max(start, 1);
    const bool eine = vonGruppe == bisGruppe;
    TQuery q(db, ArtikelSeiteSql(eine));
    q.Param(QStringLiteral("pvonartikelgruppe"), vonGruppe)
        .Param(QStringLiteral("pvonreihenfolge"), start)
        .Param(QStringLiteral("pbisreihenfolge"), start + kArtikelKnoepfe - 1);
    if (!eine)
        q.Param(QStringLiteral("pbisartikelgruppe"), bisGruppe);
    return Artikelknoepfe(q, QStringLiteral("ReihenfolgeInGruppe"), bilder);
}

QList<TKnopfBelegung> LeseFavoritenSeite(int start, bool bilder, const QSqlDatabase& db) {
    start = std::max(start, 1);
    TQuery q(db, FavoritenSeiteSql());
    q.Param(QStringLiteral("pvonreihenfolge"), start).Param(QStringLiteral("pbisreihenfolge"), start + kArtikelKnoepfe - 1);
    return Artikelknoepfe(q, QStringLiteral("Favoritenreihenfolge"), bilder);
}
