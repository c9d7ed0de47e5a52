/*
 * Stores a delivery note as rows of Artikelpositionen, moves its stock and runs its output.
 * SpeichereLieferschein wraps SchreibeLieferschein and GebeLieferscheinAus in one transaction, so
 * a failed print or invoice run also undoes the rows and the stock bookings. Changing a note means
 * returning its old rows to stock, deleting them and inserting the new ones under the same number.
 * The mails are a separate step, SendeLieferscheinMails, which collects failures as texts where
 * the other steps throw.
 */
#include "documents/rules/lieferscheinspeichern.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/betragsgrenzen.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegbetraege.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/lieferscheinuebersicht.h"

#include <QSet>
#include <QStringList>

namespace {

// Has to agree with the columns Menge1 to Menge30 and with the length of TGroessenArray, since
// loops over it index both.
constexpr int kGroessen = 30;
// This text is stored in the stock history and is also the search key of GebuchterLagerort. If it
// changes, bookings stored under the old text are no longer found and a changed note falls back to
// the store on the page.
const QString kAbbuchung = QStringLiteral("Lagerabbuchung Lieferschein");
const QString kZubuchung = QStringLiteral("Lagerzubuchung Lieferschein ändern");

// Turns the zero-based array index into the one-based column name: 0 gives Menge1, 29 gives
// Menge30.
QString MengeN(int i) { return QStringLiteral("Menge%1").arg(i + 1); }

// Blanks around the number are accepted; an empty text, a fraction or a value beyond the int range
// gives false and leaves 0 in `wert`.
bool IstZahl(const QString& text, int& wert) {
    bool ok = false;
    wert = text.trimmed().toInt(&ok);
    return ok;
}

// The columns of a stored delivery-note row, in the order of the insert. Every column the row carries is
// named, so the row does not depend on the database's defaults.
const QStringList& Spalten() {
    // Built once on the first call and shared by every later one. EinfuegeSql derives both the
    // column list and the markers from it, so a column added here also needs a value bound in
    // SchreibeLieferschein.
    static const QStringList spalten = [] {
        QStringList s{QStringLiteral("ID_Artikelpositionen"), QStringLiteral("Firma"), QStringLiteral("Periode_ls"),
                      QStringLiteral("Lieferschein_nr"), QStringLiteral("Periode_re"), QStringLiteral("Rechnung_nr"),
                      QStringLiteral("Periode_au"), QStringLiteral("Auftrag_nr"), QStringLiteral("Periode_bv"),
                      QStringLiteral("Barverkauf_nr"), QStringLiteral("Periode_au_merken"), QStringLiteral("Auftrag_nr_merken"),
                      QStringLiteral("Position_X"), QStringLiteral("Kunde"), QStringLiteral("Rechnungsempfaenger"),
                      QStringLiteral("Status"), QStringLiteral("Artikel"), QStringLiteral("ArtikelName"), QStringLiteral("Menge")};
        for (int i = 0; i < kGroessen; ++i)
            s << MengeN(i);
        s << QStringLiteral("Preis") << QStringLiteral("Rabatt") << QStringLiteral("Einkaufspreis") << QStringLiteral("Text")
          << QStringLiteral("Info") << QStringLiteral("Seriennummer") << QStringLiteral("Zusatztext1")
          << QStringLiteral("Kopftext") << QStringLiteral("Fusstext") << QStringLiteral("Name_EKU")
          << QStringLiteral("Strasse_Hnr_EKU") << QStringLiteral("PLZ_EKU") << QStringLiteral("Ort_EKU")
          << QStringLiteral("Lieferadresse_EKU") << QStringLiteral("Lieferdatum") << QStringLiteral("Rechnungsdatum")
          << QStringLiteral("Valutadatum") << QStringLiteral("Auftragsdatum") << QStringLiteral("Erfassungzeit")
          << QStringLiteral("Benutzer") << QStringLiteral("Benutzerdatum") << QStringLiteral("Aktionen")
          << QStringLiteral("Identifikation") << QStringLiteral("Hinweis") << QStringLiteral("Leistungszeitraum")
          << QStringLiteral("Benutzersession") << QStringLiteral("ZahlungsStatus") << QStringLiteral("Rechnungsbetrag")
          << QStringLiteral("BereitsGeliefert") << QStringLiteral("BereitsVerrechnet") << QStringLiteral("LS_RE_TeilMenge");
        return s;
    }();
    return spalten;
}

// Columns and markers come from the same list in the same order, which keeps each value with its
// column. Menge1, for example, is paired with :pmenge1.
QString EinfuegeSql() {
    QStringList marken;
    for (const QString& s : Spalten())
        marken << QStringLiteral(":p") + s.toLower();
    return QStringLiteral("insert into Artikelpositionen (") + Spalten().join(QStringLiteral(", ")) +
           QStringLiteral(") values (") + marken.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Fills the history line for one stock booking. The period, number and remark set here are what
// GebuchterLagerort later filters by, and LagerortID is what it returns.
TLagerChronologieZeile Chronik(int firma, int lagerort, int periode, int nummer, const QString& anmerkung) {
    TLagerChronologieZeile z;
    z.LagerortID = lagerort;
    z.Angestellter = Session().CurrentUser;
    z.ZeitStempel = Now();
    z.Firma = firma;
    z.Periode_ls = periode;
    z.Lieferschein_nr = nummer;
    z.Anmerkung = anmerkung;
    return z;
}

// Returns the stored rows of a changed note to the stock they left, then deletes them.
void StorniereGespeicherteZeilen(const TLieferscheinBeleg& beleg, const QSqlDatabase& db, int firma) {
    // The note may have been invoiced since it was loaded: its invoiced rows are never replaced.
    if (LeseLieferscheinStand(beleg.Periode, beleg.Nummer, db, firma).Verrechnet)
        throw ETestException(kLsNichtAenderbar);
    // The goods go back to the store they were booked from, even if the page now names another
    // one. Without a booking in the history, the store of the page is used.
    const int lager = GebuchterLagerort(beleg.Periode, beleg.Nummer, db, firma).value_or(beleg.Lagerort);
    struct TAlt {
        QString artikel;
        double menge = 0;
        TGroessenArray groessen{};
    };
    // The rows are read completely into this list and the query goes out of scope before the first
    // booking, so no cursor is open on Artikelpositionen while stock is booked and the rows are
    // deleted.
    QList<TAlt> alt;
    {
        QStringList mengen;
        for (int i = 0; i < kGroessen; ++i)
            mengen << MengeN(i);
        TQuery q(db, QStringLiteral("select Artikel, Menge, ") + mengen.join(QStringLiteral(", ")) +
                         QStringLiteral(" from Artikelpositionen where Firma = :pfirma and Periode_ls = :pperiode and "
                                        "Lieferschein_nr = :plieferschein order by Position_X"));
        q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), beleg.Periode).Param(QStringLiteral("plieferschein"), beleg.Nummer);
        for (q.Open(); !q.Eof(); q.Next()) {
            TAlt z;
            z.artikel = q.AsString(QStringLiteral("Artikel"));
            z.menge = q.AsFloat(QStringLiteral("Menge"));
            // The booking routine takes quantities leaving the stock as positive, so a return is
            // passed negated. A stored row with Menge 5 and Menge1 2 is booked back as -5 and -2.
            for (int i = 0; i < kGroessen; ++i)
                z.groessen[i] = -q.AsFloat(MengeN(i));
            alt << z;
        }
    }
    for (const TAlt& z : alt)
        BookLagerbestandMitChronologie(z.artikel, z.groessen, lager, -z.menge,
                                       Chronik(firma, lager, beleg.Periode, beleg.Nummer, kZubuchung), db);
    // Deleting comes last because the quantities to return exist only in these rows; the number of
    // rows just returned goes along with the call.
    LoescheOffeneZeilen(beleg.Periode, beleg.Nummer, static_cast<int>(alt.size()), db, firma);
}

