/*
 * Stores an order as rows of Artikelpositionen, one per line with an article, and prints it or
 * writes its mail PDF. SpeichereAuftrag checks the user's right, then runs SchreibeAuftrag and
 * GebeAuftragAus in one transaction, so a failed output also undoes the stored rows. A changed
 * order is replaced: its rows are deleted and inserted again under the same number, while
 * delivered, invoiced and chosen amounts and entry times wait in memory and are handed back by
 * article. PruefeAuftragKopf and SendeAuftragMail stand outside this path; the mail needs the PDF
 * that GebeAuftragAus writes.
 */
#include "documents/rules/auftragspeichern.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungsdienste.h"

#include <QHash>

namespace {

// Size slots per row: z.Mengen is read at 0 to 29 and bound to the parameters pmenge1 to pmenge30,
// so array, columns and this bound must change together.
constexpr int kGroessen = 30;

// Surrounding blanks are accepted, so " 12 " gives 12; an empty text or "12a" gives false and
// leaves 0 in `wert`.
bool IstZahl(const QString& text, int& wert) {
    bool ok = false;
    wert = text.trimmed().toInt(&ok);
    return ok;
}

// What a stored row of a changed order carries that the save does not write.
struct TMitgenommen {
    // The quantity chosen for the next document; like the two amounts below it stays 0 for a line
    // without a stored predecessor.
    double teilMenge = 0;
    double geliefert = 0;
    double verrechnet = 0;
    QDateTime erfassung;
};

// Reads the stored rows of the order, by article in position order, then deletes them. `ersteErfassung`
// becomes the entry time of the order (its earliest row).
QHash<QString, QList<TMitgenommen>> LoescheGespeicherteZeilen(const TAuftragBeleg& beleg, QDateTime& ersteErfassung,
                                                              const QSqlDatabase& db, int firma) {
    QHash<QString, QList<TMitgenommen>> alt;
    // Shared by the select and the delete, so exactly the rows that were read are removed.
    const QString bereich = QStringLiteral(" from Artikelpositionen where Artikelpositionen.Firma =:pfirma and "
                                           "Artikelpositionen.Periode_au =:pperiode and Artikelpositionen.Auftrag_nr =:pauftrag");
    TQuery q(db, QStringLiteral("select Artikel, LS_RE_TeilMenge, BereitsGeliefert, BereitsVerrechnet, Erfassungzeit") + bereich +
                     QStringLiteral(" order by Position_X"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), beleg.Periode).Param(QStringLiteral("pauftrag"), beleg.Nummer);
    for (q.Open(); !q.Eof(); q.Next()) {
        TMitgenommen m;
        m.teilMenge = q.AsFloat(QStringLiteral("LS_RE_TeilMenge"));
        m.geliefert = q.AsFloat(QStringLiteral("BereitsGeliefert"));
        m.verrechnet = q.AsFloat(QStringLiteral("BereitsVerrechnet"));
        m.erfassung = q.AsDateTime(QStringLiteral("Erfassungzeit"));
        // Rows without a valid time are passed over; if none has one, `ersteErfassung` stays
        // invalid and the caller falls back to the current time.
        if (m.erfassung.isValid() && (!ersteErfassung.isValid() || m.erfassung < ersteErfassung))
            ersteErfassung = m.erfassung;
        // The key is trimmed here and again at the lookup in SchreibeAuftrag; both must agree or
        // the amounts would not be found.
        alt[q.AsString(QStringLiteral("Artikel")).trimmed()].append(m);
    }
    TQuery loeschen(db, QStringLiteral("delete") + bereich);
    loeschen.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), beleg.Periode).Param(QStringLiteral("pauftrag"), beleg.Nummer);
    loeschen.ExecSQL();
    return alt;
}

// Must run under the key table lock, since both the existence check and the drawn number rely on
// no other workstation storing in between. A number of 0 asks for the next one from the counter.
int Nummer(const TAuftragBeleg& beleg, const QSqlDatabase& db, int firma) {
    if (beleg.Modus == kModusAuftragAenderung)
        return beleg.Nummer;
    if (beleg.Nummer != 0) {
        // A typed number is used as it is, and the last-number counter stays.
        if (BelegNummerExists(baAuftrag, firma, beleg.Periode, beleg.Nummer, db))
            throw ETestException(QStringLiteral("Auftragsnummer existiert bereits!"));
        return beleg.Nummer;
    }
    return ZieheBelegNummer(baAuftrag, firma, beleg.Periode, db);
}

} // namespace

// Only 1 selects the first text; every other value gets the second, though GebeAuftragAus produces
// output for 0 alone.
QString AuftragIdentifikation(int auswahl) {
    return auswahl == 1 ? QStringLiteral("AUFTRAG_O_DRUCK") : QStringLiteral("AUFTRAG_M_DRUCK");
}

