/*
 * Stores orders signed by a TSE in the table TseBestellungen, once each, and reads them back for a
 * period. TseBestellungAus builds the record from the finished signing, SchreibeTseBestellung
 * inserts it unless TseBestellungGespeichert finds it, and LiesTseBestellungen returns the rows of
 * one client id. Client id and transaction number alone do not identify an order, since another
 * TSE may have used both. DieselbeTse therefore settles which device a row belongs to, if need be
 * with the public key that LiesTseQrText takes from the stored QR text.
 */
#include "tills/fiscal/tse_bestellungen.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/session.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/fiscal/tse_prozessdaten.h"

// Builds the record without storing it. Firm, operator and time are taken from the session and the
// clock at this moment, so call it while the operator of the order is still logged in.
TTseBestellung TseBestellungAus(const TTseAufzeichnung& a, const TKassenTse& tse, const QString& clientId, const QString& prozessdaten,
                                int tischnummer) {
    TTseBestellung b;
    b.Firma = Session().CurrentFirma;
    b.ClientID = clientId.trimmed();
    b.TseSeriennummer = tse.Zustand().Seriennummer;
    b.Transaktion = a.Start.TransactionNumber;
    b.Erfassung = Now();
    b.Tischnummer = tischnummer;
    // A round retried after a failed finish kept only its number: its start stands at its finish.
    TTseAufzeichnung zeiten = a;
    // A negative LogTime marks a start time that is not known. The change is made in the copy, so
    // the caller's recording stays as it was.
    if (zeiten.Start.LogTime < 0)
        zeiten.Start.LogTime = zeiten.Ende.LogTime;
    b.JWSString = TseQrTextDer(zeiten, tse, clientId, TseProzesstyp(ptBestellung), QString());
    b.Prozessdaten = prozessdaten;
    const TBediener wer = SitzungsBediener();
    b.BedienerID = wer.ID;
    b.Bediener = wer.Name;
    return b;
}

// Reads the fields from both ends, because the process data in the middle may contain semicolons
// themselves. Three fields stand before the data and eight after, so with at least one data field
// a valid text has 12 or more.
std::optional<TTseQrFelder> LiesTseQrText(const QString& qr) {
    const QStringList f = qr.trimmed().split(QLatin1Char(';'));
    const qsizetype n = f.size();
    if (n < 12 || f.first() != QLatin1String("V0"))
        return std::nullopt;
    TTseQrFelder r;
    bool a = false, b = false;
    // With 14 fields the transaction number is field 6, the signature counter field 7 and the key
    // field 13, counted from 0; fields 3 to 5 are then joined again as the process data.
    r.Transaktion = f.at(n - 8).toLongLong(&a);
    r.Signaturzaehler = f.at(n - 7).toLongLong(&b);
    // toLongLong gives 0 for text that is no number, so the flags are needed to tell a failed
    // conversion from a real 0.
    if (!a || !b)
        return std::nullopt;
    r.ClientID = f.at(1);
    r.Prozesstyp = f.at(2);
    r.Prozessdaten = f.mid(3, n - 11).join(QLatin1Char(';'));
    r.PublicKey = f.at(n - 1).trimmed();
    return r;
}

// Blanks the process data and keeps the first three and last eight fields, so the result has 12
// fields however many semicolons the data held. A text with fewer than 12 fields is returned
// unchanged.
QString TseQrOhneDaten(const QString& qr) {
    const QStringList f = qr.trimmed().split(QLatin1Char(';'));
    if (f.size() < 12)
        return qr;
    return (f.mid(0, 3) + QStringList{QString()} + f.mid(f.size() - 8)).join(QLatin1Char(';'));
}

// Compares the serial numbers when both sides have one, ignoring case; otherwise the public keys
// decide.
bool DieselbeTse(const QString& zeileSeriennummer, const QString& zeileQr, const QString& seriennummer, const QString& publicKey) {
    if (!zeileSeriennummer.trimmed().isEmpty() && !seriennummer.trimmed().isEmpty())
        return zeileSeriennummer.trimmed().compare(seriennummer.trimmed(), Qt::CaseInsensitive) == 0;
    const std::optional<TTseQrFelder> f = LiesTseQrText(zeileQr);
    // Without a key on both sides nothing speaks against a match, so the row counts as the same
    // TSE. The duplicate check then treats the order as stored, and the reading keeps the row.
    if (!f || f->PublicKey.isEmpty() || publicKey.trimmed().isEmpty())
        return true;
    // A key wrapped over several lines would not equal the one in the QR text, so its line breaks
    // are removed first.
    QString key = publicKey;
    key.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return f->PublicKey == key.trimmed();
}

