/*
 * Stores a retail receipt with everything that hangs on it. SpeichereBarverkauf is the entry: it
 * checks the amounts, charges the card at the terminal if needed, and then runs SchreibeBarverkauf
 * in a transaction. That one draws the number, lets BarverkaufZeilen build the rows, inserts them,
 * books stock, statistics and cash book, and signs last. Failures inside are thrown and undo the
 * database work, but not a card payment already made. Such a payment goes back to the caller in
 * OffeneKarte and must be passed in again with the next attempt.
 */
#include "tills/retail/barverkaufspeichern.h"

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
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/kassenbuchbuchung.h"
#include "tills/fiscal/kassentse.h"
#include "documents/rules/belegbetraege.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
// Number of size quantities per row, matching the columns Menge1 to Menge30. The size arrays are
// indexed up to this bound.
constexpr int kGroessen = 30;
// Amounts whose cents a double still holds exactly; RoundToCents leaves larger ones as they are.
constexpr double kBetragsgrenze = 1e13;
const QString kAbbuchung = QStringLiteral("Lagerabbuchung Shopkasse");

// Turns a zero-based index into the one-based column name: 0 gives Menge1, 29 gives Menge30.
QString MengeN(int i) { return QStringLiteral("Menge%1").arg(i + 1); }

// The columns of a stored receipt row, in the order of the insert: every column the row carries is named,
// so a row does not depend on the database's defaults.
const QStringList& Spalten() {
    static const QStringList spalten = [] {
        QStringList s;
        for (const char* n : {"ID_Barverkaufspositionen", "Firma", "Periode_bv", "Barverkauf_nr", "Position_X", "Filiale", "Kassa",
                              "Erfassung", "Tagesabrechnung", "TagesabrechnungNummer", "Status", "Kunde", "Angestellte", "Artikel",
                              "Menge"})
            s << QString::fromLatin1(n);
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
                              "hashTransactionItems", "sig", "Zertifikat"})
            s << QString::fromLatin1(n);
        return s;
    }();
    return spalten;
}

// The parameter names are the lower-case column names with a "p" in front, Preis becoming :ppreis.
// SchreibeBarverkauf forms the same names when binding, so both places must change together.
QString EinfuegeSql() {
    QStringList marken;
    for (const QString& s : Spalten())
        marken << QStringLiteral(":p") + s.toLower();
    return QStringLiteral("insert into Barverkaeufe (") + Spalten().join(QStringLiteral(", ")) + QStringLiteral(") values (") +
           marken.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Rejects NaN, infinities and anything from 1e13 upwards in either direction.
bool Endlich(double v) { return std::isfinite(v) && std::abs(v) < kBetragsgrenze; }

// An entry that is not a number yields -17, so a wrong storage location setting does not stop the
// sale.
int Lagerort(const TKassenEinstellungen& e) {
    int ort = -17;
    return ToInteger(e.Einstellungen1.ed_lagerort, ort) ? ort : -17;
}

// Unlike the storage location, a till number that is not a number stops the save, since each row
// is stored under it.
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

// The negative section of the format puts the minus before the currency symbol.
QString Geldbetrag(double betrag) {
    const QString s = Session().CurrentWaehrungskuerzel.isEmpty() ? QStringLiteral("€") : Session().CurrentWaehrungskuerzel;
    return FormatFloat(s + QStringLiteral(" ,0.00;-") + s + QStringLiteral(" ,0.00"), betrag);
}

// Way back from the stored payment kind to the button, for the two card kinds only: 2 is the
// credit card, anything else counts as Bankomat.
TZahlknopf KnopfDerKarte(int zahlungsart) { return zahlungsart == 2 ? TZahlknopf::Kreditkarte : TZahlknopf::Bankomat; }
} // namespace

// The result is stored in the rows and handed to the cash book and the signature. Buttons without
// a case of their own, cash among them, give 0.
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

