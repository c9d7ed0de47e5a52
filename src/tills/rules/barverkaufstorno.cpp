#include "tills/rules/belegbezug.h"
#include "tills/rules/barverkaufstorno.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/report_format.h"
#include "core/rules/statistics.h"
#include "core/rules/stock.h"
#include "core/session.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/kassenbuchbuchung.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/rules/lagerabgang.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QVariantMap>
#include <algorithm>

namespace {

constexpr int kGroessen = 30;
const QString kZubuchung = QStringLiteral("Lagerzubuchung Shopkasse Storno");
const QString kNeuAbbuchung = QStringLiteral("Lagerabbuchung Shopkasse");

QString MengeN(int i) { return QStringLiteral("Menge%1").arg(i + 1); }

QVariant Wert(const QVariantMap& r, const char* spalte) { return BelegWert(r, spalte); }
void Setze(QVariantMap& r, const char* spalte, const QVariant& wert) { SetzeBelegWert(r, spalte, wert); }

bool Lagerfuehrung(const QString& artikel, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Lagerfuehrung from Artikelstamm where Artikel = :partikel"));
    q.Param(QStringLiteral("partikel"), artikel).Open();
    return !q.IsEmpty() && q.AsInteger(QStringLiteral("Lagerfuehrung")) == 1;
}

// A TSE that is switched on must record the storno: without it the storno is not stored at all.
bool TseFehlt(const TStornoLage& lage) {
    const TKassenEinstellungen& e = lage.E;
    return e.KassenSichV.sw_kassensichv && !e.Rksv.sw_rksv2017 && !TseLaeuft(lage.Fiskal.Tse);
}

// The same, the TSE asked itself first: a TSE taken away since the last receipt refuses the storno before its
// question, not inside its transaction.
bool TseFehltGefragt(const TStornoLage& lage) {
    if (lage.E.KassenSichV.sw_kassensichv && lage.Fiskal.Tse)
        lage.Fiskal.Tse->Abfragen();
    return TseFehlt(lage);
}

int Lagerort(const TKassenEinstellungen& e) {
    int ort = -17;
    return ToInteger(e.Einstellungen1.ed_lagerort, ort) ? ort : -17;
}

} // namespace

QList<QVariantMap> LiesBelegZeilen(TBonTabelle tabelle, const TStornoQuelle& q, QStringList& spalten, const QSqlDatabase& db, bool sperren) {
    // the table is one of the program's two receipt tables, never input
    QString sql = QStringLiteral("select * from ") + Tabellenname(tabelle) +
                  QStringLiteral(" where Firma = :pfirma and Periode_bv = :pperiode and Barverkauf_nr = :pbarverkauf order by ID_Barverkaufspositionen");
    if (sperren && DialectOf(db) != TSqlDialect::SQLite)
        sql += QStringLiteral(" for update");
    TQuery z(db, sql);
    z.Param(QStringLiteral("pfirma"), q.Firma).Param(QStringLiteral("pperiode"), q.Periode).Param(QStringLiteral("pbarverkauf"), q.Nummer).Open();
    const QSqlRecord satz = z.Raw().record();
    spalten.clear();
    for (int i = 0; i < satz.count(); ++i)
        spalten << satz.fieldName(i);
    QList<QVariantMap> zeilen;
    for (; !z.Eof(); z.Next()) {
        QVariantMap r;
        for (const QString& s : spalten)
            r.insert(s, z.Field(s));
        zeilen << r;
    }
    return zeilen;
}

QVariant BelegWert(const QVariantMap& r, const char* spalte) {
    // The database's spelling of a column may differ in case (a server folds names).
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        if (it.key().compare(QLatin1String(spalte), Qt::CaseInsensitive) == 0)
            return it.value();
    return QVariant();
}

void SetzeBelegWert(QVariantMap& r, const char* spalte, const QVariant& wert) {
    for (auto it = r.begin(); it != r.end(); ++it)
        if (it.key().compare(QLatin1String(spalte), Qt::CaseInsensitive) == 0) {
            it.value() = wert;
            return;
        }
}

