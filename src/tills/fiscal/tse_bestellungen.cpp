#include "tills/fiscal/tse_bestellungen.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/session.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/fiscal/tse_prozessdaten.h"

TTseBestellung TseBestellungAus(const TTseAufzeichnung& a, const TKassenTse& tse, const QString& clientId, const QString& prozessdaten,
                                int tischnummer) {
    TTseBestellung b;
    b.Firma = Session().CurrentFirma;
    b.ClientID = clientId.trimmed();
    b.Transaktion = a.Start.TransactionNumber;
    b.Erfassung = Now();
    b.Tischnummer = tischnummer;
    // A round retried after a failed finish kept only its number: its start stands at its finish.
    TTseAufzeichnung zeiten = a;
    if (zeiten.Start.LogTime < 0)
        zeiten.Start.LogTime = zeiten.Ende.LogTime;
    b.JWSString = TseQrTextDer(zeiten, tse, clientId, TseProzesstyp(ptBestellung), QString());
    b.Prozessdaten = prozessdaten;
    const TBediener wer = SitzungsBediener();
    b.BedienerID = wer.ID;
    b.Bediener = wer.Name;
    return b;
}

void SpeichereTseBestellung(const TTseBestellung& b, const QSqlDatabase& db) {
    try {
        TTransaktion t(db);
        TQuery da(db, QStringLiteral("select count(*) as N from TseBestellungen where ClientID = :pclient and Transaktion = :pnr"));
        da.Param(QStringLiteral("pclient"), b.ClientID).Param(QStringLiteral("pnr"), b.Transaktion).Open();
        const bool schon = da.AsInteger(QStringLiteral("N")) > 0;
        da.Close();
        if (!schon) {
            TQuery q(db, QStringLiteral("insert into TseBestellungen (Firma, ClientID, Transaktion, Erfassung, Tischnummer, JWSString, "
                                        "Prozessdaten, BedienerID, Bediener) values (:pfirma, :pclient, :pnr, :perfassung, :ptisch, "
                                        ":pjws, :pdaten, :pbedienerid, :pbediener)"));
            q.Param(QStringLiteral("pfirma"), b.Firma)
                .Param(QStringLiteral("pclient"), b.ClientID)
                .Param(QStringLiteral("pnr"), b.Transaktion)
                .Param(QStringLiteral("perfassung"), b.Erfassung)
                .Param(QStringLiteral("ptisch"), b.Tischnummer)
                .Param(QStringLiteral("pjws"), b.JWSString)
                .Param(QStringLiteral("pdaten"), b.Prozessdaten)
                .Param(QStringLiteral("pbedienerid"), b.BedienerID.left(50))
                .Param(QStringLiteral("pbediener"), b.Bediener.left(50))
                .ExecSQL();
        }
        t.Commit();
    } catch (const std::exception& x) {
        WriteProtokoll(ProtokollText(QStringLiteral("TSE-Bestellung %1 nicht gespeichert: %2").arg(b.Transaktion).arg(QString::fromUtf8(x.what()))));
    }
}

QList<TTseBestellung> LiesTseBestellungen(int firma, const QString& clientId, const QDateTime& von, const QDateTime& bis,
                                          const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select ClientID, Transaktion, Erfassung, Tischnummer, JWSString, Prozessdaten, BedienerID, Bediener "
                                "from TseBestellungen where Firma = :pfirma and ClientID = :pclient and Erfassung < :pbis") +
                     (von.isValid() ? QStringLiteral(" and Erfassung >= :pvon") : QString()) +
                     QStringLiteral(" order by Erfassung, Transaktion"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pclient"), clientId.trimmed()).Param(QStringLiteral("pbis"), bis);
    if (von.isValid())
        q.Param(QStringLiteral("pvon"), von);
    QList<TTseBestellung> l;
    for (q.Open(); !q.Eof(); q.Next()) {
        TTseBestellung b;
        b.Firma = firma;
        b.ClientID = q.AsString(QStringLiteral("ClientID"));
        b.Transaktion = q.AsLargeInt(QStringLiteral("Transaktion"));
        b.Erfassung = q.AsDateTime(QStringLiteral("Erfassung"));
        b.Tischnummer = q.AsInteger(QStringLiteral("Tischnummer"));
        b.JWSString = q.AsString(QStringLiteral("JWSString"));
        b.Prozessdaten = q.AsString(QStringLiteral("Prozessdaten"));
        b.BedienerID = q.AsString(QStringLiteral("BedienerID"));
        b.Bediener = q.AsString(QStringLiteral("Bediener"));
        l << b;
    }
    return l;
}
