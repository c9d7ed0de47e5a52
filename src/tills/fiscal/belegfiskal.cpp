/*
 * Takes a till receipt through its fiscal step, either an RKSV signature or a TSE record. Before a
 * card is charged, the two pre-checks hand back a refusal message or nothing. During the save, the
 * signing functions derive counter, amounts or process data from the receipt, call the device and
 * update the receipt's rows, so those rows must already exist: an unconditional update that hits
 * none throws. RKSV signing, its printed codes and the card query go through functions held in
 * process-wide slots, which have to be registered before they have any effect. Device failures
 * throw until the card is charged; afterwards the reason is returned and the receipt is kept.
 */
#include "tills/fiscal/belegfiskal.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/fiscal/rksvsignatur.h"
#include "tills/fiscal/tse_dienst.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {
// The slot is a function-local static, built on the first call, so registering works even from
// another file's static initialiser.
TRksvSignierer& Signierer() {
    static TRksvSignierer signierer;
    return signierer;
}
TRksvCodes& Codes() {
    static TRksvCodes codes;
    return codes;
}
TRksvKartenabfrage& Kartenabfrage() {
    static TRksvKartenabfrage abfrage;
    return abfrage;
}
} // namespace

void RegisterRksvKartenabfrage(TRksvKartenabfrage abfrage) { Kartenabfrage() = std::move(abfrage); }
QString RksvKarteAbfragen() { return Kartenabfrage() ? Kartenabfrage()() : QString(); }

// Surrounding blanks do not count, so " A " is unsigned too; the comparison is case-sensitive and
// a lower-case "a" passes as a signature.
bool IstUnsigniert(const QString& jws) {
    const QString t = jws.trimmed();
    return t.isEmpty() || t == QLatin1String("A");
}

void RegisterRksvSignierer(TRksvSignierer signierer) { Signierer() = std::move(signierer); }

// With nothing registered the default result has Ok false and an empty Fehler, so callers end up
// with the bare kSignierungFehlgeschlagen text.
TSignJWS SignRksvBeleg(const TRksvSignierAuftrag& auftrag) {
    if (!Signierer())
        return {};
    return Signierer()(auftrag);
}

void RegisterRksvCodes(const TRksvCodes& codes) { Codes() = codes; }
QString RksvQrText(const QString& jws) { return Codes().QrText ? Codes().QrText(jws) : QString(); }
QString RksvOcrText(const QString& jws) { return Codes().OcrText ? Codes().OcrText(jws) : QString(); }

// With `erwartet` this works as compare-and-set in one statement: the where clause tests the old
// signature while the update writes the new one, so no separate read can go stale in between. The
// coalesce lets a NULL column match an expected empty signature, since NULL equals nothing in SQL.
int UpdateRksvDaten(int firma, int periode, int nummer, const TFiskalSpalten& s, const QSqlDatabase& db, TBonTabelle tabelle,
                    const TErwarteteSignatur* erwartet) {
    // the table is one of the program's two receipt tables, never input
    TQuery q(db, QStringLiteral("update ") + Tabellenname(tabelle) + QStringLiteral(" set Signaturzertifikat = :pzertifikat, Zertifizierungsstellen = :pstellen, "
                                "JWSSignatur = :psignatur, JWSString = :pstring, Umsatzzaehler = :pzaehler "
                                "where Firma = :pfirma and Periode_bv = :pperiode and Barverkauf_nr = :pnummer") +
                     (erwartet ? QStringLiteral(" and KassenID = :pkassenid and coalesce(JWSSignatur, '') = :palt") : QString()));
    q.Param(QStringLiteral("pzertifikat"), s.Signaturzertifikat)
        .Param(QStringLiteral("pstellen"), s.Zertifizierungsstellen)
        .Param(QStringLiteral("psignatur"), s.JWSSignatur)
        .Param(QStringLiteral("pstring"), s.JWSString)
        .Param(QStringLiteral("pzaehler"), s.Umsatzzaehler)
        .Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pperiode"), periode)
        .Param(QStringLiteral("pnummer"), nummer);
    // These two parameters exist in the statement only when `erwartet` is given, so the condition
    // must stay the same as the one that builds the SQL.
    if (erwartet)
        q.Param(QStringLiteral("pkassenid"), erwartet->KassenID).Param(QStringLiteral("palt"), erwartet->JWSSignatur);
    const int zeilen = q.ExecSQL();
    // A signature that lands on no row would leave the receipt unsigned while the save reports success.
    if (zeilen == 0 && !erwartet)
        throw ETestException(QStringLiteral("Die Signatur konnte nicht gespeichert werden: Beleg %1-%2 nicht gefunden!").arg(periode).arg(nummer));
    return zeilen;
}