// Chooses the number in three ways: a changed note keeps its own, a typed number is used after a
// check for duplicates, and 0 draws the next one of the period. It runs after LockKeyTable, so the
// duplicate check and the insert that follows belong together.
int Nummer(const TLieferscheinBeleg& beleg, const QSqlDatabase& db, int firma) {
    if (beleg.Modus == kModusAenderung)
        return beleg.Nummer;
    if (beleg.Nummer != 0) {
        // A typed number is used as it is, and the last-number counter stays.
        if (BelegNummerExists(baLieferschein, firma, beleg.Periode, beleg.Nummer, db))
            throw ETestException(QStringLiteral("Lieferscheinnummer existiert bereits!"));
        return beleg.Nummer;
    }
    return ZieheBelegNummer(baLieferschein, firma, beleg.Periode, db);
}

} // namespace

QString BelegzeileEinfuegeSql() { return EinfuegeSql(); }

// The query is kept as a member so that the lookups of a whole document share it, with only the
// parameter changing.
TArtikelVorhanden::TArtikelVorhanden(const QSqlDatabase& db)
    : m_q(db, QStringLiteral("select Artikel from Artikelstamm where Artikel = :partikel")) {}

// Only articles that were found are remembered; a missing one throws and so never enters the set.
// The query is closed before the throw, which leaves it ready for another lookup in either case.
void TArtikelVorhanden::Pruefe(const QString& artikel) {
    if (m_gefunden.contains(artikel))
        return;
    m_q.Param(QStringLiteral("partikel"), artikel).Open();
    const bool gefunden = !m_q.IsEmpty();
    m_q.Close();
    if (!gefunden)
        throw ETestException(QStringLiteral("Artikel ") + artikel + QStringLiteral(" nicht vorhanden!Transaktion wird abgebrochen"));
    m_gefunden.insert(artikel);
}

