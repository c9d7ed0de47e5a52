/*
 * Saves a keyed invoice as one transaction: rows, stock, statistics and totals are written, then
 * the output runs and hands its PDF name to the XML writer. PruefeRechnungKopf comes first and
 * changes nothing; SpeichereRechnung wraps SchreibeRechnung and the output; SendeRechnungsMail
 * belongs after a successful save, since a sent mail cannot be rolled back. The output and XML
 * routines are registered from outside and held in one shared place, and the save also works
 * without them.
 */
#include "documents/rules/rechnungspeichern.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/prices.h"
#include "core/rules/statistics.h"
#include "core/rules/stock.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/rechnungssummen.h"

#include <QStringList>
#include <QVariantMap>

namespace {

// Sets both the number of quantity columns in the insert and the number of values read per row, so
// the Mengen of each row must hold at least 30 entries.
constexpr int kGroessen = 30;

struct TRechnungsdienste {
    TRechnungsausgabe Ausgabe;
    TFatturaPAWriter FatturaPA;
};
// Built on the first call, so registering works whatever the order in which other static objects
// are set up. Both functions are empty until something is registered.
TRechnungsdienste& Dienste() {
    static TRechnungsdienste d;
    return d;
}

// One insert of a stored row from its column values; every column is named, so the row does not depend on
// the database's defaults.
class TZeilenEinfuegen {
public:
    TZeilenEinfuegen(const QSqlDatabase& db, const QStringList& spalten) : m_spalten(spalten), m_q(db) {
        // Menge1 becomes the parameter pmenge1, bound in the SQL as :pmenge1. m_marken keeps the
        // order of the columns, which is what pairs each column with its value.
        for (const QString& s : spalten)
            m_marken << QStringLiteral("p") + s.toLower();
        m_q.SetSQL(QStringLiteral("insert into Artikelpositionen (") + spalten.join(QStringLiteral(", ")) +
                   QStringLiteral(") values (:") + m_marken.join(QStringLiteral(", :")) + QLatin1Char(')'));
    }
    // Values are looked up by column name: a map key that is no column is ignored, and a column
    // without a key binds an invalid QVariant. The column list and the map must therefore be kept
    // in step.
    void Ausfuehren(const QVariantMap& werte) {
        for (int i = 0; i < m_spalten.size(); ++i)
            m_q.Param(m_marken[i], werte.value(m_spalten[i]));
        m_q.ExecSQL();
    }

private:
    QStringList m_spalten;
    QStringList m_marken;  // the parameter names, made once
    TQuery m_q;
};

} // namespace

// Stops at the first failure, and the order matters: the period is looked up only once it has been
// converted. " 12 " passes as 12, while an empty text or "12a" is refused as no number.
QString PruefeRechnungKopf(const QString& periodeText, const QDate& datum, const QSqlDatabase& db, int firma) {
    TFirmenDaten f;
    ReadFirmenDaten(firma, f, db);
    if (!f.Gefunden)
        return QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe.");
    bool ok = false;
    const int periode = periodeText.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("Periode muß Zahl sein!");
    if (!PeriodeExists(baRechnung, firma, periode, db))
        return QStringLiteral("Periode existiert nicht!");
    TMwstSaetze saetze;
    // Asks for the rates at midnight of the invoice date, the same moment that SchreibeRechnung
    // stores as Valutadatum.
    ReadMwstSaetze(firma, QDateTime(datum, QTime(0, 0)), saetze, db);
    if (!saetze.Gefunden)
        return kMwstFehltMeldung;
    return QString();
}

