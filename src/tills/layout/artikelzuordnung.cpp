/*
 * Applies the field rules of till articles directly to the current row of a data set, without any
 * window. A new row is filled with starting values, an assignment writes the button's slot and
 * derives number and search text from the button texts, and the check before a save completes
 * fields, stamps the user and logs the change. The log compares old with current values, so it has
 * to be built while the row is still unposted. The list search is separate: it returns a condition
 * and puts the bound pattern into the caller's map.
 */
#include "tills/layout/artikelzuordnung.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/schema.h"
#include "core/rules/checks.h"
#include "core/rules/report_format.h"

#include <QLocale>

void KassenartikelVorbelegen(TDataSet& ds, int gruppe, bool kleinunternehmer, const QDateTime& jetzt) {
    // Writes one value into several columns. The literal fixes the type that is stored: 0.0 is a
    // double, 0 an integer and "0" a text, so columns are grouped by type as well as by value.
    auto setze = [&ds](std::initializer_list<const char*> spalten, const QVariant& wert) {
        for (const char* s : spalten)
            ds.SetValue(QString::fromLatin1(s), wert);
    };
    const QString leer;
    setze({"Artikel"}, leer);
    setze({"Artikelgruppe"}, gruppe);
    setze({"Preis1", "Preis2", "Preis3", "Preis4", "Preis5", "Preis6", "Einkaufspreis"}, 0.0);
    // KassenartikelPruefen sets the same 4 for an article marked as not taxable.
    setze({"MWST"}, kleinunternehmer ? 4 : 1);
    setze({"Markierung"}, 0);
    setze({"Suchbegriff"}, leer);
    setze({"Skontofaehig", "Rabattfaehig"}, 1);
    setze({"Betrag_Verminderung_1", "Menge_Verminderung_1", "Betrag_Verminderung_2", "Menge_Verminderung_2",
           "Betrag_Verminderung_3", "Menge_Verminderung_3", "Lagerbestand"},
          0.0);
    setze({"BenutzerSession"}, leer);
    setze({"ErloesKontoInland", "ErloesKontoAusland", "ErloesKontoEU", "Seriennummer"}, QStringLiteral("0"));
    setze({"EANCode", "Bildpfad", "Lagerort"}, leer);
    setze({"BildAufRechnung", "BildAufLieferschein", "BildAufAuftrag", "BildAufAngebot", "BildAufBestellung"}, 0);
    setze({"Mindestbestand"}, 1.0);
    setze({"Lagerfuehrung", "Lieferant1", "Lieferant2"}, 0);
    setze({"Lieferant1Einkaufspreis", "Lieferant2Einkaufspreis"}, 0.0);
    setze({"Lieferant1Name", "FremdartikelnummerLieferant1", "Lieferant2Name", "FremdartikelnummerLieferant2", "Name_AR_e",
           "Name_AR_f", "Name_AR_s", "Name_AR_n", "Beschreibung_AR_e", "Beschreibung_AR_f", "Beschreibung_AR_s",
           "Beschreibung_AR_n", "Sonstiges1", "Sonstiges2", "Sonstiges3", "Sonstiges4", "Sonstiges5", "Subnummer"},
          leer);
    setze({"Anlagedatum"}, jetzt);
    setze({"Hauptnummer"}, QStringLiteral("0"));
    setze({"ID_GS"}, -1);
    // Fills the numbered columns Lager1 to Lager30.
    for (int i = 1; i <= 30; ++i)
        ds.SetValue(QStringLiteral("Lager%1").arg(i), 0.0);
    setze({"IstKuechenArtikel", "IstSchankArtikel", "IstGebaeckArtikel", "IstFavorit"}, 0);
    // Both positions start at -1, so a new article has no slot until ZuordnungSetzen writes one of
    // them.
    setze({"Favoritenreihenfolge", "ReihenfolgeInGruppe"}, -1);
    setze({"ButtonFarbe"}, 12632256);  // silver
    setze({"Aktiv", "IstKassaArtikel"}, 1);
    setze({"Buttontext1", "Buttontext2"}, leer);
    setze({"IstBeilage"}, 0);
    setze({"SammelArtikelUmrechnung", "SammelArtikelUmrechnung2", "SammelArtikelUmrechnung3", "SammelArtikelUmrechnung4",
           "SammelArtikelUmrechnung5"},
          0.0);
    setze({"BestandSammelArtikel", "BestandSammelArtikel2", "BestandSammelArtikel3", "BestandSammelArtikel4",
           "BestandSammelArtikel5"},
          leer);
    setze({"NichtSteuerpflichtig", "OrderManFarbe", "HatSeriennummern", "PLU"}, 0);
    setze({"PreisAenderbar"}, 1);
    setze({"AnzahlTickets", "Preiskalkulation"}, 0);
    setze({"UmrechnungAEHinWEH"}, 1.0);
    setze({"BildAufKasse"}, 0);
    setze({"Pfandartikel", "HandyButtontext1", "HandyButtontext2", "NennfuellmengeEH", "BasismengeEH"}, leer);
    setze({"Nennfuellmenge", "Basismenge"}, 0.0);
    setze({"Gebraucht", "Exportiert", "MinutenFuerPreis"}, 0);
}

