/*
 * Stores a till receipt as one row per article line, with its stock, statistics, cash book entry
 * and fiscal signature in one transaction. SpeichereBarverkauf is the outer step: it checks the
 * amounts, charges the card where needed and runs SchreibeBarverkauf through SpeichereMitTse.
 * Zeilenwerte builds the rows from a shared header, and their values, the insert and its
 * parameters all follow the order of Spalten(). A card payment whose save failed comes back in
 * OffeneKarte and has to be passed in again as `bezahlt`, or the next try would charge the card a
 * second time.
 */
#include "tills/rules/barverkaufspeichern.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/betragsgrenzen.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/report_format.h"
#include "core/rules/statistics.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/kassenbuchbuchung.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/rksvkette.h"
#include "documents/rules/belegbetraege.h"
#include "tills/rules/lagerabgang.h"
#include "tills/rules/verkauf.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

// Falls back to the euro sign when the session has no currency. The format has a second section
// for negative amounts, which puts the minus in front of the currency instead of between currency
// and number.
QString Geldbetrag(double betrag) {
    const QString s = Session().CurrentWaehrungskuerzel.isEmpty() ? QStringLiteral("€") : Session().CurrentWaehrungskuerzel;
    return FormatFloat(s + QStringLiteral(" ,0.00;-") + s + QStringLiteral(" ,0.00"), betrag);
}

