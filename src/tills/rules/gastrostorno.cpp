#include "tills/rules/belegbezug.h"
#include "tills/rules/gastrostorno.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/kassenbuchbuchung.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/rules/gastrobondaten.h"

#include <QHash>

namespace {

const QString kOperation = QStringLiteral("Barverkaufstorno");
const QString kNeuAbbuchung = QStringLiteral("Lagerabbuchung Gastrobon");

bool TseFehlt(const TGastroStornoLage& lage) {
    return lage.O.sw_kassensichv && !lage.O.sw_rksv2017 && !TseLaeuft(lage.Fiskal.Tse);
}

int Lagerort(const TGastroAbrechnungsOptionen& o) {
    int ort = -17;
    return ToInteger(o.ed_lagerort.trimmed(), ort) ? ort : -17;
}

// The columns a copied row must not take over from the receipt it copies: a storno's rows are negated; the
// receipt replacing a cancelled one carries its new payment kind and the cash taken. Both carry the remark that
// names the receipt they stand for.
void SetzeKopieKopf(QVariantMap& z, const QDateTime& zeit, int nummer, qint64 id, bool storno, const QString& hinweis, int zahlungsart,
                    const QString& kassenId) {
    if (storno) {
        NegiereBelegZeile(z);
    } else {
        SetzeBelegWert(z, "Zahlungsart", zahlungsart);
        SetzeBelegWert(z, "BarBetrag2",
                       IstBarzahlung(TAbrechnungsKasse::Gastro, zahlungsart) ? RoundToCents(BelegWert(z, "BarBetrag").toDouble()) : 0.0);
    }
    SetzeBelegWert(z, "Hinweis", hinweis);
    SetzeBelegWert(z, "Erfassung", zeit);
    SetzeBelegWert(z, "Barverkauf_nr", nummer);
    SetzeBelegWert(z, "ID_Barverkaufspositionen", id);
    OeffneBelegZeile(z);
    // A repeated request by the phone's transaction id must find the cancelled receipt, never a copy.
    SetzeBelegWert(z, "TransactionID", QVariant(QMetaType(QMetaType::QString)));
    // The copy carries its own signature or none: a copied one would sign another receipt's data.
    for (const char* spalte : {"Signaturzertifikat", "Zertifizierungsstellen", "JWSSignatur", "JWSString", "OCRText", "QRData"})
        SetzeBelegWert(z, spalte, QStringLiteral("A"));
    for (const char* spalte : {"OCRText1", "OCRText2", "OCRText3", "QRData1", "QRData2", "QRData3", "hashTransactionItems", "sig"})
        SetzeBelegWert(z, spalte, QVariant(QMetaType(QMetaType::QString)));
    SetzeBelegWert(z, "Umsatzzaehler", 0);
    if (!kassenId.isEmpty())
        SetzeBelegWert(z, "KassenID", kassenId);
}

// The cancelled line as a new open line of its table.
TGastroZeile ZurueckAufDenTisch(const QVariantMap& quelle, const TArtikelDaten& a, const QDateTime& runde) {
    TGastroZeile l;
    l.Tischnummer = BelegWert(quelle, "Tischnummer").toInt();
    l.Artikel = BelegWert(quelle, "Artikel").toString();
    l.ArtikelName = a.Name_AR;
    l.Menge = l.MengeAbrechnen = BelegWert(quelle, "Menge").toDouble();
    l.Preis = BelegWert(quelle, "Preis").toDouble();
    l.Rabatt = BelegWert(quelle, "Rabatt").toDouble();
    l.RabattFuerAnzeige = BelegWert(quelle, "RabattFuerAnzeige").toDouble();
    l.KuechenInfo = BelegWert(quelle, "KuechenInfo").toString();
    l.PreisOriginal = BelegWert(quelle, "PreisOriginal").toDouble();
    l.Gesamt = KassenZeilenbetrag(l.Preis, l.Menge, l.Rabatt, 0);
    l.ZeitStempel = Now();
    l.ZeitStempelString = RundenZeitStempelText(runde);
    l.IstKuechenArtikel = a.IstKuechenArtikel;
    l.IstSchankArtikel = a.IstSchankArtikel;
    l.IstGebaeckArtikel = a.IstGebaeckArtikel;
    l.MWSTSatz = a.MWST;
    l.Lagerfuehrung = a.Lagerfuehrung ? 1 : 0;
    l.Markierung = QStringLiteral("N");  // added from outside the till
    return l;
}

void RaeumeRksvAuf(const TGastroStornoLage& lage) {
    if (lage.O.sw_rksv2017)
        DeleteRksvAustauschdateien(ProgramPath(QStringLiteral("Sicherungen")));
}

// The same, the TSE asked itself first: a TSE taken away since the last receipt refuses the storno before
// anything, not inside its transaction.
bool TseFehltGefragt(const TGastroStornoLage& lage) {
    if (lage.O.sw_kassensichv && lage.Fiskal.Tse)
        lage.Fiskal.Tse->Abfragen();
    return TseFehlt(lage);
}

void MeldeTseFehlt(const TGastroStornoLage& lage) {
    WriteProtokoll(ProtokollText(kStornoWegenTse + QLatin1Char(' ') + TseStatusVon(lage.Fiskal.Tse)));
}

// The storno (negated rows, the cancelled receipt's kind) or, without `storno`, the receipt that replaces a
// cancelled one with the kind `neueZahlungsart` (the rows as they were): the same steps in the same order, the
// fiscal step last.
TBarverkaufNummer SchreibeGastroKopie(const TStornoQuelle& quelle, const QDateTime& zeit, const TGastroStornoLage& lage, bool storno,
                                      int neueZahlungsart, bool zeilenZurueck, const QSqlDatabase& db, qint64& tseNummer) {
    const TGastroAbrechnungsOptionen& o = lage.O;
    const int firma = quelle.Firma;
    const bool rksv = o.sw_rksv2017;
    if (TseFehlt(lage))
        throw ETestException(kStornoWegenTse);
    const bool tse = o.sw_kassensichv && !rksv;
    TTransaktion t(db);

    // The chain first, then the number row, then the receipt: every writer of receipts takes them in this order.
    TRksvBelegDaten r;
    TVorherigerBeleg vorher;
    if (rksv) {
        r = GastroRksvDaten(o, lage.Fiskal.KartenleserTrust, lage.Startbeleg);
        r.Storno = storno;
        SperreRksvKette(firma, db);
        vorher = ReadVorherigerBelegGastro(firma, r.KassenID, db);
    }
    // The number row of the cancelled receipt's period, even when a new period has begun since.
    const int nummer = NextBelegNummer(baBarverkaufGastro, firma, quelle.Periode, db);
    if (nummer == -1)
        throw ETestException(QStringLiteral("Barverkaufsnummer ermitteln gescheitert!"));

    // Read after the number row's lock: a second till cancelling the same receipt waited there and now finds
    // this storno.
    QStringList spalten;
    const QList<QVariantMap> alt = LiesBelegZeilen(TBonTabelle::BarverkaeufeGastro, quelle, spalten, db, true);
    if (alt.isEmpty())
        throw ETestException(QStringLiteral("Der Beleg %1 wurde nicht gefunden!").arg(quelle.Nummer));
    if (storno && BelegWert(alt.first(), "Hinweis").toString().startsWith(kStornoHinweis))
        throw ETestException(kStornoNichtStornierbar);
    const QString hinweis = kStornoHinweis + QString::number(quelle.Nummer);
    if (storno) {
        TQuery s(db, QStringLiteral("select count(*) as N from BarverkaeufeGastro where Firma = :pfirma and Periode_bv = :pperiode and "
                                    "Hinweis = :phinweis"));
        s.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), quelle.Periode).Param(QStringLiteral("phinweis"), hinweis).Open();
        if (s.AsInteger(QStringLiteral("N")) > 0)
            throw ETestException(kBereitsStorniert);
    }
    if (!StoreLetzteBelegNummer(baBarverkaufGastro, firma, quelle.Periode, nummer, db))
        throw ETestException(QStringLiteral("Neue Barverkaufssnummer konnte nicht abgespeichert werden!"));

    // A signed storno belongs to the cash box whose chain or TSE client signs it.
    const QString kassenId = rksv ? r.KassenID : tse ? o.ed_kassenID2.trimmed() : QString();
    const int zahlungsart = storno ? BelegWert(alt.first(), "Zahlungsart").toInt() : neueZahlungsart;
    TQuery ins(db, BelegEinfuegeSql(TBonTabelle::BarverkaeufeGastro, spalten));
    QHash<QString, TArtikelDaten> artikel;
    QList<TGastroZeile> zurueck;
    QVariantMap letzte;
    qint64 id = NextPositionId(baBarverkaufGastro, db);  // under the number row's lock
    for (const QVariantMap& quellZeile : alt) {
        QVariantMap z = quellZeile;
        SetzeKopieKopf(z, zeit, nummer, id++, storno, storno ? hinweis : kErsatzHinweis + QString::number(quelle.Nummer), zahlungsart,
                       kassenId);
        // The stock before the row is stored: the copy keeps what it moved.
        SetzeZeilenAbgang(z, BucheBelegZeile(z,
                                             KopieBuchung(quellZeile, storno,
                                                          {firma, quelle.Periode, nummer, Lagerort(o),
                                                           storno ? kStornoLagerzubuchung : kNeuAbbuchung, o.cb_statistik, zeit.date(),
                                                           std::nullopt, std::nullopt}),
                                             db));
        for (const QString& s : spalten)
            ins.Param(QStringLiteral("p") + s.toLower(), z.value(s));
        ins.ExecSQL();
        letzte = z;
        if (storno && zeilenZurueck) {
            const QString code = BelegWert(z, "Artikel").toString();
            auto it = artikel.find(code);
            if (it == artikel.end()) {
                TArtikelDaten a;
                ReadArtikelDaten(code, a, db);
                it = artikel.insert(code, a);
            }
            zurueck << ZurueckAufDenTisch(quellZeile, it.value(), lage.RundenZeitStempel);
        }
    }
    if (!zurueck.isEmpty())
        InsertGastroZeilen(zurueck, db);

    const TBelegSummen summen = BelegSummen(letzte);
    if (o.sw_kassenbuchg)
        PostKassenbuchGastroEinnahme({firma, quelle.Periode, nummer, zahlungsart, zeit, summen, storno ? kKassenverkaufStorno : kKassenverkauf,
                                      BelegWert(letzte, "Kassa").toInt()},
                                     db);

    // The fiscal step last.
    const TFiskalBeleg f = BelegKopieFiskal({firma, quelle.Periode, nummer}, zeit, summen, zahlungsart);
    // The waiter phones print a storno from its code columns as they print a receipt.
    if (rksv) {
        SigniereRksvBeleg(f, r, vorher, db, true, TBonTabelle::BarverkaeufeGastro);
        TQuery jws(db, QStringLiteral("select JWSSignatur from BarverkaeufeGastro where Firma = :pfirma and Periode_bv = :pperiode and "
                                      "Barverkauf_nr = :pnummer"));
        jws.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), quelle.Periode).Param(QStringLiteral("pnummer"), nummer).Open();
        UpdateGastroHandyCodes(firma, quelle.Periode, nummer, o.sw_android, true, jws.AsString(QStringLiteral("JWSSignatur")), db);
    } else if (tse) {
        const QString text = SigniereTseGastroBeleg(f, SaetzeDesBelegs(alt, firma, db), *lage.Fiskal.Tse, o.ed_kassenID2, db, tseNummer);
        UpdateGastroHandyCodes(firma, quelle.Periode, nummer, o.sw_android, false, text, db);
    }
    t.Commit();
    return {quelle.Periode, nummer};
}

} // namespace

