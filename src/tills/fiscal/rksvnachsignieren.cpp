/*
 * Signs the stored receipts of a cash box again, from the first that needs it up to the newest, in
 * one transaction. Under the chain's lock the first row is looked up, the rows from there on are
 * gathered into receipts, and each receipt is signed and written back in turn. The signature,
 * signed text and counter of one receipt are the input of the next, so the loop must keep the
 * order of the row keys. An exception leaves before the commit.
 */
#include "tills/fiscal/rksvnachsignieren.h"

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/prices.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvkette.h"

namespace {

// One receipt gathered from its rows. Zeilen is later the number of rows the update must change.
struct TNachBeleg {
    qint64 ErsteId = 0;
    int Zeilen = 0;
    int Periode = 0, Nummer = 0;
    QDateTime Erfassung;
    bool Start = false, Storno = false;
    double BarBetrag = 0;
    TBelegSummen Summen;
    QString Signatur;  // JWSSignatur as read: the state the update expects
};

// Matches a JWSSignatur whose last part, after the dot, is the marker written while the signing
// device had failed.
const QString kAusgefallenMuster = QStringLiteral("%.") + kJwsAusgefallen;

// The first row of the cash box after `nach` that wants a signature, widened to the first row of its receipt;
// 0 when there is none.
qint64 ErsteNachzusignierendeZeile(const TNachsignierDaten& d, const QString& kassenId, const QSqlDatabase& db) {
    const QString tabelle = Tabellenname(d.Tabelle);
    const QString wo = QStringLiteral(" where Firma = :pfirma and KassenID = :pkassenid");
    // The coalesce matters: on a NULL JWSString the LIKE and its negation would both be NULL, and
    // the unsigned row would be passed over. Receipts signed during a failure are looked for only
    // while the card is active.
    TQuery q(db, QStringLiteral("select min(ID_Barverkaufspositionen) as ID from ") + tabelle + wo +
                     QStringLiteral(" and ID_Barverkaufspositionen > :pposition and (not (") + RksvSigniertBedingung(QStringLiteral("coalesce(JWSString, '')")) +
                     QStringLiteral(")") + (d.Rksv.KarteAktiv ? QStringLiteral(" or JWSSignatur like :pausgefallen") : QString()) + QStringLiteral(")"));
    q.Param(QStringLiteral("pfirma"), d.Firma).Param(QStringLiteral("pkassenid"), kassenId).Param(QStringLiteral("pposition"), d.NachPosition);
    // The placeholder is in the SQL text only with an active card, so it is bound under the same
    // condition.
    if (d.Rksv.KarteAktiv)
        q.Param(QStringLiteral("pausgefallen"), kAusgefallenMuster);
    q.Open();
    // min() over no rows still returns one row holding NULL, so the NULL test is what recognises
    // that nothing is left to sign.
    if (q.IsEmpty() || q.IsNull(QStringLiteral("ID")))
        return 0;
    // With NachPosition 101 and an unsigned receipt in rows 100 to 103, this id is 102; the join
    // of the table with itself then leads back to row 100.
    const qint64 id = q.AsLargeInt(QStringLiteral("ID"));
    // a number inside a receipt: the receipt is signed whole
    TQuery b(db, QStringLiteral("select min(b.ID_Barverkaufspositionen) as ID from ") + tabelle + QStringLiteral(" b, ") + tabelle +
                     QStringLiteral(" z where z.ID_Barverkaufspositionen = :pid and b.Firma = z.Firma and b.KassenID = z.KassenID and "
                                    "b.Periode_bv = z.Periode_bv and b.Barverkauf_nr = z.Barverkauf_nr"));
    b.Param(QStringLiteral("pid"), id).Open();
    return b.IsEmpty() || b.IsNull(QStringLiteral("ID")) ? id : b.AsLargeInt(QStringLiteral("ID"));
}

// The receipts of the cash box from the row `ab` on, in signing order.
QList<TNachBeleg> LiesBelege(const TNachsignierDaten& d, const QString& kassenId, qint64 ab, const QSqlDatabase& db) {
    QList<TNachBeleg> belege;
    TQuery q(db, QStringLiteral("select ID_Barverkaufspositionen, Periode_bv, Barverkauf_nr, Erfassung, Hinweis, BarBetrag, Artikel, "
                                "coalesce(JWSSignatur, '') as Signatur, MWSTABetrag, NettoABetrag, MWSTBBetrag, NettoBBetrag, MWSTCBetrag, "
                                "NettoCBetrag, MWSTDBetrag, NettoDBetrag, KundeBruttoNetto from ") +
                     Tabellenname(d.Tabelle) +
                     QStringLiteral(" where Firma = :pfirma and KassenID = :pkassenid and ID_Barverkaufspositionen >= :pab "
                                    "order by ID_Barverkaufspositionen"));
    q.Param(QStringLiteral("pfirma"), d.Firma).Param(QStringLiteral("pkassenid"), kassenId).Param(QStringLiteral("pab"), ab);
    for (q.Open(); !q.Eof(); q.Next()) {
        const int periode = q.AsInteger(QStringLiteral("Periode_bv")), nummer = q.AsInteger(QStringLiteral("Barverkauf_nr"));
        // A new receipt begins when period or number differs from the row before. Rows with the
        // numbers 7, 7, 8 of one period give two receipts with Zeilen 2 and 1. This relies on the
        // sort by row key and on the rows of a receipt lying together.
        if (belege.isEmpty() || belege.last().Periode != periode || belege.last().Nummer != nummer) {
            TNachBeleg b;
            b.ErsteId = q.AsLargeInt(QStringLiteral("ID_Barverkaufspositionen"));
            b.Periode = periode;
            b.Nummer = nummer;
            b.Erfassung = q.AsDateTime(QStringLiteral("Erfassung"));
            b.Storno = q.AsString(QStringLiteral("Hinweis")).startsWith(QLatin1String("Storno"));
            // The amounts are taken from the receipt's first row and not added up over its rows;
            // the signature read here likewise stands for the whole receipt.
            b.BarBetrag = q.AsFloat(QStringLiteral("BarBetrag"));
            b.Signatur = q.AsString(QStringLiteral("Signatur"));
            TBelegSummen& s = b.Summen;
            s.MwstA = q.AsFloat(QStringLiteral("MWSTABetrag")), s.NettoA = q.AsFloat(QStringLiteral("NettoABetrag"));
            s.MwstB = q.AsFloat(QStringLiteral("MWSTBBetrag")), s.NettoB = q.AsFloat(QStringLiteral("NettoBBetrag"));
            s.MwstC = q.AsFloat(QStringLiteral("MWSTCBetrag")), s.NettoC = q.AsFloat(QStringLiteral("NettoCBetrag"));
            s.MwstD = q.AsFloat(QStringLiteral("MWSTDBetrag")), s.NettoD = q.AsFloat(QStringLiteral("NettoDBetrag"));
            s.OhneUst = q.AsInteger(QStringLiteral("KundeBruttoNetto")) == 1;
            belege << b;
        }
        ++belege.last().Zeilen;
        // Checked on every row, so the start article marks the receipt wherever it stands in it.
        if (q.AsString(QStringLiteral("Artikel")) == QLatin1String("STARTBELEG"))
            belege.last().Start = true;
    }
    return belege;
}

// The new signature into every row of the receipt, as long as the receipt still carries the one it was read with.
void SpeichereNachsignatur(const TNachsignierDaten& d, const QString& kassenId, const TNachBeleg& b, const TFiskalSpalten& s,
                           const QSqlDatabase& db) {
    const TErwarteteSignatur erwartet{kassenId, b.Signatur};
    // If three rows were read but only two still carry the expected signature, the counts differ
    // and the whole run stops.
    if (UpdateRksvDaten(d.Firma, b.Periode, b.Nummer, s, db, d.Tabelle, &erwartet) != b.Zeilen)
        throw ETestException(kNachsigniertAnderswo.arg(b.Periode).arg(b.Nummer));
}

} // namespace

