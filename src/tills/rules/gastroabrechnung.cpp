#include "tills/rules/gastroabrechnung.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/betragsgrenzen.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/prices.h"
#include "core/rules/report_format.h"
#include "core/rules/statistics.h"
#include "core/rules/stock.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/lagerabgang.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/rules/tischplan.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "tills/rules/gastrobondaten.h"
#include "tills/rules/bonzeilen.h"
#include "tills/rules/zahlungspruefung.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace {
const QString kAbbuchung = QStringLiteral("Lagerabbuchung Gastrobon");
const QString kAbbuchungKopflos = QStringLiteral("Lagerabbuchung Gastrokasse Mobile");
const QString kOperation = QStringLiteral("Gastrobarverkaufspeicherung");
const QString kOperationKopflos = QStringLiteral("Gastrorechnungspeicherung");

const TGastroKnopfArt kKnoepfe[] = {
    {QStringLiteral("btn_speichern_bon"), QStringLiteral("BAR"), 0, 0, true, false, false},
    {QStringLiteral("btn_speichern"), QStringLiteral("Abrechnen"), 0, 0, true, false, false},
    {QStringLiteral("btn_speichern_beleg"), QStringLiteral("Beleg"), 0, 1, true, false, false},
    {QStringLiteral("btn_nurspeichern"), QStringLiteral("SPEICH."), 0, 0, false, false, false},
    {QStringLiteral("btn_bankomat"), QStringLiteral("BANKOM."), 1, 0, true, false, true},
    {QStringLiteral("btn_kreditkarte"), QStringLiteral("KREDIT"), 2, 0, true, false, true},
    {QStringLiteral("btn_scheck"), QStringLiteral("SCHECK"), 3, 0, true, false, false},
    {QStringLiteral("btn_rechnung"), QStringLiteral("RECH."), 4, 0, true, false, false},
    {QStringLiteral("btn_sonstiges"), QStringLiteral("SONST"), 5, 0, true, false, false},
    {QStringLiteral("btn_rfid"), QStringLiteral("RFID"), 6, 0, true, false, false},
    {QStringLiteral("btn_kellnerzettel"), QStringLiteral("Hilfszettel drucken"), 0, 0, true, true, false},
};

QString SperrZusatz(const QSqlDatabase& db) {
    return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update");
}

// One open order line of the table as the settlement bills it.
struct TOffeneZeile {
    int Position = 0;
    QString Artikel, KuechenInfo;
    QString Lieferservice, TransactionID;  // a phone's card payment writes them onto the line
    double Menge = 0, MengeAbrechnen = 0, Preis = 0, PreisOriginal = 0, Rabatt = 0, Einkaufspreis = 0, RabattFuerAnzeige = 0;
    int Lagerfuehrung = 0;
    QDateTime ZeitStempel;  // the order time: the line is taxed at the rates in force then
    bool operator==(const TOffeneZeile&) const = default;
    TGastroZeilenStand Stand() const { return {Position, Artikel, Menge, MengeAbrechnen, Preis, Rabatt}; }
};

// The table's lines in the order of the till's grid; under the transaction's lock when `sperren`.
QList<TOffeneZeile> LiesZeilen(int tisch, const QSqlDatabase& db, bool sperren) {
    TQuery q(db, QStringLiteral("select Position_X, Artikel, KuechenInfo, Menge, MengeAbrechnen, Preis, PreisOriginal, Rabatt, "
                                "Einkaufspreis, RabattFuerAnzeige, Lagerfuehrung, Lieferservice, TransactionID, ZeitStempel from GastroPositionen where Tischnummer = :ptisch "
                                "order by Position_X") +
                     (sperren ? SperrZusatz(db) : QString()));
    QList<TOffeneZeile> zeilen;
    for (q.Param(QStringLiteral("ptisch"), tisch).Open(); !q.Eof(); q.Next()) {
        TOffeneZeile z;
        z.Position = q.AsInteger(QStringLiteral("Position_X"));
        z.Artikel = q.AsString(QStringLiteral("Artikel"));
        z.KuechenInfo = q.AsString(QStringLiteral("KuechenInfo"));
        z.Lieferservice = q.AsString(QStringLiteral("Lieferservice"));
        z.TransactionID = q.AsString(QStringLiteral("TransactionID"));
        z.Menge = q.AsFloat(QStringLiteral("Menge"));
        z.MengeAbrechnen = q.AsFloat(QStringLiteral("MengeAbrechnen"));
        z.Preis = q.AsFloat(QStringLiteral("Preis"));
        z.PreisOriginal = q.AsFloat(QStringLiteral("PreisOriginal"));
        z.Rabatt = q.AsFloat(QStringLiteral("Rabatt"));
        z.Einkaufspreis = q.AsFloat(QStringLiteral("Einkaufspreis"));
        z.RabattFuerAnzeige = q.AsFloat(QStringLiteral("RabattFuerAnzeige"));
        z.Lagerfuehrung = q.AsInteger(QStringLiteral("Lagerfuehrung"));
        z.ZeitStempel = q.AsDateTime(QStringLiteral("ZeitStempel"));
        zeilen << z;
    }
    return zeilen;
}

// The first line beyond the bounds of the documents, at its quantity and at the part to bill: its message.
QString Grenzfehler(const QList<TOffeneZeile>& zeilen) {
    for (const TOffeneZeile& z : zeilen)
        for (double menge : {z.Menge, z.MengeAbrechnen}) {
            const QString f = GastroZeilenFehler(z.Position, menge, z.Preis, z.Rabatt, z.Einkaufspreis);
            if (!f.isEmpty())
                return f;
        }
    return QString();
}

// Whether the table's lines are those the till showed, whatever order its grid sorted them in.
bool GleicheZeilen(const QList<TOffeneZeile>& zeilen, QList<TGastroZeilenStand> angezeigt) {
    QList<TGastroZeilenStand> da;
    for (const TOffeneZeile& z : zeilen)
        da << z.Stand();
    const auto nachPosition = [](const TGastroZeilenStand& x, const TGastroZeilenStand& y) { return x.Position < y.Position; };
    std::sort(da.begin(), da.end(), nachPosition);
    std::sort(angezeigt.begin(), angezeigt.end(), nachPosition);
    return da == angezeigt;
}

// A total that no receipt may carry (the lines fit, their sum does not): its message.
QString Gesamtfehler(double gesamt) {
    if (std::isfinite(gesamt) && RoundToCents(std::fabs(gesamt)) <= kGroessterZeilenbetrag)
        return QString();
    return QStringLiteral("Der Gesamtbetrag des Tisches liegt außerhalb des erlaubten Bereichs von -999.999.999,99 bis 999.999.999,99.");
}

double Satz(const TMwstSaetze& s, int klasse) {
    switch (klasse) {
    case mkA: return s.MWST_A;
    case mkB: return s.MWST_B;
    case mkC: return s.MWST_C;
    case mkD: return s.MWST_D;
    default: return 0;
    }
}

void Melde(const QString& text, bool protokoll = false, const QString& protokolltext = QString()) {
    MessageDlg(text, mtError, mbOK);
    if (protokoll)
        WriteProtokoll(ProtokollText(protokolltext.isEmpty() ? text : protokolltext));
}

QString Geldbetrag(qint64 cent) {
    const QString s = Session().CurrentWaehrungskuerzel.isEmpty() ? QStringLiteral("€") : Session().CurrentWaehrungskuerzel;
    return FormatFloat(s + QStringLiteral(" ,0.00;-") + s + QStringLiteral(" ,0.00"), cent / 100.0);
}

TKartenzahlung Verbindung(const TGastroAbrechnungsOptionen& o, int kassa) {
    TKartenzahlung z;
    z.KasseNr = kassa;
    if (o.TerminalAnschluss == 1) {
        z.Com = QStringLiteral("COM%1").arg(o.TerminalComport + 1);
    } else {
        z.Com = QStringLiteral("LAN");
        z.IpAdresse = o.TerminalIP.trimmed();
        if (!ToInteger(o.TerminalPort, z.Port))
            throw ETestException(QStringLiteral("Der Port des Zahlungsterminals muß eine Zahl sein!"));
    }
    z.KasseDruckt = o.TerminalOhneRechnung;
    z.ZeitlimitMs = o.KartenZeitlimitMs;
    return z;
}