// The amounts are checked before the lock is taken, so an invoice refused for them draws no
// number. An exception further down leaves the function before its commit.
int SchreibeRechnung(const TRechnungsBeleg& beleg, const std::function<void(int)>& fortschritt, const QSqlDatabase& db,
                     int firma) {
    PruefeErfassungsBetraege(beleg.Zeilen);
    TTransaktion t(db);
    // The stock, history and statistics routines run once per row: their statements are prepared once for
    // the whole invoice.
    TAnweisungsVorrat anweisungen(db);
    // Every writer of stored positions draws its keys under this lock, and the invoice number is drawn
    // under it too, so two workstations never share one.
    LockKeyTable(db, QStringLiteral("Artikelpositionen"));
    const int nummer = ZieheBelegNummer(baRechnung, firma, beleg.Periode, db);

    // Read once, so that all rows and stock entries of the invoice carry the same time however
    // long the save takes.
    const QDateTime jetzt = Now();
    const QDateTime tag(beleg.Datum, QTime(0, 0));
    const QDateTime leer(QDate(1899, 12, 30), QTime(0, 0));
    // The one-time flag outranks the numbers in beleg: both become 0 for the rows and the
    // statistics, whatever the fields still hold.
    const int kunde = beleg.Einmalkunde ? 0 : beleg.Kunde;
    const int empfaenger = beleg.Einmalkunde ? 0 : beleg.Rechnungsempfaenger;
    // Blanks the name and address for a regular customer, even when beleg still carries such
    // texts.
    const auto eku = [&](const QString& wert) { return beleg.Einmalkunde ? wert : QString(); };

    // The header is the same in every row.
    QVariantMap w;
    w.insert(QStringLiteral("Firma"), QVariant(firma));
    w.insert(QStringLiteral("Periode_re"), QVariant(beleg.Periode));
    w.insert(QStringLiteral("Rechnung_nr"), QVariant(nummer));
    w.insert(QStringLiteral("Kunde"), QVariant(kunde));
    w.insert(QStringLiteral("Rechnungsempfaenger"), QVariant(empfaenger));
    w.insert(QStringLiteral("Status"), QVariant(50));
    w.insert(QStringLiteral("Identifikation"), QVariant(QStringLiteral("RECHNUNG")));
    w.insert(QStringLiteral("Lieferdatum"), QVariant(tag));
    w.insert(QStringLiteral("Rechnungsdatum"), QVariant(tag));
    w.insert(QStringLiteral("Valutadatum"), QVariant(tag));
    w.insert(QStringLiteral("Auftragsdatum"), QVariant(leer));
    w.insert(QStringLiteral("Kopftext"), QVariant(beleg.Kopftext));
    w.insert(QStringLiteral("Fusstext"), QVariant(beleg.Fusstext));
    w.insert(QStringLiteral("Name_EKU"), QVariant(eku(beleg.Name_EKU)));
    w.insert(QStringLiteral("Strasse_Hnr_EKU"), QVariant(eku(beleg.Strasse_Hnr_EKU)));
    w.insert(QStringLiteral("PLZ_EKU"), QVariant(eku(beleg.PLZ_EKU)));
    w.insert(QStringLiteral("Ort_EKU"), QVariant(eku(beleg.Ort_EKU)));
    w.insert(QStringLiteral("Lieferadresse_EKU"), QVariant(QString()));
    w.insert(QStringLiteral("Erfassungzeit"), QVariant(jetzt));
    w.insert(QStringLiteral("Benutzer"), QVariant(Session().CurrentUser.left(50)));
    w.insert(QStringLiteral("Benutzerdatum"), QVariant(jetzt));
    // Twelve digits from the year down to the minute, followed by REE_.
    w.insert(QStringLiteral("Aktionen"), QVariant(jetzt.toString(QStringLiteral("yyyyMMddhhmm")) + QStringLiteral("REE_")));
    w.insert(QStringLiteral("Leistungszeitraum"), QVariant(beleg.Leistungszeitraum));
    w.insert(QStringLiteral("ZahlungsStatus"), QVariant(QStringLiteral("Keine Zahlung")));
    w.insert(QStringLiteral("Hinweis"), QVariant(QString()));
    w.insert(QStringLiteral("Benutzersession"), QVariant(QString()));
    // These columns get the number 0, not a database null; the loop after this one does the same
    // with a floating-point 0.0.
    for (const char* null : {"Periode_ls", "Lieferschein_nr", "Periode_au", "Auftrag_nr", "Periode_bv", "Barverkauf_nr",
                             "Periode_au_merken", "Auftrag_nr_merken"})
        w.insert(QString::fromLatin1(null), 0);
    for (const char* null : {"Rechnungsbetrag", "BereitsGeliefert", "BereitsVerrechnet", "LS_RE_TeilMenge"})
        w.insert(QString::fromLatin1(null), 0.0);
    // Taken while the map holds just the header values, so the columns that differ per row are
    // appended by hand. A value put into the map inside the loop but not listed here would not be
    // written.
    QStringList spalten = w.keys();
    spalten << QStringLiteral("ID_Artikelpositionen") << QStringLiteral("Position_X") << QStringLiteral("Artikel")
            << QStringLiteral("ArtikelName") << QStringLiteral("Menge") << QStringLiteral("Preis") << QStringLiteral("Rabatt")
            << QStringLiteral("Einkaufspreis") << QStringLiteral("Text") << QStringLiteral("Info")
            << QStringLiteral("Seriennummer") << QStringLiteral("Zusatztext1");
    for (int i = 1; i <= kGroessen; ++i)
        spalten << QStringLiteral("Menge%1").arg(i);
    TZeilenEinfuegen einfuegen(db, spalten);

    // The position ids are drawn once: the lock holds until the commit, so the next ones are ours.
    int id = NextPositionId(baRechnung, db);
    int position = 0;
    TArtikelVorhanden vorhanden(db);
    // The recipient's five-cent rule of the statistics, read once: an invoice has one recipient, and the save
    // writes neither customers nor countries.
    const int rundung = StatistikRappenRundung(firma, TKundenNr(empfaenger), db);
    for (const TErfassungsZeile& z : beleg.Zeilen) {
        // Counted before the blank check, so a blank row leaves a gap: for article, blank, article
        // the stored positions are 1 and 3, while the ids run on without a gap.
        ++position;
        if (z.Artikel.trimmed().isEmpty())
            continue;
        // Throws for an unknown article before its row, stock or statistics are touched.
        vorhanden.Pruefe(z.Artikel);
        // The map is reused from row to row, so each per-row column must be set again here, or it
        // would keep the previous row's value.
        w.insert(QStringLiteral("ID_Artikelpositionen"), id++);
        w.insert(QStringLiteral("Position_X"), position);
        w.insert(QStringLiteral("Artikel"), z.Artikel);
        w.insert(QStringLiteral("ArtikelName"), z.ArtikelName);
        w.insert(QStringLiteral("Menge"), z.Menge);
        w.insert(QStringLiteral("Preis"), z.Preis);
        w.insert(QStringLiteral("Rabatt"), z.Rabatt);
        w.insert(QStringLiteral("Einkaufspreis"), z.Einkaufspreis);
        w.insert(QStringLiteral("Text"), z.Text);
        w.insert(QStringLiteral("Info"), z.Info);
        w.insert(QStringLiteral("Seriennummer"), z.Seriennummer);
        w.insert(QStringLiteral("Zusatztext1"), z.Zusatztext1);
        // Mengen counts from 0 and the columns from 1: Mengen[0] goes to Menge1, Mengen[29] to
        // Menge30.
        for (int i = 0; i < kGroessen; ++i)
            w.insert(QStringLiteral("Menge%1").arg(i + 1), z.Mengen[i]);
        einfuegen.Ausfuehren(w);

        // The history entry carries the invoice's key and time, so a stock movement can be traced
        // to the invoice behind it. Without Lagerabbuchen the row is still stored and still counts
        // in the statistics.
        if (beleg.Lagerabbuchen) {
            TLagerChronologieZeile c;
            c.LagerortID = beleg.Lagerort;
            c.Angestellter = Session().CurrentUser;
            c.ZeitStempel = jetzt;
            c.Firma = firma;
            c.Periode_re = beleg.Periode;
            c.Rechnung_nr = nummer;
            c.Anmerkung = QStringLiteral("Lagerabbuchung Rechnung");
            BookLagerbestandMitChronologie(z.Artikel, z.Mengen, beleg.Lagerort, z.Menge, c, db);
        }
        TStatistikPosten posten;
        posten.Datum = beleg.Datum;
        posten.Menge = z.Menge;
        posten.Preis = z.Preis;
        posten.Einkaufspreis = z.Einkaufspreis;
        posten.Rabatt = z.Rabatt;
        posten.RappenRundung = rundung;
        UpdateStatistiken(firma, TArtikelNr(z.Artikel), TKundenNr(kunde), posten, TKundenNr(empfaenger), db);
        // Reports the position, not the number of stored rows. Blank rows are skipped above and
        // report nothing, so the values can jump and may end below the row count.
        if (fortschritt)
            fortschritt(position);
    }
    // Gets the invoice's key and not beleg, so it has to run after the loop, when all rows are
    // stored, and before the commit, so that rows and totals become valid together.
    SpeichereRechnungssummen(beleg.Periode, nummer, db, firma);
    t.Commit();
    return nummer;
}

