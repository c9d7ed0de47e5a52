/*
 * Checks typed firm, customer and supplier numbers against the database and turns search words
 * into numbers. The three checks fail in two stages: first text that is no whole number, then a
 * number without a record. The match-code search binds the typed text as an escaped LIKE pattern,
 * settles none or one match itself and passes several to the hook set with SetMatchcodeAuswahl.
 * The choice comes back through a session variable that is read as soon as the hook returns, so
 * the hook must finish the selection before returning.
 */
#include "core/rules/checks.h"

#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/data/query.h"
#include "core/session.h"


namespace {
// The function-local static is built at its first use, so a hook can be registered even while
// other globals are still being initialised. Until then it is an empty std::function, which tests
// as false.
TMatchcodeAuswahl& Auswahl() {
    static TMatchcodeAuswahl hook;
    return hook;
}
} // namespace

TMatchcodeAuswahl SetMatchcodeAuswahl(TMatchcodeAuswahl auswahl) {
    TMatchcodeAuswahl previous = std::move(Auswahl());
    Auswahl() = std::move(auswahl);
    return previous;
}

TEingabePruefung PruefeFirmaEingabe(const QString& firma) {
    TEingabePruefung p;
    // Set before both tests so that either failure carries it. It stays filled on success too, so
    // a caller must go by Ok and not by an empty text.
    p.Zeile2 = QStringLiteral("Wählen sie bitte eine existente Firma.");
    int f = 0;
    if (!ToInteger(firma, f)) {
        p.KeineZahl = true;
        p.Zeile1 = QStringLiteral("Firma muß eine ganze Zahl sein !");
        return p;
    }
    TFirmenDaten daten;
    ReadFirmenDaten(f, daten);
    if (!daten.Gefunden) {
        p.Zeile1 = QStringLiteral("Firma existiert nicht !");
        return p;
    }
    p.Ok = true;
    return p;
}

TEingabePruefung PruefeKundeEingabe(const QString& firma, const QString& kunde) {
    TEingabePruefung p;
    p.Zeile2 = QStringLiteral("Wählen sie bitte einen existenten Kunden.");
    int k = 0;
    if (!ToInteger(kunde, k)) {
        p.KeineZahl = true;
        p.Zeile1 = QStringLiteral("Kunde muß eine ganze Zahl sein !");
        return p;
    }
    TKundenDaten daten;
    // The converted number only proves that the text is whole; the lookup gets both texts as
    // typed. The firm is not checked here.
    ReadKundenDaten(firma, kunde, daten);
    if (!daten.Gefunden) {
        p.Zeile1 = QStringLiteral("Kunde existiert nicht !");
        return p;
    }
    p.Ok = true;
    return p;
}

TEingabePruefung PruefeLieferantEingabe(const QString& lieferant, quint8 mode) {
    TEingabePruefung p;
    p.Zeile2 = QStringLiteral("Wählen sie bitte einen existenten Lieferanten.");
    int l = 0;
    if (!ToInteger(lieferant, l)) {
        p.KeineZahl = true;
        p.Zeile1 = QStringLiteral("Lieferant muß eine ganze Zahl sein !");
        // The message box words this one case in the singular.
        if (mode == 1)
            p.Zeile2 = QStringLiteral("Wählen sie bitte einen existenten Lieferant.");
        return p;
    }
    TLieferantenDaten daten;
    ReadLieferantenDaten(lieferant, daten);
    if (!daten.Gefunden) {
        p.Zeile1 = QStringLiteral("Lieferant existiert nicht !");
        return p;
    }
    p.Ok = true;
    return p;
}

QString EscapeLike(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        // The escape character needs escaping as well, or a typed "!" would act on the character
        // after it: "5%_!" becomes "5!%!_!!".
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('!');
        out += c;
    }
    return out;
}

QString CodePrefixCondition(const QString& column, const QString& param, const QString& text, QVariantMap& params) {
    params.insert(param, QString(EscapeLike(text) + QLatin1Char('%')));
    const QString like = column + QStringLiteral(" like :") + param + QStringLiteral(" escape '!'");
    // An empty text must not count as digits: it has no prefix to bound, and its pattern is just
    // "%".
    bool ziffern = !text.isEmpty();
    for (const QChar c : text)
        ziffern = ziffern && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Letters would need LIKE's indifference to case, punctuation sorts apart from its place in the text
    // under a server's language rules: only digits give a range that holds exactly the codes of the prefix.
    if (!ziffern)
        return like;
    params.insert(param + QStringLiteral("_von"), text);
    // The upper bound is the prefix counted up by one in its last digit that is not 9 ("4009" gives "401");
    // a prefix of nines has no code above it to stop at.
    QString bis = text;
    // "4099" is cut to "40" and then raised to "41", giving the range from "4099" to below "41".
    // "999" is cut to nothing and keeps the lower bound alone.
    while (!bis.isEmpty() && bis.back() == QLatin1Char('9'))
        bis.chop(1);
    QString bedingung = column + QStringLiteral(" >= :") + param + QStringLiteral("_von");
    if (!bis.isEmpty()) {
        // The last character is now 0 to 8, so counting it up yields another digit without a
        // carry.
        bis.back() = QChar(bis.back().unicode() + 1);
        params.insert(param + QStringLiteral("_bis"), bis);
        bedingung += QStringLiteral(" and ") + column + QStringLiteral(" < :") + param + QStringLiteral("_bis");
    }
    return bedingung + QStringLiteral(" and ") + like;
}

