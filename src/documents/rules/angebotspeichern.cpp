/*
 * Stores an offer as rows of Angebotspositionen and, on request, previews, prints or mails it.
 * SpeichereAngebot directs the work, and both of its paths write through SchreibeAngebot. A
 * preview writes rows marked with Status -1 and the session id, which LoescheAngebotsvorschau can
 * find and delete. A real save writes lasting rows and produces the print or PDF inside the same
 * transaction, while the mail is sent only afterwards, so a mail that fails leaves the offer
 * stored.
 */
#include "documents/rules/angebotspeichern.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegvorschau.h"
#include "documents/rules/erfassungsdienste.h"

namespace {

// The number of columns Menge1 to Menge30. The SQL text and the loop that fills it both run on
// this value, so each line's Mengen must hold at least as many entries.
constexpr int kGroessen = 30;

// The whole text must be a number that fits an int: blanks around it are fine, but "12a" and an
// empty text fail and leave `wert` at 0.
bool IstZahl(const QString& text, int& wert) {
    bool ok = false;
    wert = text.trimmed().toInt(&ok);
    return ok;
}

// Every mode but the change mode counts as a new offer.
bool NeueNummer(const QString& modus) { return modus != kModusAngebotAenderung; }

// A change keeps its number, in the preview too. For a new offer the number in `beleg` is ignored
// and the one determined here counts, so callers must go on with the returned value.
int Nummer(const TAngebotBeleg& beleg, bool vorschau, const QSqlDatabase& db, int firma) {
    if (!NeueNummer(beleg.Modus))
        return beleg.Nummer;
    // A preview shows the next number without taking it.
    return vorschau ? PruefeNaechsteBelegNummer(baAngebot, firma, beleg.Periode, db)
                    : ZieheBelegNummer(baAngebot, firma, beleg.Periode, db);
}

void LoescheGespeichertesAngebot(const TAngebotBeleg& beleg, const QSqlDatabase& db, int firma) {
    // The whole offer is removed, since the save writes all its lines again; lines the user took
    // out vanish this way. Rows with Status -1 are spared because the preview of a change carries
    // the same number as the stored offer.
    TQuery q(db, QStringLiteral("delete from Angebotspositionen where Angebotspositionen.Firma = :pfirma and "
                                "Angebotspositionen.Periode_an = :pperiode and Angebotspositionen.Angebot_nr = :pangebot and "
                                "Angebotspositionen.Status <> -1"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), beleg.Periode).Param(QStringLiteral("pangebot"), beleg.Nummer);
    q.ExecSQL();
}

QString EinfuegeSql() {
    QStringList spalten{QStringLiteral("ID_Artikelpositionen"), QStringLiteral("Firma"), QStringLiteral("Periode_an"),
                        QStringLiteral("Angebot_nr"), QStringLiteral("Position_X"), QStringLiteral("Angebotsdatum"),
                        QStringLiteral("Kunde"), QStringLiteral("Rechnungsempfaenger"), QStringLiteral("Artikel"),
                        QStringLiteral("Baustein"), QStringLiteral("Menge"), QStringLiteral("Preis"), QStringLiteral("Rabatt"),
                        QStringLiteral("Einkaufspreis"), QStringLiteral("Text"), QStringLiteral("ArtikelName"),
                        QStringLiteral("Info"), QStringLiteral("Zusatztext1"), QStringLiteral("Formel"),
                        QStringLiteral("FormelDrucken"), QStringLiteral("Kopftext"), QStringLiteral("Fusstext"),
                        QStringLiteral("Name_EKU"), QStringLiteral("Strasse_Hnr_EKU"), QStringLiteral("PLZ_EKU"),
                        QStringLiteral("Ort_EKU"), QStringLiteral("Lieferadresse_EKU"), QStringLiteral("AngebotGueltigBis"),
                        QStringLiteral("AngebotsTitel"), QStringLiteral("Aktionen"), QStringLiteral("Benutzer"),
                        QStringLiteral("Benutzerdatum"), QStringLiteral("Erfassungzeit"), QStringLiteral("Status"),
                        QStringLiteral("Identifikation"), QStringLiteral("TeilsummenIndikator"),
                        QStringLiteral("NeueseiteIndikator"), QStringLiteral("BenutzerSession")};
    for (int i = 1; i <= kGroessen; ++i)
        spalten << QStringLiteral("Menge%1").arg(i);
    QStringList werte;
    // Parameter names derive from the column names: "Menge7" gives ":pmenge7". SchreibeAngebot
    // builds its names by the same rule, so a column added to the list also needs a value there.
    for (const QString& s : spalten)
        werte << QStringLiteral(":p") + s.toLower();
    return QStringLiteral("insert into Angebotspositionen (") + spalten.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
           werte.join(QStringLiteral(", ")) + QStringLiteral(")");
}

void Status(const std::function<void(const QString&)>& status, const QString& text) {
    // The callback is optional, and calling an empty std::function would throw.
    if (status)
        status(text);
}

} // namespace