// A later registration replaces the earlier one. Registering an empty function switches the output
// off: RechnungAusgeben then throws, while SpeichereRechnung skips the step.
void RegisterRechnungsausgabe(TRechnungsausgabe ausgabe) { Dienste().Ausgabe = std::move(ausgabe); }
QString RechnungAusgeben(const TRechnungsausgabeAuftrag& auftrag, const QSqlDatabase& db) {
    // The call runs on a copy, so a registration made during the output cannot replace the
    // function while it is running.
    const TRechnungsausgabe ausgabe = Dienste().Ausgabe;
    if (!ausgabe)
        throw ETestException(QStringLiteral("Die Rechnungsausgabe ist noch nicht verfügbar."));
    Session().SelectedCode.clear();
    return ausgabe(auftrag, db);
}
void RegisterFatturaPAWriter(TFatturaPAWriter writer) { Dienste().FatturaPA = std::move(writer); }

// The lambda fills ergebnis by reference, but it is returned only when the transaction succeeded,
// so a caller does not receive the number of an invoice that was rolled back.
std::optional<TRechnungsErgebnis> SpeichereRechnung(const TRechnungsBeleg& beleg, const TRechnungsspeicherung& speicherung,
                                                    const std::function<void(const QString&)>& status,
                                                    const std::function<void(int)>& fortschritt, const QSqlDatabase& db,
                                                    int firma) {
    TRechnungsErgebnis ergebnis;
    const bool ok = RunInTransaction(
        db, QStringLiteral("Rechnungspeicherung"),
        [&] {
            if (status)
                status(QStringLiteral("Daten werden gespeichert"));
            // Has to come first: the output and the XML writer find the invoice by this number, on
            // the same connection, before the outer transaction is committed.
            ergebnis.Nummer = SchreibeRechnung(beleg, fortschritt, db, firma);
            QString pdf;
            const TRechnungsausgabe ausgabe = Dienste().Ausgabe;
            if (ausgabe) {
                // The mail picks its PDF by the kind's name from the mail folder: only this save's file stays.
                if (speicherung.Mail)
                    LoescheMailAnhaenge(baRechnung);
                // A copy of the caller's settings. Key, date and the choice between printer and
                // mail PDF are overwritten here, so values the caller set for them have no effect;
                // printers, copies and folders stay as given.
                TRechnungsausgabeAuftrag a = speicherung.Ausgabe;
                a.Firma = firma;
                a.Periode = beleg.Periode;
                a.Nummer = ergebnis.Nummer;
                a.Rechnungsdatum = beleg.Datum;
                a.Drucken = !speicherung.Mail;
                a.MailPdf = speicherung.Mail;
                // The output routine hands its caller code to what it opens; none afterwards, also on failure.
                struct TKontext {
                    // Lives until the end of the enclosing block, so the XML writer below already
                    // runs with akKeiner. The destructor sets that fixed value and does not bring
                    // back an earlier context.
                    TKontext() { Session().AufrufKontext = akRechnung; }
                    ~TKontext() { Session().AufrufKontext = akKeiner; }
                } kontext;
                Session().SelectedCode.clear();
                pdf = ausgabe(a, db);
                ergebnis.Ausgegeben = true;
            }
            // The XML is a file beside the archive: written inside the transaction, so a writer that fails
            // takes the invoice back with it.
            const TFatturaPAWriter writer = Dienste().FatturaPA;
            // Runs without a registered output too; pdf is then empty, which means no attachment.
            if (speicherung.FatturaPA && writer)
                writer(firma, beleg.Periode, ergebnis.Nummer, pdf, speicherung.Base64, speicherung.XmlOrdner, db);
        },
        status);
    if (!ok)
        return std::nullopt;
    return ergebnis;
}

// Failures come back as text instead of an exception, because the invoice is already committed and
// a mail that fails must not look like a failed save. An empty text means it was sent.
QString SendeRechnungsMail(const TRechnungsBeleg& beleg, const QString& betreff, const QString& text, int firma) {
    TBelegMail m;
    m.Art = baRechnung;
    m.Firma = firma;
    m.Empfaenger = beleg.Einmalkunde ? 0 : beleg.Rechnungsempfaenger;
    m.Betreff = betreff;
    m.Text = text;
    try {
        if (!BelegMailSenden(m))
            return QStringLiteral("Rechnung: die E-Mail wurde nicht gesendet.");
    } catch (const std::exception& e) {
        return QStringLiteral("Rechnung: ") + ExceptionMessage(e);
    }
    return QString();
}
