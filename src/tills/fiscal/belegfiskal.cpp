#include "tills/fiscal/belegfiskal.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvkette.h"

#include <QTimeZone>
#include <cmath>

namespace {
TRksvSignierer& Signierer() {
    static TRksvSignierer signierer;
    return signierer;
}
TRksvCodes& Codes() {
    static TRksvCodes codes;
    return codes;
}

bool GleicherSatz(double a, double b) { return std::abs(a - b) < 1e-9; }

// "0.00;-0.00" with a decimal point, never "-0.00".
QString Betragstext(double betrag) {
    const double cent = RoundToCents(betrag);
    return QString::number(cent == 0 ? 0.0 : cent, 'f', 2);
}
} // namespace

bool IstUnsigniert(const QString& jws) {
    const QString t = jws.trimmed();
    return t.isEmpty() || t == QLatin1String("A");
}

void RegisterRksvSignierer(TRksvSignierer signierer) { Signierer() = std::move(signierer); }

TSignJWS SignRksvBeleg(const TRksvSignierAuftrag& auftrag) {
    if (!Signierer())
        return {};
    return Signierer()(auftrag);
}

void RegisterRksvCodes(const TRksvCodes& codes) { Codes() = codes; }
QString RksvQrText(const QString& jws) { return Codes().QrText ? Codes().QrText(jws) : QString(); }
QString RksvOcrText(const QString& jws) { return Codes().OcrText ? Codes().OcrText(jws) : QString(); }

void UpdateRksvDaten(int firma, int periode, int nummer, const TFiskalSpalten& s, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("update Barverkaeufe set Signaturzertifikat = :pzertifikat, Zertifizierungsstellen = :pstellen, "
                                "JWSSignatur = :psignatur, JWSString = :pstring, Umsatzzaehler = :pzaehler "
                                "where Firma = :pfirma and Periode_bv = :pperiode and Barverkauf_nr = :pnummer"));
    q.Param(QStringLiteral("pzertifikat"), s.Signaturzertifikat)
        .Param(QStringLiteral("pstellen"), s.Zertifizierungsstellen)
        .Param(QStringLiteral("psignatur"), s.JWSSignatur)
        .Param(QStringLiteral("pstring"), s.JWSString)
        .Param(QStringLiteral("pzaehler"), s.Umsatzzaehler)
        .Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pperiode"), periode)
        .Param(QStringLiteral("pnummer"), nummer);
    // A signature that lands on no row would leave the receipt unsigned while the save reports success.
    if (q.ExecSQL() == 0)
        throw ETestException(QStringLiteral("Die Signatur konnte nicht gespeichert werden: Beleg %1-%2 nicht gefunden!").arg(periode).arg(nummer));
}

double KlassenBrutto(double mwst, double netto) { return RoundToCents(mwst) + netto; }

qint64 PruefeRksvKette(int firma, const TRksvBelegDaten& rksv, const TVorherigerBeleg& vorher, double gesamtbetrag,
                       const QSqlDatabase& db, bool zweiterStart) {
    const QString kassenId = rksv.KassenID.trimmed();
    const QString idFehler = PruefeKassenID(kassenId);
    if (!idFehler.isEmpty())
        throw ETestException(idFehler);
    if (rksv.Startbeleg) {
        // A second start receipt would fork the chain.
        if (zweiterStart && HatSignierteBelege(firma, kassenId, TBonTabelle::Barverkaeufe, db))
            throw ETestException(kStartbelegVorhanden);
    } else if (!(vorher.Gefunden && IstRksvSigniert(vorher.JWSString))) {
        throw ETestException(kKeinVorherigerBeleg);
    }
    const auto zaehler = NaechsterUmsatzzaehler(rksv.Startbeleg ? 0 : vorher.Umsatzzaehler, gesamtbetrag);
    if (!zaehler || *zaehler > GroessterUmsatzzaehler(TBonTabelle::Barverkaeufe, db) ||
        *zaehler < -GroessterUmsatzzaehler(TBonTabelle::Barverkaeufe, db))
        throw ETestException(kUmsatzzaehlerVoll);
    return *zaehler;
}