namespace {
// The number of size columns. Reading, binding and stock booking loop over it, so it has to agree
// with the size arrays of the lines.
constexpr int kGroessen = 30;
// The receipt's own amounts: those whose cents a double still holds exactly; RoundToCents leaves larger
// ones as they are.
constexpr double kBetragsgrenze = 1e13;
const QString kAbbuchung = QStringLiteral("Lagerabbuchung Shopkasse");

// Counts from 0: MengeN(0) is "Menge1" and MengeN(29) is "Menge30". The names are built once
// because reading a receipt asks for all thirty on every line.
const QString& MengeN(int i) {
    static const QStringList namen = [] {
        QStringList n;
        for (int k = 1; k <= kGroessen; ++k)
            n << QStringLiteral("Menge%1").arg(k);
        return n;
    }();
    return namen.at(i);
}

// The columns of a stored receipt row, in the order of the insert: every column the row carries is named,
// so a row does not depend on the database's defaults.
const QStringList& Spalten() {
    static const QStringList spalten = [] {
        QStringList s;
        for (const char* n : {"ID_Barverkaufspositionen", "Firma", "Periode_bv", "Barverkauf_nr", "Position_X", "Filiale", "Kassa",
                              "Erfassung", "Tagesabrechnung", "TagesabrechnungNummer", "Status", "Kunde", "Angestellte", "Artikel",
                              "Menge"})
            s << QString::fromLatin1(n);
        // The sizes have to stay in one unbroken run: the rows reach them as the place of Menge1
        // plus an offset, not by name.
        for (int i = 0; i < kGroessen; ++i)
            s << MengeN(i);
        for (const char* n : {"Periode_au_merken", "Auftrag_nr_merken", "Preis", "Rabatt", "Einkaufspreis", "Zahlungsart",
                              "Zahlungsart2", "BarBetrag", "BarBetrag2", "KundeBruttoNetto", "MWSTABetrag", "MWSTBBetrag",
                              "MWSTCBetrag", "MWSTDBetrag", "NettoABetrag", "NettoBBetrag", "NettoCBetrag", "NettoDBetrag",
                              "Anfangsbestand"})
            s << QString::fromLatin1(n);
        for (int i = 1; i <= 10; ++i)
            s << QStringLiteral("Entnahme%1").arg(i) << QStringLiteral("Einlage%1").arg(i);
        for (const char* n : {"Hinweis", "Benutzer", "Benutzerdatum", "Signaturzertifikat", "Zertifizierungsstellen", "JWSSignatur",
                              "JWSString", "Umsatzzaehler", "KassenID", "AnzahlTickets", "Groessenbezeichnung", "Seriennummer",
                              "Zusatztext1", "Zusatztext2", "AngNr", "ArtikelMwSt", "AusserhausMwSt", "NichtSteuerpflichtig",
                              "MwStProzent", "KartenBelegNr", "Zahlgeld", "Wechselgeld", "WaagenID", "Flag", "SeqNoTransaction",
                              "hashTransactionItems", "sig", "Zertifikat", "Info", "LagerMenge", "SammelLagerMengen"})
            s << QString::fromLatin1(n);
        return s;
    }();
    return spalten;
}

// Each marker is ":p" plus the column name in lower case, so Menge1 binds as :pmenge1.
// SchreibeBarverkauf builds its parameter names by the same rule, and the two have to stay alike.
QString EinfuegeSql() {
    QStringList marken;
    for (const QString& s : Spalten())
        marken << QStringLiteral(":p") + s.toLower();
    return QStringLiteral("insert into Barverkaeufe (") + Spalten().join(QStringLiteral(", ")) + QStringLiteral(") values (") +
           marken.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// False for infinities and not-a-number as well as for amounts from the limit upwards, in either
// direction.
bool Endlich(double v) { return std::isfinite(v) && std::abs(v) < kBetragsgrenze; }

// The one total of a receipt: what is stored as BarBetrag is what the card is charged, what the turnover
// counter adds and what the TSE signs.
double Belegsumme(const TBelegSummen& split) { return RoundToCents(split.Gesamtbetrag); }

// An entry that is not a number gives -17 and does not stop the sale, unlike the cash box number
// in Kassa.
int Lagerort(const TKassenEinstellungen& e) {
    int ort = -17;
    return ToInteger(e.Einstellungen1.ed_lagerort, ort) ? ort : -17;
}

// Throws when the entry is not a number, because the value is stored in every row.
// TerminalVerbindung calls it too, so with a terminal a bad entry shows up before the card is
// charged.
int Kassa(const TKassenEinstellungen& e) {
    int kassa = 0;
    if (!ToInteger(e.Einstellungen1.ed_kassanummer, kassa))
        throw ETestException(QStringLiteral("Kassennummer muß eine Zahl sein!"));
    return kassa;
}

// The message of a failed save that did not get as far as its transaction, worded as the transaction's.
void MeldeSpeicherfehler(const QString& fehler) {
    MessageDlg(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: ") + fehler + QStringLiteral("\r\rTransaktion wurde zurückgesetzt."),
               mtError, mbOK);
    WriteProtokoll(ProtokollText(QStringLiteral("Fehler Barverkaufspeicherung: ") + fehler));
}

// What the rows need of an article: its class and tax flags, and whether it keeps stock.
struct TSteuerdaten {
    // Tells an unknown article from one whose fields are simply 0; Zeilenwerte throws on the
    // unknown one.
    bool Gefunden = false;
    // -1 lies outside the classes A to D, so Zeilenwerte gives it the rate 0.
    int MWST = -1;
    bool NichtSteuerpflichtig = false;
    bool Hauptnummer = false;  // a take-away article
    bool Lagerfuehrung = false;
};

// Runs a query the caller has prepared, binding only the article. It is closed again at the end so
// that the next article can reuse it; no row found leaves the defaults in place.
TSteuerdaten LiesSteuerdaten(TQuery& q, const QString& artikel) {
    TSteuerdaten d;
    q.Param(QStringLiteral("partikel"), artikel).Open();
    if (!q.IsEmpty()) {
        d.Gefunden = true;
        d.MWST = q.AsInteger(QStringLiteral("MWST"));
        d.NichtSteuerpflichtig = q.AsInteger(QStringLiteral("NichtSteuerpflichtig")) == 1;
        d.Hauptnummer = q.AsString(QStringLiteral("Hauptnummer")) == QLatin1String("1");
        d.Lagerfuehrung = q.AsInteger(QStringLiteral("Lagerfuehrung")) == 1;
    }
    q.Close();
    return d;
}

// The way back from ZahlungsartVon for card payments: 2 is the credit card, anything else counts
// as Bankomat.
TZahlknopf KnopfDerKarte(int zahlungsart) { return zahlungsart == 2 ? TZahlknopf::Kreditkarte : TZahlknopf::Bankomat; }
} // namespace

const QStringList& BarverkaufSpalten() { return Spalten(); }

// These numbers are stored in Zahlungsart and handed to the cash book and the fiscal record, so
// changing one would change the meaning of rows already stored. Cash and every other button not
// listed give 0; 3 is not given out here.
int ZahlungsartVon(TZahlknopf k) {
    switch (k) {
    case TZahlknopf::Bankomat: return 1;
    case TZahlknopf::Kreditkarte: return 2;
    case TZahlknopf::Rechnung: return 4;
    case TZahlknopf::Gutschrift: return 5;
    case TZahlknopf::Rfid: return 6;
    default: return 0;
    }
}

bool IstKartenknopf(TZahlknopf k) { return k == TZahlknopf::Bankomat || k == TZahlknopf::Kreditkarte; }

// Proforma prints as well, although SpeichereBarverkauf stores nothing for it.
bool DrucktBeleg(TZahlknopf k) {
    switch (k) {
    case TZahlknopf::Bargeld: case TZahlknopf::Rfid: case TZahlknopf::Rechnung: case TZahlknopf::Bankomat:
    case TZahlknopf::Kreditkarte: case TZahlknopf::Proforma: case TZahlknopf::Gutschrift:
        return true;
    default:
        return false;
    }
}

QList<TBonZeile> LeseBonZeilen(const QSqlDatabase& lokal) {
    QList<TBonZeile> zeilen;
    // The order read here is the order of the receipt: Zeilenwerte numbers Position_X by it.
    TQuery q(lokal, QStringLiteral("select * from Artikelpositionen order by ID_Artikelposition"));
    for (q.Open(); !q.Eof(); q.Next()) {
        TBonZeile z;
        z.Artikel = q.AsString(QStringLiteral("Artikel"));
        z.Menge = q.AsFloat(QStringLiteral("Menge"));
        for (int i = 0; i < kGroessen; ++i)
            z.Mengen[i] = q.AsFloat(MengeN(i));
        z.Preis = q.AsFloat(QStringLiteral("Preis"));
        z.Rabatt = q.AsFloat(QStringLiteral("Rabatt"));
        z.Einkaufspreis = q.AsFloat(QStringLiteral("Einkaufspreis"));
        z.Groessenbezeichnung = q.AsString(QStringLiteral("Groessenbezeichnung"));
        z.Seriennummer = q.AsString(QStringLiteral("Seriennummer"));
        z.Zusatztext1 = q.AsString(QStringLiteral("Zusatztext1"));
        z.Info = q.AsString(QStringLiteral("Info"));
        z.AnzahlTickets = q.AsInteger(QStringLiteral("AnzahlTickets"));
        zeilen << z;
    }
    return zeilen;
}

// Returns the first fault as text, or an empty string when all amounts are within their bounds. A
// save runs it twice: in SpeichereBarverkauf before a card can be charged, and in
// SchreibeBarverkauf before the transaction opens.
QString PruefeBonBetraege(const TBarverkaufBeleg& b, const TBelegSummen& s) {
    int position = 0;
    for (const TBonZeile& z : b.Zeilen) {
        // Counted before lines without an article are skipped, so the position in the message is
        // the line's place in the receipt and agrees with Position_X.
        ++position;
        if (z.Artikel.trimmed().isEmpty())
            continue;
        const QString fehler = PositionsbetraegeFehler(position, {.Menge = z.Menge,
                                                                  .Preis = z.Preis,
                                                                  .Rabatt = z.Rabatt,
                                                                  .Einkaufspreis = z.Einkaufspreis,
                                                                  .Groessen = z.Mengen,
                                                                  .Zeile = {}});
        if (!fehler.isEmpty())
            return fehler;
    }
    // The receipt's own amounts: the split comes from lines within their bounds, the amount given and the
    // change from the keypad.
    for (double v : {s.Gesamtbetrag, s.MwstA, s.MwstB, s.MwstC, s.MwstD, s.NettoA, s.NettoB, s.NettoC, s.NettoD, b.Gesamtbetrag,
                     b.Zahlgeld, b.Wechselgeld})
        if (!Endlich(v))
            return QStringLiteral("Der Betrag des Belegs ist keine gültige Zahl!");
    return QString();
}

namespace {
// A stored row as the insert binds it: the values of Spalten() by their place.
class TBvZeile {
public:
    // Makes one slot for every column, so that any place from Platz() can be written at once.
    // Slots nobody sets stay invalid variants.
    TBvZeile() : Werte(Spalten().size()) {}
    void Setze(const QString& spalte, const QVariant& wert) { Werte[Platz(spalte)] = wert; }
    QVariantList Werte;
    bool Lagerfuehrung = false;  // the article keeps stock
    double Steuersatz = 0;       // the rate of the article's class on the day