// The key of the local table is ID_Artikelposition, while the stored table uses
// ID_Artikelpositionen. Sorting by it matters because Position_X is later counted from the order
// of this list.
QList<TErfassungsZeile> LeseErfassungsZeilen(const QSqlDatabase& lokal) {
    QList<TErfassungsZeile> zeilen;
    TQuery q(lokal, QStringLiteral("select * from Artikelpositionen order by ID_Artikelposition"));
    for (q.Open(); !q.Eof(); q.Next()) {
        TErfassungsZeile z;
        z.Artikel = q.AsString(QStringLiteral("Artikel"));
        z.ArtikelName = q.AsString(QStringLiteral("ArtikelName"));
        z.Menge = q.AsFloat(QStringLiteral("Menge"));
        for (int i = 0; i < kGroessen; ++i)
            z.Mengen[i] = q.AsFloat(MengeN(i));
        z.Preis = q.AsFloat(QStringLiteral("Preis"));
        z.Rabatt = q.AsFloat(QStringLiteral("Rabatt"));
        z.Einkaufspreis = q.AsFloat(QStringLiteral("Einkaufspreis"));
        z.Text = q.AsString(QStringLiteral("Text"));
        z.Info = q.AsString(QStringLiteral("Info"));
        z.Seriennummer = q.AsString(QStringLiteral("Seriennummer"));
        z.Zusatztext1 = q.AsString(QStringLiteral("Zusatztext1"));
        z.Baustein = q.AsString(QStringLiteral("Baustein"));
        z.Formel = q.AsString(QStringLiteral("Formel"));
        z.FormelDrucken = q.AsInteger(QStringLiteral("FormelDrucken"));
        zeilen << z;
    }
    return zeilen;
}

// The position is counted before blank rows are skipped, so a message names the same number that
// SchreibeLieferschein stores as Position_X. With a blank second row, an error in the next row is
// reported for position 3.
void PruefeErfassungsBetraege(const QList<TErfassungsZeile>& zeilen) {
    int position = 0;
    for (const TErfassungsZeile& z : zeilen) {
        ++position;
        if (z.Artikel.trimmed().isEmpty())
            continue;
        TPositionsbetraege w;
        w.Menge = z.Menge;
        w.Preis = z.Preis;
        w.Rabatt = z.Rabatt;
        w.Einkaufspreis = z.Einkaufspreis;
        w.Groessen = z.Mengen;
        PruefePositionsbetraege(position, w);
        if (const QString f = RabattFehler(position, z.Rabatt); !f.isEmpty())
            throw ETestException(f);
    }
}