// Not the same as being stored: Proforma prints, yet SpeichereBarverkauf writes nothing for it.
bool DrucktBeleg(TZahlknopf k) {
    switch (k) {
    case TZahlknopf::Bargeld: case TZahlknopf::Rfid: case TZahlknopf::Rechnung: case TZahlknopf::Bankomat:
    case TZahlknopf::Kreditkarte: case TZahlknopf::Proforma: case TZahlknopf::Gutschrift:
        return true;
    default:
        return false;
    }
}

// The order by id matters, because BarverkaufZeilen numbers the positions by their place in the
// list. Lines without an article are read too and skipped later.
QList<TBonZeile> LeseBonZeilen(const QSqlDatabase& lokal) {
    QList<TBonZeile> zeilen;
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
        z.AnzahlTickets = q.AsInteger(QStringLiteral("AnzahlTickets"));
        zeilen << z;
    }
    return zeilen;
}

// Returns the first problem as a message, or an empty text when all values can be stored. Blank
// lines are skipped but counted: with a blank second line, an error in the next one is reported as
// position 3, the number it would also be stored under.
QString PruefeBonBetraege(const TBarverkaufBeleg& b, const TTischSummen& s) {
    int position = 0;
    for (const TBonZeile& z : b.Zeilen) {
        ++position;
        if (z.Artikel.trimmed().isEmpty())
            continue;
        const struct {
            const char* feld;
            double wert;
        } felder[] = {{"Menge", z.Menge}, {"Preis", z.Preis}, {"Rabatt", z.Rabatt}, {"Einkaufspreis", z.Einkaufspreis}};
        // Article and field name are filled in by one arg call, so a percent sign with a digit
        // inside an article number is not taken for a placeholder.
        for (const auto& f : felder)
            if (!Endlich(f.wert))
                return QStringLiteral("Position %1 (Artikel %2): %3 ist keine gültige Zahl!").arg(position).arg(z.Artikel, QLatin1String(f.feld));
        for (int i = 0; i < kGroessen; ++i)
            if (!Endlich(z.Mengen[i]))
                return QStringLiteral("Position %1 (Artikel %2): %3 ist keine gültige Zahl!").arg(position).arg(z.Artikel, MengeN(i));
        // Two valid factors can still give an invalid amount: 1e7 times 1e7 is 1e14, beyond the
        // limit.
        if (!Endlich(z.Preis * z.Menge))
            return QStringLiteral("Position %1 (Artikel %2): der Betrag ist zu groß!").arg(position).arg(z.Artikel);
    }
    // Checks the split by tax class as well as the totals of the receipt itself, since both are
    // stored or signed.
    for (double v : {s.Gesamtbetrag, s.MwstA, s.MwstB, s.MwstC, s.MwstD, s.NettoA, s.NettoB, s.NettoC, s.NettoD, b.Gesamtbetrag,
                     b.Zahlgeld, b.Wechselgeld})
        if (!Endlich(v))
            return QStringLiteral("Der Betrag des Belegs ist keine gültige Zahl!");
    return QString();
}