// The columns of a receipt row in the order of the insert: every column is named, so the row does not depend
// on the database's defaults. The headless checkout also stores the order's time stamp and what a phone's card
// payment left on the line; the till leaves those columns empty.
const QStringList& Spalten(bool kopflos = false) {
    static const QStringList s = [] {
        QStringList l;
        for (const char* n :
             {"ID_Barverkaufspositionen", "Firma", "Periode_bv", "Barverkauf_nr", "Position_X", "Tischnummer", "Tischbezeichnung", "Filiale",
              "Erfassung", "Tagesabrechnung", "TagesabrechnungNummer", "Kunde", "Artikel", "Preis", "PreisOriginal", "Rabatt",
              "Einkaufspreis", "RabattFuerAnzeige", "KuechenInfo", "Menge", "Status", "Kassa", "KundeBruttoNetto", "AngNr", "Angestellte",
              "BarBetrag", "Zahlungsart", "Zahlungsart2", "BarBetrag2", "MWSTABetrag", "MWSTBBetrag", "MWSTCBetrag", "MWSTDBetrag",
              "NettoABetrag", "NettoBBetrag", "NettoCBetrag", "NettoDBetrag", "ArtikelMwSt", "AusserhausMwSt", "MwStProzent", "SatzTyp",
              "KassenID", "Bildnummer", "Zahlterminal", "Benutzer", "Benutzerdatum", "Hinweis", "Anfangsbestand", "Signaturzertifikat",
              "Zertifizierungsstellen", "JWSSignatur", "JWSString", "Umsatzzaehler", "LagerMenge",
              "SammelLagerMengen"})
            l << QString::fromLatin1(n);
        for (int i = 1; i <= 30; ++i)
            l << QStringLiteral("Menge%1").arg(i);
        for (int i = 1; i <= 10; ++i)
            l << QStringLiteral("Entnahme%1").arg(i) << QStringLiteral("Einlage%1").arg(i);
        return l;
    }();
    static const QStringList k = s + QStringList{QStringLiteral("DatumUhrzeitString"), QStringLiteral("Lieferservice"), QStringLiteral("TransactionID")};
    return kopflos ? k : s;
}

QString EinfuegeSql(bool kopflos) {
    QStringList marken;
    for (const QString& s : Spalten(kopflos))
        marken << QStringLiteral(":p") + s.toLower();
    return QStringLiteral("insert into BarverkaeufeGastro (") + Spalten(kopflos).join(QStringLiteral(", ")) + QStringLiteral(") values (") +
           marken.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Everything the transaction needs, checked and computed before it begins.
struct TVorbereitet {
    int Kassa = 0;
    int Periode = 0;
    int Lagerort = -17;
    int AngNr = -1;
    int Kunde = 0;
    QDateTime Erfassung;
    TMwstSaetze Saetze;
    TTischSummenArt Art;  // how the table is summed
    TBelegSummen Summen;
    double Gesamt = 0;  // the total on screen, the surcharge counted
    QList<TOffeneZeile> Zeilen;  // the table's lines as checked, without the surcharge line
    std::optional<TGastroZeile> Aufschlag;  // the card surcharge line, written in the transaction
    QString Zahlterminal;
    bool KarteBelastet = false;  // the terminal charged the card: a failing signing device no longer refuses the receipt
    TTseVorgang* TseVorgang = nullptr;  // the TSE transaction started before the card was charged
};

// The table's sums with the surcharge line counted, without leaving it on the table: it is written in a
// transaction of its own that is rolled back. The settlement writes it for good in its own transaction.
TBelegSummen SummenMitAufschlag(const TGastroZeile& aufschlag, const TTischSummenArt& art, const QSqlDatabase& db, int firma) {
    // inside another write the line would stay with that write
    if (TTransaktion::InTransaction(db))
        throw ETestException(kKasseSpeichertGerade);
    TBelegSummen s;
    TTransaktion t(db);
    QList<TGastroZeile> zeilen{aufschlag};
    InsertGastroZeilen(zeilen, db);
    ComputeTischSummen(aufschlag.Tischnummer, art, s, db, firma);
    t.Rollback();
    return s;
}

// Lines at 0 after the reduction go; every update names the quantities the settlement billed.
void ReduceBestellmengen(int tisch, const QList<TOffeneZeile>& zeilen, const QSqlDatabase& db) {
    TQuery upd(db, QStringLiteral("update GastroPositionen set Menge = Menge - MengeAbrechnen where Tischnummer = :ptisch and "
                                  "Position_X = :ppos and Menge = :pmenge and MengeAbrechnen = :pabrechnen"));
    for (const TOffeneZeile& z : zeilen) {
        if (z.MengeAbrechnen == 0)
            continue;
        upd.Param(QStringLiteral("ptisch"), tisch)
            .Param(QStringLiteral("ppos"), z.Position)
            .Param(QStringLiteral("pmenge"), z.Menge)
            .Param(QStringLiteral("pabrechnen"), z.MengeAbrechnen);
        if (upd.ExecSQL() != 1)
            throw EKonflikt(kTischGeaendert);
    }
    TQuery(db, QStringLiteral("delete from GastroPositionen where Tischnummer = :ptisch and Menge = 0"))
        .Param(QStringLiteral("ptisch"), tisch)
        .ExecSQL();
}

// The festival counter mode: this table's lines carry the ticket number; the counter after them.
int SetzeBildnummern(int tisch, int zaehler, bool jeZeile, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Position_X from GastroPositionen where Tischnummer = :ptisch "
                                "order by IstKuechenArtikel, IstSchankArtikel, Position_X"));
    QList<int> positionen;
    for (q.Param(QStringLiteral("ptisch"), tisch).Open(); !q.Eof(); q.Next())
        positionen << q.AsInteger(QStringLiteral("Position_X"));
    TQuery upd(db, QStringLiteral("update GastroPositionen set Bildnummer = :pbild where Tischnummer = :ptisch and Position_X = :ppos"));
    for (int pos : positionen) {
        upd.Param(QStringLiteral("pbild"), zaehler).Param(QStringLiteral("ptisch"), tisch).Param(QStringLiteral("ppos"), pos).ExecSQL();
        if (jeZeile)
            ++zaehler;
    }
    return jeZeile ? zaehler : zaehler + 1;
}

struct TTransaktionsErgebnis {
    int Nummer = 0;
    int Zaehler = 1;
    std::optional<double> Guthaben;
    QString Ausfall;  // the receipt is stored although its signing device failed after the charge: why
};

// A settled table carries its split by rate: each part in the slot of the rate its lines were taxed at. A table
// sold without VAT was taxed at no rate: all of it at 0 %, whatever the classes' rates.
QString GastroProzessdaten(const TBelegSummen& summen, const TMwstSaetze& saetze, double gesamt, int zahlungsart) {
    const bool bar = IstBarzahlung(TAbrechnungsKasse::Gastro, zahlungsart);
    return summen.Teile.isEmpty() || summen.OhneUst ? TseProzessdaten(summen, saetze, gesamt, bar) : TseProzessdaten(summen.Teile, gesamt, bar);
}