// Returns the keyword in its normal form, or an empty string for an ordinary article; case and
// outer blanks do not matter.
QString PseudoArtikel(const QString& artikel) {
    const QString a = artikel.trimmed().toUpper();
    return a == kTextbaustein || a == kTeilsumme || a == kNeueSeite ? a : QString();
}

// Returns the message of the first check that fails, or an empty string when the header is fine.
// The firm is checked before the period because periods are looked up per firm.
QString PruefeAngebotKopf(const QString& modus, const QString& nummerText, const QString& periodeText, const QSqlDatabase& db,
                          int firma) {
    int nummer = 0, periode = 0;
    if (!IstZahl(nummerText, nummer))
        return QStringLiteral("Angebot-Nummer muß eine Zahl sein!");
    TFirmenDaten f;
    ReadFirmenDaten(firma, f, db);
    if (!f.Gefunden)
        return QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe.");
    if (!IstZahl(periodeText, periode))
        return QStringLiteral("Periode muß Zahl sein!");
    if (!PeriodeExists(baAngebot, firma, periode, db))
        return QStringLiteral("Periode existiert nicht!");
    // Number 0 passes as not chosen yet. In the change mode the number is expected to exist, so it
    // is not tested.
    if (NeueNummer(modus) && nummer != 0 && BelegNummerExists(baAngebot, firma, periode, nummer, db))
        return QStringLiteral("Angebotsnummer existiert bereits!");
    return QString();
}