QString NeueKassenartikelnummer(const QString& text1, const QString& text2) {
    // Trimming comes before cutting, so leading blanks do not use up the five characters.
    // "Apfelsaft" and "groß" give "Apfelgroß" plus five letters; two empty texts leave just the
    // letters.
    QString nr = text1.trimmed().left(5) + text2.trimmed().left(5);
    // Five letters allow 26^5 = 11,881,376 endings, which makes equal numbers unlikely for buttons
    // with the same text.
    for (int i = 0; i < 5; ++i)
        nr += QChar(QLatin1Char('A').unicode() + static_cast<char16_t>(RandomBounded(26)));
    return nr;
}

QString KassenartikelProtokoll(const TDataSet& ds) {
    QString zeile = QStringLiteral("Artikel: ") + ds.AsString(QStringLiteral("Artikel"));
    const QLocale deutsch(QLocale::German, QLocale::Austria);
    const bool neu = ds.State() == dsInsert;
    for (int i = 1; i <= 6 && !neu; ++i) {
        const QString spalte = QStringLiteral("Preis%1").arg(i);
        // An exact comparison is enough, as both values are read and not calculated. Price 2 going
        // from 2.5 to 3 adds " Preis2 2,50>3,00".
        const double alt = ds.OldValue(spalte).toDouble(), jetzt = ds.AsFloat(spalte);
        if (alt != jetzt)
            zeile += QStringLiteral(" %1 %2>%3")
                         .arg(spalte, FormatFloat(QStringLiteral(",0.00;-,0.00"), alt, deutsch),
                              FormatFloat(QStringLiteral(",0.00;-,0.00"), jetzt, deutsch));
    }
    if (!neu) {
        const int alt = ds.OldValue(QStringLiteral("Artikelgruppe")).toInt(), jetzt = ds.AsInteger(QStringLiteral("Artikelgruppe"));
        if (alt != jetzt)
            zeile += QStringLiteral(" Artikelgruppe %1>%2").arg(alt).arg(jetzt);
    }
    return ProtokollText(zeile);
}

void KassenartikelPruefen(TDataSet& ds, const QString& benutzer, const QDateTime& jetzt) {
    ds.SetValue(QStringLiteral("Exportiert"), 0);
    // Only a blank handheld text is filled, so one typed by the user stays. "Mineralwasser"
    // becomes "Minera".
    if (ds.AsString(QStringLiteral("HandyButtontext1")).trimmed().isEmpty())
        ds.SetValue(QStringLiteral("HandyButtontext1"), ds.AsString(QStringLiteral("Buttontext1")).left(6));
    if (ds.AsString(QStringLiteral("HandyButtontext2")).trimmed().isEmpty())
        ds.SetValue(QStringLiteral("HandyButtontext2"), ds.AsString(QStringLiteral("Buttontext2")).left(6));
    // Overrides whatever MWST the row held before.
    if (ds.AsInteger(QStringLiteral("NichtSteuerpflichtig")) == 1)
        ds.SetValue(QStringLiteral("MWST"), 4);
    StampBenutzer(ds, benutzer, jetzt);
    // Comes last, and before the row is posted: KassenartikelProtokoll needs the old values and
    // the insert state, which tells a new article from a changed one.
    WriteProtokoll(benutzer, KassenartikelProtokoll(ds), jetzt);
}

