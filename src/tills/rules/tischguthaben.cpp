#include "tills/rules/tischguthaben.h"

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/prices.h"
#include "core/rules/report_format.h"

#include <functional>

namespace {
bool ObjektVorhanden(int tischnummer, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Tischnummer from GastroObjekte where Tischnummer = :ptisch"));
    q.Param(QStringLiteral("ptisch"), tischnummer).Open();
    return !q.Eof();
}

// One conditional update in its own transaction: no row changed means either no such table or a state
// other than the one the dialog showed.
TGuthabenErgebnis Aendere(int tischnummer, const QString& sql, const std::function<void(TQuery&)>& binde, const QString& protokoll,
                          const QSqlDatabase& db) {
    TTransaktion tr(db);
    TQuery u(db, sql);
    u.Param(QStringLiteral("ptisch"), tischnummer);
    binde(u);
    if (u.ExecSQL() != 1)
        return ObjektVorhanden(tischnummer, db) ? TGuthabenErgebnis::Geaendert : TGuthabenErgebnis::NichtGefunden;
    tr.Commit();
    WriteProtokoll(ProtokollText(protokoll));
    return TGuthabenErgebnis::Gespeichert;
}
}  // namespace

QString GuthabenAnzeige(double betrag) { return FormatFloat(QStringLiteral(",0.0;-,0.0"), betrag); }

bool DarfGuthabenAendern(const TAngestellteDaten& angestellter) {
    return !angestellter.KassaEingeschraenkt && !angestellter.KassaEingeschraenktPlus;
}

TGuthabenErgebnis SetzeGuthabenAktiv(int tischnummer, bool aktiv, bool bisherAktiv, const QSqlDatabase& db) {
    const QString bisher = bisherAktiv ? QStringLiteral("coalesce(GuthabenAktiv, 0) = 1") : QStringLiteral("coalesce(GuthabenAktiv, 0) <> 1");
    return Aendere(
        tischnummer,
        QStringLiteral("update GastroObjekte set GuthabenAktiv = :paktiv where Tischnummer = :ptisch and ") + bisher,
        [&](TQuery& u) { u.Param(QStringLiteral("paktiv"), aktiv ? 1 : 0); },
        QStringLiteral("Guthaben Tisch %1 %2").arg(tischnummer).arg(aktiv ? QStringLiteral("aktiviert") : QStringLiteral("deaktiviert")),
        db);
}

TGuthabenErgebnis SetzeGuthaben(int tischnummer, double betrag, double bisher, const QSqlDatabase& db) {
    const double neu = RoundToCents(betrag);
    return Aendere(
        tischnummer,
        QStringLiteral("update GastroObjekte set Guthaben = :pneu where Tischnummer = :ptisch and coalesce(Guthaben, 0) = :pbisher"),
        [&](TQuery& u) { u.Param(QStringLiteral("pneu"), neu).Param(QStringLiteral("pbisher"), bisher); },
        QStringLiteral("Guthaben Tisch %1 geändert von %2 auf %3")
            .arg(tischnummer)
            .arg(FormatFloat(QStringLiteral(",0.00;-,0.00"), bisher), FormatFloat(QStringLiteral(",0.00;-,0.00"), neu)),
        db);
}

QString GuthabenMeldung(TGuthabenErgebnis ergebnis) {
    switch (ergebnis) {
    case TGuthabenErgebnis::Gespeichert: return QString();
    case TGuthabenErgebnis::NichtGefunden: return kGastroobjektFehlt;
    case TGuthabenErgebnis::Geaendert: return kGuthabenGeaendert;
    }
    return QString();
}
