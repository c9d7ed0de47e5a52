#include "tills/fiscal/fiskalidentitaet.h"

#include "core/data/einstellungen.h"
#include "core/data/query.h"
#include "core/exceptions.h"

namespace {

QString ArtKennung(TKassenart art) { return art == TKassenart::Shop ? QStringLiteral("S") : QStringLiteral("G"); }

void PruefeKassa(int kassa) {
    if (kassa < 1)
        throw ETestException(QStringLiteral("Kassennummer muß eine Zahl sein!"));
}

// Where each part of the identity is kept: the columns of the settings row for the retail till 1, its two
// columns for the restaurant till 1 (the rest is not kept there: empty names), the columns of a till's row.
struct TSpalten {
    QString Rksv, KassenID, KassenSichV, TseClientID, Serie, SerieHex, Zda;
    QStringList Alle() const {
        QStringList out;
        for (const QString& s : {Rksv, KassenID, KassenSichV, TseClientID, Serie, SerieHex, Zda})
            if (!s.isEmpty())
                out << s;
        return out;
    }
};
const TSpalten kEinstellungenShop{QStringLiteral("RKSVS"),
                                  QStringLiteral("KassenIDS"),
                                  QStringLiteral("KassenSichVS"),
                                  QStringLiteral("TseClientIDS"),
                                  QStringLiteral("ZertifikatSeriennummerS"),
                                  QStringLiteral("ZertifikatSeriennummerHexS"),
                                  QStringLiteral("ZdaIDS")};
const TSpalten kEinstellungenGastro{QStringLiteral("RKSVG"), QStringLiteral("KassenIDG"), {}, {}, {}, {}, {}};
const TSpalten kZeile{QStringLiteral("RKSV"),
                      QStringLiteral("KassenID"),
                      QStringLiteral("KassenSichV"),
                      QStringLiteral("TseClientID"),
                      QStringLiteral("ZertifikatSeriennummer"),
                      QStringLiteral("ZertifikatSeriennummerHex"),
                      QStringLiteral("ZdaID")};

const TSpalten& EinstellungsSpalten(TKassenart art) { return art == TKassenart::Shop ? kEinstellungenShop : kEinstellungenGastro; }

TFiskalIdentitaet Lies(const TQuery& q, const TSpalten& s) {
    const auto text = [&q](const QString& spalte) { return spalte.isEmpty() ? QString() : q.AsString(spalte); };
    const auto schalter = [&q](const QString& spalte) { return !spalte.isEmpty() && q.AsInteger(spalte) == 1; };
    TFiskalIdentitaet i;
    i.Rksv = schalter(s.Rksv);
    i.KassenID = text(s.KassenID);
    i.KassenSichV = schalter(s.KassenSichV);
    i.TseClientID = text(s.TseClientID);
    i.ZertifikatSeriennummer = text(s.Serie);
    i.ZertifikatSeriennummerHex = text(s.SerieHex);
    i.ZdaID = text(s.Zda);
    return i;
}

// Each column's parameter is named after the column.
QString ParameterName(const QString& spalte) { return QLatin1Char('p') + spalte.toLower(); }
QString Parameter(const QString& spalte) { return QLatin1Char(':') + ParameterName(spalte); }

void Binde(TQuery& q, const TSpalten& s, const TFiskalIdentitaet& i) {
    const std::pair<QString, QVariant> werte[] = {{s.Rksv, i.Rksv ? 1 : 0},
                                                  {s.KassenID, i.KassenID},
                                                  {s.KassenSichV, i.KassenSichV ? 1 : 0},
                                                  {s.TseClientID, i.TseClientID},
                                                  {s.Serie, i.ZertifikatSeriennummer},
                                                  {s.SerieHex, i.ZertifikatSeriennummerHex},
                                                  {s.Zda, i.ZdaID}};
    for (const auto& [spalte, wert] : werte)
        if (!spalte.isEmpty())
            q.Param(ParameterName(spalte), wert);
}

TGespeicherteFiskalIdentitaet LiesEinstellungen(TKassenart art, const QSqlDatabase& db) {
    const TSpalten& s = EinstellungsSpalten(art);
    TGespeicherteFiskalIdentitaet out;
    TQuery q(db, QStringLiteral("select ") + s.Alle().join(QStringLiteral(", ")) + QStringLiteral(" from Einstellungen"));
    q.Open();
    if (q.IsEmpty())
        return out;
    out.Gefunden = true;
    out.Identitaet = Lies(q, s);
    return out;
}

void SchreibeEinstellungen(TKassenart art, const TFiskalIdentitaet& i, const QSqlDatabase& db) {
    // The row is made with the database and never removed, so counting it first is enough (a server may
    // count an update that changes nothing as no row).
    {
        TQuery n(db, QStringLiteral("select count(*) as N from Einstellungen"));
        n.Open();
        if (n.AsInteger(QStringLiteral("N")) == 0)
            throw ETestException(kEinstellungenFehlen);
    }
    const TSpalten& s = EinstellungsSpalten(art);
    QStringList setzen;
    for (const QString& spalte : s.Alle())
        setzen << spalte + QStringLiteral(" = ") + Parameter(spalte);
    TQuery q(db, QStringLiteral("update Einstellungen set ") + setzen.join(QStringLiteral(", ")));
    Binde(q, s, i);
    q.ExecSQL();
}

// Emptied when another till holds the same name: a name is one till's.
void Fremdes(QString& wert, const QList<TFiskalIdentitaet>& andere, QString TFiskalIdentitaet::*feld) {
    const QString w = wert.trimmed();
    if (w.isEmpty())
        return;
    for (const TFiskalIdentitaet& a : andere)
        if ((a.*feld).trimmed() == w) {
            wert.clear();
            return;
        }
}

} // namespace