// The transaction's steps, for the till's press and for the headless checkout (`k` set: its values replace
// what the till reads off its screen; `gezogen` gets the number as soon as it is drawn).
TTransaktionsErgebnis SchreibeAbrechnung(const TGastroAbrechnung& a, const TGastroAbrechnungsOptionen& o, const TGastroFiskal& fiskal,
                                         TVorbereitet v, const TGastroAbrechnungsHooks& hooks, const QSqlDatabase& db,
                                         int firma, qint64& tseNummer, const TGastroKopflos* k = nullptr, int* gezogen = nullptr) {
    TGastroKnopfArt art = GastroKnopfArt(a.Knopf);
    if (k) {
        art.Zahlungsart = k->Zahlungsart;
        art.SatzTyp = k->SatzTyp ? 1 : 0;
        art.Hilfszettel = k->Hilfszettel;
        art.Drucken = k->Kopien > 0;
    }
    const bool hilfszettel = art.Hilfszettel;
    const int hilfszettelKassa = k ? k->HilfszettelKassa : v.Kassa;
    const bool rksv = o.sw_rksv2017 && !hilfszettel;
    const bool tse = o.sw_kassensichv && !hilfszettel;
    if (tse && !fiskal.Tse)
        throw ETestException(kWegenTse);
    TTransaktionsErgebnis r;
    r.Zaehler = a.Zaehlerticket;

    // The chain first, then the number row: every writer of receipts takes them in this order.
    TRksvBelegDaten rksvDaten;
    TVorherigerBeleg vorher;
    if (rksv) {
        rksvDaten = GastroRksvDaten(o, fiskal.KartenleserTrust, a.Startbeleg);
        rksvDaten.KarteBelastet = v.KarteBelastet;
        SperreRksvKette(firma, db);
        vorher = ReadVorherigerBelegGastro(firma, rksvDaten.KassenID, db);
    }
    TAnweisungsVorrat anweisungen(db);
    int nummer = 0;
    if (hilfszettel) {
        nummer = -hilfszettelKassa;
        DeleteProformaGastro(hilfszettelKassa, db);
        if (gezogen)
            *gezogen = nummer;
    } else {
        nummer = NextBelegNummer(baBarverkaufGastro, firma, v.Periode, db);
        if (nummer == -1)
            throw ETestException(QStringLiteral("Barverkaufsnummer ermitteln gescheitert!"));
        if (gezogen)
            *gezogen = nummer;
        if (!StoreLetzteBelegNummer(baBarverkaufGastro, firma, v.Periode, nummer, db))
            throw ETestException(QStringLiteral("Neue Barverkaufsnummer konnte nicht abgespeichert werden!"));
    }
    r.Nummer = nummer;

    // The lines under the lock must be those the checks summed and the card was charged for: a second till
    // that settled the table meanwhile has changed or removed them.
    if (LiesZeilen(a.Tischnummer, db, true) != v.Zeilen)
        throw EKonflikt(kTischGeaendert);
    // The surcharge line joins the table only here: a till that dies while the terminal waits, or before the
    // commit, leaves none. The sums with it are those the card was charged for.
    if (v.Aufschlag) {
        QList<TGastroZeile> aufschlag{*v.Aufschlag};
        InsertGastroZeilen(aufschlag, db);
        v.Zeilen = LiesZeilen(a.Tischnummer, db, true);
        TBelegSummen s;
        ComputeTischSummen(a.Tischnummer, v.Art, s, db, firma);
        if (std::llround(s.Gesamtbetrag * 100) != std::llround(v.Summen.Gesamtbetrag * 100))
            throw EKonflikt(kTischGeaendert);
        v.Summen = s;
    }

    const bool einzelAlle = o.EinzelKuechenbon && o.EinzelSchankbon && o.EinzelGebaeckbon;
    const bool festival = o.SofortWiederOeffnen && !hilfszettel && !k;
    if (festival)
        r.Zaehler = SetzeBildnummern(a.Tischnummer, a.Zaehlerticket, einzelAlle, db);

    // The header of every row.
    const QDateTime leer(QDate(1899, 12, 30), QTime(0, 0));
    QVariantMap kopf;
    kopf[QStringLiteral("Firma")] = firma;
    kopf[QStringLiteral("Periode_bv")] = v.Periode;
    kopf[QStringLiteral("Barverkauf_nr")] = nummer;
    kopf[QStringLiteral("Tischnummer")] = a.Tischnummer;
    kopf[QStringLiteral("Tischbezeichnung")] = a.Tischbezeichnung.trimmed().left(50);
    kopf[QStringLiteral("Filiale")] = 0;
    kopf[QStringLiteral("Erfassung")] = v.Erfassung;
    kopf[QStringLiteral("Tagesabrechnung")] = leer;
    kopf[QStringLiteral("TagesabrechnungNummer")] = 0;
    kopf[QStringLiteral("Kunde")] = v.Kunde;
    kopf[QStringLiteral("Status")] = 0;
    kopf[QStringLiteral("Kassa")] = v.Kassa;
    kopf[QStringLiteral("KundeBruttoNetto")] = a.KundeBruttoNetto;
    kopf[QStringLiteral("AngNr")] = v.AngNr;
    kopf[QStringLiteral("Angestellte")] = v.AngNr == -1 ? QString() : a.Angestellter.trimmed().left(50);
    kopf[QStringLiteral("BarBetrag")] = RoundToCents(v.Summen.Gesamtbetrag);
    kopf[QStringLiteral("Zahlungsart")] = art.Zahlungsart;
    kopf[QStringLiteral("Zahlungsart2")] = 0;
    kopf[QStringLiteral("BarBetrag2")] = IstBarzahlung(TAbrechnungsKasse::Gastro, art.Zahlungsart) ? RoundToCents(v.Gesamt) : 0.0;
    kopf[QStringLiteral("MWSTABetrag")] = RoundToCents(v.Summen.MwstA);
    kopf[QStringLiteral("MWSTBBetrag")] = RoundToCents(v.Summen.MwstB);
    kopf[QStringLiteral("MWSTCBetrag")] = RoundToCents(v.Summen.MwstC);
    kopf[QStringLiteral("MWSTDBetrag")] = RoundToCents(v.Summen.MwstD);
    kopf[QStringLiteral("NettoABetrag")] = v.Summen.NettoA;
    kopf[QStringLiteral("NettoBBetrag")] = v.Summen.NettoB;
    kopf[QStringLiteral("NettoCBetrag")] = v.Summen.NettoC;
    kopf[QStringLiteral("NettoDBetrag")] = v.Summen.NettoD;
    kopf[QStringLiteral("SatzTyp")] = art.SatzTyp;
    kopf[QStringLiteral("KassenID")] = o.sw_kassensichv ? o.ed_kassenID2.trimmed() : o.ed_kassenID.trimmed();
    kopf[QStringLiteral("Bildnummer")] = festival && !einzelAlle ? QVariant(r.Zaehler - 1) : QVariant(0);
    kopf[QStringLiteral("Zahlterminal")] = v.Zahlterminal;
    kopf[QStringLiteral("Benutzer")] = Session().CurrentUser.left(50);
    kopf[QStringLiteral("Benutzerdatum")] = Now();
    kopf[QStringLiteral("Hinweis")] = QString();
    kopf[QStringLiteral("Anfangsbestand")] = 0.0;
    for (const char* f : {"Signaturzertifikat", "Zertifizierungsstellen", "JWSSignatur", "JWSString"})
        kopf[QString::fromLatin1(f)] = QStringLiteral("A");
    kopf[QStringLiteral("Umsatzzaehler")] = 0;
    for (int i = 1; i <= 30; ++i)
        kopf[QStringLiteral("Menge%1").arg(i)] = 0.0;
    for (int i = 1; i <= 10; ++i) {
        kopf[QStringLiteral("Entnahme%1").arg(i)] = 0.0;
        kopf[QStringLiteral("Einlage%1").arg(i)] = 0.0;
    }
    if (k) {
        // the employee who sent the job stands in the rows and in their user stamp; no cash counted, no terminal
        kopf[QStringLiteral("Angestellte")] = k->Angestellte.trimmed().left(50);
        kopf[QStringLiteral("Benutzer")] = k->Angestellte.trimmed().left(50);
        kopf[QStringLiteral("BarBetrag2")] = 0.0;
        kopf[QStringLiteral("KassenID")] = k->KassenID.trimmed();
        kopf[QStringLiteral("Zahlterminal")] = QString();
        kopf[QStringLiteral("DatumUhrzeitString")] = k->DatumUhrzeitString;
    }

    const bool ausserhausVerkauf = o.cb_ausserhausverkauf && a.Ausserhaus;
    // each row carries the rates its line was summed at: those in force when it was ordered
    TSatzVorrat saetze(firma, db);
    const bool buchen = !hilfszettel;
    TStatistikPosten posten;
    posten.Datum = v.Erfassung.date();
    if (buchen && o.cb_statistik)
        posten.RappenRundung = StatistikRappenRundung(firma, TKundenNr(v.Kunde), db);
    TQuery ins(db, EinfuegeSql(k != nullptr));
    QHash<QString, TArtikelDaten> artikel;
    int id = -1;
    bool alleAbgerechnet = true;
    for (const TOffeneZeile& z : v.Zeilen) {
        if (z.MengeAbrechnen == 0)
            alleAbgerechnet = false;
        if (z.Artikel.trimmed().isEmpty() || z.MengeAbrechnen == 0)
            continue;
        auto it = artikel.find(z.Artikel);
        if (it == artikel.end()) {
            TArtikelDaten d;
            ReadArtikelDaten(z.Artikel, d, db);
            it = artikel.insert(z.Artikel, d);
        }
        const TArtikelDaten& ad = it.value();
        const TMwstSaetze& zeilenSaetze = saetze.Am(z.ZeitStempel);
        const double ausserhausSatz = Satz(zeilenSaetze, o.cb_mwstausserhaus + 1);
        const double artikelMwSt = ad.MWST >= mkA && ad.MWST <= mkD ? Satz(zeilenSaetze, ad.MWST) : 0.0;
        double mwstProzent = a.KundeBruttoNetto == 1 ? 0.0 : artikelMwSt;
        if (ausserhausVerkauf && ad.Hauptnummer)
            mwstProzent = ausserhausSatz;
        if (id < 0)
            id = NextPositionId(baBarverkaufGastro, db);  // under the key lock of the transaction
        QVariantMap zeile = kopf;
        zeile[QStringLiteral("ID_Barverkaufspositionen")] = id++;
        zeile[QStringLiteral("Position_X")] = z.Position;
        zeile[QStringLiteral("Artikel")] = z.Artikel;
        zeile[QStringLiteral("Preis")] = z.Preis;
        zeile[QStringLiteral("PreisOriginal")] = z.PreisOriginal;
        zeile[QStringLiteral("Rabatt")] = z.Rabatt;
        zeile[QStringLiteral("Einkaufspreis")] = z.Einkaufspreis;
        zeile[QStringLiteral("RabattFuerAnzeige")] = z.RabattFuerAnzeige;
        zeile[QStringLiteral("KuechenInfo")] = z.KuechenInfo;
        zeile[QStringLiteral("Menge")] = z.MengeAbrechnen;
        zeile[QStringLiteral("ArtikelMwSt")] = artikelMwSt;
        zeile[QStringLiteral("AusserhausMwSt")] = a.Ausserhaus && ad.Hauptnummer ? ausserhausSatz : -1.0;
        zeile[QStringLiteral("MwStProzent")] = mwstProzent;
        if (k) {
            zeile[QStringLiteral("AusserhausMwSt")] = -1.0;
            zeile[QStringLiteral("MwStProzent")] = artikelMwSt;
            zeile[QStringLiteral("Lieferservice")] = z.Lieferservice;
            zeile[QStringLiteral("TransactionID")] = z.TransactionID;
        }
        // The stock before the row, so the row keeps what it took (its storno gives back exactly that).
        zeile[QStringLiteral("LagerMenge")] = 0.0;
        zeile[QStringLiteral("SammelLagerMengen")] = SammelLagerText({});
        if (buchen && z.Lagerfuehrung == 1) {
            TLagerChronologieZeile chronik;
            chronik.LagerortID = v.Lagerort;
            chronik.Angestellter = k ? k->Angestellte.trimmed() : Session().CurrentUser;
            chronik.ZeitStempel = Now();
            chronik.Firma = firma;
            chronik.Periode_bv = v.Periode;
            chronik.Barverkauf_nr = nummer;
            chronik.Anmerkung = k ? kAbbuchungKopflos : kAbbuchung;
            const TLagerBuchung gebucht =
                BookLagerbestandMitChronologie(z.Artikel, TGroessenArray{}, v.Lagerort, z.MengeAbrechnen, chronik, db);
            zeile[QStringLiteral("LagerMenge")] = LagerAbgang(gebucht);
            zeile[QStringLiteral("SammelLagerMengen")] = SammelLagerText(gebucht.Sammel);
        }
        for (const QString& s : Spalten(k != nullptr))
            ins.Param(QStringLiteral("p") + s.toLower(), zeile.value(s));
        ins.ExecSQL();
        if (buchen && o.cb_statistik) {
            posten.Menge = z.MengeAbrechnen;
            posten.Preis = z.Preis;
            posten.Einkaufspreis = z.Einkaufspreis;
            posten.Rabatt = z.Rabatt;
            posten.Steuersatz = artikelMwSt;
            UpdateArtikelstatistik(firma, TArtikelNr(z.Artikel), TKundenNr(v.Kunde), posten, TKundenNr(v.Kunde), db);
            UpdateKundenstatistik(firma, TKundenNr(v.Kunde), TArtikelNr(z.Artikel), posten, TKundenNr(v.Kunde), db);
        }
    }

    TFiskalBeleg f;
    f.Firma = firma;
    f.Periode = v.Periode;
    f.Nummer = nummer;
    f.Erfassung = v.Erfassung;
    f.Summen = v.Summen;
    f.Gesamtbetrag = RoundToCents(v.Gesamt);
    f.Zahlungsart = art.Zahlungsart;
    if (rksv) {
        r.Ausfall = SigniereRksvBeleg(f, rksvDaten, vorher, db, true, TBonTabelle::BarverkaeufeGastro);
        TQuery jws(db, QStringLiteral("select JWSSignatur from BarverkaeufeGastro where Firma = :pfirma and Periode_bv = :pperiode and "
                                      "Barverkauf_nr = :pnummer"));
        jws.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), v.Periode).Param(QStringLiteral("pnummer"), nummer).Open();
        UpdateGastroHandyCodes(firma, v.Periode, nummer, k ? k->RksvMobil : o.sw_android, true, jws.AsString(QStringLiteral("JWSSignatur")),
                               db);
    } else if (tse) {
        const QString text = SigniereTseGastroBeleg(f, v.Saetze, *fiskal.Tse, o.ed_kassenID2, db, tseNummer,
                                                    v.KarteBelastet ? &r.Ausfall : nullptr, v.TseVorgang);
        if (r.Ausfall.isEmpty())
            UpdateGastroHandyCodes(firma, v.Periode, nummer, o.sw_android, false, text, db);
        if (alleAbgerechnet)
            SetTischStart(QString::number(a.Tischnummer), 0, 0, db);
    }

    if (hilfszettel) {
        // The interim bill's rows live only long enough to be printed.
        if (art.Drucken && hooks.DruckeBon)
            hooks.DruckeBon({firma, v.Periode, nummer, QStringLiteral("BON"), k ? k->Sortierung : o.rg_positionssortierung, true});
        DeleteProformaGastro(hilfszettelKassa, db);
        return r;
    }
    if (o.SchankKuechenGebaeckBeiAbrechnung && hooks.ErfasseTickets)
        hooks.ErfasseTickets({a.Tischnummer, o.EinzelKuechenbon, o.EinzelSchankbon, o.EinzelGebaeckbon});
    ReduceBestellmengen(a.Tischnummer, v.Zeilen, db);
    const QDateTime jetzt = Now();
    SetZeitStempelKueche(jetzt, db);
    SetZeitStempelSchank(jetzt, db);
    SetZeitStempelGebaeck(jetzt, db);
    if (o.GuthabenAbbuchen) {
        TGastroObjektDaten t;
        ReadGastroObjektDaten(a.Tischnummer, t, db);
        if (t.GuthabenAktiv) {
            DebitGuthaben(a.Tischnummer, RoundToCents(v.Gesamt), db);
            ReadGastroObjektDaten(a.Tischnummer, t, db);
            r.Guthaben = t.Guthaben;
        }
    }
    if (o.sw_kassenbuchg)
        PostKassenbuchGastroEinnahme({firma, v.Periode, nummer, art.Zahlungsart, v.Erfassung, v.Summen, kKassenverkauf, v.Kassa}, db);
    return r;
}
} // namespace