void Preis1Uebernehmen(TDataSet& ds) {
    // In a stored article a price of 0 may be intended, so only a new row is filled.
    if (ds.State() != dsInsert)
        return;
    const double preis1 = ds.AsFloat(QStringLiteral("Preis1"));
    for (int i = 2; i <= 6; ++i) {
        const QString spalte = QStringLiteral("Preis%1").arg(i);
        // Prices already entered stay: with price 1 at 3.50 and price 3 at 2.00, prices 2, 4, 5
        // and 6 become 3.50 and price 3 keeps 2.00.
        if (ds.AsFloat(spalte) == 0)
            ds.SetValue(spalte, preis1);
    }
}

void ZuordnungSetzen(TDataSet& ds, int slot, bool favorit, int gruppe) {
    // A button sells only a till article: the tills and the editor read no other, and an article of the
    // article master (not yet one) would leave the button empty.
    ds.SetValue(QStringLiteral("IstKassaArtikel"), 1);
    // Each branch writes only its own position, so an article put on the favourites page keeps its
    // group and its place there.
    if (favorit) {
        ds.SetValue(QStringLiteral("IstFavorit"), 1);
        ds.SetValue(QStringLiteral("Favoritenreihenfolge"), slot);
    } else {
        ds.SetValue(QStringLiteral("Artikelgruppe"), gruppe);
        ds.SetValue(QStringLiteral("ReihenfolgeInGruppe"), slot);
    }
    const QString t1 = ds.AsString(QStringLiteral("Buttontext1")), t2 = ds.AsString(QStringLiteral("Buttontext2"));
    // The button texts have to be in the row before this call, because number, search text and
    // name are all derived from them.
    if (ds.AsString(QStringLiteral("Artikel")).trimmed().isEmpty())
        ds.SetValue(QStringLiteral("Artikel"), NeueKassenartikelnummer(t1, t2));
    // The outer trim removes the joining blank when one text is empty: "Cola" and "" give "Cola".
    const QString text = QString(t1 + QLatin1Char(' ') + t2).trimmed();
    // The search text is rewritten on every assignment, while Name_AR below is filled only when
    // blank.
    ds.SetValue(QStringLiteral("Suchbegriff"), text.left(20));
    if (ds.AsString(QStringLiteral("Name_AR")).trimmed().isEmpty())
        ds.SetValue(QStringLiteral("Name_AR"), text.left(50));
}

QString KassenartikelSuche(TArtikelSuche art, const QString& text, QVariantMap& params, const QSqlDatabase& db) {
    // EAN text is used exactly as typed; the other two searches ignore blanks around it.
    const QString t = art == TArtikelSuche::EAN ? text : text.trimmed();
    // Blank input returns before the parameter is added, so condition and bound values stay in
    // step.
    if (t.trimmed().isEmpty())
        return QString();
    // "Cola" becomes "Cola%": the % added here makes it a search on the start of the column.
    params.insert(QStringLiteral("psuche"), QString(EscapeLike(t) + QLatin1Char('%')));
    switch (art) {
    case TArtikelSuche::Suchbegriff:
        return QStringLiteral("IstKassaArtikel = 1 and ") +
               CaseBlindPrefixCondition(DialectOf(db), QStringLiteral("Suchbegriff"), QStringLiteral("psuche"));
    case TArtikelSuche::Artikelnummer:
        return QStringLiteral("IstKassaArtikel = 1 and Artikel like :psuche escape '!'");
    // This search is not limited to till articles, so it can also find one from the article
    // master, which ZuordnungSetzen then turns into a till article.
    case TArtikelSuche::EAN:
        return QStringLiteral("EANCode like :psuche escape '!'");
    }
    return QString();
}