TGespeicherteFiskalIdentitaet ReadFiskalIdentitaet(TKassenart art, int kassa, const QSqlDatabase& db) {
    PruefeKassa(kassa);
    if (kassa == 1)
        return LiesEinstellungen(art, db);
    TGespeicherteFiskalIdentitaet out;
    TQuery q(db, QStringLiteral("select ") + kZeile.Alle().join(QStringLiteral(", ")) +
                     QStringLiteral(" from Kassenidentitaeten where Kassenart = :part and Kassa = :pkassa"));
    q.Param(QStringLiteral("part"), ArtKennung(art)).Param(QStringLiteral("pkassa"), kassa);
    q.Open();
    if (q.IsEmpty())
        return out;
    out.Gefunden = true;
    out.Identitaet = Lies(q, kZeile);
    return out;
}

void WriteFiskalIdentitaet(TKassenart art, int kassa, const TFiskalIdentitaet& i, const QSqlDatabase& db) {
    PruefeKassa(kassa);
    if (kassa == 1) {
        SchreibeEinstellungen(art, i, db);
        return;
    }
    // One statement on the row's key: the first save of a new till and a second one at once cannot both insert.
    const QStringList spalten = kZeile.Alle();
    QStringList parameter, setzen;
    const bool mysql = DialectOf(db) == TSqlDialect::MySQL;
    for (const QString& s : spalten) {
        parameter << Parameter(s);
        setzen << s + (mysql ? QStringLiteral(" = values(%1)").arg(s) : QStringLiteral(" = excluded.") + s);
    }
    TQuery q(db, QStringLiteral("insert into Kassenidentitaeten (Kassenart, Kassa, ") + spalten.join(QStringLiteral(", ")) +
                     QStringLiteral(") values (:part, :pkassa, ") + parameter.join(QStringLiteral(", ")) + QStringLiteral(")") +
                     (mysql ? QStringLiteral(" on duplicate key update ") : QStringLiteral(" on conflict (Kassenart, Kassa) do update set ")) +
                     setzen.join(QStringLiteral(", ")));
    q.Param(QStringLiteral("part"), ArtKennung(art)).Param(QStringLiteral("pkassa"), kassa);
    Binde(q, kZeile, i);
    q.ExecSQL();
}