// Has to stay in step with LieferscheinAktionsende and the two AuswahlMit functions, which
// interpret the same index. The default branch covers 0 as well as an index outside 1 to 3.
QString LieferscheinIdentifikation(int auswahl) {
    switch (auswahl) {
    case 1: return QStringLiteral("LIEFERSCHEIN+RECHNUNG");
    case 2: return QStringLiteral("HAND-LIEFERSCHEIN");
    case 3: return QStringLiteral("HAND-LIEFERSCHEIN+RECHNUNG");
    default: return QStringLiteral("LIEFERSCHEIN");
    }
}

// The four characters are appended to the time stamp in the column Aktionen.
QString LieferscheinAktionsende(int auswahl) {
    switch (auswahl) {
    case 1: return QStringLiteral("LSR_");
    case 2: return QStringLiteral("HLS_");
    case 3: return QStringLiteral("HLR_");
    default: return QStringLiteral("LSE_");
    }
}

// Choice 1 satisfies both functions and choice 2 neither, so a note saved with 2 is stored and
// booked without any output or mail. Unlike the stored texts, an index outside 0 to 3 does not
// count as 0 here.
bool AuswahlMitLieferschein(int auswahl) { return auswahl == 0 || auswahl == 1; }
bool AuswahlMitRechnung(int auswahl) { return auswahl == 1 || auswahl == 3; }

// Returns at the first failure, and the later checks build on the earlier ones: the period is
// looked up only once the firm is known and the text has been parsed. It takes no lock, so its
// answer about a free number is provisional and Nummer repeats that check during the save.
QString PruefeLieferscheinKopf(const QString& modus, const QString& nummerText, const QString& periodeText,
                               const QSqlDatabase& db, int firma) {
    int nummer = 0, periode = 0;
    if (!IstZahl(nummerText, nummer))
        return QStringLiteral("LS Nummer muß eine Zahl sein!");
    TFirmenDaten f;
    ReadFirmenDaten(firma, f, db);
    if (!f.Gefunden)
        return QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe.");
    if (!IstZahl(periodeText, periode))
        return QStringLiteral("Periode muß Zahl sein!");
    if (!PeriodeExists(baLieferschein, firma, periode, db))
        return QStringLiteral("Periode existiert nicht!");
    // In change mode the number is expected to be in use, and 0 means that a number is still to be
    // drawn, so neither is checked for duplicates.
    if ((modus == kModusErfassung || modus == kModusAusAngebot) && nummer != 0 &&
        BelegNummerExists(baLieferschein, firma, periode, nummer, db))
        return QStringLiteral("Lieferscheinnummer existiert bereits!");
    return QString();
}

// Filters by the remark of outgoing bookings, which leaves out the returns made when a note is
// changed. The highest ID wins, because each change can book from another store: after a booking
// from store 3, its return and a new booking from store 5, the answer is 5.
std::optional<int> GebuchterLagerort(int periode, int nummer, const QSqlDatabase& db, int firma) {
    TQuery q(db, QStringLiteral("select LagerortID from LagerChronologie where Firma = :pfirma and Periode_ls = :pperiode and "
                                "Lieferschein_nr = :pnummer and Anmerkung = :panmerkung order by ID desc"));
    q.Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pperiode"), periode)
        .Param(QStringLiteral("pnummer"), nummer)
        .Param(QStringLiteral("panmerkung"), kAbbuchung)
        .Open();
    if (q.IsEmpty())
        return std::nullopt;
    return q.AsInteger(QStringLiteral("LagerortID"));
}

