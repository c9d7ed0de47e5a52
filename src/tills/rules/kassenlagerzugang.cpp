#include "tills/rules/kassenlagerzugang.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/stock.h"

#include <cmath>

TLagerzugangArtikel SucheLagerzugangArtikel(const QString& eingabe, bool barcodeModus, const QSqlDatabase& db) {
    TLagerzugangArtikel t;
    const QString e = eingabe.trimmed();
    if (e.isEmpty())
        return t;
    QString artikel = e;
    if (barcodeModus) {
        artikel = ReadArtikelByEan(e, db);
        if (artikel == QLatin1String("-17")) {
            TArtikelPlusGroesse g;
            ReadArtikelByGroessenEan(e, g, db);
            if (g.Artikel != QLatin1String("-17")) {
                artikel = g.Artikel;
                t.Groesse = g.Groesse;
            }
        }
        if (artikel == QLatin1String("-17")) {
            t.Meldung = kLagerzugangBarcodeFehlt;
            t.Bezeichnung = QStringLiteral("Artikel zu Barcode nicht gefunden");
            return t;
        }
    }
    if (artikel.isEmpty()) {
        t.Meldung = kLagerzugangLeer;
        return t;
    }
    TArtikelDaten d;
    ReadArtikelDaten(artikel, d, db);
    if (!d.Gefunden) {
        t.Meldung = kLagerzugangArtikelFehlt;
        t.Bezeichnung = QStringLiteral("Artikel nicht gefunden");
        return t;
    }
    t.Artikel = d.Artikel;
    t.Name = d.Name_AR;
    t.BrauchtGroesse = d.ID_GS >= 0 && t.Groesse < 1;
    return t;
}

TLagerzugangErgebnis BucheLagerzugang(const TLagerzugang& z, const QSqlDatabase& db) {
    TLagerzugangErgebnis r;
    // A booking of nothing would only leave a history row that tells of no movement.
    if (z.Menge == 0.0 || !std::isfinite(z.Menge)) {
        r.Meldung = kLagerzugangMengeUngueltig;
        return r;
    }
    const QString artikel = z.Artikel.trimmed();
    if (artikel.isEmpty()) {
        r.Meldung = kLagerzugangKeinArtikel;
        return r;
    }

    TTransaktion t(db);
    // The article is read under its lock: whether it keeps stock and its size scheme decide the booking,
    // and the stock before it goes into the history row.
    TQuery a(db, QStringLiteral("select Lagerfuehrung, ID_GS from Artikelstamm where Artikel = :partikel") +
                     (DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update")));
    a.Param(QStringLiteral("partikel"), artikel).Open();
    if (a.IsEmpty()) {
        r.Meldung = kLagerzugangArtikelWeg;
        return r;
    }
    if (a.AsInteger(QStringLiteral("Lagerfuehrung")) != 1) {
        r.Meldung = kLagerzugangKeineLagerfuehrung;
        return r;
    }
    const int idGs = a.IsNull(QStringLiteral("ID_GS")) ? -1 : a.AsInteger(QStringLiteral("ID_GS"));
    const bool mitGroesse = z.Groesse >= 1 && z.Groesse <= 30;

    TGroessenArray groessen{};
    if (mitGroesse)
        groessen[z.Groesse - 1] = -z.Menge;
    // The routine takes what leaves the stock: the intake passes its quantity negated.
    const TLagerBuchung b = BookLagerbestand(artikel, groessen, z.Lagerort.value_or(-17), -z.Menge, db);

    TLagerChronologieZeile zeile;
    zeile.LagerortID = b.Lagerort.value_or(z.Lagerort.value_or(0));  // the store the stock went into
    zeile.Artikel = artikel;
    zeile.Angestellter = z.Angestellter;
    zeile.ZeitStempel = Now();
    // What was booked: without negative stock a withdrawal is cut to what the stock holds, and the history
    // tells the same figure as the stock.
    zeile.Menge = b.Menge;
    zeile.Alterbestand = b.Alterbestand;
    zeile.Groessenbezeichnung = mitGroesse ? ReadGroessenBezeichnung(idGs, z.Groesse, db) : QString();
    zeile.Firma = z.Firma;
    zeile.Anmerkung = z.Anmerkung.trimmed().isEmpty() ? kLagerzugangAnmerkung : z.Anmerkung.trimmed();
    WriteLagerChronologie(zeile, db);
    t.Commit();

    r.Alterbestand = b.Alterbestand;
    r.Menge = b.Menge;
    r.Neuerbestand = b.Neuerbestand;
    return r;
}

QString LagerchronologieTabelle() {
    return QStringLiteral("(select L.*, ") + NeuerBestandSql(QStringLiteral("L.Alterbestand"), QStringLiteral("L.Menge")) +
           QStringLiteral(" as Neuerbestand from LagerChronologie L) C");
}

TLagerzugangFilter AnmerkungBeginntMit(const QString& text) {
    return {QStringLiteral("Anmerkung like :panmerkung escape '!'"),
            {{QStringLiteral("panmerkung"), QString(EscapeLike(text) + QLatin1Char('%'))}}};
}

std::optional<int> FindeAnmerkung(const QString& artikel, const QString& text, const QSqlDatabase& db) {
    const TLagerzugangFilter f = AnmerkungBeginntMit(text);
    TQuery q(db, QStringLiteral("select ID from LagerChronologie where Artikel = :partikel and ") + f.Where +
                     QStringLiteral(" order by ZeitStempel desc, ID desc limit 1"));
    q.Param(QStringLiteral("partikel"), artikel).Param(QStringLiteral("panmerkung"), f.Params.value(QStringLiteral("panmerkung"))).Open();
    if (q.IsEmpty())
        return std::nullopt;
    return q.AsInteger(QStringLiteral("ID"));
}