// Returns the message of the first failed check, or an empty string. The period is verified before
// the number because a number is looked up within its period.
QString PruefeAuftragKopf(const QString& modus, const QString& nummerText, const QString& periodeText, const QSqlDatabase& db,
                          int firma) {
    int nummer = 0, periode = 0;
    if (!IstZahl(nummerText, nummer))
        return QStringLiteral("Auftrag-Nummer muß eine Zahl sein!");
    TFirmenDaten f;
    ReadFirmenDaten(firma, f, db);
    if (!f.Gefunden)
        return QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe.");
    if (!IstZahl(periodeText, periode))
        return QStringLiteral("Periode muß Zahl sein!");
    if (!PeriodeExists(baAuftrag, firma, periode, db))
        return QStringLiteral("Periode existiert nicht!");
    // A changed order is expected to exist, and 0 means a number will be drawn, so neither is
    // looked up. Nummer repeats this check under the lock, as the number may be taken in the
    // meantime.
    if (modus != kModusAuftragAenderung && nummer != 0 && BelegNummerExists(baAuftrag, firma, periode, nummer, db))
        return QStringLiteral("Auftragsnummer existiert bereits!");
    return QString();
}

int SchreibeAuftrag(const TAuftragBeleg& beleg, const std::function<void(int)>& fortschritt, const QSqlDatabase& db, int firma) {
    PruefeErfassungsBetraege(beleg.Zeilen);
    TTransaktion t(db);
    // Every writer of stored positions draws its keys under this lock. Taking it first makes the number
    // choice safe too: a number another workstation is storing right now is in the table once we read it.
    LockKeyTable(db, QStringLiteral("Artikelpositionen"));
    const QDateTime jetzt = Now();
    QDateTime ersteErfassung;
    QHash<QString, QList<TMitgenommen>> alt;
    if (beleg.Modus == kModusAuftragAenderung)
        alt = LoescheGespeicherteZeilen(beleg, ersteErfassung, db, firma);
    const int nummer = Nummer(beleg, db, firma);

    const QDateTime leer(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime datum(beleg.Auftragsdatum, QTime(0, 0));
    const QString aktion = QString(jetzt.toString(QStringLiteral("yyyyMMddhhmm")) + QStringLiteral("AUE_")).right(80);

    TQuery ins(db, BelegzeileEinfuegeSql());
    // Turns a column name into its parameter name, for example "Periode_au" into "pperiode_au".
    auto p = [&ins](const char* spalte, const QVariant& wert) { ins.Param(QStringLiteral("p") + QString::fromLatin1(spalte).toLower(), wert); };
    // The header is the same in every row.
    p("Firma", firma);
    p("Periode_au", beleg.Periode);
    p("Auftrag_nr", nummer);
    for (const char* null : {"Periode_ls", "Lieferschein_nr", "Periode_re", "Rechnung_nr", "Periode_bv", "Barverkauf_nr",
                             "Periode_au_merken", "Auftrag_nr_merken"})
        p(null, 0);
    // A one-time customer is stored as customer 0 with the address in the _EKU columns; for a
    // regular customer those columns are emptied.
    p("Kunde", beleg.Einmalkunde ? 0 : beleg.Kunde);
    p("Rechnungsempfaenger", beleg.Einmalkunde ? 0 : beleg.Rechnungsempfaenger);
    p("Status", 0);
    p("Kopftext", beleg.Kopftext);
    p("Fusstext", beleg.Fusstext);
    p("Name_EKU", beleg.Einmalkunde ? beleg.Name_EKU : QString());
    p("Strasse_Hnr_EKU", beleg.Einmalkunde ? beleg.Strasse_Hnr_EKU : QString());
    p("PLZ_EKU", beleg.Einmalkunde ? beleg.PLZ_EKU : QString());
    p("Ort_EKU", beleg.Einmalkunde ? beleg.Ort_EKU : QString());
    p("Lieferadresse_EKU", beleg.Einmalkunde ? beleg.Lieferadresse_EKU : QString());
    p("Lieferdatum", datum);
    p("Auftragsdatum", datum);
    // An order has no invoice or value date yet; 30 December 1899, day zero of OLE dates, fills
    // both.
    p("Rechnungsdatum", leer);
    p("Valutadatum", leer);
    p("Benutzer", Session().CurrentUser.left(50));
    p("Benutzerdatum", jetzt);
    p("Aktionen", aktion);
    p("Identifikation", AuftragIdentifikation(beleg.Auswahl));
    p("Hinweis", beleg.Hinweis);
    p("Leistungszeitraum", QString());
    p("Benutzersession", QString());
    p("ZahlungsStatus", QStringLiteral("Keine Zahlung"));
    p("Rechnungsbetrag", 0.0);

    // The position ids are drawn once: the lock holds until the commit, so the next ones are ours.
    int id = NextPositionId(baAuftrag, db);
    int position = 0;
    TArtikelVorhanden vorhanden(db);
    for (const TErfassungsZeile& z : beleg.Zeilen) {
        // Counted before the empty-line test, so blank lines leave gaps: article, blank, article
        // are stored as positions 1 and 3, while their ids stay consecutive.
        ++position;
        if (z.Artikel.trimmed().isEmpty()) {
            if (fortschritt)
                fortschritt(position);
            continue;
        }
        vorhanden.Pruefe(z.Artikel);
        TMitgenommen m;
        m.erfassung = ersteErfassung.isValid() ? ersteErfassung : jetzt;
        // A reference, so that takeFirst uses each stored row once. With article A stored twice,
        // delivered 5 and 2, new lines A, B, A receive 5, 0 and 2. If only one A line remains it
        // receives 5, and the 2 is dropped with its row.
        QList<TMitgenommen>& vorher = alt[z.Artikel.trimmed()];
        if (!vorher.isEmpty()) {
            m = vorher.takeFirst();
            if (!m.erfassung.isValid())
                m.erfassung = ersteErfassung.isValid() ? ersteErfassung : jetzt;
        }
        p("ID_Artikelpositionen", id++);
        p("Position_X", position);
        p("Artikel", z.Artikel);
        p("ArtikelName", z.ArtikelName);
        p("Menge", z.Menge);
        for (int i = 0; i < kGroessen; ++i)
            ins.Param(QStringLiteral("pmenge%1").arg(i + 1), z.Mengen[i]);
        p("Preis", z.Preis);
        p("Rabatt", z.Rabatt);
        p("Einkaufspreis", z.Einkaufspreis);
        p("Text", z.Text);
        p("Info", z.Info);
        p("Seriennummer", z.Seriennummer);
        p("Zusatztext1", z.Zusatztext1);
        p("Erfassungzeit", m.erfassung);
        p("LS_RE_TeilMenge", m.teilMenge);
        p("BereitsGeliefert", m.geliefert);
        p("BereitsVerrechnet", m.verrechnet);
        // Each pass rebinds only the line's own parameters; the header values bound before the
        // loop serve every row.
        ins.ExecSQL();
        if (fortschritt)
            fortschritt(position);
    }
    t.Commit();
    return nummer;
}

// Expects the rows to be written already on the open transaction. Mail and paper exclude each
// other: with Mail set a PDF is produced and nothing is printed.
void GebeAuftragAus(const TAuftragBeleg& beleg, int nummer, const TAuftragAusgabe& ausgabe, int firma) {
    if (beleg.Auswahl != 0)
        return;
    // The mail picks its PDF by the kind's name from the mail folder: only this save's file stays there.
    if (ausgabe.Mail)
        LoescheMailAnhaenge(baAuftrag);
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
    // Thrown inside SpeichereAuftrag's transaction, this takes the just written order back.
    if (!BelegAusgeben(TAusgabeRoutine::PrintAuftrag, a))
        throw ETestException(QStringLiteral("keine Daten für Auftrag gefunden"));
}

// Failures come back as text instead of an exception, and an empty string means the mail was sent.
// A one-time customer is passed as recipient 0.
QString SendeAuftragMail(const TAuftragBeleg& beleg, const QString& betreff, const QString& text, int firma) {
    TBelegMail m;
    m.Art = baAuftrag;
    m.Firma = firma;
    m.Empfaenger = beleg.Einmalkunde ? 0 : beleg.Kunde;
    m.Betreff = betreff;
    m.Text = text;
    try {
        if (!BelegMailSenden(m))
            return QStringLiteral("die E-Mail wurde nicht gesendet.");
    } catch (const std::exception& e) {
        return ExceptionMessage(e);
    }
    return QString();
}

std::optional<int> SpeichereAuftrag(const TAuftragBeleg& beleg, const TAuftragAusgabe& ausgabe,
                                    const std::function<void(const QString&)>& status, const std::function<void(int)>& fortschritt,
                                    const QSqlDatabase& db, int firma) {
    if (!Session().UserRights[brAU_Erfassung]) {
        ShowMessage(kKeinRechtAuftrag);
        return std::nullopt;
    }
    std::optional<int> nummer;
    const bool ok = RunInTransaction(
        db, QStringLiteral("Auftragspeicherung"),
        [&] {
            if (status)
                status(QStringLiteral("Daten werden gespeichert"));
            const int n = SchreibeAuftrag(beleg, fortschritt, db, firma);
            GebeAuftragAus(beleg, n, ausgabe, firma);
            // Set only after the output succeeded.
            nummer = n;
        },
        status);
    // `nummer` may already be filled when the transaction still fails at its end, so `ok` decides
    // whether the caller gets it.
    return ok ? nummer : std::nullopt;
}