// Writes all lines of the offer and returns the number they were stored under. An exception from
// the amount check, the article check or an insert leaves the function before the commit.
int SchreibeAngebot(const TAngebotBeleg& beleg, bool vorschau, const std::function<void(int)>& fortschritt, const QSqlDatabase& db,
                    int firma) {
    // Comes before the transaction, so unusable amounts are refused before the key table is
    // locked.
    PruefeErfassungsBetraege(beleg.Zeilen);
    TTransaktion t(db);
    // Every writer of offer rows draws its keys under this lock; it also makes the number choice safe.
    LockKeyTable(db, QStringLiteral("Angebotspositionen"));
    // Has to run before the inserts: the new rows get the same number and would be deleted along
    // with the old ones. A preview leaves the stored offer untouched.
    if (!vorschau && beleg.Modus == kModusAngebotAenderung)
        LoescheGespeichertesAngebot(beleg, db, firma);
    const int nummer = Nummer(beleg, vorschau, db, firma);

    const QDateTime jetzt = Now();
    const bool eku = beleg.Einmalkunde;
    TQuery ins(db, EinfuegeSql());
    auto p = [&ins](const char* spalte, const QVariant& wert) { ins.Param(QStringLiteral("p") + QString::fromLatin1(spalte).toLower(), wert); };
    // The values up to BenutzerSession are the same for every line. They are bound once and stay
    // in force for each ExecSQL below; the loop sets only what differs from line to line.
    p("Firma", firma);
    p("Periode_an", beleg.Periode);
    p("Angebot_nr", nummer);
    p("Angebotsdatum", QDateTime(beleg.Angebotsdatum, QTime(0, 0)));
    // A one-time customer is stored as 0 with the typed address. For other customers the typed
    // fields are emptied, so leftovers of an earlier entry do not reach the table.
    p("Kunde", eku ? 0 : beleg.Kunde);
    p("Rechnungsempfaenger", eku ? 0 : beleg.Rechnungsempfaenger);
    p("Kopftext", beleg.Kopftext);
    p("Fusstext", beleg.Fusstext);
    p("Name_EKU", eku ? beleg.Name_EKU : QString());
    p("Strasse_Hnr_EKU", eku ? beleg.Strasse_Hnr_EKU : QString());
    p("PLZ_EKU", eku ? beleg.PLZ_EKU : QString());
    p("Ort_EKU", eku ? beleg.Ort_EKU : QString());
    p("Lieferadresse_EKU", QString());
    // Longer texts are cut without a message, the validity to 100 characters and the title to 30.
    p("AngebotGueltigBis", (eku ? beleg.GueltigBis_EKU : beleg.GueltigBis).left(100));
    p("AngebotsTitel", (eku ? beleg.Titel_EKU : beleg.Titel).left(30));
    // Twelve digits of date and time plus "ANE_" make 16 characters, well within the 80 kept.
    p("Aktionen", QString(jetzt.toString(QStringLiteral("yyyyMMddhhmm")) + QStringLiteral("ANE_")).right(80));
    p("Benutzer", Session().CurrentUser.left(50));
    p("Benutzerdatum", jetzt);
    p("Erfassungzeit", jetzt);
    // Status and BenutzerSession together mark preview rows; LoescheAngebotsvorschau deletes by
    // exactly this pair.
    p("Status", vorschau ? -1 : 10);
    p("Identifikation", QStringLiteral("ANGEBOT"));
    p("BenutzerSession", vorschau ? Session().CurrentSessionId : QStringLiteral("NOSESSION"));

    // Read once and then counted up locally, which is only right while the lock taken above keeps
    // other writers from drawing keys.
    int id = NextPositionId(baAngebot, db);
    int position = 0, teilsummen = 0, seiten = 0;
    TArtikelVorhanden vorhanden(db);
    for (const TErfassungsZeile& z : beleg.Zeilen) {
        // Empty lines count too, though they are not stored: article, empty line, article get the
        // positions 1 and 3, while their keys follow each other directly.
        ++position;
        const QString artikel = z.Artikel.trimmed();
        if (!artikel.isEmpty()) {
            const QString pseudo = PseudoArtikel(artikel);
            // Keywords for text blocks, subtotals and page breaks are exempt from the article
            // check.
            if (pseudo.isEmpty())
                vorhanden.Pruefe(z.Artikel);
            // The report groups its pages and subtotals on these counts.
            teilsummen += pseudo == kTeilsumme;
            seiten += pseudo == kNeueSeite;
            p("ID_Artikelpositionen", id++);
            p("Position_X", position);
            // A keyword is stored in its normal form, so " teilsumme" goes in trimmed and in
            // capitals; an ordinary article goes in as entered.
            p("Artikel", pseudo.isEmpty() ? z.Artikel : pseudo);
            p("Baustein", z.Baustein);
            p("Menge", z.Menge);
            for (int i = 0; i < kGroessen; ++i)
                ins.Param(QStringLiteral("pmenge%1").arg(i + 1), z.Mengen[i]);
            p("Preis", z.Preis);
            p("Rabatt", z.Rabatt);
            p("Einkaufspreis", z.Einkaufspreis);
            p("Text", z.Text);
            p("ArtikelName", z.ArtikelName);
            p("Info", z.Info);
            p("Zusatztext1", z.Zusatztext1);
            p("Formel", z.Formel);
            p("FormelDrucken", z.FormelDrucken);
            // The counts were raised before this row is written, so a separator already carries
            // the new value: article, subtotal, article give 0, 1, 1.
            p("TeilsummenIndikator", teilsummen);
            p("NeueseiteIndikator", seiten);
            ins.ExecSQL();
        }
        // Called for skipped lines as well, so the progress ends at the full number of lines.
        if (fortschritt)
            fortschritt(position);
    }
    t.Commit();
    return nummer;
}

void LoescheAngebotsvorschau(const QString& session, const QSqlDatabase& db) {
    // Both conditions are needed: the status protects stored offers, the session protects the
    // previews of other users.
    TQuery q(db, QStringLiteral("delete from Angebotspositionen where Status = -1 and BenutzerSession = :psession"));
    q.Param(QStringLiteral("psession"), session).ExecSQL();
}