// Only the VAT is rounded; the net amount goes in as it is. VAT 1.666 and net 8.33 give 1.67 +
// 8.33 = 10.00.
double KlassenBrutto(double mwst, double netto) { return RoundToCents(mwst) + netto; }

// Writes nothing, so it serves both as a trial before the card is charged and as the first step of
// signing. A previous counter of 10000 and a total of 12.50 return 11250.
qint64 PruefeRksvKette(int firma, const TRksvBelegDaten& rksv, const TVorherigerBeleg& vorher, double gesamtbetrag,
                       const QSqlDatabase& db, bool zweiterStart, TBonTabelle tabelle) {
    const QString kassenId = rksv.KassenID.trimmed();
    const QString idFehler = PruefeKassenID(kassenId);
    if (!idFehler.isEmpty())
        throw ETestException(idFehler);
    // A start receipt skips the look at the previous receipt altogether; any other needs one that
    // was found and is itself signed. The database is asked for signed receipts only when
    // `zweiterStart` is set.
    if (rksv.Startbeleg) {
        // A second start receipt would fork the chain.
        if (zweiterStart && HatSignierteBelege(firma, kassenId, tabelle, db))
            throw ETestException(kStartbelegVorhanden);
    } else if (!(vorher.Gefunden && IstRksvSigniert(vorher.JWSString))) {
        throw ETestException(kKeinVorherigerBeleg);
    }
    // A start receipt counts from 0, whatever counter `vorher` carries.
    const auto zaehler = NaechsterUmsatzzaehler(rksv.Startbeleg ? 0 : vorher.Umsatzzaehler, gesamtbetrag);
    // The empty result is tested first because the comparisons dereference it. The limit holds in
    // both directions: cancellations may take the counter below zero, but not below the negative
    // maximum.
    if (!zaehler || *zaehler > GroessterUmsatzzaehler(tabelle, db) ||
        *zaehler < -GroessterUmsatzzaehler(tabelle, db))
        throw ETestException(kUmsatzzaehlerVoll);
    return *zaehler;
}

namespace {
// What the signing device is asked to sign for a receipt, with its turnover counter checked against the chain.
TRksvSignierAuftrag RksvAuftrag(const TFiskalBeleg& beleg, const TRksvBelegDaten& rksv, const TVorherigerBeleg& vorher,
                                const QSqlDatabase& db, bool zweiterStart, TBonTabelle tabelle) {
    TRksvSignierAuftrag a;
    // Comes first, so a broken chain or a full counter throws before any of the order is filled
    // in.
    a.Umsatzzaehler = PruefeRksvKette(beleg.Firma, rksv, vorher, beleg.Gesamtbetrag, db, zweiterStart, tabelle);
    a.KarteAktiv = rksv.KarteAktiv;
    a.AesSchluessel = rksv.AesSchluessel.trimmed();
    a.ZdaID = rksv.ZdaID.trimmed();
    a.KassenID = rksv.KassenID.trimmed();
    a.Belegnummer = QStringLiteral("%1-%2").arg(beleg.Periode).arg(beleg.Nummer);
    a.DatumZeit = beleg.Erfassung.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const TBelegSummen& s = beleg.Summen;
    // The order is A, B, C, D and a special rate that stays 0. The steps below may still move
    // everything to D and then add the payment rounding there. With 12.00, 5.50, 0 and 2.52 the
    // classes make 20.02; if 20.00 is to be paid, D becomes 2.50.
    a.Betraege = {KlassenBrutto(s.MwstA, s.NettoA), KlassenBrutto(s.MwstB, s.NettoB), KlassenBrutto(s.MwstC, s.NettoC),
                  KlassenBrutto(s.MwstD, s.NettoD), 0.0};
    // Sold without VAT: what every class holds was charged at 0 %, the rate of class D.
    if (s.OhneUst)
        a.Betraege = {0.0, 0.0, 0.0, RoundToCents(a.Betraege[0] + a.Betraege[1] + a.Betraege[2] + a.Betraege[3]), 0.0};
    // The turnover counter adds the amount to pay: its rounding to five cents stands among the amounts at 0 %.
    a.Betraege[3] = RoundToCents(a.Betraege[3] + Rundungsdifferenz(beleg.Gesamtbetrag, a.Betraege[0] + a.Betraege[1] + a.Betraege[2] + a.Betraege[3]));
    a.ZertifikatSeriennummerHex = rksv.ZertifikatSeriennummerHex.trimmed();
    // Handed over as read, also for a start receipt, where the chain check did not look at it; Art
    // tells the signer which kind it has.
    a.VorigeSignatur = vorher.JWSSignatur;
    // Startbeleg wins when both flags are set.
    a.Art = rksv.Startbeleg ? rbStart : rksv.Storno ? rbStorno : rbNormal;
    a.Signaturzertifikat = rksv.Signaturzertifikat;
    return a;
}

QString SignierFehler(const TSignJWS& r) {
    return r.Fehler.isEmpty() ? kSignierungFehlgeschlagen : kSignierungFehlgeschlagen + QLatin1Char('\r') + r.Fehler;
}
}  // namespace