QList<TFiskalIdentitaet> AndereFiskalIdentitaeten(TKassenart art, int kassa, const QSqlDatabase& db) {
    QList<TFiskalIdentitaet> out;
    if (kassa != 1) {
        const TGespeicherteFiskalIdentitaet erste = LiesEinstellungen(art, db);
        if (erste.Gefunden)
            out << erste.Identitaet;
    }
    TQuery q(db, QStringLiteral("select ") + kZeile.Alle().join(QStringLiteral(", ")) +
                     QStringLiteral(" from Kassenidentitaeten where Kassenart = :part and Kassa <> :pkassa"));
    q.Param(QStringLiteral("part"), ArtKennung(art)).Param(QStringLiteral("pkassa"), kassa);
    for (q.Open(); !q.Eof(); q.Next())
        out << Lies(q, kZeile);
    return out;
}

TFiskalIdentitaet FiskalIdentitaetBeimStart(const TFiskalIdentitaet& hier, const TGespeicherteFiskalIdentitaet& eigene,
                                            const QList<TFiskalIdentitaet>& andere) {
    TFiskalIdentitaet i = hier;
    if (eigene.Gefunden) {
        const TFiskalIdentitaet& g = eigene.Identitaet;
        if (!i.Rksv && g.Rksv) {
            i.Rksv = true;
            i.KassenID = g.KassenID;
        }
        if (!i.KassenSichV && g.KassenSichV) {
            i.KassenSichV = true;
            i.TseClientID = g.TseClientID;
        }
        auto ergaenzen = [](QString& feld, const QString& wert) {
            if (feld.trimmed().isEmpty() && !wert.trimmed().isEmpty())
                feld = wert;
        };
        ergaenzen(i.ZertifikatSeriennummer, g.ZertifikatSeriennummer);
        ergaenzen(i.ZertifikatSeriennummerHex, g.ZertifikatSeriennummerHex);
        ergaenzen(i.ZdaID, g.ZdaID);
        return i;
    }
    for (const TFiskalIdentitaet& a : andere) {
        i.Rksv = i.Rksv || a.Rksv;
        i.KassenSichV = i.KassenSichV || a.KassenSichV;
    }
    Fremdes(i.KassenID, andere, &TFiskalIdentitaet::KassenID);
    Fremdes(i.TseClientID, andere, &TFiskalIdentitaet::TseClientID);
    Fremdes(i.ZertifikatSeriennummer, andere, &TFiskalIdentitaet::ZertifikatSeriennummer);
    Fremdes(i.ZertifikatSeriennummerHex, andere, &TFiskalIdentitaet::ZertifikatSeriennummerHex);
    Fremdes(i.ZdaID, andere, &TFiskalIdentitaet::ZdaID);
    return i;
}

TFiskalIdentitaet FiskalIdentitaetBeimStart(TKassenart art, int kassa, const TFiskalIdentitaet& hier, const QSqlDatabase& db) {
    const TGespeicherteFiskalIdentitaet eigene = ReadFiskalIdentitaet(art, kassa, db);
    return FiskalIdentitaetBeimStart(hier, eigene, eigene.Gefunden ? QList<TFiskalIdentitaet>() : AndereFiskalIdentitaeten(art, kassa, db));
}

TFiskalIdentitaet FiskalIdentitaetNachNummernwechsel(TKassenart art, int kassa, const TFiskalIdentitaet& bisher, const QSqlDatabase& db) {
    const TGespeicherteFiskalIdentitaet eigene = ReadFiskalIdentitaet(art, kassa, db);
    if (eigene.Gefunden)
        return eigene.Identitaet;
    TFiskalIdentitaet i;
    i.Rksv = bisher.Rksv;
    i.KassenSichV = bisher.KassenSichV;
    return FiskalIdentitaetBeimStart(i, eigene, AndereFiskalIdentitaeten(art, kassa, db));
}