// An empty Nummer in the result means that nothing was saved or shown. A filled MailFehler next to
// a number means the offer is stored but its mail did not go out.
TAngebotErgebnis SpeichereAngebot(const TAngebotBeleg& beleg, TAngebotAktion aktion, const TAngebotAusgabe& ausgabe,
                                  const std::function<void(const QString&)>& status, const std::function<void(int)>& fortschritt,
                                  const QSqlDatabase& db, int firma) {
    TAusgabeAuftrag a;
    a.Firma = firma;
    a.Periode = beleg.Periode;
    a.Drucker = ausgabe.Drucker;
    a.Papier = ausgabe.Papier;
    a.Zufuhr = ausgabe.Zufuhr;
    a.Kopien = ausgabe.Kopien;
    a.OhneEndpreis = ausgabe.OhneEndpreis;
    a.Sprache = ausgabe.Sprache;
    const QString keineDaten = QStringLiteral("keine Daten für Angebot gefunden");
    TAngebotErgebnis ergebnis;

    if (aktion == TAngebotAktion::Vorschau) {
        const QString session = Session().CurrentSessionId;
        // Filled by the writing step and read by the output step, which therefore must run second.
        std::optional<int> nummer;
        const bool gezeigt = FuehreVorschauAus(
            QStringLiteral("Angebotspeicherung"), [&] { LoescheAngebotsvorschau(session, db); },
            [&] {
                Status(status, QStringLiteral("Daten werden gespeichert"));
                nummer = SchreibeAngebot(beleg, true, fortschritt, db, firma);
            },
            [&] {
                a.Nummer = *nummer;
                a.Drucken = true;
                a.EigeneVorschau = true;
                a.Session = session;
                // The false result is turned into an exception, so the preview does not pass as
                // shown.
                if (!BelegAusgeben(TAusgabeRoutine::PrintAngebot, a))
                    throw ETestException(keineDaten);
            },
            status, db);
        if (gezeigt)
            ergebnis.Nummer = nummer;
        return ergebnis;
    }

    std::optional<int> nummer;
    const bool ok = RunInTransaction(
        db, QStringLiteral("Angebotspeicherung"),
        [&] {
            Status(status, QStringLiteral("Daten werden gespeichert"));
            const int n = SchreibeAngebot(beleg, false, fortschritt, db, firma);
            a.Nummer = n;
            if (aktion == TAngebotAktion::Mail) {
                // The mail picks its PDF by the kind's name from the mail folder: only this save's file stays there.
                LoescheMailAnhaenge(baAngebot);
                // For a mail only the PDF is requested; Drucken is not set.
                a.Pdf = true;
                if (!BelegAusgeben(TAusgabeRoutine::PrintAngebot, a))
                    throw ETestException(keineDaten);
            } else if (aktion == TAngebotAktion::Drucken) {
                a.Drucken = true;
                if (!BelegAusgeben(TAusgabeRoutine::PrintAngebot, a))
                    throw ETestException(keineDaten);
            }
            // Assigned last, after the output has succeeded, so a number here stands for a
            // completed save.
            nummer = n;
        },
        status);
    // Also guards the mail part below, which uses the number without testing it.
    if (!ok)
        return ergebnis;
    ergebnis.Nummer = nummer;
    if (aktion == TAngebotAktion::NurSpeichern)
        ShowMessage(QStringLiteral("Angebot wurde gespeichert."));
    if (aktion == TAngebotAktion::Mail) {
        TBelegMail m;
        m.Art = baAngebot;
        m.Firma = firma;
        m.Empfaenger = beleg.Einmalkunde ? 0 : beleg.Kunde;
        m.Betreff = ausgabe.Betreff;
        m.Text = ausgabe.Text;
        // The offer is already saved at this point. Letting the exception out would make the
        // caller take the save for failed, so the error is kept in the result, logged and shown
        // with the offer's number.
        try {
            if (!BelegMailSenden(m))
                ergebnis.MailFehler = QStringLiteral("die E-Mail wurde nicht gesendet.");
        } catch (const std::exception& e) {
            ergebnis.MailFehler = ExceptionMessage(e);
        }
        if (!ergebnis.MailFehler.isEmpty()) {
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler Angebot Email: ") + ergebnis.MailFehler));
            ShowMessage(QStringLiteral("Das Angebot Nr. %1 wurde gespeichert.\r\rDie E-Mail konnte nicht gesendet werden:\r").arg(*nummer) +
                        ergebnis.MailFehler);
        }
    }
    return ergebnis;
}