// Ignores KarteBelastet: a failed signing throws here even when the card has been charged. The
// counter in the result is the one computed from the chain, not a value reported by the signer.
TFiskalSpalten SigniereRksvDaten(const TFiskalBeleg& beleg, const TRksvBelegDaten& rksv, const TVorherigerBeleg& vorher,
                                 const QSqlDatabase& db, bool zweiterStart, TBonTabelle tabelle) {
    const TRksvSignierAuftrag a = RksvAuftrag(beleg, rksv, vorher, db, zweiterStart, tabelle);
    const TSignJWS r = SignRksvBeleg(a);
    if (!r.Ok)
        throw ETestException(SignierFehler(r));
    return {rksv.Signaturzertifikat, rksv.Zertifizierungsstellen, r.JWSSignatur, r.JWSString, a.Umsatzzaehler};
}

QString SigniereRksvBeleg(const TFiskalBeleg& beleg, const TRksvBelegDaten& rksv, const TVorherigerBeleg& vorher,
                          const QSqlDatabase& db, bool zweiterStart, TBonTabelle tabelle) {
    // Stands outside the try block on purpose of its effect: a chain or counter error throws even
    // when the card has been charged, because without a valid counter there is nothing to sign in
    // the fallback form either.
    const TRksvSignierAuftrag a = RksvAuftrag(beleg, rksv, vorher, db, zweiterStart, tabelle);
    TSignJWS r;
    QString ausfall;
    // A signer can fail by returning Ok false or by throwing; both ways end in `ausfall`, so the
    // decision about a charged card follows in one place.
    try {
        r = SignRksvBeleg(a);
        if (!r.Ok)
            ausfall = SignierFehler(r);
    } catch (const ETestException& e) {
        // the chain value or the tool's run failed
        if (!rksv.KarteBelastet)
            throw;
        ausfall = e.Message();
    }
    if (!ausfall.isEmpty()) {
        if (!rksv.KarteBelastet)
            throw ETestException(ausfall);
        // Replaces whatever the signer returned. The order `a` is reused, so the fallback carries
        // the same counter and previous signature and the chain goes on from it.
        r = SigniereAlsAusgefallen(a);
    }
    // Reached with either a card signature or the fallback. No expected state is passed, so a
    // missing row throws and the caller's save fails.
    UpdateRksvDaten(beleg.Firma, beleg.Periode, beleg.Nummer,
                    {rksv.Signaturzertifikat, rksv.Zertifizierungsstellen, r.JWSSignatur, r.JWSString, a.Umsatzzaehler}, db, tabelle);
    return ausfall;
}