void SigniereRksvBeleg(const TFiskalBeleg& beleg, const TRksvBelegDaten& rksv, const TVorherigerBeleg& vorher,
                       const QSqlDatabase& db, bool zweiterStart) {
    TRksvSignierAuftrag a;
    a.Umsatzzaehler = PruefeRksvKette(beleg.Firma, rksv, vorher, beleg.Gesamtbetrag, db, zweiterStart);
    a.KarteAktiv = rksv.KarteAktiv;
    a.AesSchluessel = rksv.AesSchluessel.trimmed();
    a.ZdaID = rksv.ZdaID.trimmed();
    a.KassenID = rksv.KassenID.trimmed();
    a.Belegnummer = QStringLiteral("%1-%2").arg(beleg.Periode).arg(beleg.Nummer);
    a.DatumZeit = beleg.Erfassung.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const TTischSummen& s = beleg.Summen;
    a.Betraege = {KlassenBrutto(s.MwstA, s.NettoA), KlassenBrutto(s.MwstB, s.NettoB), KlassenBrutto(s.MwstC, s.NettoC),
                  KlassenBrutto(s.MwstD, s.NettoD), 0.0};
    a.ZertifikatSeriennummerHex = rksv.ZertifikatSeriennummerHex.trimmed();
    a.VorigeSignatur = vorher.JWSSignatur;
    a.Art = rksv.Startbeleg ? rbStart : rksv.Storno ? rbStorno : rbNormal;
    const TSignJWS r = SignRksvBeleg(a);
    if (!r.Ok)
        throw ETestException(kSignierungFehlgeschlagen);
    UpdateRksvDaten(beleg.Firma, beleg.Periode, beleg.Nummer,
                    {rksv.Signaturzertifikat, rksv.Zertifizierungsstellen, r.JWSSignatur, r.JWSString, a.Umsatzzaehler}, db);
}

QString TseProzessdaten(const TTischSummen& s, const TMwstSaetze& saetze, double gesamtbetrag, int zahlungsart) {
    QString texte[5] = {QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"),
                        QStringLiteral("0.00")};
    const double a = KlassenBrutto(s.MwstA, s.NettoA);
    const double b = KlassenBrutto(s.MwstB, s.NettoB);
    if (a != 0)
        texte[0] = Betragstext(a);
    if (b != 0)
        texte[1] = Betragstext(b);
    double nullsatz = 0;
    // Classes C and D carry the German average rates 10.7 and 5.5 or the zero rate; D is looked at last,
    // so where both carry the same rate D's amount stands.
    const struct {
        double betrag, satz;
    } cd[] = {{KlassenBrutto(s.MwstC, s.NettoC), saetze.MWST_C}, {KlassenBrutto(s.MwstD, s.NettoD), saetze.MWST_D}};
    for (const auto& k : cd) {
        if (k.betrag == 0)
            continue;
        if (GleicherSatz(k.satz, 10.7))
            texte[2] = Betragstext(k.betrag);
        else if (GleicherSatz(k.satz, 5.5))
            texte[3] = Betragstext(k.betrag);
        else if (GleicherSatz(k.satz, 0))
            nullsatz += k.betrag;
    }
    if (nullsatz != 0)
        texte[4] = Betragstext(nullsatz);
    const double gesamt = RoundToCents(gesamtbetrag);
    QStringList teile;
    for (const QString& t : texte)
        teile << t;
    return QStringLiteral("Beleg^") + teile.join(QLatin1Char('_')) + QLatin1Char('^') +
           (gesamt != 0 ? Betragstext(gesamt) : QStringLiteral("0.00")) + QLatin1Char(':') +
           (zahlungsart == 0 ? QStringLiteral("Bar") : QStringLiteral("Unbar"));
}

QString TseZeitText(qint64 unixZeit) {
    return QDateTime::fromSecsSinceEpoch(unixZeit, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral(".000Z");
}

QString TseQrText(const QString& clientId, const QString& prozessdaten, qint64 transaktion, qint64 signaturzaehler,
                  qint64 startzeit, qint64 logzeit, const QString& signatur, const QString& publicKey) {
    return QStringLiteral("V0;") + clientId + QStringLiteral(";Kassenbeleg-V1;") + prozessdaten + QLatin1Char(';') +
           QString::number(transaktion) + QLatin1Char(';') + QString::number(signaturzaehler) + QLatin1Char(';') +
           TseZeitText(startzeit) + QLatin1Char(';') + TseZeitText(logzeit) + QStringLiteral(";ecdsa-plain-SHA384;unixTime;") +
           signatur + QLatin1Char(';') + publicKey;
}

void SigniereTseBeleg(const TFiskalBeleg& beleg, const TMwstSaetze& saetze, TKassenTse& tse, const QString& clientId,
                      const QSqlDatabase& db) {
    const QString client = clientId.trimmed();
    const QString prozess = TseProzessdaten(beleg.Summen, saetze, beleg.Gesamtbetrag, beleg.Zahlungsart);
    const TTransaktionStart start = tse.StartTransaction(client, QByteArray(), QStringLiteral("Bestellung-V1"));
    const TTransaktionEnde ende =
        tse.FinishTransaction(client, start.TransactionNumber, prozess.toUtf8(), QStringLiteral("Kassenbeleg-V1"));
    if (ende.ResultCode != 0)
        throw ETestException(kTseAbschlussFehlgeschlagen + QString::number(ende.ResultCode));
    const QString qr = TseQrText(client, prozess, start.TransactionNumber, ende.SignatureCounter, start.LogTime, ende.LogTime,
                                 ende.Signature, tse.PublicKey());
    UpdateRksvDaten(beleg.Firma, beleg.Periode, beleg.Nummer, {QString(), QString(), qr, qr, 0}, db);
}
