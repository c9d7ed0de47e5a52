#include "tills/rules/gastroeingabe.h"

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/lookups.h"

QString PluAnzeigeNachTaste(const QString& anzeige, int tag) {
    if (tag == kPluTasteCL)
        return QStringLiteral("0");
    if (tag < 0 || tag > 9)
        return anzeige;
    const QString bisher = anzeige.trimmed() == QLatin1String("0") ? QString() : anzeige.trimmed();
    if (bisher.size() >= kPluStellen)
        return anzeige;
    return bisher + QString::number(tag);
}

bool LiesArtikelDatenX(const QString& artikel, TArtikelDatenX& daten, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select * from Artikelstamm where Artikel = :partikel"));
    q.Param(QStringLiteral("partikel"), artikel).Open();
    if (q.Eof())
        return false;
    FillArtikelDatenX(daten, q);
    return true;
}

TGastroEingabe PluEingabe(TGastroEingabe e, int pluAnzahl, bool minus) {
    e.Taste = TMengenTaste::M4;
    e.Anzahl = qBound(1, pluAnzahl, 4);
    e.Minus = minus;
    return e;
}

TGastroEingabe BarcodeEingabe(TGastroEingabe e, TMengenTaste taste) {
    e.Taste = (taste == TMengenTaste::M2 || taste == TMengenTaste::M3 || taste == TMengenTaste::MMinus) ? taste : TMengenTaste::M1;
    e.Anzahl = 0;
    e.Minus = false;
    return e;
}

namespace {

TGastroTippErgebnis Buche(const TArtikelDatenX& artikel, const TGastroEingabe& e, const QSqlDatabase& db) {
    TGastroTipp t;
    t.Tischnummer = e.Tischnummer;
    t.Knopf = artikel;
    t.Angestellter = e.Angestellter;
    t.Taste = e.Taste;
    t.Anzahl = e.Anzahl;
    t.Minus = e.Minus;
    t.Preisstufe = e.Preisstufe;
    t.Runde = e.Runde;
    t.TischRabatt = e.TischRabatt;
    t.RappenRundung = e.RappenRundung;
    return BucheArtikelTipp(t, db);
}

}  // namespace

TGastroEingabeErgebnis BuchePlu(const QString& plu, const TGastroEingabe& e, const QSqlDatabase& db) {
    TGastroEingabeErgebnis r;
    const QString text = plu.trimmed();
    if (text.isEmpty() || text == QLatin1String("0")) {
        r.Meldung = kPluEingeben;
        return r;
    }
    if (e.Tischnummer <= 0) {
        r.Meldung = kKeineTischnummer;
        return r;
    }
    TArtikelDaten a;
    ReadArtikelDatenPlu(text, a, db);
    if (!a.Gefunden || !LiesArtikelDatenX(a.Artikel, r.Artikel, db)) {
        r.Meldung = kPluArtikelFehlt;
        return r;
    }
    r.Tipp = Buche(r.Artikel, e, db);
    return r;
}

TGastroEingabeErgebnis BucheBarcode(const QString& barcode, const TGastroEingabe& e, const QSqlDatabase& db) {
    TGastroEingabeErgebnis r;
    const QString code = barcode.trimmed();
    if (code.isEmpty() || e.Tischnummer <= 0)
        return r;
    const std::optional<QString> artikel = FindArtikelByEan(code, db);
    if (!artikel || !LiesArtikelDatenX(*artikel, r.Artikel, db)) {
        r.Meldung = kBarcodeOhneArtikel;
        return r;
    }
    r.Tipp = Buche(r.Artikel, e, db);
    return r;
}

QString PreisAenderungFehler(const QString& artikel, const QSqlDatabase& db) {
    TArtikelDaten a;
    ReadArtikelDaten(artikel, a, db);
    if (!a.Gefunden)
        return kPreisArtikelFehlt;
    return a.PreisAenderbar ? QString() : kPreisNichtAenderbar;
}

void SetzeZeilenpreis(int tischnummer, int position, double preis, int rappenRundung, const QSqlDatabase& db) {
    TTransaktion tr(db);
    const QString sperre = DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update");
    TQuery z(db, QStringLiteral("select coalesce(Preis, 0) as Preis, coalesce(Menge, 0) as Menge, coalesce(Rabatt, 0) as Rabatt from GastroPositionen where Tischnummer = :ptisch and Position_X = :ppos") +
                     sperre);
    z.Param(QStringLiteral("ptisch"), tischnummer).Param(QStringLiteral("ppos"), position).Open();
    if (z.Eof())
        throw EKonflikt(kZeileGeaendert);
    const double alt = z.AsFloat(QStringLiteral("Preis"));
    const double menge = z.AsFloat(QStringLiteral("Menge"));
    const double rabatt = z.AsFloat(QStringLiteral("Rabatt"));
    z.Close();
    const QString fehler = GastroZeilenFehler(position, menge, preis, rabatt);
    if (!fehler.isEmpty())
        throw ETestException(fehler);
    TQuery u(db, QStringLiteral("update GastroPositionen set Preis = :ppreis, PreisOriginal = :ppreis, Gesamt = :pgesamt "
                                "where Tischnummer = :ptisch and Position_X = :ppos and coalesce(Preis, 0) = :palt and coalesce(Menge, 0) = :pmenge "
                                "and coalesce(Rabatt, 0) = :prabatt"));
    u.Param(QStringLiteral("ppreis"), preis)
        .Param(QStringLiteral("pgesamt"), GastroZeilenBetrag(preis, menge, rabatt, rappenRundung))
        .Param(QStringLiteral("ptisch"), tischnummer)
        .Param(QStringLiteral("ppos"), position)
        .Param(QStringLiteral("palt"), alt)
        .Param(QStringLiteral("pmenge"), menge)
        .Param(QStringLiteral("prabatt"), rabatt);
    if (u.ExecSQL() != 1)
        throw EKonflikt(kZeileGeaendert);
    tr.Commit();
}
