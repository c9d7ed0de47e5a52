#include "tills/fiscal/rksvnachsignieren.h"

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/prices.h"
#include "tills/fiscal/rksvkette.h"

namespace {
struct TNachBeleg {
    qint64 ErsteId = 0;
    int Periode = 0, Nummer = 0;
    QDateTime Erfassung;
    bool Start = false, Storno = false;
    double BarBetrag = 0;
    TBelegSummen Summen;
};
} // namespace

int NachsigniereRksv(const TNachsignierDaten& d, const QSqlDatabase& db) {
    const QString kassenId = d.Rksv.KassenID.trimmed();
    TTransaktion t(db);
    SperreRksvKette(d.Firma, db);
    QList<TNachBeleg> belege;
    {
        TQuery q(db, QStringLiteral("select * from Barverkaeufe where Firma = :pfirma and KassenID = :pkassenid and "
                                    "ID_Barverkaufspositionen > :pposition order by ID_Barverkaufspositionen"));
        q.Param(QStringLiteral("pfirma"), d.Firma).Param(QStringLiteral("pkassenid"), kassenId).Param(QStringLiteral("pposition"), d.NachPosition);
        for (q.Open(); !q.Eof(); q.Next()) {
            const int periode = q.AsInteger(QStringLiteral("Periode_bv")), nummer = q.AsInteger(QStringLiteral("Barverkauf_nr"));
            if (belege.isEmpty() || belege.last().Periode != periode || belege.last().Nummer != nummer) {
                TNachBeleg b;
                b.ErsteId = q.AsLargeInt(QStringLiteral("ID_Barverkaufspositionen"));
                b.Periode = periode;
                b.Nummer = nummer;
                b.Erfassung = q.AsDateTime(QStringLiteral("Erfassung"));
                b.Storno = q.AsString(QStringLiteral("Hinweis")).startsWith(QLatin1String("Storno"));
                b.BarBetrag = q.AsFloat(QStringLiteral("BarBetrag"));
                TBelegSummen& s = b.Summen;
                s.MwstA = q.AsFloat(QStringLiteral("MWSTABetrag")), s.NettoA = q.AsFloat(QStringLiteral("NettoABetrag"));
                s.MwstB = q.AsFloat(QStringLiteral("MWSTBBetrag")), s.NettoB = q.AsFloat(QStringLiteral("NettoBBetrag"));
                s.MwstC = q.AsFloat(QStringLiteral("MWSTCBetrag")), s.NettoC = q.AsFloat(QStringLiteral("NettoCBetrag"));
                s.MwstD = q.AsFloat(QStringLiteral("MWSTDBetrag")), s.NettoD = q.AsFloat(QStringLiteral("NettoDBetrag"));
                belege << b;
            }
            if (q.AsString(QStringLiteral("Artikel")) == QLatin1String("STARTBELEG"))
                belege.last().Start = true;
        }
    }
    if (belege.isEmpty())
        return 0;
    TVorherigerBeleg vorher = LeseVorherigenBeleg(TBonTabelle::Barverkaeufe, d.Firma, kassenId, true, db, belege.first().ErsteId);
    for (const TNachBeleg& b : belege) {
        TRksvBelegDaten r = d.Rksv;
        r.Startbeleg = b.Start;
        r.Storno = b.Storno && !b.Start;
        TFiskalBeleg f;
        f.Firma = d.Firma;
        f.Periode = b.Periode;
        f.Nummer = b.Nummer;
        f.Erfassung = b.Erfassung;
        f.Summen = b.Summen;
        f.Gesamtbetrag = RoundToCents(b.BarBetrag);
        // A start receipt begins the chain, whatever was signed before it.
        if (b.Start)
            vorher = TVorherigerBeleg();
        // The start receipt is signed already; the save's check against a second one does not apply here.
        SigniereRksvBeleg(f, r, vorher, db, false);
        TQuery n(db, QStringLiteral("select JWSSignatur, JWSString, Umsatzzaehler from Barverkaeufe where ID_Barverkaufspositionen = :pid"));
        n.Param(QStringLiteral("pid"), b.ErsteId).Open();
        vorher.Gefunden = true;
        vorher.JWSSignatur = n.AsString(QStringLiteral("JWSSignatur"));
        vorher.JWSString = n.AsString(QStringLiteral("JWSString"));
        vorher.Umsatzzaehler = n.AsLargeInt(QStringLiteral("Umsatzzaehler"));
    }
    t.Commit();
    return static_cast<int>(belege.size());
}