// The order of steps is fixed: check the amounts, open the transaction, take the key lock, undo
// the old rows, settle the number, then insert and book row by row. The amounts are checked before
// the transaction is opened, so bad input is refused without touching the database.
int SchreibeLieferschein(const TLieferscheinBeleg& beleg, const std::function<void(int)>& fortschritt,
                         const QSqlDatabase& db, int firma) {
    PruefeErfassungsBetraege(beleg.Zeilen);
    TTransaktion t(db);
    // The stock routines run once per row: their statements are prepared once for the whole note.
    TAnweisungsVorrat anweisungen(db);
    // Every writer of stored positions draws its keys under this lock. Taking it first makes the number
    // choice safe too: a number another workstation is storing right now is in the table once we read it.
    LockKeyTable(db, QStringLiteral("Artikelpositionen"));
    // Has to run before the inserts: the new rows carry the same period and number, so a later
    // call would read, return and delete them as well.
    if (beleg.Modus == kModusAenderung)
        StorniereGespeicherteZeilen(beleg, db, firma);
    const int nummer = Nummer(beleg, db, firma);

    const QString benutzer = Session().CurrentUser.left(50);
    const QDateTime jetzt = Now();
    const QDateTime leer(QDate(1899, 12, 30), QTime(0, 0));
    // Twelve digits of date and time plus the four-character ending make 16 characters, for
    // example ending in LSE_ for choice 0, so the cut to 80 has no effect at this length.
    const QString aktion = QString(jetzt.toString(QStringLiteral("yyyyMMddhhmm")) + LieferscheinAktionsende(beleg.Auswahl)).right(80);
    // The order link counts only when period and number are both set; with just one of them, both
    // columns are stored as 0.
    const bool mitAuftrag = beleg.AuftragPeriode != 0 && beleg.AuftragNummer != 0;

    TQuery ins(db, EinfuegeSql());
    // Builds the marker name by the same rule as EinfuegeSql, a "p" before the lower-cased column
    // name. The name given here must therefore match an entry of Spalten apart from its case.
    auto p = [&ins](const char* spalte, const QVariant& wert) { ins.Param(QStringLiteral("p") + QString::fromLatin1(spalte).toLower(), wert); };
    // The header is the same in every row.
    p("Firma", firma);
    p("Periode_ls", beleg.Periode);
    p("Lieferschein_nr", nummer);
    // These links start at 0; the order a note belongs to is kept only in the two "merken" columns
    // below.
    for (const char* null : {"Periode_re", "Rechnung_nr", "Periode_au", "Auftrag_nr", "Periode_bv", "Barverkauf_nr"})
        p(null, 0);
    p("Periode_au_merken", mitAuftrag ? beleg.AuftragPeriode : 0);
    p("Auftrag_nr_merken", mitAuftrag ? beleg.AuftragNummer : 0);
    // A one-time customer is stored under number 0 with the address in the _EKU columns. For a
    // regular customer those columns are left empty, even if the page still holds values for them.
    p("Kunde", beleg.Einmalkunde ? 0 : beleg.Kunde);
    p("Rechnungsempfaenger", beleg.Einmalkunde ? 0 : beleg.Rechnungsempfaenger);
    p("Status", 40);
    p("Kopftext", beleg.Kopftext);
    p("Fusstext", beleg.Fusstext);
    p("Name_EKU", beleg.Einmalkunde ? beleg.Name_EKU : QString());
    p("Strasse_Hnr_EKU", beleg.Einmalkunde ? beleg.Strasse_Hnr_EKU : QString());
    p("PLZ_EKU", beleg.Einmalkunde ? beleg.PLZ_EKU : QString());
    p("Ort_EKU", beleg.Einmalkunde ? beleg.Ort_EKU : QString());
    p("Lieferadresse_EKU", beleg.Einmalkunde ? beleg.Lieferadresse_EKU : QString());
    p("Lieferdatum", QDateTime(beleg.Lieferdatum, QTime(0, 0)));
    // A delivery note has no invoice, value or order date of its own at this point, so these
    // columns get a fixed placeholder date.
    p("Rechnungsdatum", leer);
    p("Valutadatum", leer);
    p("Auftragsdatum", leer);
    p("Erfassungzeit", jetzt);
    p("Benutzer", benutzer);
    p("Benutzerdatum", jetzt);
    p("Aktionen", aktion);
    p("Identifikation", LieferscheinIdentifikation(beleg.Auswahl));
    p("Hinweis", beleg.Hinweis);
    p("Leistungszeitraum", QString());
    p("Benutzersession", QString());
    p("ZahlungsStatus", QStringLiteral("Keine Zahlung"));
    for (const char* null : {"Rechnungsbetrag", "BereitsGeliefert", "BereitsVerrechnet", "LS_RE_TeilMenge"})
        p(null, 0.0);

    // The position ids are drawn once: the lock holds until the commit, so the next ones are ours.
    int id = NextPositionId(baLieferschein, db);
    // Starts at 0 and is raised before use, so the first row has position 1.
    int position = 0;
    TArtikelVorhanden vorhanden(db);
    // The header values bound above stay bound from one insert to the next; only the columns that
    // differ per row are set again here. A per-row column left out of this loop would carry over
    // the value of the previous row.
    for (const TErfassungsZeile& z : beleg.Zeilen) {
        ++position;
        if (z.Artikel.trimmed().isEmpty())
            continue;
        // A missing article throws here, possibly after earlier rows have been inserted and
        // booked; the rollback takes those back.
        vorhanden.Pruefe(z.Artikel);
        // Ids are used up only by stored rows, while the position also counts blank ones. Article,
        // blank, article gives the positions 1 and 3 but two consecutive ids.
        p("ID_Artikelpositionen", id++);
        p("Position_X", position);
        p("Artikel", z.Artikel);
        p("ArtikelName", z.ArtikelName);
        p("Menge", z.Menge);
        for (int i = 0; i < kGroessen; ++i)
            ins.Param(QStringLiteral("p") + MengeN(i).toLower(), z.Mengen[i]);
        p("Preis", z.Preis);
        p("Rabatt", z.Rabatt);
        p("Einkaufspreis", z.Einkaufspreis);
        p("Text", z.Text);
        p("Info", z.Info);
        p("Seriennummer", z.Seriennummer);
        p("Zusatztext1", z.Zusatztext1);
        ins.ExecSQL();
        // Positive quantities leave the stock. This booking uses the store of the page, whereas
        // the return of a changed note uses the store booked before, so changing the store of a
        // note moves its goods between the two.
        BookLagerbestandMitChronologie(z.Artikel, z.Mengen, beleg.Lagerort, z.Menge,
                                       Chronik(firma, beleg.Lagerort, beleg.Periode, nummer, kAbbuchung), db);
        // Reports the position just stored. Blank rows are skipped without a call, so the reported
        // values can jump and may end below the number of rows.
        if (fortschritt)
            fortschritt(position);
    }
    t.Commit();
    return nummer;
}