QString TseProzessdaten(const TBelegSummen& s, const TMwstSaetze& saetze, double gesamtbetrag, bool bar) {
    const double klassen[4] = {KlassenBrutto(s.MwstA, s.NettoA), KlassenBrutto(s.MwstB, s.NettoB), KlassenBrutto(s.MwstC, s.NettoC),
                               KlassenBrutto(s.MwstD, s.NettoD)};
    // Needed only to name the rate in the error message; the slot itself is chosen from `saetze`.
    const double satz[4] = {saetze.MWST_A, saetze.MWST_B, saetze.MWST_C, saetze.MWST_D};
    TTseBetraege betraege{};
    // Classes that share a slot (C and D at one average rate, or at 0 %) add up there, so the signed amounts
    // always make the total. An amount at a rate the process data have no place for refuses the receipt:
    // leaving it out would sign data that do not add up.
    for (int klasse = 0; klasse < 4; ++klasse) {
        // An unused class is passed over before its slot is looked up, so a rate without a slot
        // refuses the receipt only when something was sold at it.
        if (klassen[klasse] == 0)
            continue;
        // Sold without VAT: every class was charged at 0 %, whatever rate it has.
        const std::optional<TTseSlot> slot = s.OhneUst ? std::optional<TTseSlot>(tsNull) : TseSlotDerKlasse(klasse, saetze);
        if (!slot)
            throw ETestException(TseOhnePlatz(satz[klasse]));
        // Rounding after each addition keeps binary fractions from piling up. If C with 5.00 and D
        // with 3.20 share a slot, it ends at 8.20.
        betraege[*slot] = RoundToCents(betraege[*slot] + klassen[klasse]);
    }
    // The rounding of the amount to pay is taxed at no rate: under 0 %, so the amounts make the payment.
    betraege[tsNull] = RoundToCents(betraege[tsNull] + Rundungsdifferenz(gesamtbetrag, klassen[0] + klassen[1] + klassen[2] + klassen[3]));
    return TseBelegProzessdaten(betraege, gesamtbetrag, bar);
}

QString TseProzessdaten(const QList<TSteuerTeil>& teile, double gesamtbetrag, bool bar) {
    TTseBetraege betraege{};
    // Sums the parts as they are placed, to be compared with the total for the payment rounding
    // after the loop.
    double klassenBrutto = 0;
    for (const TSteuerTeil& t : teile) {
        const double brutto = KlassenBrutto(t.Mwst, t.Netto);
        if (brutto == 0)
            continue;
        // the slot of a class C or D follows its rate: the rate of this part, not today's
        TMwstSaetze satz;
        satz.Gefunden = true;
        // All four classes get this part's rate, so the lookup finds t.Satz whichever class it
        // reads.
        satz.MWST_A = satz.MWST_B = satz.MWST_C = satz.MWST_D = t.Satz;
        // Klasse counts from 1 in the parts, while the lookup counts from 0: class 3 (C) is passed
        // as 2.
        const std::optional<TTseSlot> slot = TseSlotDerKlasse(t.Klasse - 1, satz);
        if (!slot)
            throw ETestException(QStringLiteral("Der Steuersatz %1 % hat keinen Platz in den Prozessdaten der TSE!")
                                     .arg(QLocale(QLocale::German).toString(t.Satz, 'f', 2)));
        betraege[*slot] += brutto;
        klassenBrutto += brutto;
    }
    // The difference goes to the 0 % slot, as in the other overload: parts of 20.02 against a
    // payment of 20.00 put -0.02 there.
    betraege[tsNull] += Rundungsdifferenz(gesamtbetrag, klassenBrutto);
    return TseBelegProzessdaten(betraege, gesamtbetrag, bar);
}