// Builds one map per line with an article, keyed by column name, and writes nothing. It throws on
// a bad till number, an unknown article or a forbidden zero price, which ends the surrounding
// transaction.
QList<QVariantMap> BarverkaufZeilen(const TBarverkaufBeleg& b, const TTischSummen& split, const TKassenEinstellungen& e,
                                    int nummer, const QSqlDatabase& db, int firma) {
    const int kassa = Kassa(e);
    // Day zero of the OLE date type, stored as the closing date beside closing number 0.
    const QDateTime leer(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime jetzt = Now();
    int angNr = -1;
    // Set again after a failed conversion, so the result does not depend on what ToInteger left in
    // the variable.
    if (!ToInteger(b.AngestellterNr, angNr))
        angNr = -1;
    const QString angestellte = b.Angestellter.trimmed().isEmpty() ? QStringLiteral("keine Angabe") : b.Angestellter.trimmed();
    // The setting is a zero-based list index, the tax class counts from 1: index 1 means class 2.
    const double ausserhausSatz = SatzDerKlasse(b.Saetze, e.Einstellungen1.cb_mwstausserhaus + 1);

    // The header is the same in every row.
    QVariantMap kopf;
    kopf.insert(QStringLiteral("Firma"), firma);
    kopf.insert(QStringLiteral("Periode_bv"), b.Periode);
    kopf.insert(QStringLiteral("Barverkauf_nr"), nummer);
    kopf.insert(QStringLiteral("Filiale"), 0);
    kopf.insert(QStringLiteral("Kassa"), kassa);
    kopf.insert(QStringLiteral("Erfassung"), b.Erfassung);
    kopf.insert(QStringLiteral("Tagesabrechnung"), leer);
    kopf.insert(QStringLiteral("TagesabrechnungNummer"), 0);
    kopf.insert(QStringLiteral("Status"), 0);
    kopf.insert(QStringLiteral("Kunde"), b.Kunde);
    kopf.insert(QStringLiteral("Angestellte"), angestellte);
    kopf.insert(QStringLiteral("Periode_au_merken"), b.PeriodeAuMerken);
    kopf.insert(QStringLiteral("Auftrag_nr_merken"), b.AuftragNrMerken);
    kopf.insert(QStringLiteral("Zahlungsart"), ZahlungsartVon(b.Knopf));
    kopf.insert(QStringLiteral("Zahlungsart2"), 0);
    // Total, VAT and net amounts of the whole receipt are repeated in every row. A receipt of 30
    // with three lines carries 30 three times, so whoever sums over rows must take these columns
    // once per receipt.
    kopf.insert(QStringLiteral("BarBetrag"), RoundToCents(split.Gesamtbetrag));
    kopf.insert(QStringLiteral("BarBetrag2"), 0.0);
    kopf.insert(QStringLiteral("KundeBruttoNetto"), b.KundeBruttoNetto);
    kopf.insert(QStringLiteral("MWSTABetrag"), RoundToCents(split.MwstA));
    kopf.insert(QStringLiteral("MWSTBBetrag"), RoundToCents(split.MwstB));
    kopf.insert(QStringLiteral("MWSTCBetrag"), RoundToCents(split.MwstC));
    kopf.insert(QStringLiteral("MWSTDBetrag"), RoundToCents(split.MwstD));
    // Net amounts go in exactly as the split holds them; only the total and the VAT are rounded
    // here.
    kopf.insert(QStringLiteral("NettoABetrag"), split.NettoA);
    kopf.insert(QStringLiteral("NettoBBetrag"), split.NettoB);
    kopf.insert(QStringLiteral("NettoCBetrag"), split.NettoC);
    kopf.insert(QStringLiteral("NettoDBetrag"), split.NettoD);
    kopf.insert(QStringLiteral("Anfangsbestand"), 0.0);
    for (int i = 1; i <= 10; ++i) {
        kopf.insert(QStringLiteral("Entnahme%1").arg(i), 0.0);
        kopf.insert(QStringLiteral("Einlage%1").arg(i), 0.0);
    }
    kopf.insert(QStringLiteral("Hinweis"), QString());
    kopf.insert(QStringLiteral("Benutzer"), Session().CurrentUser.left(50));
    kopf.insert(QStringLiteral("Benutzerdatum"), jetzt);
    // Unsigned until the fiscal step signs the rows.
    for (const char* f : {"Signaturzertifikat", "Zertifizierungsstellen", "JWSSignatur", "JWSString"})
        kopf.insert(QString::fromLatin1(f), QStringLiteral("A"));
    kopf.insert(QStringLiteral("Umsatzzaehler"), 0);
    // The till id follows the fiscal system in use: the KassenSichV setting when that is switched
    // on, otherwise the RKSV one.
    kopf.insert(QStringLiteral("KassenID"), e.KassenSichV.sw_kassensichv ? e.KassenSichV.ed_kassenID2.trimmed() : e.Rksv.ed_kassenID.trimmed());
    kopf.insert(QStringLiteral("Zusatztext2"), QString());
    kopf.insert(QStringLiteral("AngNr"), angNr);
    kopf.insert(QStringLiteral("KartenBelegNr"), -1);
    kopf.insert(QStringLiteral("Zahlgeld"), b.Zahlgeld);
    kopf.insert(QStringLiteral("Wechselgeld"), b.Wechselgeld);
    kopf.insert(QStringLiteral("WaagenID"), e.Waagen.ed_waagenid.trimmed());
    kopf.insert(QStringLiteral("Flag"), 0);
    kopf.insert(QStringLiteral("SeqNoTransaction"), 0);
    for (const char* f : {"hashTransactionItems", "sig", "Zertifikat"})
        kopf.insert(QString::fromLatin1(f), QString());

    QList<QVariantMap> zeilen;
    QHash<QString, TArtikelDaten> artikel;  // a receipt names few articles, often several times
    int position = 0;
    for (const TBonZeile& z : b.Zeilen) {
        // Counted before the blank test, so Position_X keeps the place on the receipt and may have
        // gaps.
        ++position;
        if (z.Artikel.trimmed().isEmpty())
            continue;
        // Each article is read from the database once per receipt, however many lines name it.
        auto it = artikel.find(z.Artikel);
        if (it == artikel.end()) {
            TArtikelDaten a;
            ReadArtikelDaten(z.Artikel, a, db);
            it = artikel.insert(z.Artikel, a);
        }
        const TArtikelDaten& a = it.value();
        if (!a.Gefunden)
            throw ETestException(QStringLiteral("Artikel ") + z.Artikel + QStringLiteral(" nicht vorhanden!Transaktion wird abgebrochen"));
        if (e.Einstellungen1.cb_nullpreise && z.Preis == 0)
            throw ETestException(kNullpreis);
        // A class outside A to D has no rate and is stored with 0 percent.
        const double artikelMwSt = a.MWST >= mkA && a.MWST <= mkD ? SatzDerKlasse(b.Saetze, a.MWST) : 0.0;
        // The later assignment wins: first the rate of the article's class, then 0 for
        // KundeBruttoNetto 1 or an article that is not taxable, and last the takeaway rate for an
        // article with Hauptnummer set on a takeaway sale.
        double mwstProzent = artikelMwSt;
        if (b.KundeBruttoNetto == 1 || a.NichtSteuerpflichtig)
            mwstProzent = 0;
        if (b.Ausserhausverkauf && a.Hauptnummer)
            mwstProzent = ausserhausSatz;
        QVariantMap r = kopf;
        r.insert(QStringLiteral("Position_X"), position);
        r.insert(QStringLiteral("Artikel"), z.Artikel);
        r.insert(QStringLiteral("Menge"), z.Menge);
        for (int i = 0; i < kGroessen; ++i)
            r.insert(MengeN(i), z.Mengen[i]);
        r.insert(QStringLiteral("Preis"), z.Preis);
        r.insert(QStringLiteral("Rabatt"), z.Rabatt);
        r.insert(QStringLiteral("Einkaufspreis"), z.Einkaufspreis);
        r.insert(QStringLiteral("AnzahlTickets"), z.AnzahlTickets);
        r.insert(QStringLiteral("Groessenbezeichnung"), z.Groessenbezeichnung);
        r.insert(QStringLiteral("Seriennummer"), z.Seriennummer);
        r.insert(QStringLiteral("Zusatztext1"), z.Zusatztext1);
        r.insert(QStringLiteral("ArtikelMwSt"), artikelMwSt);
        // Depends on the takeaway switch, not on whether this sale is takeaway as MwStProzent
        // does. The value -1 means no takeaway rate and stays distinct from a rate of 0.
        r.insert(QStringLiteral("AusserhausMwSt"), b.AusserhausSchalter && a.Hauptnummer ? ausserhausSatz : -1.0);
        r.insert(QStringLiteral("NichtSteuerpflichtig"), a.NichtSteuerpflichtig ? 1 : 0);
        r.insert(QStringLiteral("MwStProzent"), mwstProzent);
        // Not a column: what stock and statistics need of the article.
        r.insert(QStringLiteral(".lagerfuehrung"), a.Lagerfuehrung);
        zeilen << r;
    }
    return zeilen;
}

// Reports failure by exception only. Nothing is kept before the commit at the end, so any step
// that throws leaves neither rows nor bookings behind.
TBarverkaufNummer SchreibeBarverkauf(const TBarverkaufBeleg& b, const TTischSummen& split, const TKassenEinstellungen& e,
                                     const TFiskalLaufzeit& fiskal, const QSqlDatabase& db, int firma) {
    // Checked here as well because the function can be called directly, and before the transaction
    // so that a bad amount draws no number.
    const QString betraege = PruefeBonBetraege(b, split);
    if (!betraege.isEmpty())
        throw ETestException(betraege);
    const bool tse = e.KassenSichV.sw_kassensichv;
    // The pointer is dereferenced in the signing step; testing it first avoids doing all the
    // bookings in vain.
    if (tse && !fiskal.Tse)
        throw ETestException(QStringLiteral("Abrechnung kann nicht durchgeführt werde wegen TSE!"));

    TTransaktion t(db);
    // Stock, history and statistics run once per row: their statements are prepared once for the receipt.
    TAnweisungsVorrat anweisungen(db);
    // The number row first: on a server it stays locked until the commit, so a second till waits here and
    // then draws the next number and the next position ids.
    const int nummer = NextBelegNummer(baBarverkauf, firma, b.Periode, db);
    if (nummer == -1)
        throw ETestException(QStringLiteral("Barverkaufsnummer ermitteln gescheitert!"));
    // The new number is stored in the same transaction as the rows, so a rollback also gives the
    // number back and the next receipt can use it.
    if (!StoreLetzteBelegNummer(baBarverkauf, firma, b.Periode, nummer, db))
        throw ETestException(QStringLiteral("Neue Barverkaufsnummer konnte nicht abgespeichert werden!"));

    // The chain of the RKSV signature links to the receipt stored last, read before this one's rows.
    const TVorherigerBeleg vorher = e.Rksv.sw_rksv2017 ? ReadVorherigerBelegShop(db) : TVorherigerBeleg();
    const QList<QVariantMap> zeilen = BarverkaufZeilen(b, split, e, nummer, db, firma);
    // Asked for once and then counted up here: a first id of 501 with three rows gives 501, 502
    // and 503. This relies on the lock on the number row described above.
    int id = NextPositionId(baBarverkauf, db);
    TQuery ins(db, EinfuegeSql());
    // Takes a copy of each row, since the id is needed for the insert only and the list itself
    // stays unchanged for the steps below.
    for (QVariantMap r : zeilen) {
        r.insert(QStringLiteral("ID_Barverkaufspositionen"), id++);
        // Binds the names in Spalten() only, which keeps the helper entry .lagerfuehrung out of
        // the statement. A column missing from the map would be bound as an empty QVariant, so a
        // new column needs an entry in BarverkaufZeilen too.
        for (const QString& s : Spalten())
            ins.Param(QStringLiteral("p") + s.toLower(), r.value(s));
        ins.ExecSQL();
    }

    // Stock and statistics by article: two tills booking the same articles lock their rows in one order.
    QList<const QVariantMap*> nachArtikel;
    // The pointers refer into zeilen, which is constant and lives until the function ends.
    for (const QVariantMap& r : zeilen)
        nachArtikel << &r;
    // A stable sort keeps lines of the same article in receipt order.
    std::stable_sort(nachArtikel.begin(), nachArtikel.end(), [](const QVariantMap* x, const QVariantMap* y) {
        return x->value(QStringLiteral("Artikel")).toString() < y->value(QStringLiteral("Artikel")).toString();
    });
    const int lagerort = Lagerort(e);
    const bool statistik = e.Einstellungen1.cb_statistik;
    TStatistikPosten posten;
    // The statistics take the day of the receipt, not the day on which it is written.
    posten.Datum = b.Erfassung.date();
    if (statistik)
        posten.RappenRundung = StatistikRappenRundung(firma, TKundenNr(b.Kunde), db);
    for (const QVariantMap* r : nachArtikel) {
        const QString artikel = r->value(QStringLiteral("Artikel")).toString();
        const double menge = r->value(QStringLiteral("Menge")).toDouble();
        // Articles without stock keeping are skipped here but still count in the statistics below.
        if (r->value(QStringLiteral(".lagerfuehrung")).toBool()) {
            TGroessenArray groessen{};
            for (int i = 0; i < kGroessen; ++i)
                groessen[i] = r->value(MengeN(i)).toDouble();
            TLagerChronologieZeile chronik;
            chronik.LagerortID = lagerort;
            chronik.Angestellter = Session().CurrentUser;
            chronik.ZeitStempel = Now();
            chronik.Firma = firma;
            chronik.Periode_bv = b.Periode;
            chronik.Barverkauf_nr = nummer;
            chronik.Anmerkung = kAbbuchung;
            BookLagerbestandMitChronologie(artikel, groessen, lagerort, menge, chronik, db);
        }
        if (statistik) {
            // The same object serves every row: these four values are overwritten each time, while
            // date and rounding stay as set before the loop.
            posten.Menge = menge;
            posten.Preis = r->value(QStringLiteral("Preis")).toDouble();
            posten.Einkaufspreis = r->value(QStringLiteral("Einkaufspreis")).toDouble();
            posten.Rabatt = r->value(QStringLiteral("Rabatt")).toDouble();
            UpdateArtikelstatistik(firma, TArtikelNr(artikel), TKundenNr(b.Kunde), posten, TKundenNr(b.Kunde), db);
            UpdateKundenstatistik(firma, TKundenNr(b.Kunde), TArtikelNr(artikel), posten, TKundenNr(b.Kunde), db);
        }
    }

    const int zahlungsart = ZahlungsartVon(b.Knopf);
    // Posted once per receipt with the whole split, outside the row loop.
    if (e.Kassenbuch.sw_kassenbuch)
        PostKassenbuchShopEinnahme({firma, b.Periode, nummer, zahlungsart, b.Erfassung, split, kKassenverkauf}, db);

    // The fiscal step last: a receipt is stored signed or not at all.
    TFiskalBeleg f;
    f.Firma = firma;
    f.Periode = b.Periode;
    f.Nummer = nummer;
    f.Erfassung = b.Erfassung;
    f.Summen = split;
    f.Gesamtbetrag = b.Gesamtbetrag;
    f.Zahlungsart = zahlungsart;
    // The RKSV branch comes first, so it is the one taken should both fiscal switches be on.
    if (e.Rksv.sw_rksv2017) {
        TRksvBelegDaten r;
        r.KarteAktiv = fiskal.KarteAktiv;
        r.Startbeleg = fiskal.Startbeleg;
        r.AesSchluessel = e.Rksv.ed_benutzerschluessel;
        r.ZdaID = e.Rksv.ed_zda;
        r.KassenID = e.Rksv.ed_kassenID;
        r.ZertifikatSeriennummerHex = e.Rksv.ed_zertifikatseriennummerhex;
        r.Signaturzertifikat = fiskal.Signaturzertifikat;
        r.Zertifizierungsstellen = fiskal.Zertifizierungsstellen;
        SigniereRksvBeleg(f, r, vorher, db);
    } else if (tse) {
        SigniereTseBeleg(f, b.Saetze, *fiskal.Tse, e.KassenSichV.ed_kassenID2, db);
    }
    // Reached only when every step, the signature included, went through without an exception.
    t.Commit();
    return {b.Periode, nummer};
}

// A result without Gespeichert means that no receipt was stored, and the user has been told why,
// except for Proforma. If OffeneKarte is set then, the caller has to keep it and pass it as
// bezahlt on the next try, or the customer would be charged twice.
TBarverkaufErgebnis SpeichereBarverkauf(const TBarverkaufBeleg& beleg, const TTischSummen& split, const TKassenEinstellungen& e,
                                        const TFiskalLaufzeit& fiskal, const std::optional<TKartenbeleg>& bezahlt,
                                        const QSqlDatabase& db, int firma) {
    TBarverkaufErgebnis r;
    // Set before the first return, so that every early exit hands an open payment back.
    r.OffeneKarte = bezahlt;
    if (beleg.Knopf == TZahlknopf::Proforma)
        return r;
    // Must come before the terminal: an amount that cannot be stored must not be charged.
    const QString betraege = PruefeBonBetraege(beleg, split);
    if (!betraege.isEmpty()) {
        MeldeSpeicherfehler(betraege);
        return r;
    }
    TBarverkaufBeleg b = beleg;
    // Rounded, not cut off: 19.99 * 100 is slightly below 1999 in a double, and truncation would
    // charge 1998 cents.
    const qint64 cent = std::llround(RoundToCents(beleg.Gesamtbetrag) * 100);
    if (bezahlt) {
        // The card was charged for this receipt by a save that failed: it is stored with that payment,
        // whichever button was pressed now, and only for the amount charged.
        if (bezahlt->BetragCent != cent) {
            MessageDlg(QStringLiteral("Für diesen Beleg wurde bereits eine Kartenzahlung über %1 durchgeführt.\r"
                                      "Der Beleg kann nur mit diesem Betrag gespeichert werden.")
                           .arg(Geldbetrag(bezahlt->BetragCent / 100.0)),
                       mtWarning, mbOK);
            // The payment stays in r.OffeneKarte. With 1999 cents charged and a receipt now at
            // 2499, saving is refused until the amounts match again.
            return r;
        }
        // Changes the copy only. If a credit card was charged and cash is pressed now, the receipt
        // is still stored as a credit card sale.
        b.Knopf = KnopfDerKarte(bezahlt->Zahlungsart);
    } else if (IstKartenknopf(b.Knopf) && e.Zahlungsterminal.sw_terminal_zvt) {
        const auto& t = e.Zahlungsterminal;
        TKartenzahlung z;
        z.BetragCent = cent;
        z.KasseDruckt = t.cb_zusaetzlicherTerminaldruck;
        // Till number and port are converted before the terminal is contacted, so a wrong setting
        // ends the save with nothing charged.
        try {
            z.KasseNr = Kassa(e);
            // The COM selection is a zero-based index, so 0 becomes COM1. Any setting other than 1
            // goes over the network.
            if (t.rg_zahlterminalsetting == 1) {
                z.Com = QStringLiteral("COM%1").arg(t.cb_zahlterminalcom + 1);
            } else {
                z.Com = QStringLiteral("LAN");
                z.IpAdresse = t.ed_IPTerminal.trimmed();
                if (!ToInteger(t.ed_PortTerminal, z.Port))
                    throw ETestException(QStringLiteral("Der Port des Zahlungsterminals muß eine Zahl sein!"));
            }
        } catch (const std::exception& ex) {
            MeldeSpeicherfehler(ExceptionMessage(ex));
            return r;
        }
        // Runs before the transaction opens: the number row is not locked while the customer is at
        // the terminal, and a later rollback cannot undo the charge.
        const TKartenErgebnis k = Kartenzahlung(z);
        // Only Bezahlt goes on to the save; the other two outcomes return with nothing stored.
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
            // Remembered at once, because from here on the money is taken whether or not the save
            // succeeds.
            r.OffeneKarte = TKartenbeleg{cent, ZahlungsartVon(b.Knopf), k.Ergebnistext, k.Drucktext};
            break;
        }
    }

    // Filled from inside the lambda and meaningful only if the transaction succeeded.
    TBarverkaufNummer nummer;
    const bool ok = RunInTransaction(db, QStringLiteral("Barverkaufspeicherung"),
                                     [&] { nummer = SchreibeBarverkauf(b, split, e, fiskal, db, firma); });
    if (!ok) {
        // The payment stays set in the result and is also logged, so the charge can be traced even
        // if no further attempt follows.
        if (r.OffeneKarte) {
            const QString betrag = Geldbetrag(r.OffeneKarte->BetragCent / 100.0);
            MessageDlg(kKarteOhneBeleg.arg(betrag), mtWarning, mbOK);
            WriteProtokoll(ProtokollText(QStringLiteral("Kartenzahlung ohne gespeicherten Beleg: ") + betrag));
        }
        return r;
    }
    r.Gespeichert = true;
    r.Beleg = nummer;
    // The payment now belongs to a stored receipt. Left set, it would tie the next receipt to this
    // amount and card.
    r.OffeneKarte.reset();
    return r;
}