bool TseBestellungGespeichert(const QString& clientId, const QString& tseSeriennummer, const QString& publicKey, qint64 transaktion,
                              const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select TseSeriennummer, JWSString from TseBestellungen where ClientID = :pclient and Transaktion = :pnr"));
    q.Param(QStringLiteral("pclient"), clientId.trimmed()).Param(QStringLiteral("pnr"), transaktion);
    // Several rows can share client id and number, so the loop goes on past rows of another TSE
    // instead of judging by the first.
    for (q.Open(); !q.Eof(); q.Next())
        if (DieselbeTse(q.AsString(QStringLiteral("TseSeriennummer")), q.AsString(QStringLiteral("JWSString")), tseSeriennummer, publicKey))
            return true;
    return false;
}

// Writing the same order again leaves the existing row as it is; the new values are not merged
// into it.
void SchreibeTseBestellung(const TTseBestellung& b, const QSqlDatabase& db) {
    TTransaktion t(db);
    const std::optional<TTseQrFelder> f = LiesTseQrText(b.JWSString);
    // The key comes from the record's own QR text and is empty when that cannot be read; the
    // serial number then has to tell the devices apart.
    if (!TseBestellungGespeichert(b.ClientID, b.TseSeriennummer, f ? f->PublicKey : QString(), b.Transaktion, db)) {
        TQuery q(db, QStringLiteral("insert into TseBestellungen (Firma, ClientID, TseSeriennummer, Transaktion, Erfassung, Tischnummer, "
                                    "JWSString, Prozessdaten, BedienerID, Bediener) values (:pfirma, :pclient, :pserie, :pnr, :perfassung, "
                                    ":ptisch, :pjws, :pdaten, :pbedienerid, :pbediener)"));
        q.Param(QStringLiteral("pfirma"), b.Firma)
            .Param(QStringLiteral("pclient"), b.ClientID)
            .Param(QStringLiteral("pserie"), b.TseSeriennummer.trimmed())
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
}

// Turns an exception into false and a log entry, for callers that must go on without the stored
// order. The transaction object lives inside the try block, so it is already gone when the log
// entry is written.
bool SpeichereTseBestellung(const TTseBestellung& b, const QSqlDatabase& db) {
    try {
        TTransaktion t(db);
        SchreibeTseBestellung(b, db);
        t.Commit();
        return true;
    } catch (const std::exception& x) {
        WriteProtokoll(ProtokollText(QStringLiteral("TSE-Bestellung %1 nicht gespeichert: %2").arg(b.Transaktion).arg(QString::fromUtf8(x.what()))));
        return false;
    }
}

// The period includes `von` but not `bis`: of two periods meeting at 20:00, a row of exactly 20:00
// belongs to the later one. An invalid `von` means no lower limit.
QList<TTseBestellung> LiesTseBestellungen(int firma, const QString& clientId, const QDateTime& von, const QDateTime& bis,
                                          const QSqlDatabase& db, const QString& tseSeriennummer, const QString& publicKey) {
    TQuery q(db, QStringLiteral("select ClientID, TseSeriennummer, Transaktion, Erfassung, Tischnummer, JWSString, Prozessdaten, BedienerID, "
                                "Bediener from TseBestellungen where Firma = :pfirma and ClientID = :pclient and Erfassung < :pbis") +
                     (von.isValid() ? QStringLiteral(" and Erfassung >= :pvon") : QString()) +
                     QStringLiteral(" order by Erfassung, Transaktion"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pclient"), clientId.trimmed()).Param(QStringLiteral("pbis"), bis);
    // The placeholder is in the statement under this same condition, so text and binding must
    // change together.
    if (von.isValid())
        q.Param(QStringLiteral("pvon"), von);
    QList<TTseBestellung> l;
    for (q.Open(); !q.Eof(); q.Next()) {
        TTseBestellung b;
        b.Firma = firma;
        b.ClientID = q.AsString(QStringLiteral("ClientID"));
        b.TseSeriennummer = q.AsString(QStringLiteral("TseSeriennummer"));
        // Serial number and QR text are read ahead of the other fields because the device test
        // below needs both.
        b.JWSString = q.AsString(QStringLiteral("JWSString"));
        // another TSE's order under the same client id is that till's
        if (!DieselbeTse(b.TseSeriennummer, b.JWSString, tseSeriennummer, publicKey))
            continue;
        b.Transaktion = q.AsLargeInt(QStringLiteral("Transaktion"));
        b.Erfassung = q.AsDateTime(QStringLiteral("Erfassung"));
        b.Tischnummer = q.AsInteger(QStringLiteral("Tischnummer"));
        b.Prozessdaten = q.AsString(QStringLiteral("Prozessdaten"));
        b.BedienerID = q.AsString(QStringLiteral("BedienerID"));
        b.Bediener = q.AsString(QStringLiteral("Bediener"));
        l << b;
    }
    return l;
}
