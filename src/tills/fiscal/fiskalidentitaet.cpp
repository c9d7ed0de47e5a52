#include "tills/fiscal/fiskalidentitaet.h"

#include "core/data/einstellungen.h"
#include "core/data/query.h"
#include "core/exceptions.h"

TGespeicherteFiskalIdentitaet ReadFiskalIdentitaetShop(const QSqlDatabase& db) {
    TGespeicherteFiskalIdentitaet out;
    TQuery q(db, QStringLiteral("select RKSVS, KassenIDS, KassenSichVS, TseClientIDS, ZertifikatSeriennummerS, "
                                "ZertifikatSeriennummerHexS, ZdaIDS from Einstellungen"));
    q.Open();
    if (q.IsEmpty())
        return out;
    out.Gefunden = true;
    TFiskalIdentitaet& i = out.Identitaet;
    i.Rksv = q.AsInteger(QStringLiteral("RKSVS")) == 1;
    i.KassenID = q.AsString(QStringLiteral("KassenIDS"));
    i.KassenSichV = q.AsInteger(QStringLiteral("KassenSichVS")) == 1;
    i.TseClientID = q.AsString(QStringLiteral("TseClientIDS"));
    i.ZertifikatSeriennummer = q.AsString(QStringLiteral("ZertifikatSeriennummerS"));
    i.ZertifikatSeriennummerHex = q.AsString(QStringLiteral("ZertifikatSeriennummerHexS"));
    i.ZdaID = q.AsString(QStringLiteral("ZdaIDS"));
    return out;
}

void WriteFiskalIdentitaetShop(const TFiskalIdentitaet& i, const QSqlDatabase& db) {
    // The row is made with the database and never removed, so counting it first is enough (a server may
    // count an update that changes nothing as no row).
    {
        TQuery n(db, QStringLiteral("select count(*) as N from Einstellungen"));
        n.Open();
        if (n.AsInteger(QStringLiteral("N")) == 0)
            throw ETestException(kEinstellungenFehlen);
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