// Works on the retail till: the payment type is judged by the Shop rules, and the updates use the
// default table.
QString SigniereTseBeleg(const TFiskalBeleg& beleg, const TMwstSaetze& saetze, TKassenTse& tse, const QString& clientId,
                         const QSqlDatabase& db, qint64* tseTransaktion, TTseProcessType starttyp, bool karteBelastet,
                         TTseVorgang* begonnen) {
    // Formed before the TSE is called, so a rate without a slot throws before this function
    // records anything.
    const QString prozessdaten =
        TseProzessdaten(beleg.Summen, saetze, beleg.Gesamtbetrag, IstBarzahlung(TAbrechnungsKasse::Shop, beleg.Zahlungsart));
    const QString endtyp = TseProzesstyp(ptKassenbeleg);
    TTseAufzeichnung a;
    const QString ausfall =
        ZeichneBelegAuf(tse, clientId.trimmed(), TseProzesstyp(starttyp), endtyp, prozessdaten, karteBelastet, a, begonnen);
    // On this path `tseTransaktion` stays untouched and the JWS columns are not written; only the
    // times are stored.
    if (!ausfall.isEmpty()) {
        // the rows keep "A": stored without a TSE record
        SpeichereEigeneZeiten(beleg, db);
        return ausfall;
    }
    if (tseTransaktion)
        *tseTransaktion = a.Start.TransactionNumber;
    const QString text = TseQrTextDer(a, tse, clientId, endtyp, prozessdaten);
    // The QR text fills both JWS columns. Certificate, authorities and counter belong to RKSV and
    // are set to empty and 0.
    UpdateRksvDaten(beleg.Firma, beleg.Periode, beleg.Nummer, {QString(), QString(), text, text, 0}, db);
    SpeichereTseZeiten(beleg, a.Start.LogTime, a.Ende.LogTime, db);
    return {};
}

std::optional<TFiskalMeldung> PruefeFiskalVorKarte(const TFiskalVorKarte& v, const QSqlDatabase& db) {
    // The cashier's text keeps its line breaks and gains the note that the card was not charged;
    // the log text has each carriage return turned into a blank to stay on one line.
    const auto verweigert = [](const QString& meldung, const QString& protokoll) {
        return std::optional<TFiskalMeldung>(
            TFiskalMeldung{meldung + QLatin1Char('\r') + kKarteNichtBelastet, QString(protokoll).replace(QLatin1Char('\r'), QLatin1Char(' '))});
    };
    if (v.Rksv) {
        // Runs the save's own chain check ahead of time and drops the counter it returns. The
        // encryption that follows uses a dummy receipt number and counter 0; its result is dropped
        // too, as only an exception from an unusable key matters.
        try {
            const TVorherigerBeleg vorher =
                v.Tabelle == TBonTabelle::Barverkaeufe ? ReadVorherigerBelegShop(v.Firma, v.RksvDaten.KassenID.trimmed(), db)
                                                       : ReadVorherigerBelegGastro(v.Firma, v.RksvDaten.KassenID.trimmed(), db);
            PruefeRksvKette(v.Firma, v.RksvDaten, vorher, v.Gesamtbetrag, db, true, v.Tabelle);
            // the counter's key, which even a receipt of a failed device needs
            EncryptUmsatzzaehler(v.RksvDaten.AesSchluessel.trimmed(), v.RksvDaten.KassenID.trimmed(), QStringLiteral("0-0"), 0);
        } catch (const ETestException& e) {
            return verweigert(e.Message(), e.Message());
        }
        // The card is asked only when the till has it marked as active, and only after the chain
        // and key have passed.
        if (v.RksvDaten.KarteAktiv)
            if (const QString grund = RksvKarteAbfragen(); !grund.isEmpty())
                return verweigert(kSignaturkarteAntwortetNicht + grund, kSignaturkarteAntwortetNicht + grund);
    }
    if (v.KassenSichV) {
        if (!v.Tse)
            return verweigert(kWegenTse, kWegenTse + QStringLiteral(" keine TSE"));
        // The process data are formed only to see whether that throws; the text is discarded. An
        // empty function skips the test.
        try {
            if (v.Prozessdaten)
                v.Prozessdaten();
        } catch (const ETestException& e) {
            return verweigert(e.Message(), e.Message());
        }
        // Asked last, so a receipt already refused for its data does not trouble the device. A
        // non-empty answer is the reason for refusal.
        if (const QString grund = v.Tse->Abfragen(); !grund.isEmpty())
            return verweigert(kWegenTse + QLatin1Char('\r') + grund, kWegenTse + QLatin1Char(' ') + grund);
    }
    return std::nullopt;
}