TBarverkaufNummer SchreibeGastroStorno(const TStornoQuelle& quelle, const QDateTime& zeit, const TGastroStornoLage& lage,
                                       bool zeilenZurueck, const QSqlDatabase& db, qint64& tseNummer) {
    return SchreibeGastroKopie(quelle, zeit, lage, true, 0, zeilenZurueck, db, tseNummer);
}

TBarverkaufNummer SchreibeGastroNeu(const TStornoQuelle& quelle, int zahlungsart, const QDateTime& zeit, const TGastroStornoLage& lage,
                                    const QSqlDatabase& db, qint64& tseNummer) {
    return SchreibeGastroKopie(quelle, zeit, lage, false, zahlungsart, false, db, tseNummer);
}

TZahlungsartKasse GastroZahlungsartKasse(const TGastroStornoLage& lage) {
    TZahlungsartKasse k;
    k.Tabelle = TBonTabelle::BarverkaeufeGastro;
    k.Buch = TKassenbuch::Gastro;
    k.Kassenbuch = lage.O.sw_kassenbuchg;
    k.Rksv = lage.O.sw_rksv2017;
    k.KarteBereit = lage.Fiskal.KartenleserTrust == 1;
    k.Storno = [lage](const TStornoQuelle& q, const QDateTime& zeit, const QSqlDatabase& db, qint64& tse) {
        return SchreibeGastroStorno(q, zeit, lage, false, db, tse);
    };
    k.Neu = [lage](const TStornoQuelle& q, int neu, const QDateTime& zeit, const QSqlDatabase& db, qint64& tse) {
        return SchreibeGastroNeu(q, neu, zeit, lage, db, tse);
    };
    k.Nachher = [lage] { RaeumeRksvAuf(lage); };
    return k;
}