void NegiereBelegZeile(QVariantMap& r) {
    auto negiert = [&r](const char* spalte) {
        const double d = -BelegWert(r, spalte).toDouble();
        SetzeBelegWert(r, spalte, d == 0 ? 0.0 : d);
    };
    for (const char* spalte : {"Menge", "BarBetrag", "BarBetrag2", "MWSTABetrag", "MWSTBBetrag", "MWSTCBetrag", "MWSTDBetrag",
                               "NettoABetrag", "NettoBBetrag", "NettoCBetrag", "NettoDBetrag"})
        negiert(spalte);
    for (int i = 0; i < kGroessen; ++i)
        negiert(MengeN(i).toLatin1().constData());
}

void OeffneBelegZeile(QVariantMap& r) {
    SetzeBelegWert(r, "Status", 0);
    SetzeBelegWert(r, "Tagesabrechnung", QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    SetzeBelegWert(r, "TagesabrechnungNummer", 0);
    SetzeBelegWert(r, "Anfangsbestand", 0.0);
    SetzeBelegWert(r, "AbschlussBedienerID", QVariant());
    SetzeBelegWert(r, "AbschlussBediener", QVariant());
    for (int i = 1; i <= 10; ++i) {
        SetzeBelegWert(r, QStringLiteral("Entnahme%1").arg(i).toLatin1().constData(), 0.0);
        SetzeBelegWert(r, QStringLiteral("Einlage%1").arg(i).toLatin1().constData(), 0.0);
    }
}

QString BelegEinfuegeSql(TBonTabelle tabelle, const QStringList& spalten) {
    QStringList marken;
    for (const QString& s : spalten)
        marken << QStringLiteral(":p") + s.toLower();
    return QStringLiteral("insert into ") + Tabellenname(tabelle) + QStringLiteral(" (") + spalten.join(QStringLiteral(", ")) +
           QStringLiteral(") values (") + marken.join(QStringLiteral(", ")) + QLatin1Char(')');
}

TBelegSummen BelegSummen(const QVariantMap& r) {
    TBelegSummen s;
    s.Gesamtbetrag = BelegWert(r, "BarBetrag").toDouble();
    s.MwstA = BelegWert(r, "MWSTABetrag").toDouble();
    s.MwstB = BelegWert(r, "MWSTBBetrag").toDouble();
    s.MwstC = BelegWert(r, "MWSTCBetrag").toDouble();
    s.MwstD = BelegWert(r, "MWSTDBetrag").toDouble();
    s.NettoA = BelegWert(r, "NettoABetrag").toDouble();
    s.NettoB = BelegWert(r, "NettoBBetrag").toDouble();
    s.NettoC = BelegWert(r, "NettoCBetrag").toDouble();
    s.NettoD = BelegWert(r, "NettoDBetrag").toDouble();
    s.OhneUst = BelegWert(r, "KundeBruttoNetto").toInt() == 1;
    return s;
}

double GenommeneLagerMenge(const QVariantMap& z) {
    const QVariant genommen = BelegWert(z, "LagerMenge");
    return genommen.isNull() ? BelegWert(z, "Menge").toDouble() : genommen.toDouble();
}

TBelegZeilenBuchung KopieBuchung(const QVariantMap& z, bool storno, TBelegZeilenBuchung b) {
    const double genommen = GenommeneLagerMenge(z);
    b.LagerMenge = storno ? -genommen : genommen;
    b.Sammel = SammelLagerAusWert(BelegWert(z, "SammelLagerMengen"));
    if (b.Sammel && storno)
        for (TSammelAbgang& s : *b.Sammel)
            s.Menge = -s.Menge;
    return b;
}

void SetzeZeilenAbgang(QVariantMap& z, const TZeilenAbgang& a) {
    SetzeBelegWert(z, "LagerMenge", a.LagerMenge);
    SetzeBelegWert(z, "SammelLagerMengen", SammelLagerText(a.Sammel));
}

TZeilenAbgang BucheBelegZeile(const QVariantMap& z, const TBelegZeilenBuchung& b, const QSqlDatabase& db) {
    const QString artikel = BelegWert(z, "Artikel").toString();
    const double menge = BelegWert(z, "Menge").toDouble();
    TZeilenAbgang abgang;
    // A line that took nothing (its article kept no stock then) gives nothing back; what it took from a
    // collective article it gives back, also where the article itself gave nothing.
    const double lagerMenge = Lagerfuehrung(artikel, db) ? b.LagerMenge.value_or(menge) : 0.0;
    const bool sammel = b.Sammel && std::any_of(b.Sammel->cbegin(), b.Sammel->cend(), [](const TSammelAbgang& s) { return s.Menge != 0.0; });
    if (lagerMenge != 0.0 || sammel) {
        TGroessenArray groessen{};
        for (int i = 0; i < kGroessen; ++i)
            groessen[i] = BelegWert(z, MengeN(i).toLatin1().constData()).toDouble();
        // The sizes follow the quantity that is booked: a storno gives back to a slot no more than was taken.
        groessen = GroessenBis(groessen, lagerMenge);
        TLagerChronologieZeile chronik;
        chronik.LagerortID = b.Lagerort;
        chronik.Angestellter = Session().CurrentUser;
        chronik.ZeitStempel = Now();
        chronik.Firma = b.Firma;
        chronik.Periode_bv = b.Periode;
        chronik.Barverkauf_nr = b.Nummer;
        chronik.Anmerkung = b.Anmerkung;
        const TLagerBuchung gebucht =
            BookLagerbestandMitChronologie(artikel, groessen, b.Lagerort, lagerMenge, chronik, db, b.Sammel ? &*b.Sammel : nullptr);
        abgang.LagerMenge = LagerAbgang(gebucht);
        abgang.Sammel = gebucht.Sammel;
    }
    if (b.Statistik) {
        const TKundenNr kunde(BelegWert(z, "Kunde").toInt());
        TStatistikPosten p;
        p.Datum = b.Datum;
        p.Menge = menge;
        p.Preis = BelegWert(z, "Preis").toDouble();
        p.Einkaufspreis = BelegWert(z, "Einkaufspreis").toDouble();
        p.Rabatt = BelegWert(z, "Rabatt").toDouble();
        // The rate the sale was booked with, so the storno takes back exactly its net revenue.
        const QVariant satz = BelegWert(z, "ArtikelMwSt");
        if (!satz.isNull())
            p.Steuersatz = satz.toDouble();
        UpdateArtikelstatistik(b.Firma, TArtikelNr(artikel), kunde, p, kunde, db);
        UpdateKundenstatistik(b.Firma, kunde, TArtikelNr(artikel), p, kunde, db);
    }
    return abgang;
}

TFiskalBeleg BelegKopieFiskal(const TStornoQuelle& beleg, const QDateTime& zeit, const TBelegSummen& summen, int zahlungsart) {
    TFiskalBeleg f;
    f.Firma = beleg.Firma;
    f.Periode = beleg.Periode;
    f.Nummer = beleg.Nummer;
    f.Erfassung = zeit;
    f.Summen = summen;
    f.Gesamtbetrag = RoundToCents(summen.Gesamtbetrag);
    f.Zahlungsart = zahlungsart;
    return f;
}

TMwstSaetze SaetzeDesBelegs(const QList<QVariantMap>& zeilen, int firma, const QSqlDatabase& db) {
    TMwstSaetze s;
    if (zeilen.isEmpty())
        return s;
    ReadMwstSaetze(firma, DateTimeFromVariant(Wert(zeilen.first(), "Erfassung")), s, db);
    double* klassen[] = {&s.MWST_A, &s.MWST_B, &s.MWST_C, &s.MWST_D};
    TQuery klasse(db, QStringLiteral("select MWST from Artikelstamm where Artikel = :partikel"));
    for (const QVariantMap& z : zeilen) {
        const QVariant satz = Wert(z, "ArtikelMwSt");
        if (satz.isNull())
            continue;
        klasse.Param(QStringLiteral("partikel"), Wert(z, "Artikel").toString()).Open();
        const int k = klasse.IsEmpty() ? 0 : klasse.AsInteger(QStringLiteral("MWST"));
        klasse.Close();
        if (k >= mkA && k <= mkD)
            *klassen[k - mkA] = satz.toDouble();
    }
    return s;
}

namespace {

// The storno (negated rows, the cancelled receipt's kind) or the receipt that replaces a cancelled one (the
// rows as they were, with the kind `neueZahlungsart`): the same steps, the same order, the fiscal step last.
TBarverkaufNummer SchreibeBelegKopie(const TStornoQuelle& quelle, const QDateTime& zeit, const TStornoLage& lage, bool storno,
                                     int neueZahlungsart, const QSqlDatabase& db, qint64* tseTransaktion) {
    const TKassenEinstellungen& e = lage.E;
    const int firma = quelle.Firma;
    const bool rksv = e.Rksv.sw_rksv2017;
    if (TseFehlt(lage))
        throw ETestException(kStornoWegenTse);
    const bool tse = e.KassenSichV.sw_kassensichv && TseLaeuft(lage.Fiskal.Tse);
    QStringList spalten;
    const QList<QVariantMap> alt = LiesBelegZeilen(TBonTabelle::Barverkaeufe, quelle, spalten, db);
    if (alt.isEmpty())
        throw ETestException(QStringLiteral("Der Beleg %1 wurde nicht gefunden!").arg(quelle.Nummer));
    const double gesamt = Wert(alt.first(), "BarBetrag").toDouble();
    const int zahlungsart = storno ? Wert(alt.first(), "Zahlungsart").toInt() : neueZahlungsart;
    if (storno && gesamt < 0 && (zahlungsart == 1 || zahlungsart == 2))
        throw ETestException(kKartenstornoNegativ);
    if (storno && Wert(alt.first(), "Hinweis").toString().startsWith(QLatin1String("Storno")))
        throw ETestException(kStornoNichtStornierbar);

    TTransaktion t(db);
    TRksvBelegDaten r;
    TVorherigerBeleg vorher;
    if (rksv) {
        r.KarteAktiv = lage.Fiskal.KarteAktiv;
        r.Storno = storno;
        r.AesSchluessel = e.Rksv.ed_benutzerschluessel;
        r.ZdaID = e.Rksv.ed_zda;
        r.KassenID = e.Rksv.ed_kassenID.trimmed();
        r.ZertifikatSeriennummerHex = e.Rksv.ed_zertifikatseriennummerhex;
        r.Signaturzertifikat = lage.Fiskal.Signaturzertifikat;
        r.Zertifizierungsstellen = lage.Fiskal.Zertifizierungsstellen;
        SperreRksvKette(firma, db);
        vorher = ReadVorherigerBelegShop(firma, r.KassenID, db);
        PruefeRksvKette(firma, r, vorher, storno ? -gesamt : gesamt, db);
    }
    // The number row of the cancelled receipt's period: a second storno of the same receipt waits here and
    // then finds this one.
    const int nummer = NextBelegNummer(baBarverkauf, firma, quelle.Periode, db);
    if (nummer == -1)
        throw ETestException(QStringLiteral("Barverkaufsnummer ermitteln gescheitert!"));
    if (storno) {
        TQuery s(db, QStringLiteral("select count(*) as N from Barverkaeufe where Firma = :pfirma and Periode_bv = :pperiode and "
                                    "Hinweis = :phinweis"));
        s.Param(QStringLiteral("pfirma"), firma)
            .Param(QStringLiteral("pperiode"), quelle.Periode)
            .Param(QStringLiteral("phinweis"), QString(kStornoHinweis + QString::number(quelle.Nummer)))
            .Open();
        if (s.AsInteger(QStringLiteral("N")) > 0)
            throw ETestException(kBereitsStorniert);
    }
    if (!StoreLetzteBelegNummer(baBarverkauf, firma, quelle.Periode, nummer, db))
        throw ETestException(QStringLiteral("Neue Barverkaufssnummer konnte nicht abgespeichert werden!"));

    TQuery ins(db, BelegEinfuegeSql(TBonTabelle::Barverkaeufe, spalten));
    // A signed storno belongs to the cash box whose chain signs it; unsigned, it keeps the cancelled row's.
    const QString kassenId = rksv ? r.KassenID : e.KassenSichV.sw_kassensichv ? e.KassenSichV.ed_kassenID2.trimmed() : QString();
    QVariantMap letzte;
    int id = NextPositionId(baBarverkauf, db);
    for (const QVariantMap& quellZeile : alt) {
        QVariantMap z = quellZeile;
        Setze(z, "Erfassung", zeit);
        OeffneBelegZeile(z);
        if (storno) {
            NegiereBelegZeile(z);
            Setze(z, "Hinweis", QString(kStornoHinweis + QString::number(quelle.Nummer)));
        } else {
            Setze(z, "Zahlungsart", zahlungsart);
            Setze(z, "Hinweis", QString(kErsatzHinweis + QString::number(quelle.Nummer)));
        }
        Setze(z, "Barverkauf_nr", nummer);
        Setze(z, "ID_Barverkaufspositionen", id++);
        if (!kassenId.isEmpty())
            Setze(z, "KassenID", kassenId);
        for (const char* spalte : {"Signaturzertifikat", "Zertifizierungsstellen", "JWSSignatur", "JWSString"})
            Setze(z, spalte, QStringLiteral("A"));
        Setze(z, "Umsatzzaehler", QVariant());
        // The stock before the row is stored: the copy keeps what it moved.
        SetzeZeilenAbgang(z, BucheBelegZeile(z,
                                             KopieBuchung(quellZeile, storno,
                                                          {firma, quelle.Periode, nummer, Lagerort(e), storno ? kZubuchung : kNeuAbbuchung,
                                                           e.Einstellungen1.cb_statistik, zeit.date(), std::nullopt, std::nullopt}),
                                             db));
        for (const QString& s : spalten)
            ins.Param(QStringLiteral("p") + s.toLower(), z.value(s));
        ins.ExecSQL();
        letzte = z;
    }

    const TBelegSummen summen = BelegSummen(letzte);
    if (e.Kassenbuch.sw_kassenbuch)
        PostKassenbuchShopEinnahme({firma, quelle.Periode, nummer, zahlungsart, zeit, summen, storno ? kKassenverkaufStorno : kKassenverkauf,
                                    BelegWert(letzte, "Kassa").toInt()},
                                   db);

    // The fiscal step last.
    const TFiskalBeleg f = BelegKopieFiskal({firma, quelle.Periode, nummer}, zeit, summen, zahlungsart);
    if (rksv)
        SigniereRksvBeleg(f, r, vorher, db);
    else if (tse)
        // A storno is a receipt of its own from its start on; the receipt replacing a cancelled one is a sale.
        SigniereTseBeleg(f, SaetzeDesBelegs(alt, firma, db), *lage.Fiskal.Tse, e.KassenSichV.ed_kassenID2, db, tseTransaktion,
                         storno ? ptKassenbeleg : ptBestellung);
    t.Commit();
    return {quelle.Periode, nummer};
}

} // namespace

TBarverkaufNummer SchreibeBarverkaufStorno(const TStornoQuelle& quelle, const QDateTime& zeit, const TStornoLage& lage,
                                           const QSqlDatabase& db, qint64* tseTransaktion) {
    return SchreibeBelegKopie(quelle, zeit, lage, true, 0, db, tseTransaktion);
}

TBarverkaufNummer SchreibeBarverkaufNeu(const TStornoQuelle& quelle, int zahlungsart, const QDateTime& zeit, const TStornoLage& lage,
                                        const QSqlDatabase& db, qint64* tseTransaktion) {
    return SchreibeBelegKopie(quelle, zeit, lage, false, zahlungsart, db, tseTransaktion);
}

TStornoBeleg LiesStornoBeleg(TBonTabelle tabelle, const TStornoQuelle& quelle, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Erfassung, BarBetrag, Zahlungsart from ") + Tabellenname(tabelle) +
                     QStringLiteral(" where Firma = :pfirma and Periode_bv = :pperiode and Barverkauf_nr = :pbarverkauf"));
    q.Param(QStringLiteral("pfirma"), quelle.Firma).Param(QStringLiteral("pperiode"), quelle.Periode).Param(QStringLiteral("pbarverkauf"), quelle.Nummer).Open();
    TStornoBeleg b;
    b.Nummer = quelle.Nummer;
    if (q.IsEmpty())
        return b;
    b.Gefunden = true;
    b.Erfassung = q.AsDateTime(QStringLiteral("Erfassung"));
    b.Betrag = q.AsFloat(QStringLiteral("BarBetrag"));
    b.Zahlungsart = q.AsInteger(QStringLiteral("Zahlungsart"));
    return b;
}