    // The places of the columns a line sets, found once: a save sets them for every line.
    struct TPlaetze {
        int Id, Position, Artikel, Menge, Menge1, Preis, Rabatt, Einkaufspreis, AnzahlTickets, Groessenbezeichnung,
            Seriennummer, Zusatztext1, ArtikelMwSt, AusserhausMwSt, NichtSteuerpflichtig, MwStProzent, Info, LagerMenge,
            SammelLagerMengen;
    };
    static const TPlaetze& P() {
        // Initialised by position: the places have to follow the order in which TPlaetze declares
        // its members, or values would end up in other columns.
        static const TPlaetze p{Platz(QStringLiteral("ID_Barverkaufspositionen")), Platz(QStringLiteral("Position_X")),
                                Platz(QStringLiteral("Artikel")), Platz(QStringLiteral("Menge")), Platz(QStringLiteral("Menge1")),
                                Platz(QStringLiteral("Preis")), Platz(QStringLiteral("Rabatt")), Platz(QStringLiteral("Einkaufspreis")),
                                Platz(QStringLiteral("AnzahlTickets")), Platz(QStringLiteral("Groessenbezeichnung")),
                                Platz(QStringLiteral("Seriennummer")), Platz(QStringLiteral("Zusatztext1")),
                                Platz(QStringLiteral("ArtikelMwSt")), Platz(QStringLiteral("AusserhausMwSt")),
                                Platz(QStringLiteral("NichtSteuerpflichtig")), Platz(QStringLiteral("MwStProzent")),
                                Platz(QStringLiteral("Info")), Platz(QStringLiteral("LagerMenge")),
                                Platz(QStringLiteral("SammelLagerMengen"))};
        return p;
    }

private:
    static int Platz(const QString& spalte) {
        // Built once from Spalten(), so a column added there has its place without further work.
        // The lookup is case-sensitive, and a name that is not in the list gives 0, which is the
        // place of ID_Barverkaufspositionen.
        static const QHash<QString, int> plaetze = [] {
            QHash<QString, int> h;
            for (int i = 0; i < Spalten().size(); ++i)
                h.insert(Spalten().at(i), i);
            return h;
        }();
        return plaetze.value(spalte);
    }
};

// Builds the rows to be inserted, except for the position id and the two stock columns, which
// SchreibeBarverkauf fills in. The header is set once and copied for each line, then the line's
// own columns are written over the copy. The database is read only for the articles' tax data. An
// unknown article throws, as does a price of 0 when cb_nullpreise is set, and during a save that
// happens before the commit.
QList<TBvZeile> Zeilenwerte(const TBarverkaufBeleg& b, const TBelegSummen& split, const TKassenEinstellungen& e, int nummer,
                            const QSqlDatabase& db, int firma) {
    const int kassa = Kassa(e);
    // The zero date stands for a receipt that no daily closing has taken in yet.
    const QDateTime leer(QDate(1899, 12, 30), QTime(0, 0));
    // Taken once, so all rows of the receipt carry the same Benutzerdatum.
    const QDateTime jetzt = Now();
    int angNr = -1;
    // Text that is not a number is stored as -1, whatever the call left in the variable.
    if (!ToInteger(b.AngestellterNr, angNr))
        angNr = -1;
    const QString angestellte = b.Angestellter.trimmed().isEmpty() ? QStringLiteral("keine Angabe") : b.Angestellter.trimmed();
    // The selection counts from 0 and the classes from 1: entry 1 means class 2.
    const double ausserhausSatz = SatzDerKlasse(b.Saetze, e.Einstellungen1.cb_mwstausserhaus + 1);

    // The header is the same in every row.
    TBvZeile kopf;
    kopf.Setze(QStringLiteral("Firma"), firma);
    kopf.Setze(QStringLiteral("Periode_bv"), b.Periode);
    kopf.Setze(QStringLiteral("Barverkauf_nr"), nummer);
    kopf.Setze(QStringLiteral("Filiale"), 0);
    kopf.Setze(QStringLiteral("Kassa"), kassa);
    kopf.Setze(QStringLiteral("Erfassung"), b.Erfassung);
    kopf.Setze(QStringLiteral("Tagesabrechnung"), leer);
    kopf.Setze(QStringLiteral("TagesabrechnungNummer"), 0);
    kopf.Setze(QStringLiteral("Status"), 0);
    kopf.Setze(QStringLiteral("Kunde"), b.Kunde);
    kopf.Setze(QStringLiteral("Angestellte"), angestellte);
    kopf.Setze(QStringLiteral("Periode_au_merken"), b.PeriodeAuMerken);
    kopf.Setze(QStringLiteral("Auftrag_nr_merken"), b.AuftragNrMerken);
    kopf.Setze(QStringLiteral("Zahlungsart"), ZahlungsartVon(b.Knopf));
    kopf.Setze(QStringLiteral("Zahlungsart2"), 0);
    kopf.Setze(QStringLiteral("BarBetrag"), Belegsumme(split));
    kopf.Setze(QStringLiteral("BarBetrag2"), 0.0);
    kopf.Setze(QStringLiteral("KundeBruttoNetto"), b.KundeBruttoNetto);
    kopf.Setze(QStringLiteral("MWSTABetrag"), RoundToCents(split.MwstA));
    kopf.Setze(QStringLiteral("MWSTBBetrag"), RoundToCents(split.MwstB));
    kopf.Setze(QStringLiteral("MWSTCBetrag"), RoundToCents(split.MwstC));
    kopf.Setze(QStringLiteral("MWSTDBetrag"), RoundToCents(split.MwstD));
    // The net amounts go in as the split holds them, without the rounding to cents that the total
    // and the tax amounts get.
    kopf.Setze(QStringLiteral("NettoABetrag"), split.NettoA);
    kopf.Setze(QStringLiteral("NettoBBetrag"), split.NettoB);
    kopf.Setze(QStringLiteral("NettoCBetrag"), split.NettoC);
    kopf.Setze(QStringLiteral("NettoDBetrag"), split.NettoD);
    kopf.Setze(QStringLiteral("Anfangsbestand"), 0.0);
    for (int i = 1; i <= 10; ++i) {
        kopf.Setze(QStringLiteral("Entnahme%1").arg(i), 0.0);
        kopf.Setze(QStringLiteral("Einlage%1").arg(i), 0.0);
    }
    kopf.Setze(QStringLiteral("Hinweis"), QString());
    kopf.Setze(QStringLiteral("Benutzer"), Session().CurrentUser.left(50));
    kopf.Setze(QStringLiteral("Benutzerdatum"), jetzt);
    // Unsigned until the fiscal step signs the rows.
    for (const char* f : {"Signaturzertifikat", "Zertifizierungsstellen", "JWSSignatur", "JWSString"})
        kopf.Setze(QString::fromLatin1(f), QStringLiteral("A"));
    kopf.Setze(QStringLiteral("Umsatzzaehler"), 0);
    // The two fiscal schemes keep separate ids for the till. With KassenSichV on its id is stored,
    // otherwise the RKSV one.
    kopf.Setze(QStringLiteral("KassenID"), e.KassenSichV.sw_kassensichv ? e.KassenSichV.ed_kassenID2.trimmed() : e.Rksv.ed_kassenID.trimmed());
    kopf.Setze(QStringLiteral("Zusatztext2"), QString());
    kopf.Setze(QStringLiteral("AngNr"), angNr);
    kopf.Setze(QStringLiteral("KartenBelegNr"), -1);
    kopf.Setze(QStringLiteral("Zahlgeld"), b.Zahlgeld);
    kopf.Setze(QStringLiteral("Wechselgeld"), b.Wechselgeld);
    kopf.Setze(QStringLiteral("WaagenID"), e.Waagen.ed_waagenid.trimmed());
    kopf.Setze(QStringLiteral("Flag"), 0);
    kopf.Setze(QStringLiteral("SeqNoTransaction"), 0);
    for (const char* f : {"hashTransactionItems", "sig", "Zertifikat"})
        kopf.Setze(QString::fromLatin1(f), QString());

    QList<TBvZeile> zeilen;
    QHash<QString, TSteuerdaten> artikel;  // a receipt names few articles, often several times
    TQuery lesen(db, QStringLiteral("select MWST, NichtSteuerpflichtig, Hauptnummer, Lagerfuehrung from Artikelstamm "
                                    "where Artikel = :partikel"));
    int position = 0;
    for (const TBonZeile& z : b.Zeilen) {
        // Empty lines use up a number too: an article, an empty line and another article are
        // stored as positions 1 and 3.
        ++position;
        if (z.Artikel.trimmed().isEmpty())
            continue;
        // Only the first line of an article queries the database. The reference taken from the
        // entry is used within this pass only, since a later insert may move the entries.
        auto it = artikel.find(z.Artikel);
        if (it == artikel.end())
            it = artikel.insert(z.Artikel, LiesSteuerdaten(lesen, z.Artikel));
        const TSteuerdaten& a = it.value();
        if (!a.Gefunden)
            throw ETestException(QStringLiteral("Artikel ") + z.Artikel + QStringLiteral(" nicht vorhanden!Transaktion wird abgebrochen"));
        if (e.Einstellungen1.cb_nullpreise && z.Preis == 0)
            throw ETestException(kNullpreis);
        // ArtikelMwSt keeps the rate of the article's class, while MwStProzent is the rate the
        // line is sold at. The conditions below run in order and the later one wins: an article at
        // 20 sold as take-away at 10 is stored with ArtikelMwSt 20 and MwStProzent 10.
        const double artikelMwSt = a.MWST >= mkA && a.MWST <= mkD ? SatzDerKlasse(b.Saetze, a.MWST) : 0.0;
        double mwstProzent = artikelMwSt;
        if (b.KundeBruttoNetto == 1 || a.NichtSteuerpflichtig)
            mwstProzent = 0;
        if (b.Ausserhausverkauf && a.Hauptnummer)
            mwstProzent = ausserhausSatz;
        const TBvZeile::TPlaetze& p = TBvZeile::P();
        // `w` refers to the list inside this copy, so writing through it leaves the header
        // unchanged for the next line.
        TBvZeile r = kopf;
        QVariantList& w = r.Werte;
        w[p.Position] = position;
        w[p.Artikel] = z.Artikel;
        w[p.Menge] = z.Menge;
        // Relies on Menge1 to Menge30 standing next to each other in Spalten().
        for (int i = 0; i < kGroessen; ++i)
            w[p.Menge1 + i] = z.Mengen[i];
        w[p.Preis] = z.Preis;
        w[p.Rabatt] = z.Rabatt;
        w[p.Einkaufspreis] = z.Einkaufspreis;
        w[p.AnzahlTickets] = z.AnzahlTickets;
        w[p.Groessenbezeichnung] = z.Groessenbezeichnung;
        w[p.Seriennummer] = z.Seriennummer;
        w[p.Zusatztext1] = z.Zusatztext1;
        w[p.Info] = z.Info.left(50);
        w[p.ArtikelMwSt] = artikelMwSt;
        // -1 means that no take-away rate applies; 0 cannot say that because it is a rate itself.
        // SplitGespeicherteZeile tests for exactly this when it reads the line back. The switch
        // decides here, whereas MwStProzent above follows the sale itself.
        w[p.AusserhausMwSt] = b.AusserhausSchalter && a.Hauptnummer ? ausserhausSatz : -1.0;
        w[p.NichtSteuerpflichtig] = a.NichtSteuerpflichtig ? 1 : 0;
        w[p.MwStProzent] = mwstProzent;
        r.Lagerfuehrung = a.Lagerfuehrung;
        // Kept beside the columns for the statistics, which take the article's own rate and not
        // the one the line was sold at.
        r.Steuersatz = artikelMwSt;
        zeilen << r;
    }
    return zeilen;
}
} // namespace

// Gives the same rows as the save, as maps by column name, without writing anything. LagerMenge
// and SammelLagerMengen are present but unset, because only the booking of the stock yields them.
QList<QVariantMap> BarverkaufZeilen(const TBarverkaufBeleg& b, const TBelegSummen& split, const TKassenEinstellungen& e,
                                    int nummer, const QSqlDatabase& db, int firma) {
    QList<QVariantMap> out;
    for (const TBvZeile& z : Zeilenwerte(b, split, e, nummer, db, firma)) {
        QVariantMap m;
        for (int i = 1; i < Spalten().size(); ++i)  // the position id is the save's
            m.insert(Spalten().at(i), z.Werte.at(i));
        out << m;
    }
    return out;
}

namespace {
// The split as the receipt's fiscal record signs it and the cash book books it: sold without VAT as its rows say
// (KundeBruttoNetto), which is what the stored lines' rates and the DSFinV-K export follow.
TBelegSummen SignierSplit(const TBelegSummen& split, const TBarverkaufBeleg& b) {
    TBelegSummen s = split;
    s.OhneUst = b.KundeBruttoNetto == 1;
    return s;
}

// Joins the settings with the state of the signing card. Both the check before a card payment and
// the signing itself build their data here; KarteBelastet can differ between the two, since the
// save sets it once a payment has been made.
TRksvBelegDaten RksvBelegDaten(const TKassenEinstellungen& e, const TFiskalLaufzeit& fiskal) {
    TRksvBelegDaten r;
    r.KarteAktiv = fiskal.KarteAktiv;
    r.Startbeleg = fiskal.Startbeleg;
    r.AesSchluessel = e.Rksv.ed_benutzerschluessel;
    r.ZdaID = e.Rksv.ed_zda;
    r.KassenID = e.Rksv.ed_kassenID.trimmed();
    r.ZertifikatSeriennummerHex = e.Rksv.ed_zertifikatseriennummerhex;
    r.Signaturzertifikat = fiskal.Signaturzertifikat;
    r.Zertifizierungsstellen = fiskal.Zertifizierungsstellen;
    r.KarteBelastet = fiskal.KarteBelastet;
    return r;
}
} // namespace

// Writes the receipt in one transaction and returns its period and number. The order of the steps
// matters: chain lock, number, rows, stock and statistics, insert, cash book, signature, commit.
// Any failure is thrown, which leaves the function before the commit.
TBarverkaufNummer SchreibeBarverkauf(const TBarverkaufBeleg& b, const TBelegSummen& split, const TKassenEinstellungen& e,
                                     const TFiskalLaufzeit& fiskal, const QSqlDatabase& db, int firma) {
    const QString betraege = PruefeBonBetraege(b, split);
    if (!betraege.isEmpty())
        throw ETestException(betraege);
    const bool tse = e.KassenSichV.sw_kassensichv;
    // Refused before the transaction opens; the signing step below dereferences this pointer
    // without asking again.
    if (tse && !fiskal.Tse)
        throw ETestException(kWegenTse);

    TTransaktion t(db);
    // The RKSV chain of the cash box first, under its lock: the receipt it links to and the counter it
    // continues are checked before anything of this receipt is written.
    const TRksvBelegDaten rksv = RksvBelegDaten(e, fiskal);
    // Stays at its defaults when RKSV is off; only the RKSV signature reads it.
    TVorherigerBeleg vorher;
    if (e.Rksv.sw_rksv2017) {
        SperreRksvKette(firma, db);
        vorher = ReadVorherigerBelegShop(firma, rksv.KassenID, db);
        PruefeRksvKette(firma, rksv, vorher, Belegsumme(split), db);
    }
    // Stock, history and statistics run once per row: their statements are prepared once for the receipt.
    TAnweisungsVorrat anweisungen(db);
    // The number row next: on a server it stays locked until the commit, so a second till waits here and
    // then draws the next number and the next position ids.
    const int nummer = NextBelegNummer(baBarverkauf, firma, b.Periode, db);
    if (nummer == -1)
        throw ETestException(QStringLiteral("Barverkaufsnummer ermitteln gescheitert!"));
    // Stored in the same transaction as the rows, so the number counts as used only when its
    // receipt is committed.
    if (!StoreLetzteBelegNummer(baBarverkauf, firma, b.Periode, nummer, db))
        throw ETestException(QStringLiteral("Neue Barverkaufsnummer konnte nicht abgespeichert werden!"));

    QList<TBvZeile> zeilen = Zeilenwerte(b, split, e, nummer, db, firma);

    // Stock and statistics by article: two tills booking the same articles lock their rows in one order. The
    // stock first, so each row is stored with what it took (LagerMenge, SammelLagerMengen), which its storno
    // gives back.
    QList<TBvZeile*> nachArtikel;
    // Holds pointers into `zeilen`, so that list must not grow or be reordered while they are in
    // use. What the loop below writes through them is what gets inserted later.
    for (TBvZeile& r : zeilen)
        nachArtikel << &r;
    const TBvZeile::TPlaetze& p = TBvZeile::P();
    // Stable, so lines of the same article are booked in receipt order. Lines B, A, B are booked
    // as A, B, B but still inserted as B, A, B, because only the pointers are sorted.
    std::stable_sort(nachArtikel.begin(), nachArtikel.end(), [&p](const TBvZeile* x, const TBvZeile* y) {
        return x->Werte.at(p.Artikel).toString() < y->Werte.at(p.Artikel).toString();
    });
    const int lagerort = Lagerort(e);
    const bool statistik = e.Einstellungen1.cb_statistik;
    TStatistikPosten posten;
    posten.Datum = b.Erfassung.date();
    // Looked up once for the customer, and only when statistics are kept; otherwise 0 is never
    // used.
    const int rundung = statistik ? StatistikRappenRundung(firma, TKundenNr(b.Kunde), db) : 0;
    for (TBvZeile* r : nachArtikel) {
        const QString artikel = r->Werte.at(p.Artikel).toString();
        const double menge = r->Werte.at(p.Menge).toDouble();
        // Set for every row first, so an article that keeps no stock is stored with 0 and the text
        // of an empty list, not with unset values.
        r->Werte[p.LagerMenge] = 0.0;
        r->Werte[p.SammelLagerMengen] = SammelLagerText({});
        if (r->Lagerfuehrung) {
            TGroessenArray groessen{};
            for (int i = 0; i < kGroessen; ++i)
                groessen[i] = r->Werte.at(p.Menge1 + i).toDouble();
            TLagerChronologieZeile chronik;
            chronik.LagerortID = lagerort;
            chronik.Angestellter = Session().CurrentUser;
            chronik.ZeitStempel = Now();
            chronik.Firma = firma;
            chronik.Periode_bv = b.Periode;
            chronik.Barverkauf_nr = nummer;
            chronik.Anmerkung = kAbbuchung;
            // Books the sizes and the total quantity together with a history entry that names this
            // receipt. The row then takes over what the booking reports, not the quantity keyed
            // in.
            const TLagerBuchung gebucht = BookLagerbestandMitChronologie(artikel, groessen, lagerort, menge, chronik, db);
            r->Werte[p.LagerMenge] = LagerAbgang(gebucht);
            r->Werte[p.SammelLagerMengen] = SammelLagerText(gebucht.Sammel);
        }
        if (statistik) {
            // `posten` is reused for all rows: the date was set once above, and every other field
            // the loop uses is overwritten here for each row, so nothing carries over from the
            // article before.
            posten.Menge = menge;
            posten.Preis = r->Werte.at(p.Preis).toDouble();
            posten.Einkaufspreis = r->Werte.at(p.Einkaufspreis).toDouble();
            posten.Rabatt = r->Werte.at(p.Rabatt).toDouble();
            posten.Steuersatz = r->Steuersatz;
            // Decided row by row, because it depends on the line's Info text as well as on the
            // customer's rounding.
            posten.RappenRundung = ZeilenRappenRundung(rundung, GewogeneZeile(r->Werte.at(p.Info).toString()));
            UpdateArtikelstatistik(firma, TArtikelNr(artikel), TKundenNr(b.Kunde), posten, TKundenNr(b.Kunde), db);
            UpdateKundenstatistik(firma, TKundenNr(b.Kunde), TArtikelNr(artikel), posten, TKundenNr(b.Kunde), db);
        }
    }

    // One id is drawn and then counted up, which works because the locked number row keeps other
    // tills from drawing in between. Starting at 501, three rows get 501, 502 and 503.
    int id = NextPositionId(baBarverkauf, db);
    static const QStringList marken = [] {
        QStringList m;
        for (const QString& s : Spalten())
            m << QStringLiteral(":p") + s.toLower();
        return m;
    }();
    TQuery ins(db, EinfuegeSql());
    // Goes through the rows in receipt order again, so the ids rise with Position_X.
    for (TBvZeile& r : zeilen) {
        r.Werte[p.Id] = id++;
        // Names and values are matched by place alone; both follow Spalten(). Every parameter is
        // bound again for each row, so the prepared statement keeps nothing of the row before.
        for (int i = 0; i < marken.size(); ++i)
            ins.Param(marken.at(i), r.Werte.at(i));
        ins.ExecSQL();
    }

    const int zahlungsart = ZahlungsartVon(b.Knopf);
    // Inside the transaction, so the cash book cannot show takings for a receipt that was not
    // stored.
    if (e.Kassenbuch.sw_kassenbuch)
        PostKassenbuchShopEinnahme({firma, b.Periode, nummer, zahlungsart, b.Erfassung, SignierSplit(split, b), kKassenverkauf, Kassa(e)}, db);

    // The fiscal step last: a receipt is stored signed or not at all.
    TFiskalBeleg f;
    f.Firma = firma;
    f.Periode = b.Periode;
    f.Nummer = nummer;
    f.Erfassung = b.Erfassung;
    f.Summen = SignierSplit(split, b);
    f.Gesamtbetrag = Belegsumme(split);
    f.Zahlungsart = zahlungsart;
    QString ausfall;
    // At most one scheme signs, and RKSV goes first. A text that comes back does not stop the
    // save: the receipt is committed and the text is handed on as an outage. Only an exception
    // prevents the commit.
    if (e.Rksv.sw_rksv2017) {
        ausfall = SigniereRksvBeleg(f, rksv, vorher, db);
    } else if (tse) {
        ausfall = SigniereTseBeleg(f, b.Saetze, *fiskal.Tse, e.KassenSichV.ed_kassenID2, db, fiskal.TseTransaktion, ptBestellung,
                                   fiskal.KarteBelastet, fiskal.TseVorgang);
    }
    t.Commit();
    // Passed on after the commit, so no outage is reported for a receipt that does not exist.
    if (fiskal.Ausfall)
        *fiskal.Ausfall = ausfall;
    return {b.Periode, nummer};
}

// Builds the terminal's connection from the settings and throws if the cash box number, or the
// port of a network terminal, is not a number. SpeichereBarverkauf calls it before anything is
// charged.
TKartenzahlung TerminalVerbindung(const TKassenEinstellungen& e) {
    const auto& t = e.Zahlungsterminal;
    TKartenzahlung z;
    z.KasseNr = Kassa(e);
    if (t.rg_zahlterminalsetting == 1) {
        // The selection counts from 0: entry 0 is COM1 and entry 3 is COM4.
        z.Com = QStringLiteral("COM%1").arg(t.cb_zahlterminalcom + 1);
    } else {
        z.Com = QStringLiteral("LAN");
        z.IpAdresse = t.ed_IPTerminal.trimmed();
        if (!ToInteger(t.ed_PortTerminal, z.Port))
            throw ETestException(QStringLiteral("Der Port des Zahlungsterminals muß eine Zahl sein!"));
    }
    return z;
}

// Takes a receipt from the pressed button to the stored rows and shows the user what went wrong on
// the way. Gespeichert is set only after the write has succeeded. On every other return
// OffeneKarte tells the caller whether a card payment is still waiting for its receipt.
TBarverkaufErgebnis SpeichereBarverkauf(const TBarverkaufBeleg& beleg, const TBelegSummen& split, const TKassenEinstellungen& e,
                                        const TFiskalLaufzeit& fiskal, const std::optional<TKartenbeleg>& bezahlt,
                                        const QSqlDatabase& db, int firma) {
    TBarverkaufErgebnis r;
    // Copied before the first check, so that no early return loses a payment already made.
    r.OffeneKarte = bezahlt;
    // A proforma is neither charged nor stored, so it returns before the amounts are checked.
    if (beleg.Knopf == TZahlknopf::Proforma)
        return r;
    const QString betraege = PruefeBonBetraege(beleg, split);
    if (!betraege.isEmpty()) {
        MeldeSpeicherfehler(betraege);
        return r;
    }
    // A copy, because the button may be replaced below by the card type of an earlier payment.
    TBarverkaufBeleg b = beleg;
    // The amount in whole cents is what the terminal charges and what an earlier payment is
    // compared with; comparing doubles could fail on a rounding remainder.
    const qint64 cent = BetragInCent(Belegsumme(split));
    TTseVorgang tseVorgang;
    if (bezahlt) {
        // The card was charged for this receipt by a save that failed: it is stored with that payment,
        // whichever button was pressed now, and only for the amount charged.
        if (bezahlt->BetragCent != cent) {
            MessageDlg(QStringLiteral("Für diesen Beleg wurde bereits eine Kartenzahlung über %1 durchgeführt.\r"
                                      "Der Beleg kann nur mit diesem Betrag gespeichert werden.")
                           .arg(Geldbetrag(bezahlt->BetragCent / 100.0)),
                       mtWarning, mbOK);
            return r;
        }
        b.Knopf = KnopfDerKarte(bezahlt->Zahlungsart);
    } else if (IstKartenknopf(b.Knopf) && e.Zahlungsterminal.sw_terminal_zvt) {
        const auto& t = e.Zahlungsterminal;
        TKartenzahlung z;
        // Faulty terminal settings end the save here, with no card charged and no TSE transaction
        // started.
        try {
            z = TerminalVerbindung(e);
        } catch (const std::exception& ex) {
            MeldeSpeicherfehler(ExceptionMessage(ex));
            return r;
        }
        // The signing device is asked right before the terminal runs: no card is charged for a receipt that
        // cannot be signed.
        TFiskalVorKarte v;
        v.Firma = firma;
        v.Gesamtbetrag = Belegsumme(split);
        v.Rksv = e.Rksv.sw_rksv2017;
        v.RksvDaten = RksvBelegDaten(e, fiskal);
        // The same precedence as at the signing: with both schemes on, only RKSV is checked and no
        // TSE transaction is started.
        v.KassenSichV = e.KassenSichV.sw_kassensichv && !e.Rksv.sw_rksv2017;
        v.Tse = fiskal.Tse;
        // Captures by reference, so it may only be called while this block is running. The process
        // data carry the payment type of the pressed button.
        v.Prozessdaten = [&] {
            return TseProzessdaten(SignierSplit(split, b), b.Saetze, Belegsumme(split), IstBarzahlung(TAbrechnungsKasse::Shop, ZahlungsartVon(b.Knopf)));
        };
        std::optional<TFiskalMeldung> nein;
        try {
            nein = PruefeFiskalVorKarte(v, db);
        } catch (const std::exception& ex) {
            MeldeSpeicherfehler(ExceptionMessage(ex));
            return r;
        }
        if (nein) {
            MessageDlg(nein->Meldung, mtError, mbOK);
            WriteProtokoll(ProtokollText(nein->Protokoll));
            return r;
        }
        // The TSE transaction starts before the charge: a TSE that cannot start it charges nothing.
        if (v.KassenSichV) {
            const std::optional<TFiskalMeldung> start =
                BeginneTseVorKarte(tseVorgang, *fiskal.Tse, e.KassenSichV.ed_kassenID2, TseProzesstyp(ptBestellung), v.Prozessdaten, db);
            if (start) {
                MessageDlg(start->Meldung, mtError, mbOK);
                WriteProtokoll(ProtokollText(start->Protokoll));
                return r;
            }
        }
        z.BetragCent = cent;
        z.KasseDruckt = t.cb_zusaetzlicherTerminaldruck;
        const TKartenErgebnis k = Kartenzahlung(z);
        // a payment the terminal did not take leaves the started transaction to the journal, as an aborted receipt
        if (k.Art != TKartenErgebnis::TArt::Bezahlt && tseVorgang.Offen())
            BrichTseVorgangAb(*fiskal.Tse, tseVorgang, e.KassenSichV.ed_kassenID2, db);
        // Both refusals return with OffeneKarte empty, since this branch runs only without an
        // earlier payment. The next try therefore charges the card afresh.
        switch (k.Art) {
        case TKartenErgebnis::TArt::KeinTerminal:
            WriteProtokoll(ProtokollText(kKartenterminalFehlt));
            MeldeSpeicherfehler(kKartenterminalFehlt);
            return r;
        case TKartenErgebnis::TArt::Abgelehnt:
            MessageDlg(QStringLiteral("Fehler bei Terminalbezahlung!\r") + k.Ergebnistext, mtError, mbOK);
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler bei Terminalbezahlung!") + k.Ergebnistext +
                                         QStringLiteral(" Fehlerkode:") + QString::number(k.Exitcode)));
            return r;
        case TKartenErgebnis::TArt::Bezahlt:
            // The money has been taken from here on. The payment is noted before the save starts,
            // so that a failing save hands it back to the caller with its amount and card type.
            r.OffeneKarte = TKartenbeleg{cent, ZahlungsartVon(b.Knopf), k.Ergebnistext, k.Drucktext};
            break;
        }
    }

    TBarverkaufNummer nummer;
    QString ausfall;
    // Each run of the write works on its own copy of the runtime data, with pointers to the
    // variables out here. That is how the outage text and the state of the TSE transaction begun
    // before the charge pass between the two.
    const bool ok = SpeichereMitTse(db, QStringLiteral("Barverkaufspeicherung"), [&](qint64& tseTransaktion) {
        TFiskalLaufzeit f = fiskal;
        f.TseTransaktion = &tseTransaktion;
        // True for a payment made just now and also for one brought along from an earlier failed
        // save.
        f.KarteBelastet = r.OffeneKarte.has_value();
        f.Ausfall = &ausfall;
        f.TseVorgang = &tseVorgang;
        nummer = SchreibeBarverkauf(b, split, e, f, db, firma);
    });
    if (!ok) {
        // The warning names the amount already charged, and the log keeps it. `r` goes back with
        // OffeneKarte still set, so the next save can use that payment.
        if (r.OffeneKarte) {
            const QString betrag = Geldbetrag(r.OffeneKarte->BetragCent / 100.0);
            MessageDlg(kKarteOhneBeleg.arg(betrag), mtWarning, mbOK);
            WriteProtokoll(ProtokollText(QStringLiteral("Kartenzahlung ohne gespeicherten Beleg: ") + betrag));
        }
        return r;
    }
    if (!ausfall.isEmpty()) {
        const TFiskalMeldung m =
            FiskalAusfallMeldung(e.Rksv.sw_rksv2017, nummer.Nummer, Geldbetrag(r.OffeneKarte->BetragCent / 100.0), ausfall);
        WriteProtokoll(ProtokollText(m.Protokoll));
        MessageDlg(m.Meldung, mtWarning, mbOK);
    }
    r.Gespeichert = true;
    r.Beleg = nummer;
    r.Ausfall = ausfall;
    // The payment now belongs to a stored receipt. Left set, it would be taken for the payment of
    // the next one.
    r.OffeneKarte.reset();
    return r;
}
