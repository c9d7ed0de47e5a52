/*
 * Holds the permitted ranges of imported numbers and answers which one applies to a column.
 * ImportBereich is the combined question: it takes the range of the column's meaning from a table
 * built once and narrows it to what the column's type can hold. The caller then tests a value with
 * ImportImBereich and words a refusal with ImportBereichText. An empty answer means that no limit
 * is known here, not that the column is unknown to the database.
 */
#include "exchange/importbereiche.h"

#include "core/rules/betragsgrenzen.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// A double represents every int exactly, so comparing against this bound loses nothing.
constexpr double kGanzMax = std::numeric_limits<int>::max();

struct TSpaltenbereich {
    const char* tabelle;
    const char* spalte;
    TImportBereich bereich;
};

// What a column means beyond its type. Prices may be negative (a deposit returned, a voucher) and so may the
// stock that comes in (a correction); a customer's negative discount is a surcharge, at most the price once
// more.
QHash<QString, TImportBereich> Bereiche() {
    const TImportBereich preis{-kGroessterPreis, kGroessterPreis};
    const TImportBereich bestand{-kGroessteMenge, kGroessteMenge};
    const TImportBereich menge{0, kGroessteMenge};  // quantities that cannot be negative
    // The third member only affects the wording of a refusal; the test itself compares plain
    // numbers.
    const TImportBereich prozent{0, 100, true};
    const TImportBereich schalter{0, 1};
    const TImportBereich nummer{0, kGanzMax};
    const TImportBereich position{-1, kGanzMax};  // -1: none
    QHash<QString, TImportBereich> b;
    // Keys have the form "Tabelle.Spalte" because a name can mean different things in the two
    // tables: MWST is a class from 1 to 4 in Artikelstamm but a flag in Kundenstamm. Inserting a
    // key again would silently replace its earlier range.
    auto setze = [&](const char* tabelle, std::initializer_list<const char*> spalten, const TImportBereich& bereich) {
        for (const char* s : spalten)
            b.insert(QLatin1String(tabelle) + QLatin1Char('.') + QLatin1String(s), bereich);
    };
    setze("Artikelstamm", {"Preis1", "Preis2", "Preis3", "Preis4", "Preis5", "Preis6", "Einkaufspreis", "Lieferant1Einkaufspreis",
                           "Lieferant2Einkaufspreis"},
          preis);
    setze("Artikelstamm", {"Lagerbestand", "HilfDouble1"}, bestand);
    for (int i = 1; i <= 30; ++i)
        b.insert(QStringLiteral("Artikelstamm.Lager%1").arg(i), bestand);
    setze("Artikelstamm", {"Mindestbestand", "Menge_Verminderung_1", "Menge_Verminderung_2", "Menge_Verminderung_3", "Nennfuellmenge",
                           "Basismenge", "SammelArtikelUmrechnung", "SammelArtikelUmrechnung2", "SammelArtikelUmrechnung3",
                           "SammelArtikelUmrechnung4", "SammelArtikelUmrechnung5", "UmrechnungAEHinWEH"},
          menge);
    setze("Artikelstamm", {"Betrag_Verminderung_1", "Betrag_Verminderung_2", "Betrag_Verminderung_3"}, prozent);
    setze("Artikelstamm", {"MWST"}, {1, 4});
    setze("Artikelstamm", {"Markierung"}, {0, 8});
    setze("Artikelstamm", {"AnzahlTickets", "Preiskalkulation"}, {0, 10});
    setze("Artikelstamm", {"Skontofaehig", "Rabattfaehig", "Lagerfuehrung", "Aktiv", "IstKassaArtikel", "PreisAenderbar", "BildAufRechnung",
                           "BildAufLieferschein", "BildAufAuftrag", "BildAufAngebot", "BildAufBestellung", "BildAufKasse",
                           "IstKuechenArtikel", "IstSchankArtikel", "IstGebaeckArtikel", "IstFavorit", "IstBeilage",
                           "NichtSteuerpflichtig", "HatSeriennummern", "Gebraucht", "IstStueckliste"},
          schalter);
    setze("Artikelstamm", {"ID_GS", "Favoritenreihenfolge", "ReihenfolgeInGruppe"}, position);
    setze("Artikelstamm", {"Lieferant1", "Lieferant2", "OrderManFarbe", "MinutenFuerPreis"}, nummer);

    setze("Kundenstamm", {"Rabatt"}, {-100, 100, true});
    setze("Kundenstamm", {"Skontoprozent"}, prozent);
    setze("Kundenstamm", {"Kunde", "Kundengruppe", "Land", "Skontotage", "Nettotage", "Rechnungsempfaenger"}, nummer);
    setze("Kundenstamm", {"Preisliste"}, {1, 6});
    setze("Kundenstamm", {"Uebersetzung"}, {0, 4});
    setze("Kundenstamm", {"Markierung"}, {0, 8});
    setze("Kundenstamm", {"Skonto", "Zahlschein", "MWST", "InnerGemLieferung", "Mahnung", "Bruttobetraganzeigen", "Aktiv",
                          "IstAusgewaehlt"},
          schalter);
    return b;
}