const TGastroKnopfArt& GastroKnopfArt(TGastroZahlknopf knopf) { return kKnoepfe[static_cast<int>(knopf)]; }

TRksvBelegDaten GastroRksvDaten(const TGastroAbrechnungsOptionen& o, int kartenleserTrust, bool startbeleg) {
    TRksvBelegDaten d;
    d.KarteAktiv = kartenleserTrust == 1;
    d.Startbeleg = startbeleg;
    d.AesSchluessel = o.ed_benutzerschluessel;
    d.ZdaID = o.ZdaID;
    d.KassenID = o.ed_kassenID.trimmed();
    d.ZertifikatSeriennummerHex = o.ZertifikatSeriennummerHex;
    d.Signaturzertifikat = o.Signaturzertifikat;
    d.Zertifizierungsstellen = o.Zertifizierungsstellen;
    return d;
}

QString SigniereTseGastroBeleg(const TFiskalBeleg& f, const TMwstSaetze& saetze, TKassenTse& tse, const QString& clientId,
                               const QSqlDatabase& db, qint64& tseNummer, QString* ausfall, TTseVorgang* begonnen) {
    TTseQrDaten qr;
    qr.ClientID = clientId.trimmed();
    qr.Prozessdaten = GastroProzessdaten(f.Summen, saetze, f.Gesamtbetrag, f.Zahlungsart);
    const QString typ = TseProzesstyp(ptKassenbeleg);
    TTseAufzeichnung t;
    const QString fehler = ZeichneBelegAuf(tse, qr.ClientID, typ, typ, qr.Prozessdaten, ausfall != nullptr, t, begonnen);
    if (!fehler.isEmpty()) {
        *ausfall = fehler;  // the rows keep "A": stored without a TSE record
        SpeichereEigeneZeiten(f, db, TBonTabelle::BarverkaeufeGastro);
        return QString();
    }
    tseNummer = t.Start.TransactionNumber;
    const QString text = TseQrTextDer(t, tse, qr.ClientID, typ, qr.Prozessdaten);
    // The start and finish times stay beside the code: the DSFinV-K export reads them as BON_START and BON_ENDE.
    TQuery upd(db, QStringLiteral("update BarverkaeufeGastro set hashTransactionItems = :pstart, sig = :pende, JWSSignatur = :pqr, "
                                  "JWSString = :pqr2, Umsatzzaehler = 0 where Firma = :pfirma and Periode_bv = :pperiode and "
                                  "Barverkauf_nr = :pnummer"));
    upd.Param(QStringLiteral("pstart"), TseZeitText(t.Start.LogTime))
        .Param(QStringLiteral("pende"), TseZeitText(t.Ende.LogTime))
        .Param(QStringLiteral("pqr"), text)
        .Param(QStringLiteral("pqr2"), text)
        .Param(QStringLiteral("pfirma"), f.Firma)
        .Param(QStringLiteral("pperiode"), f.Periode)
        .Param(QStringLiteral("pnummer"), f.Nummer);
    if (upd.ExecSQL() == 0)
        throw ETestException(QStringLiteral("keine Daten für Barverkauf gefunden"));
    return text;
}