// Mail decides the form of both documents: with it they are written as PDF and not printed,
// without it they are printed. The number is passed separately because `beleg` still holds 0 when
// it was drawn during the save.
void GebeLieferscheinAus(const TLieferscheinBeleg& beleg, int nummer, const TLieferscheinAusgabe& ausgabe,
                         const QSqlDatabase& db, int firma) {
    const int auswahl = beleg.Auswahl;
    const bool lieferschein = AuswahlMitLieferschein(auswahl);
    const bool rechnung = AuswahlMitRechnung(auswahl);
    if (!lieferschein && !rechnung)
        return;
    // The mails pick their PDF by the kind's name from the mail folder: only this save's files stay there.
    if (ausgabe.Mail)
        LoescheMailAnhaenge(baLieferschein);
    if (lieferschein) {
        TAusgabeAuftrag a;
        a.Firma = firma;
        a.Periode = beleg.Periode;
        a.Nummer = nummer;
        a.Drucker = ausgabe.Drucker;
        a.Papier = ausgabe.Papier;
        a.Zufuhr = ausgabe.Zufuhr;
        a.Kopien = ausgabe.Kopien;
        a.Drucken = !ausgabe.Mail;
        a.Pdf = ausgabe.Mail;
        a.Sprache = ausgabe.Sprache;
        // A false result is turned into an exception, since only that makes the surrounding
        // transaction roll back.
        if (!BelegAusgeben(TAusgabeRoutine::PrintLieferschein, a))
            throw ETestException(QStringLiteral("keine Daten für Lieferschein gefunden"));
    }
    if (rechnung) {
        // The invoice has printer settings and a period of its own, but takes language, service
        // period and mail choice from the delivery-note page. Its date is the delivery date.
        const TLieferscheinAusgabe::TFaktura& f = ausgabe.Faktura;
        TLieferscheinFaktura r;
        r.Firma = firma;
        r.RechnungsPeriode = f.RechnungsPeriode;
        r.LieferscheinPeriode = beleg.Periode;
        r.LieferscheinNummer = nummer;
        r.Rechnungsdatum = beleg.Lieferdatum;
        r.Leistungszeitraum = ausgabe.Leistungszeitraum;
        r.Sprache = ausgabe.Sprache;
        r.Drucker = f.Drucker;
        r.Papier = f.Papier;
        r.Zufuhr = f.Zufuhr;
        r.Kopien = f.Kopien;
        r.PdfArchiv = f.PdfArchiv;
        r.PdfOrdner = f.PdfOrdner;
        r.ZsDrucker = f.ZsDrucker;
        r.ZsPapier = f.ZsPapier;
        r.ZsZufuhr = f.ZsZufuhr;
        r.ZsKopien = f.ZsKopien;
        r.Zahlschein = f.Zahlschein;
        r.ZahlscheinFragen = f.ZahlscheinFragen;
        r.Drucken = !ausgabe.Mail;
        r.MailPdf = ausgabe.Mail;
        // The invoice run hands its caller code to what it opens; it is back to none afterwards, also when
        // the run fails.
        struct TKontext {
            TKontext() { Session().AufrufKontext = akLieferschein; }
            ~TKontext() { Session().AufrufKontext = akKeiner; }
        } kontext;
        RunLieferscheinFaktura(r, db);
    }
}