QString StornoFrage(const TStornoBeleg& b, const QString& waehrung) {
    if (!b.Gefunden)
        return kStornoFrage;
    const QString symbol = waehrung.trimmed().isEmpty() ? QStringLiteral("€") : waehrung.trimmed();
    QString text = kStornoFrage + QStringLiteral("\r\rBON-Nr. %1 vom %2 über %3")
                                          .arg(b.Nummer)
                                          .arg(b.Erfassung.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                               FormatFloat(symbol + QStringLiteral(" ,0.00;-") + symbol + QStringLiteral(" ,0.00"), b.Betrag));
    if (b.Zahlungsart == 1 || b.Zahlungsart == 2)
        text += QStringLiteral("\r\r") + kKartenstornoHinweis;
    return text;
}

bool StorniereBarverkauf(const TStornoQuelle& quelle, const TStornoLage& lage, const QSqlDatabase& db) {
    if (!Session().UserRights[brKassenTagesabrechnungen]) {
        ShowMessage(QStringLiteral("Sie haben nicht die Berechtigung um Belege zu stornieren!"));
        return false;
    }
    if (lage.E.Rksv.sw_rksv2017 && !lage.Fiskal.KarteAktiv) {
        ShowMessage(QStringLiteral("Fehlerhafter Kartenleser oder Karte!"));
        WriteProtokoll(ProtokollText(QStringLiteral("Fehlerhafter Kartenleser oder Karte!")));
        return false;
    }
    if (TseFehltGefragt(lage)) {
        WriteProtokoll(ProtokollText(kStornoWegenTse + QLatin1Char(' ') + TseStatusVon(lage.Fiskal.Tse)));
        ShowMessage(kStornoWegenTse);
        return false;
    }
    const TStornoBeleg beleg = LiesStornoBeleg(TBonTabelle::Barverkaeufe, quelle, db);
    // A card cannot be paid back through the till: such a receipt is refused before anything is asked.
    if (beleg.Gefunden && beleg.Betrag < 0 && (beleg.Zahlungsart == 1 || beleg.Zahlungsart == 2)) {
        ShowMessage(kKartenstornoNegativ);
        return false;
    }
    PromptRequest frage;
    frage.kind = PromptRequest::Question;
    frage.text = StornoFrage(beleg, Session().CurrentWaehrungskuerzel);
    frage.type = mtConfirmation;
    frage.buttons = mbYesNo;
    if (Prompts().Ask(frage).result != mrYes)
        return false;
    // The storno's time is taken once the cashier said yes: the receipt and the cash book never show a time
    // before the TSE transaction that signs it, however long the question stood open.
    const QDateTime zeit = Now();
    TBarverkaufNummer storno;
    if (!SpeichereMitTse(db, QStringLiteral("Barverkaufstorno"),
                         [&](qint64& tseTransaktion) { storno = SchreibeBarverkaufStorno(quelle, zeit, lage, db, &tseTransaktion); }))
        return false;
    WriteProtokoll(ProtokollText(QStringLiteral("Barverkaufstorno: Nr. %1 storniert mit Nr. %2").arg(quelle.Nummer).arg(storno.Nummer)));
    ShowMessage(kStornoFertig);
    return true;
}