int NachsigniereRksv(const TNachsignierDaten& d, const QSqlDatabase& db) {
    const QString kassenId = d.Rksv.KassenID.trimmed();
    // The transaction has to be open before the lock is taken, since the lock lives only as long
    // as it does. Everything read below is read under the lock, so the end of the chain cannot
    // move between reading and signing for writers that take it too.
    TTransaktion t(db);
    SperreRksvKette(d.Firma, db);
    const qint64 ab = ErsteNachzusignierendeZeile(d, kassenId, db);
    const QList<TNachBeleg> belege = ab > 0 ? LiesBelege(d, kassenId, ab, db) : QList<TNachBeleg>();
    // Comes before the test of the card data, so a cash box with nothing left to sign returns 0
    // even when these are missing. The commit ends the transaction and with it the lock.
    if (belege.isEmpty()) {
        t.Commit();
        return 0;
    }
    // also the form of a failed device names the card: the till has not read one since "neue Karte"
    if (d.Rksv.ZdaID.trimmed().isEmpty() || d.Rksv.ZertifikatSeriennummerHex.trimmed().isEmpty())
        throw ETestException(kKartendatenFehlen);
    // Looks strictly before the first receipt to be signed, and only at signed rows, so the chain
    // continues from a receipt this run leaves unchanged.
    TVorherigerBeleg vorher = LeseVorherigenBeleg(d.Tabelle, d.Firma, kassenId, true, db, belege.first().ErsteId);
    for (const TNachBeleg& b : belege) {
        // A fresh copy for each receipt, so the start and cancellation flags of one do not carry
        // over to the next.
        TRksvBelegDaten r = d.Rksv;
        r.Startbeleg = b.Start;
        // A receipt that is both counts as a start receipt only.
        r.Storno = b.Storno && !b.Start;
        TFiskalBeleg f;
        f.Firma = d.Firma;
        f.Periode = b.Periode;
        f.Nummer = b.Nummer;
        // The stored time of the receipt is signed, not the time of this run.
        f.Erfassung = b.Erfassung;
        f.Summen = b.Summen;
        f.Gesamtbetrag = RoundToCents(b.BarBetrag);
        // A start receipt begins the chain, whatever was signed before it.
        if (b.Start)
            vorher = TVorherigerBeleg();
        // The start receipt is signed already; the save's check against a second one does not apply here.
        const TFiskalSpalten s = SigniereRksvDaten(f, r, vorher, db, false, d.Tabelle);
        SpeichereNachsignatur(d, kassenId, b, s, db);
        // The next receipt chains to what was just written, not to what was read before the loop.
        // With receipts A, B and C, C gets the new text and counter of B; the old ones would break
        // the chain.
        vorher.Gefunden = true;
        vorher.JWSSignatur = s.JWSSignatur;
        vorher.JWSString = s.JWSString;
        vorher.Umsatzzaehler = s.Umsatzzaehler;
    }
    t.Commit();
    // Counts receipts, not table rows.
    return static_cast<int>(belege.size());
}