// Whole numbers are written without decimals or exponent, with German thousands points, so 32767
// becomes "32.767". Others get up to 15 significant digits and a decimal comma, so 0.5 becomes
// "0,5".
QString Zahltext(double d) {
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    return d == std::floor(d) ? deutsch.toString(d, 'f', 0) : deutsch.toString(d, 'g', 15);
}

}  // namespace

std::optional<TImportBereich> ImportSpaltenbereich(const QString& tabelle, const QString& spalte) {
    // Built on the first call and only read afterwards. The lookup is case-sensitive, so a name
    // spelled differently from the table above finds no range and the value is held to its type
    // alone.
    static const QHash<QString, TImportBereich> bereiche = Bereiche();
    const auto it = bereiche.constFind(tabelle + QLatin1Char('.') + spalte);
    if (it == bereiche.cend())
        return std::nullopt;
    return *it;
}

std::optional<TImportBereich> ImportTypbereich(const QString& accessTyp) {
    // Type names are compared trimmed and in lower case, so "Long" and " smallInt" both match.
    // Types that are not listed, such as those with fractions, give no range.
    const QString a = accessTyp.trimmed().toLower();
    if (a == QLatin1String("long") || a == QLatin1String("integer") || a == QLatin1String("counter"))
        return TImportBereich{double(std::numeric_limits<int>::min()), kGanzMax};
    if (a == QLatin1String("smallint"))
        return TImportBereich{double(std::numeric_limits<short>::min()), double(std::numeric_limits<short>::max())};
    if (a == QLatin1String("byte"))
        return TImportBereich{0, 255};
    if (a == QLatin1String("yes/no"))
        return TImportBereich{0, 1};
    return std::nullopt;
}

std::optional<TImportBereich> ImportBereich(const QString& tabelle, const QString& spalte, const QString& accessTyp) {
    const auto typ = ImportTypbereich(accessTyp);
    auto eigen = ImportSpaltenbereich(tabelle, spalte);
    if (!eigen)
        return typ;
    if (typ) {
        // The narrower bound wins on each side: a column range from 0 to 2147483647 on a smallInt
        // column becomes 0 to 32767. Changing the column's range in place keeps its percent flag,
        // which the type range does not have.
        eigen->Min = std::max(eigen->Min, typ->Min);
        eigen->Max = std::min(eigen->Max, typ->Max);
    }
    return eigen;
}

// Both ends belong to the range. NaN fails both comparisons and is therefore outside every range.
bool ImportImBereich(double wert, const TImportBereich& bereich) { return wert >= bereich.Min && wert <= bereich.Max; }

QString ImportBereichText(const TImportBereich& bereich) {
    const QString einheit = bereich.Prozent ? QStringLiteral(" %") : QString();
    // The unit stands behind both numbers through the repeated %2. Giving all three texts to one
    // arg call replaces the markers in one pass, so a percent sign just inserted is not taken for
    // a marker.
    return QStringLiteral("liegt nicht zwischen %1%2 und %3%2").arg(Zahltext(bereich.Min), einheit, Zahltext(bereich.Max));
}
