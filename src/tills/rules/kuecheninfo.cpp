#include "tills/rules/kuecheninfo.h"

#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/checks.h"
#include "core/rules/prices.h"
#include "tills/rules/gastroeingabe.h"
#include "tills/rules/gastrotisch.h"

#include <QRegularExpression>

#include <algorithm>

double BeilagenPreis(double preis, int modifikator, double beilagenPreis, bool mitErhoehen, bool ohneReduzieren) {
    if (modifikator == kModifikatorOhne && ohneReduzieren)
        return std::max(0.0, RoundToCents(preis - beilagenPreis));
    if (modifikator == kModifikatorMit && mitErhoehen)
        return RoundToCents(preis + beilagenPreis);
    return preis;
}

void KuechenNotizAnhaengen(QStringList& zeilen, const QString& text) {
    if (zeilen.isEmpty())
        zeilen << QString();
    zeilen.last() += text + QLatin1Char(' ');
}

QString KuechenNotizText(const QStringList& zeilen) { return zeilen.join(QStringLiteral("\r\n")); }

QStringList KuechenNotizZeilen(const QString& text) {
    if (text.isEmpty())
        return {};
    static const QRegularExpression umbruch(QStringLiteral("\r\n|\r|\n"));
    return text.split(umbruch);
}

QString KuechenInfoCode(bool mit, bool ohne) {
    return QString(QLatin1Char(mit ? '1' : '0')) + QLatin1Char(ohne ? '1' : '0');
}

QList<TBeilage> LeseBeilagen(const QString& filter, const QSqlDatabase& db) {
    QString sql = QStringLiteral("select Artikel, Name_AR, Preis1 from Artikelstamm where IstBeilage = 1 and IstKassaArtikel = 1");
    const QString such = filter.trimmed();
    if (!such.isEmpty())
        sql += QStringLiteral(" and ") + CaseBlindPrefixCondition(DialectOf(db), QStringLiteral("Name_AR"), QStringLiteral("pfilter"));
    // alphabetical as the waiter reads it, whatever the database's collation does with letter case
    TQuery q(db, sql + QStringLiteral(" order by upper(Name_AR), Name_AR"));
    if (!such.isEmpty())
        q.Param(QStringLiteral("pfilter"), QString(EscapeLike(such) + QLatin1Char('%')));
    q.Open();
    QList<TBeilage> beilagen;
    for (; !q.Eof(); q.Next())
        beilagen.append({q.AsString(QStringLiteral("Artikel")), q.AsString(QStringLiteral("Name_AR")), q.AsFloat(QStringLiteral("Preis1"))});
    return beilagen;
}

TKuechenInfoZeile LeseKuechenInfoZeile(int tischnummer, int position, const QSqlDatabase& db) {
    TKuechenInfoZeile z;
    z.Tischnummer = tischnummer;
    z.Position = position;
    TQuery q(db, QStringLiteral("select ArtikelName, KuechenInfo, coalesce(Preis, 0) as Preis, coalesce(PreisOriginal, 0) as PreisOriginal, "
                                "coalesce(Menge, 0) as Menge, coalesce(Rabatt, 0) as Rabatt from GastroPositionen "
                                "where Tischnummer = :ptisch and Position_X = :ppos"));
    q.Param(QStringLiteral("ptisch"), tischnummer).Param(QStringLiteral("ppos"), position).Open();
    if (q.Eof())
        return z;
    z.Gefunden = true;
    z.ArtikelName = q.AsString(QStringLiteral("ArtikelName"));
    z.KuechenInfo = q.AsString(QStringLiteral("KuechenInfo"));
    z.Preis = q.AsFloat(QStringLiteral("Preis"));
    z.PreisOriginal = q.AsFloat(QStringLiteral("PreisOriginal"));
    z.Menge = q.AsFloat(QStringLiteral("Menge"));
    z.Rabatt = q.AsFloat(QStringLiteral("Rabatt"));
    return z;
}

void SetzeKuechenInfo(const TKuechenInfoZeile& erwartet, const QString& kuechenInfo, double preis, int rappenRundung,
                      const QSqlDatabase& db) {
    if (!erwartet.Gefunden)
        throw EKonflikt(kZeileGeaendert);
    const QString fehler = GastroZeilenFehler(erwartet.Position, erwartet.Menge, preis, erwartet.Rabatt);
    if (!fehler.isEmpty())
        throw ETestException(fehler);
    TTransaktion tr(db);
    // the dialog was open without a transaction: the line is written only as it was read then, so a
    // settlement, a move or a phone that changed it meanwhile keeps its work
    // a note never written reads as empty; bound as an empty text, not as NULL, so it compares with coalesce
    TQuery u(db, QStringLiteral("update GastroPositionen set KuechenInfo = :pinfo, Text = :ptext, Preis = :ppreis, Gesamt = :pgesamt "
                                "where Tischnummer = :ptisch and Position_X = :ppos and coalesce(Preis, 0) = :palt "
                                "and coalesce(Menge, 0) = :pmenge and coalesce(Rabatt, 0) = :prabatt "
                                "and coalesce(KuechenInfo, '') = :paltinfo"));
    u.Param(QStringLiteral("pinfo"), kuechenInfo)
        .Param(QStringLiteral("ptext"), kuechenInfo.left(50))
        .Param(QStringLiteral("ppreis"), preis)
        .Param(QStringLiteral("pgesamt"), GastroZeilenBetrag(preis, erwartet.Menge, erwartet.Rabatt, rappenRundung))
        .Param(QStringLiteral("ptisch"), erwartet.Tischnummer)
        .Param(QStringLiteral("ppos"), erwartet.Position)
        .Param(QStringLiteral("palt"), erwartet.Preis)
        .Param(QStringLiteral("pmenge"), erwartet.Menge)
        .Param(QStringLiteral("prabatt"), erwartet.Rabatt)
        .Param(QStringLiteral("paltinfo"), erwartet.KuechenInfo.isEmpty() ? QStringLiteral("") : erwartet.KuechenInfo);
    if (u.ExecSQL() != 1)
        throw EKonflikt(kZeileGeaendert);
    tr.Commit();
}