bool StorniereGastroBon(const TStornoQuelle& quelle, const TGastroStornoLage& lage, const QSqlDatabase& db) {
    if (lage.O.sw_rksv2017 && lage.Fiskal.KartenleserTrust == 0) {
        ShowMessage(kKarteFehlerhaft);
        WriteProtokoll(ProtokollText(kKarteFehlerhaft));
        return false;
    }
    if (TseFehltGefragt(lage)) {
        MeldeTseFehlt(lage);
        ShowMessage(kStornoWegenTse);
        return false;
    }
    PromptRequest frage;
    frage.kind = PromptRequest::Question;
    frage.text = StornoFrage(LiesStornoBeleg(TBonTabelle::BarverkaeufeGastro, quelle, db), Session().CurrentWaehrungskuerzel);
    frage.type = mtConfirmation;
    frage.buttons = mbYesNo;
    if (Prompts().Ask(frage).result != mrYes)
        return false;
    // The storno's time is taken once the waiter said yes: the receipt and the cash book never show a time
    // before the TSE transaction that signs it, however long the question stood open.
    const QDateTime zeit = Now();
    TBarverkaufNummer storno;
    const bool ok = SpeichereMitTse(db, kOperation, [&](qint64& tseNummer) {
        storno = SchreibeGastroStorno(quelle, zeit, lage, false, db, tseNummer);
    });
    RaeumeRksvAuf(lage);
    if (!ok)
        return false;
    WriteProtokoll(ProtokollText(QStringLiteral("Barverkaufstorno: Nr. %1 storniert mit Nr. %2").arg(quelle.Nummer).arg(storno.Nummer)));
    ShowMessage(kStornoFertig);
    return true;
}