std::optional<TGastroZeile> KartenAufschlagZeile(int tischnummer, bool kreditkarte, double prozent, double gesamtbetrag,
                                                 const QDateTime& runde, const QSqlDatabase& db) {
    const QString code = kreditkarte ? QStringLiteral("KREDITKARTE") : QStringLiteral("BANKOMATKARTE");
    TQuery da(db, QStringLiteral("select count(*) as Anzahl from GastroPositionen where Tischnummer = :ptisch and Artikel = :partikel"));
    da.Param(QStringLiteral("ptisch"), tischnummer).Param(QStringLiteral("partikel"), code).Open();
    if (da.AsInteger(QStringLiteral("Anzahl")) > 0)
        return std::nullopt;  // a line an earlier version left on the table: the total shown includes it
    TArtikelDaten a;
    ReadArtikelDaten(code, a, db);
    if (!a.Gefunden) {
        try {
            // the till's defaults for new articles: class A (D for a small business), so the surcharge is taxed
            // in the class the table's sums count it in
            InsertKassenArtikel({{QStringLiteral("Artikel"), code},
                                 {QStringLiteral("Name_AR"), kreditkarte ? QStringLiteral("für Kreditkartenzahlung")
                                                                         : QStringLiteral("für Bankomatkartenzahlung")},
                                 {QStringLiteral("Suchbegriff"), code}},
                                Session().KleinunternehmerMode, Now(), db);
        } catch (const EDoppelterSchluessel&) {
            // another workstation created it at the same moment
        }
        ReadArtikelDaten(code, a, db);
    }
    if (!a.Gefunden) {
        WriteProtokoll(ProtokollText(QStringLiteral("Artikel für ") + code + QStringLiteral(" nicht gefunden!")));
        return std::nullopt;
    }
    TGastroZeile z;
    z.Tischnummer = tischnummer;
    z.Artikel = code;
    z.Menge = z.MengeAbrechnen = 1;
    z.ArtikelName = a.Name_AR;
    z.Einheit = a.Einheit;
    // The surcharge is charged in cents: the line keeps that amount as its price, so the receipt, its VAT and the
    // fiscal export's line (quantity times price) all hold what the guest paid.
    z.Preis = z.PreisOriginal = RoundToCents(prozent * gesamtbetrag / 100.0);
    z.Gesamt = z.Preis;
    z.MWSTSatz = a.MWST;
    z.ZeitStempel = runde;
    z.ZeitStempelString = RundenZeitStempelText(runde);
    return z;
}

int AddKartenAufschlag(int tischnummer, bool kreditkarte, double prozent, double gesamtbetrag, const QDateTime& runde,
                       const QSqlDatabase& db) {
    const std::optional<TGastroZeile> z = KartenAufschlagZeile(tischnummer, kreditkarte, prozent, gesamtbetrag, runde, db);
    if (!z)
        return 0;
    QList<TGastroZeile> zeilen{*z};
    InsertGastroZeilen(zeilen, db);
    return zeilen.first().Position_X;
}

bool DupliziereGastroZeile(int tischnummer, int position, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select * from GastroPositionen where Tischnummer = :ptisch and Position_X = :ppos"));
    q.Param(QStringLiteral("ptisch"), tischnummer).Param(QStringLiteral("ppos"), position).Open();
    if (q.IsEmpty())
        return false;
    TGastroZeile z;
    z.Tischnummer = tischnummer;
    for (auto [feld, spalte] : {std::pair{&z.Artikel, "Artikel"}, {&z.ArtikelName, "ArtikelName"}, {&z.Einheit, "Einheit"}, {&z.Info, "Info"},
                                {&z.KuechenInfo, "KuechenInfo"}, {&z.Markierung, "Markierung"}, {&z.Angestellter, "Angestellter"},
                                {&z.ZeitStempelString, "ZeitStempelString"}})
        *feld = q.AsString(QLatin1String(spalte));
    for (auto [feld, spalte] : {std::pair{&z.Menge, "Menge"}, {&z.MengeAbrechnen, "MengeAbrechnen"}, {&z.Preis, "Preis"},
                                {&z.PreisOriginal, "PreisOriginal"}, {&z.Einkaufspreis, "Einkaufspreis"}, {&z.Rabatt, "Rabatt"},
                                {&z.RabattFuerAnzeige, "RabattFuerAnzeige"}, {&z.Gesamt, "Gesamt"}, {&z.BonBetrag, "BonBetrag"}})
        *feld = q.AsFloat(QLatin1String(spalte));
    for (auto [feld, spalte] : {std::pair{&z.IstKuechenArtikel, "IstKuechenArtikel"}, {&z.IstSchankArtikel, "IstSchankArtikel"},
                                {&z.IstGebaeckArtikel, "IstGebaeckArtikel"}, {&z.MWSTSatz, "MwStSatz"}, {&z.Lagerfuehrung, "Lagerfuehrung"},
                                {&z.Abrechnen, "Abrechnen"}, {&z.Erledigt, "Erledigt"}})
        *feld = q.AsInteger(QLatin1String(spalte));
    z.ZeitStempel = q.AsDateTime(QStringLiteral("ZeitStempel"));
    q.Close();
    QList<TGastroZeile> zeilen{z};
    InsertGastroZeilen(zeilen, db);
    const QDateTime jetzt = Now();
    if (z.IstKuechenArtikel == 1)
        SetZeitStempelKueche(jetzt, db);
    if (z.IstSchankArtikel == 1)
        SetZeitStempelSchank(jetzt, db);
    if (z.IstGebaeckArtikel == 1)
        SetZeitStempelGebaeck(jetzt, db);
    return true;
}