QString SearchMatchcode(TMatchcodeArt kind, const QString& text, const QString& firma, const QString& prefix,
                        const QString& suffix, bool showNotFound) {
    int zahl = 0;
    if (text.trimmed().isEmpty() || ToInteger(text, zahl))
        return text;

    // The typed text is bound and its wildcards escaped, so it matches only itself; upper() on both sides
    // keeps the search free of letter case on every database, as users know it.
    QString sql, order, nummer, keiner;
    QVariantMap params;
    QString* ziel = nullptr;
    switch (kind) {
    case mcKunde:
        sql = QStringLiteral("select Kunde, Name_KU, Ort, Strasse_Hnr, Land, Suchbegriff, Kundengruppe from Kundenstamm"
                             " where Firma = :pfirma and upper(Suchbegriff) like upper(:psuche) escape '!'");
        order = QStringLiteral("Firma, Suchbegriff, Kunde");
        nummer = QStringLiteral("Kunde");
        keiner = QStringLiteral("Kein Kunde gefunden");
        ziel = &Session().MatchcodeKunde;
        // A firm text that is no number becomes 0, and the search then runs for firm 0.
        params.insert(QStringLiteral("pfirma"), firma.trimmed().toInt());
        params.insert(QStringLiteral("psuche"), QString(prefix + EscapeLike(text) + suffix));
        break;
    case mcArtikel:
        sql = QStringLiteral("select Artikel, Name_AR, Suchbegriff, Artikelgruppe from Artikelstamm"
                             " where upper(Suchbegriff) like upper(:psuche) escape '!'");
        order = QStringLiteral("Suchbegriff, Artikel");
        nummer = QStringLiteral("Artikel");
        keiner = QStringLiteral("Keinen Artikel/Gerät gefunden");
        ziel = &Session().MatchcodeArtikel;
        // Articles ignore the caller's prefix and suffix and match from the start of the search
        // word.
        params.insert(QStringLiteral("psuche"), QString(EscapeLike(text) + QStringLiteral("%")));
        break;
    case mcLieferant:
        sql = QStringLiteral("select Lieferant, Name_LF, Ort, Strasse_Hnr, Land, Suchbegriff from Lieferanten"
                             " where upper(Suchbegriff) like upper(:psuche) escape '!'");
        order = QStringLiteral("Suchbegriff, Lieferant");
        nummer = QStringLiteral("Lieferant");
        keiner = QStringLiteral("Kein Lieferant gefunden");
        ziel = &Session().MatchcodeLieferant;
        params.insert(QStringLiteral("psuche"), QString(prefix + EscapeLike(text) + suffix));
        break;
    }

    int treffer = 0;
    QString erster;
    {
        // The inner block destroys the query before a message or the pick list can open. The order
        // is appended only here because the hook receives statement and order separately.
        TQuery q(MainDb(), sql + QStringLiteral(" order by ") + order);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.Param(it.key(), it.value());
        // Reading stops at the second row, so 2 stands for "two or more".
        for (q.Open(); !q.Eof() && treffer < 2; q.Next()) {
            if (treffer == 0)
                erster = q.AsString(nummer);
            ++treffer;
        }
    }
    if (treffer == 0) {
        if (showNotFound)
            ShowMessage(keiner);
        return text;
    }
    if (treffer == 1)
        return erster;

    // Several matches: the pick list of the user interface chooses; without one the input stays.
    *ziel = QStringLiteral("-1");
    if (Auswahl())
        Auswahl()(kind, sql, params, order);
    // The "-1" written before the call keeps a choice from an earlier search from passing for this
    // one. If it is still there, no hook was set or nothing was picked.
    return *ziel != QLatin1String("-1") ? *ziel : text;
}

QString StripQuotes(const QString& text) {
    QString t = text;
    if (!t.isEmpty() && t.startsWith(QLatin1Char('"')))
        t.remove(0, 1);
    // The emptiness is tested anew because a lone quote is already used up by the first step. The
    // ends are handled independently, so a quote on one side only is removed too.
    if (!t.isEmpty() && t.endsWith(QLatin1Char('"')))
        t.chop(1);
    return t;
}

QString StripQuotesIf(const QString& text, bool strip) { return strip ? StripQuotes(text) : text; }