// Sends after the commit, so nothing here can undo the note. The caller gets an empty list when
// every mail due for the choice was sent, or when the choice calls for none.
QStringList SendeLieferscheinMails(const TLieferscheinBeleg& beleg, const QString& betreffLs, const QString& textLs,
                                   const QString& betreffRe, const QString& textRe, int firma) {
    QStringList fehler;
    auto senden = [&](TBelegArt art, int empfaenger, const QString& betreff, const QString& text) {
        TBelegMail m;
        m.Art = art;
        m.Firma = firma;
        m.Empfaenger = empfaenger;
        m.Betreff = betreff;
        m.Text = text;
        const QString was = art == baLieferschein ? QStringLiteral("Lieferschein") : QStringLiteral("Rechnung");
        // A false result and an exception both become one text in the list. Catching inside the
        // lambda lets the invoice mail still go out when the delivery-note mail has failed.
        try {
            if (!BelegMailSenden(m))
                fehler << was + QStringLiteral(": die E-Mail wurde nicht gesendet.");
        } catch (const std::exception& e) {
            fehler << was + QStringLiteral(": ") + ExceptionMessage(e);
        }
    };
    // The two mails can go to different recipients: the note to the customer, the invoice to the
    // invoice recipient.
    const int kunde = beleg.Einmalkunde ? 0 : beleg.Kunde;
    const int empfaenger = beleg.Einmalkunde ? 0 : beleg.Rechnungsempfaenger;
    if (AuswahlMitLieferschein(beleg.Auswahl))
        senden(baLieferschein, kunde, betreffLs, textLs);
    if (AuswahlMitRechnung(beleg.Auswahl))
        senden(baRechnung, empfaenger, betreffRe, textRe);
    return fehler;
}

// RunInTransaction reports failure through its result, so the callers see an empty optional where
// SchreibeLieferschein and GebeLieferscheinAus throw.
std::optional<int> SpeichereLieferschein(const TLieferscheinBeleg& beleg, const TLieferscheinAusgabe& ausgabe,
                                         const std::function<void(const QString&)>& status,
                                         const std::function<void(int)>& fortschritt, const QSqlDatabase& db, int firma) {
    std::optional<int> nummer;
    const bool ok = RunInTransaction(
        db, QStringLiteral("Lieferscheinspeicherung"),
        [&] {
            if (status)
                status(QStringLiteral("Daten werden gespeichert"));
            const int n = SchreibeLieferschein(beleg, fortschritt, db, firma);
            GebeLieferscheinAus(beleg, n, ausgabe, db, firma);
            // Set only after the output has succeeded, although the number is already known before
            // it.
            nummer = n;
        },
        status);
    // The change is logged only once the transaction has succeeded, so the log holds no entry for
    // a change that was rolled back.
    if (ok && beleg.Modus == kModusAenderung)
        WriteProtokoll(LieferscheinGeaendertText(beleg.Periode, beleg.Nummer));
    // `ok` is decisive, not `nummer` alone: the number is set inside the transaction and would
    // still be there if the commit after it failed.
    return ok ? nummer : std::nullopt;
}