void DeleteRksvAustauschdateien(const QString& ordner) {
    for (const char* datei : {"ATrustUmsatzZaehlerEncoded.txt", "ATrustUmsatzZaehlerDecoded.txt", "ATrustOCRText.txt",
                              "ATrustVorigerBeleg.txt", "ATrustBase64Url.txt", "ATrustSignJWS.txt"})
        QFile::remove(QDir(ordner).filePath(QLatin1String(datei)));
}

namespace {
// Steps before the transaction; false when refused (the message is shown).
bool Pruefe(const TGastroAbrechnung& a, const TGastroAbrechnungsOptionen& o, const TGastroFiskal& fiskal, const QSqlDatabase& db,
            int firma, TVorbereitet& v, QString& format) {
    const TGastroKnopfArt& art = GastroKnopfArt(a.Knopf);
    if (o.sw_rksv2017 && o.sw_kassensichv) {
        Melde(QStringLiteral("Es kann nicht RKSV und KassenSichV (Österreich und Deutschland) gemeinsam betrieben werde!"), true);
        return false;
    }
    format = QStringLiteral("BON");
    AbrechnungGestartet = true;
    if (a.Knopf != TGastroZahlknopf::NurSpeichern && !art.Hilfszettel && a.KundeSichtbar && a.Kunde.trimmed() != QLatin1String("0") &&
        o.A4Abfragen) {
        PromptRequest frage;
        frage.kind = PromptRequest::Question;
        frage.caption = QStringLiteral("Druckformular wählen");
        frage.text = QStringLiteral("Wollen sie auf A4 drucken?");
        frage.type = mtConfirmation;
        frage.buttons = mbYesNo;
        if (Prompts().Ask(frage).result == mrYes)
            format = QStringLiteral("A4");
    }
    if (art.Hilfszettel && o.KellnerzettelNichtZulassen)
        return false;  // the button is not offered
    // A receipt that cannot be signed is refused before the card terminal charges anything, as the storno does.
    if (o.sw_kassensichv && !o.sw_rksv2017 && !art.Hilfszettel && (!fiskal.Tse || !fiskal.TseBereit)) {
        Melde(kWegenTse, true, kWegenTse + QLatin1Char(' ') + fiskal.TseStatus.trimmed());
        return false;
    }
    if (o.sw_rksv2017 && fiskal.KartenleserTrust == 0) {
        Melde(QStringLiteral("Karte nicht aktiv!\rWarten Sie bitte bis links oben *Kartenleser betriebsbereit* steht und\r\r"
                             "schließen Sie bitte diese Meldung."),
              true, QStringLiteral("Karte nicht aktiv!Warten Sie bitte bis links oben *Kartenleser betriebsbereit* steht."));
        return false;
    }
    if (!ToInteger(a.AngestellterNr.trimmed(), v.AngNr))
        v.AngNr = -1;
    if (o.cb_angestellteerzwingen) {
        int nr = 0;
        if (!ToInteger(a.AngestellterNr.trimmed(), nr)) {
            Melde(QStringLiteral("kein(e) gültige Angestellte(r) ausgewählt!"));
            return false;
        }
        TAngestellteDaten ang;
        ReadAngestellteDaten(nr, ang, db);
        if (!ang.Gefunden) {
            Melde(QStringLiteral("Angestellte(r) wurde nicht gefunden!"));
            return false;
        }
    }
    TKundenDaten kunde;
    ReadKundenDaten(QString::number(firma), a.Kunde.trimmed(), kunde, db);
    if (!kunde.Gefunden) {
        Melde(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
        return false;
    }
    ToInteger(a.Kunde.trimmed(), v.Kunde);
    v.Erfassung = Now();
    v.Zeilen = LiesZeilen(a.Tischnummer, db, false);
    if (const QString f = Grenzfehler(v.Zeilen); !f.isEmpty()) {
        Melde(f);
        return false;
    }
    if (a.Angezeigt && !GleicheZeilen(v.Zeilen, *a.Angezeigt)) {
        Melde(kTischGeaendert);
        return false;
    }
    if (v.Zeilen.isEmpty()) {
        Melde(QStringLiteral("keine Artikelpositionen zu speichern!"));
        return false;
    }
    // Nothing ticked would draw a number and sign a receipt of 0.00.
    if (std::none_of(v.Zeilen.begin(), v.Zeilen.end(), [](const TOffeneZeile& z) { return z.MengeAbrechnen != 0 && !z.Artikel.trimmed().isEmpty(); })) {
        Melde(kKeinePositionenAngehakt);
        return false;
    }
    TFirmenDaten fd;
    ReadFirmenDaten(firma, fd, db);
    if (!fd.Gefunden) {
        Melde(QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe."));
        return false;
    }
    if (!ToInteger(a.Periode.trimmed(), v.Periode)) {
        Melde(QStringLiteral("Periode muß Zahl sein!"));
        return false;
    }
    if (!PeriodeExists(baBarverkaufGastro, firma, v.Periode, db)) {
        Melde(QStringLiteral("Periode existiert nicht!"));
        return false;
    }
    ReadMwstSaetze(firma, Now(), v.Saetze, db);
    if (!v.Saetze.Gefunden) {
        Melde(QStringLiteral("MWST existiert nicht!\r\rÜberprüfen Sie in den Firmenstammdaten ob\reine MWST hinterlegt ist die für das "
                             "aktuelle Datum greift!"));
        return false;
    }
    if (!ToInteger(o.Kassennummer.trimmed(), v.Kassa)) {
        Melde(QStringLiteral("Kassennummer muß eine Zahl sein!"));
        return false;
    }
    if (!ToInteger(o.ed_lagerort.trimmed(), v.Lagerort))
        v.Lagerort = -17;
    return true;
}

TTischSummenArt SummenArt(const TGastroAbrechnung& a, const TGastroAbrechnungsOptionen& o) {
    TTischSummenArt art;
    art.MitMwst = a.KundeBruttoNetto == 0;
    art.Ausserhaus = o.cb_ausserhausverkauf && a.Ausserhaus;
    art.AusserhausIndex = o.cb_mwstausserhaus;
    art.RappenRundung = o.RappenRundung;
    art.Bruttopreise = o.Bruttopreise;
    return art;
}

// The card surcharge of the press: the line and the sums with it (v.Summen, v.Gesamt), nothing written.
void ZaehleAufschlag(int tisch, bool kredit, double prozent, const QDateTime& runde, TVorbereitet& v, const QSqlDatabase& db, int firma) {
    if (prozent <= 0)
        return;
    v.Aufschlag = KartenAufschlagZeile(tisch, kredit, prozent, v.Summen.Gesamtbetrag, runde, db);
    if (!v.Aufschlag)
        return;
    v.Summen = SummenMitAufschlag(*v.Aufschlag, v.Art, db, firma);
    v.Gesamt = v.Summen.Gesamtbetrag;
}
} // namespace

TGastroAbrechnungsErgebnis AbrechneTisch(const TGastroAbrechnung& a, const TGastroAbrechnungsOptionen& o, const TGastroFiskal& fiskal,
                                         const TGastroAbrechnungsHooks& hooks, const QSqlDatabase& db, int firma) {
    TGastroAbrechnungsErgebnis ergebnis;
    ergebnis.Zaehlerticket = a.Zaehlerticket;
    const TGastroKnopfArt& art = GastroKnopfArt(a.Knopf);
    TVorbereitet v;
    QString format;
    const bool kredit = a.Knopf == TGastroZahlknopf::Kreditkarte;
    std::optional<TKartenErgebnis> karte;
    TKartenzahlung verbindung;
    TTseVorgang tseVorgang;
    try {
        if (!Pruefe(a, o, fiskal, db, firma, v, format))
            return ergebnis;
        v.Art = SummenArt(a, o);
        ComputeTischSummen(a.Tischnummer, v.Art, v.Summen, db, firma);
        if (const QString f = Gesamtfehler(v.Summen.Gesamtbetrag); !f.isEmpty()) {
            Melde(f);
            return ergebnis;
        }
        if (!std::isfinite(a.Gesamtbetrag) || std::abs(a.Gesamtbetrag - v.Summen.Gesamtbetrag) > 0.01) {
            // lines another till or a phone changed since the checks read them are that, not a miscalculation
            Melde(LiesZeilen(a.Tischnummer, db, false) != v.Zeilen ? kTischGeaendert : kDifferenzKalkulation);
            return ergebnis;
        }
        v.Gesamt = a.Gesamtbetrag;
        if (art.Karte) {
            ZaehleAufschlag(a.Tischnummer, kredit, kredit ? o.AufschlagKreditkarte : o.AufschlagBankomatkarte, v.Erfassung, v, db, firma);
            if (const QString f = Gesamtfehler(v.Gesamt); !f.isEmpty()) {
                Melde(f);
                return ergebnis;
            }
        }
        if (a.Knopf == TGastroZahlknopf::NurSpeichern && o.KassenladeOhneDruck && hooks.KassenladeDrucker)
            hooks.KassenladeDrucker();
        if (art.Hilfszettel)
            WriteProtokoll(ProtokollText(QStringLiteral("Hilfszettel wurde gedruckt.Angestellter ") + a.Angestellter.trimmed() +
                                         QStringLiteral("/Tisch ") + QString::number(a.Tischnummer)));
        if (o.TerminalZvt && art.Karte) {
            verbindung = Verbindung(o, v.Kassa);
            // The signing device is asked right before the terminal runs: no card is charged for a receipt
            // that cannot be signed.
            TFiskalVorKarte vor;
            vor.Firma = firma;
            vor.Tabelle = TBonTabelle::BarverkaeufeGastro;
            vor.Gesamtbetrag = RoundToCents(v.Gesamt);
            vor.Rksv = o.sw_rksv2017;
            vor.RksvDaten = GastroRksvDaten(o, fiskal.KartenleserTrust, a.Startbeleg);
            vor.KassenSichV = o.sw_kassensichv && !o.sw_rksv2017;
            vor.Tse = fiskal.Tse;
            vor.Prozessdaten = [&] { return GastroProzessdaten(v.Summen, v.Saetze, RoundToCents(v.Gesamt), art.Zahlungsart); };
            if (const auto nein = PruefeFiskalVorKarte(vor, db)) {
                Melde(nein->Meldung, true, nein->Protokoll);
                return ergebnis;
            }
            // The TSE transaction starts before the charge: a TSE that cannot start it charges nothing.
            if (vor.KassenSichV) {
                if (const auto start = BeginneTseVorKarte(tseVorgang, *fiskal.Tse, o.ed_kassenID2, TseProzesstyp(ptKassenbeleg),
                                                          vor.Prozessdaten, db)) {
                    Melde(start->Meldung, true, start->Protokoll);
                    return ergebnis;
                }
                v.TseVorgang = &tseVorgang;
            }
            TKartenzahlung z = verbindung;
            z.BetragCent = std::llround(v.Gesamt * 100);
            const TKartenErgebnis k = Kartenzahlung(z);
            // a payment the terminal did not take leaves the started transaction to the journal, as an aborted receipt
            if ((k.Art != TKartenErgebnis::TArt::Bezahlt || k.Exitcode != 0) && tseVorgang.Offen())
                BrichTseVorgangAb(*fiskal.Tse, tseVorgang, o.ed_kassenID2, db);
            if (k.Art == TKartenErgebnis::TArt::KeinTerminal) {
                Melde(kKartenterminalFehlt, true);
                return ergebnis;
            }
            // Only a program that ended with 0 took the payment; a crash or a negative code took nothing.
            if (k.Art != TKartenErgebnis::TArt::Bezahlt || k.Exitcode != 0) {
                Melde(kTerminalFehler + k.Ergebnistext, true,
                      QStringLiteral("Fehler bei Terminalbezahlung!") + k.Ergebnistext + QStringLiteral(" Fehlerkode:") +
                          QString::number(k.Exitcode));
                return ergebnis;
            }
            karte = k;
            v.Zahlterminal = k.Drucktext;
            v.KarteBelastet = true;
        }
    } catch (const std::exception& e) {
        Melde(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: ") + ExceptionMessage(e) + QStringLiteral("\r\rTransaktion wurde zurückgesetzt."),
              true, QStringLiteral("Fehler Gastrobarverkaufspeicherung: ") + ExceptionMessage(e));
        return ergebnis;
    }

    TTransaktionsErgebnis r;
    bool ok = false;
    {
        // told of the end on every way out, so a till that let go of its grid takes it up again
        struct TSchreibklammer {
            const std::function<void(bool)>& Schreiben;
            explicit TSchreibklammer(const std::function<void(bool)>& f) : Schreiben(f) {
                if (Schreiben)
                    Schreiben(true);
            }
            ~TSchreibklammer() {
                if (Schreiben)
                    Schreiben(false);
            }
        } klammer(hooks.Schreiben);
        ok = SpeichereMitTse(db, kOperation, [&](qint64& tseNummer) {
            r = SchreibeAbrechnung(a, o, fiskal, v, hooks, db, firma, tseNummer);
        });
    }
    if (o.sw_rksv2017)
        DeleteRksvAustauschdateien(ProgramPath(QStringLiteral("Sicherungen")));
    if (!ok) {
        if (!karte)
            return ergebnis;
        // The card was charged for a receipt that is not stored: never silent.
        const qint64 cent = std::llround(v.Gesamt * 100);
        const QString text = QStringLiteral("Die Kartenzahlung über %1 wurde durchgeführt, der Beleg ist aber nicht gespeichert!\r%2")
                                 .arg(Geldbetrag(cent), karte->Ergebnistext);
        WriteProtokoll(ProtokollText(QStringLiteral("Kartenzahlung ohne gespeicherten Gastrobeleg: ") + Geldbetrag(cent) + QLatin1Char(' ') +
                                     karte->Ergebnistext));
        if (hooks.KartenStorno) {
            if (MessageDlg(text + QStringLiteral("\r\rSoll die Zahlung am Terminal storniert werden?"), mtWarning, mbYesNo) == mrYes) {
                if (hooks.KartenStorno(verbindung, cent, karte->Ergebnistext)) {
                    WriteProtokoll(ProtokollText(QStringLiteral("Kartenzahlung storniert: ") + Geldbetrag(cent)));
                } else {
                    Melde(QStringLiteral("Die Kartenzahlung konnte nicht storniert werden! Bitte am Terminal stornieren."), true);
                }
            }
        } else {
            MessageDlg(text + QStringLiteral("\rBitte die Zahlung am Terminal stornieren."), mtWarning, mbOK);
        }
        return ergebnis;
    }
    ergebnis.Gespeichert = true;
    ergebnis.Periode = v.Periode;
    ergebnis.Nummer = r.Nummer;
    ergebnis.Zaehlerticket = r.Zaehler;
    ergebnis.Zahlterminal = v.Zahlterminal;
    ergebnis.Ausfall = r.Ausfall;
    if (art.Hilfszettel)
        return ergebnis;
    if (!r.Ausfall.isEmpty()) {
        // the till shows the device as failed before the receipt prints (it prints the failure)
        if (hooks.SignaturAusgefallen)
            hooks.SignaturAusgefallen();
        const TFiskalMeldung m = FiskalAusfallMeldung(o.sw_rksv2017, r.Nummer, Geldbetrag(std::llround(v.Gesamt * 100)), r.Ausfall);
        Melde(m.Meldung, true, m.Protokoll);
    }
    if (o.cb_kassenladeoeffnen && hooks.KassenladeSignal)
        hooks.KassenladeSignal();
    if (r.Guthaben && hooks.Guthaben)
        hooks.Guthaben(a.Tischnummer, *r.Guthaben);
    // Printing follows the commit: a printer that fails leaves the stored receipt for the reprint.
    try {
        if (art.Drucken && hooks.DruckeBon)
            hooks.DruckeBon({firma, v.Periode, r.Nummer, format, o.rg_positionssortierung, false});
        if (o.SchankKuechenGebaeckBeiAbrechnung && hooks.DruckeTickets)
            hooks.DruckeTickets({a.Tischnummer, o.EinzelKuechenbon, o.EinzelSchankbon, o.EinzelGebaeckbon});
    } catch (const std::exception& e) {
        Melde(QStringLiteral("Der Beleg Nr. %1 wurde gespeichert, aber nicht gedruckt!\r").arg(r.Nummer) + ExceptionMessage(e) +
                  QStringLiteral("\rBitte den Beleg nachdrucken."),
              true);
    }
    return ergebnis;
}

TGastroKopflosErgebnis RechneKopflosAb(const TGastroKopflos& k, TGastroAbrechnungsOptionen o, const TGastroFiskal& fiskal,
                                       const QSqlDatabase& db) {
    TGastroKopflosErgebnis e;
    const bool kredit = k.Zahlungsart == 2;
    auto fehler = [&](const QString& meldung) {
        e.Fehler = QStringLiteral("Ein Fehler ist aufgetreten!\rFehler: ") + meldung + QStringLiteral("\rTransaktion wurde zurückgesetzt.");
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler ") + kOperationKopflos + QStringLiteral(": ") + meldung));
    };
    if (TTransaktion::InTransaction(db)) {
        e.Fehler = kKasseBuchtGerade;
        return e;
    }
    TVorbereitet v;
    try {
        TKundenDaten kunde;
        ReadKundenDaten(QString::number(k.Firma), QString::number(k.Kunde), kunde, db);
        if (!kunde.Gefunden) {
            e.Fehler = QStringLiteral("eingegebener Kunde wurde nicht gefunden");
            return e;
        }
        v.Zeilen = LiesZeilen(k.Tischnummer, db, false);
        // what a phone wrote reaches the receipt only within the bounds of the documents
        if (const QString f = Grenzfehler(v.Zeilen); !f.isEmpty()) {
            e.Fehler = f;
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler ") + kOperationKopflos + QStringLiteral(": ") + f));
            return e;
        }
        if (v.Zeilen.isEmpty()) {
            e.Fehler = QStringLiteral("keine Artikelpositionen zu speichern!");
            return e;
        }
        // Nothing ticked would draw a number and sign a receipt of 0.00.
        if (std::none_of(v.Zeilen.begin(), v.Zeilen.end(), [](const TOffeneZeile& z) { return z.MengeAbrechnen != 0 && !z.Artikel.trimmed().isEmpty(); })) {
            e.Fehler = kKeinePositionenAngehakt;
            return e;
        }
        TFirmenDaten fd;
        ReadFirmenDaten(k.Firma, fd, db);
        if (!fd.Gefunden) {
            e.Fehler = QStringLiteral("Firma nicht gefunden!\rüberprüfen sie die Firmeneingabe.");
            return e;
        }
        v.Periode = GetAktuellePeriode(baBarverkaufGastro, k.Firma, db);
        if (!PeriodeExists(baBarverkaufGastro, k.Firma, v.Periode, db)) {
            e.Fehler = QStringLiteral("Periode existiert nicht!");
            return e;
        }
        ReadMwstSaetze(k.Firma, Now(), v.Saetze, db);
        if (!v.Saetze.Gefunden) {
            e.Fehler = QStringLiteral("MWST existiert nicht!");
            return e;
        }
        v.Kassa = k.Kassa;
        v.Kunde = k.Kunde;
        v.AngNr = k.AngNr;
        v.Lagerort = k.Lagerort;
        v.Erfassung = Now();
        v.Art.MitMwst = k.MitMwst;
        v.Art.RappenRundung = o.RappenRundung;
        v.Art.Bruttopreise = o.Bruttopreise;
        ComputeTischSummen(k.Tischnummer, v.Art, v.Summen, db, k.Firma);
        v.Gesamt = v.Summen.Gesamtbetrag;
        // the line carries the time of the checkout as its round; no terminal is asked, no drawer opened
        if (k.Zahlungsart == 1 || kredit)
            ZaehleAufschlag(k.Tischnummer, kredit, kredit ? o.AufschlagKreditkarte : o.AufschlagBankomatkarte, v.Erfassung, v, db, k.Firma);
        if (const QString f = Gesamtfehler(v.Gesamt); !f.isEmpty()) {
            e.Fehler = f;
            return e;
        }
    } catch (const std::exception& ex) {
        fehler(ExceptionMessage(ex));
        return e;
    }

    TGastroAbrechnung a;
    a.Tischnummer = k.Tischnummer;
    a.Tischbezeichnung = k.Tischbezeichnung;
    a.KundeBruttoNetto = k.MitMwst ? 0 : 1;
    a.Angestellter = k.Angestellte;
    o.cb_statistik = k.Statistik;
    o.GuthabenAbbuchen = false;
    o.SchankKuechenGebaeckBeiAbrechnung = false;
    o.SofortWiederOeffnen = false;
    o.cb_ausserhausverkauf = false;
    o.rg_positionssortierung = k.Sortierung;
    TGastroAbrechnungsHooks hooks;
    hooks.DruckeBon = [&](const TGastroBonDruck& d) {
        for (int i = 0; i < k.Kopien; ++i)
            if (!PrintGastroBon(d.Firma, d.Periode, d.Nummer, k.Drucker, k.Papier, k.Zufuhr, 1, false, true, false, k.Sortierung,
                                QStringLiteral("BON"), db))
                throw ETestException(QStringLiteral("keine Daten für Rechnung gefunden"));
    };

    qint64 tseNummer = -1;
    int gezogen = 0;
    TTransaktionsErgebnis r;
    QString meldung;
    try {
        TTransaktion t(db);
        try {
            r = SchreibeAbrechnung(a, o, fiskal, v, hooks, db, k.Firma, tseNummer, &k, &gezogen);
            t.Commit();
        } catch (const std::exception& ex) {
            meldung = ExceptionMessage(ex);
            try {
                t.Rollback();
            } catch (...) {
            }
        }
    } catch (const std::exception& ex) {
        if (meldung.isEmpty())
            meldung = ExceptionMessage(ex);  // the transaction could not begin or commit
    }
    if (gezogen != 0) {
        e.Gezogen = true;
        e.Nummer = gezogen;
        e.Periode = v.Periode;
    }
    if (!meldung.isEmpty()) {
        fehler(meldung);
        if (tseNummer >= 0)
            WriteProtokoll(ProtokollText(QStringLiteral("TSE-Transaktion %1 abgeschlossen, aber nicht gespeichert: %2").arg(tseNummer).arg(kOperationKopflos)));
        return e;
    }
    e.Nummer = r.Nummer;
    e.Periode = v.Periode;
    e.Gezogen = true;
    if (k.Hilfszettel || k.Kopien <= 0)
        return e;
    // Printing follows the commit, as at the till: a printer that fails leaves the stored receipt for the reprint.
    try {
        hooks.DruckeBon({k.Firma, v.Periode, r.Nummer, QStringLiteral("BON"), k.Sortierung, false});
    } catch (const std::exception& ex) {
        e.Hinweis = QStringLiteral("Der Beleg Nr. %1 wurde gespeichert, aber nicht gedruckt!\r").arg(r.Nummer) + ExceptionMessage(ex);
        WriteProtokoll(ProtokollText(QStringLiteral("Beleg Nr. %1 nicht gedruckt: ").arg(r.Nummer) + ExceptionMessage(ex)));
    }
    return e;
}
TKartenzahlung GastroKartenVerbindung(const TGastroAbrechnungsOptionen& o, int kassa) { return Verbindung(o, kassa); }