QString StorniereGastroBonNachTransactionID(const QString& transactionId, const TGastroStornoLage& lage, const QSqlDatabase& db) {
    const QDateTime zeit = Now();
    if (lage.O.sw_rksv2017 && lage.Fiskal.KartenleserTrust == 0) {
        WriteProtokoll(ProtokollText(kKarteFehlerhaft));
        return kKarteFehlerhaft;
    }
    // Joining would hand this storno's commit or rollback to a settlement that is still waiting for its device.
    if (TTransaktion::InTransaction(db))
        return kStornoSpaeter;
    if (TseFehltGefragt(lage)) {
        MeldeTseFehlt(lage);
        return kStornoWegenTse;
    }
    TStornoQuelle quelle;
    {
        // A blank id would find every receipt without one.
        TQuery q(db, QStringLiteral("select Firma, Periode_bv, Barverkauf_nr from BarverkaeufeGastro where TransactionID = :pTransactionID "
                                    "order by ID_Barverkaufspositionen"));
        if (!transactionId.trimmed().isEmpty())
            q.Param(QStringLiteral("pTransactionID"), transactionId).Open();
        if (transactionId.trimmed().isEmpty() || q.IsEmpty()) {
            WriteProtokoll(ProtokollText(kKeineRechnungZurTransactionID + QLatin1Char('!')));
            return kKeineRechnungZurTransactionID;
        }
        quelle = {q.AsInteger(QStringLiteral("Firma")), q.AsInteger(QStringLiteral("Periode_bv")), q.AsInteger(QStringLiteral("Barverkauf_nr"))};
    }
    QString meldung;
    qint64 tseNummer = -1;
    try {
        SchreibeGastroStorno(quelle, zeit, lage, true, db, tseNummer);
        meldung = kStornoOk;
    } catch (const ETestException& e) {
        // The storno's own refusals answer as they stand; the missing chain in its short form.
        meldung = ExceptionMessage(e);
        if (meldung == kKeinVorherigerBeleg)
            meldung = meldung.section(QLatin1Char('\r'), 0, 0);
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler ") + kOperation + QStringLiteral(": ") + meldung));
    } catch (const std::exception& e) {
        const QString fehler = ExceptionMessage(e);
        meldung = QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: ") + fehler + QStringLiteral("\r\rTransaktion wurde zurückgesetzt.");
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler ") + kOperation + QStringLiteral(": ") + fehler));
    }
    if (meldung != kStornoOk && tseNummer >= 0)
        WriteProtokoll(ProtokollText(QStringLiteral("TSE-Transaktion %1 abgeschlossen, aber nicht gespeichert: %2").arg(tseNummer).arg(kOperation)));
    RaeumeRksvAuf(lage);
    return meldung;
}
