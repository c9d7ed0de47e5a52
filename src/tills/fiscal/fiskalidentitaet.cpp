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

// The settings row's columns of each kind of till: the retail till's whole identity, the restaurant's RKSV.
TGespeicherteFiskalIdentitaet LiesEinstellungen(TKassenart art, const QSqlDatabase& db) {
    TGespeicherteFiskalIdentitaet out;
    TQuery q(db, art == TKassenart::Shop ? QStringLiteral("select RKSVS, KassenIDS, KassenSichVS, TseClientIDS, ZertifikatSeriennummerS, "
                                                          "ZertifikatSeriennummerHexS, ZdaIDS from Einstellungen")
                                         : QStringLiteral("select RKSVG, KassenIDG from Einstellungen"));
    q.Open();
    if (q.IsEmpty())
        return out;
    out.Gefunden = true;
    TFiskalIdentitaet& i = out.Identitaet;
    if (art == TKassenart::Gastro) {
        i.Rksv = q.AsInteger(QStringLiteral("RKSVG")) == 1;
        i.KassenID = q.AsString(QStringLiteral("KassenIDG"));
        return out;
    }
    i.Rksv = q.AsInteger(QStringLiteral("RKSVS")) == 1;
    i.KassenID = q.AsString(QStringLiteral("KassenIDS"));
    i.KassenSichV = q.AsInteger(QStringLiteral("KassenSichVS")) == 1;
    i.TseClientID = q.AsString(QStringLiteral("TseClientIDS"));
    i.ZertifikatSeriennummer = q.AsString(QStringLiteral("ZertifikatSeriennummerS"));
    i.ZertifikatSeriennummerHex = q.AsString(QStringLiteral("ZertifikatSeriennummerHexS"));
    i.ZdaID = q.AsString(QStringLiteral("ZdaIDS"));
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
    if (art == TKassenart::Gastro) {
        TQuery q(db, QStringLiteral("update Einstellungen set RKSVG = :prksv, KassenIDG = :pkassenid"));
        q.Param(QStringLiteral("prksv"), i.Rksv ? 1 : 0).Param(QStringLiteral("pkassenid"), i.KassenID);
        q.ExecSQL();
        return;
    }
    TQuery q(db, QStringLiteral("update Einstellungen set RKSVS = :prksv, KassenIDS = :pkassenid, KassenSichVS = :ptse, "
                                "TseClientIDS = :pclient, ZertifikatSeriennummerS = :pserie, "
                                "ZertifikatSeriennummerHexS = :pseriehex, ZdaIDS = :pzda"));
    q.Param(QStringLiteral("prksv"), i.Rksv ? 1 : 0)
        .Param(QStringLiteral("pkassenid"), i.KassenID)
        .Param(QStringLiteral("ptse"), i.KassenSichV ? 1 : 0)
        .Param(QStringLiteral("pclient"), i.TseClientID)
        .Param(QStringLiteral("pserie"), i.ZertifikatSeriennummer)
        .Param(QStringLiteral("pseriehex"), i.ZertifikatSeriennummerHex)
        .Param(QStringLiteral("pzda"), i.ZdaID);
    q.ExecSQL();
}

TFiskalIdentitaet AusZeile(const TQuery& q) {
    TFiskalIdentitaet i;
    i.Rksv = q.AsInteger(QStringLiteral("RKSV")) == 1;
    i.KassenID = q.AsString(QStringLiteral("KassenID"));
    i.KassenSichV = q.AsInteger(QStringLiteral("KassenSichV")) == 1;
    i.TseClientID = q.AsString(QStringLiteral("TseClientID"));
    i.ZertifikatSeriennummer = q.AsString(QStringLiteral("ZertifikatSeriennummer"));
    i.ZertifikatSeriennummerHex = q.AsString(QStringLiteral("ZertifikatSeriennummerHex"));
    i.ZdaID = q.AsString(QStringLiteral("ZdaID"));
    return i;
}

const QString kZeilenspalten = QStringLiteral("RKSV, KassenID, KassenSichV, TseClientID, ZertifikatSeriennummer, ZertifikatSeriennummerHex, ZdaID");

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
    TQuery q(db, QStringLiteral("select ") + kZeilenspalten + QStringLiteral(" from Kassenidentitaeten where Kassenart = :part and Kassa = :pkassa"));
    q.Param(QStringLiteral("part"), ArtKennung(art)).Param(QStringLiteral("pkassa"), kassa);
    q.Open();
    if (q.IsEmpty())
        return out;
    out.Gefunden = true;
    out.Identitaet = AusZeile(q);
    return out;
}

void WriteFiskalIdentitaet(TKassenart art, int kassa, const TFiskalIdentitaet& i, const QSqlDatabase& db) {
    PruefeKassa(kassa);
    if (kassa == 1) {
        SchreibeEinstellungen(art, i, db);
        return;
    }
    // One statement on the row's key: the first save of a new till and a second one at once cannot both insert.
    const QString insert = QStringLiteral("insert into Kassenidentitaeten (Kassenart, Kassa, ") + kZeilenspalten +
                           QStringLiteral(") values (:part, :pkassa, :prksv, :pkassenid, :ptse, :pclient, :pserie, :pseriehex, :pzda)");
    const QStringList spalten = kZeilenspalten.split(QStringLiteral(", "));
    QStringList setzen;
    const bool mysql = DialectOf(db) == TSqlDialect::MySQL;
    for (const QString& s : spalten)
        setzen << s + (mysql ? QStringLiteral(" = values(%1)").arg(s) : QStringLiteral(" = excluded.") + s);
    const QString aendern = mysql ? QStringLiteral(" on duplicate key update ")
                                  : QStringLiteral(" on conflict (Kassenart, Kassa) do update set ");
    TQuery q(db, insert + aendern + setzen.join(QStringLiteral(", ")));
    q.Param(QStringLiteral("part"), ArtKennung(art))
        .Param(QStringLiteral("pkassa"), kassa)
        .Param(QStringLiteral("prksv"), i.Rksv ? 1 : 0)
        .Param(QStringLiteral("pkassenid"), i.KassenID)
        .Param(QStringLiteral("ptse"), i.KassenSichV ? 1 : 0)
        .Param(QStringLiteral("pclient"), i.TseClientID)
        .Param(QStringLiteral("pserie"), i.ZertifikatSeriennummer)
        .Param(QStringLiteral("pseriehex"), i.ZertifikatSeriennummerHex)
        .Param(QStringLiteral("pzda"), i.ZdaID);
    q.ExecSQL();
}

QList<TFiskalIdentitaet> AndereFiskalIdentitaeten(TKassenart art, int kassa, const QSqlDatabase& db) {
    QList<TFiskalIdentitaet> out;
    if (kassa != 1) {
        const TGespeicherteFiskalIdentitaet erste = LiesEinstellungen(art, db);
        if (erste.Gefunden)
            out << erste.Identitaet;
    }
    TQuery q(db, QStringLiteral("select ") + kZeilenspalten + QStringLiteral(" from Kassenidentitaeten where Kassenart = :part and Kassa <> :pkassa"));
    q.Param(QStringLiteral("part"), ArtKennung(art)).Param(QStringLiteral("pkassa"), kassa);
    for (q.Open(); !q.Eof(); q.Next())
        out << AusZeile(q);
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