std::optional<TFiskalMeldung> BeginneTseVorKarte(TTseVorgang& vorgang, TKassenTse& tse, const QString& clientId, const QString& starttyp,
                                                 const std::function<QString()>& prozessdaten, const QSqlDatabase& db) {
    try {
        // The process data are an argument, so they are formed before the call is entered: if that
        // throws, no transaction has been started. On success `vorgang` can go to SigniereTseBeleg
        // as `begonnen`.
        BeginneTseVorgang(vorgang, tse, clientId, starttyp, TseProzesstyp(ptKassenbeleg), prozessdaten ? prozessdaten() : QString(), db);
        return std::nullopt;
    } catch (const std::exception& e) {
        // Taken before the TSE is asked again, so the first cause leads the message and the
        // current state only follows in brackets.
        QString grund = ExceptionMessage(e);
        // asked again, the TSE's state follows (the till's label shows it)
        if (const QString stand = tse.Abfragen(); !stand.isEmpty())
            grund += QStringLiteral(" (") + stand + QLatin1Char(')');
        return TFiskalMeldung{kWegenTse + QLatin1Char('\r') + grund + QLatin1Char('\r') + kKarteNichtBelastet,
                              QString(kWegenTse + QLatin1Char(' ') + grund).replace(QLatin1Char('\r'), QLatin1Char(' '))};
    }
}

TFiskalMeldung FiskalAusfallMeldung(bool rksv, int nummer, const QString& betrag, const QString& grund) {
    const QString art = rksv ? QStringLiteral("Die Signatureinrichtung ist ausgefallen") : QStringLiteral("Die TSE ist ausgefallen");
    const QString gespeichert = rksv ? QStringLiteral("mit \"Sicherheitseinrichtung ausgefallen\" signiert")
                                     : QStringLiteral("ohne TSE-Aufzeichnung gespeichert");
    TFiskalMeldung m;
    // One arg call with several strings replaces all markers in a single pass, so a "%1" inside
    // the device's own reason text is not taken for a marker.
    m.Meldung = QStringLiteral("%1: %2\rDie Karte war bereits mit %3 belastet, darum wurde der Beleg Nr. %4 %5.")
                    .arg(art, grund, betrag, QString::number(nummer), gespeichert);
    m.Protokoll = QStringLiteral("%1, Beleg %2 (Karte %3) %4: %5").arg(art, QString::number(nummer), betrag, gespeichert, grund);
    // The reason may hold a carriage return, as SignierFehler puts one before the signer's text.
    m.Protokoll.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return m;
}

// The start goes into hashTransactionItems and the finish into sig, despite the column names;
// swapping the two would exchange the exported times.
void SpeichereTseZeiten(const TFiskalBeleg& beleg, qint64 start, qint64 ende, const QSqlDatabase& db, TBonTabelle tabelle) {
    // the table is one of the program's two receipt tables, never input
    TQuery q(db, QStringLiteral("update ") + Tabellenname(tabelle) +
                     QStringLiteral(" set hashTransactionItems = :pstart, sig = :pende where Firma = :pfirma and Periode_bv = :pperiode "
                                    "and Barverkauf_nr = :pnummer"));
    q.Param(QStringLiteral("pstart"), TseZeitText(start))
        .Param(QStringLiteral("pende"), TseZeitText(ende))
        .Param(QStringLiteral("pfirma"), beleg.Firma)
        .Param(QStringLiteral("pperiode"), beleg.Periode)
        .Param(QStringLiteral("pnummer"), beleg.Nummer);
    if (q.ExecSQL() == 0)
        throw ETestException(QStringLiteral("Die TSE-Zeiten konnten nicht gespeichert werden: Beleg %1-%2 nicht gefunden!")
                                 .arg(beleg.Periode)
                                 .arg(beleg.Nummer));
}

void SpeichereEigeneZeiten(const TFiskalBeleg& beleg, const QSqlDatabase& db, TBonTabelle tabelle) {
    const qint64 start = beleg.Erfassung.toSecsSinceEpoch();
    // The finish never lies before the start, even if the clock was set back after the save time:
    // start 1000 and now 990 store 1000 for both.
    SpeichereTseZeiten(beleg, start, std::max(start, Now().toSecsSinceEpoch()), db, tabelle);
}
