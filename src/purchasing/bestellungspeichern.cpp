/*
 * Stores a purchase order as one table row per article line, outputs it, and sends it by mail or
 * upload; a second path does the same for a preview. Both paths meet in SchreibeZeilen, which a
 * flag switches between the real table and the preview table. SpeichereBestellung runs writing and
 * output inside one transaction and starts the sending only once that has succeeded, because a
 * sent message cannot be rolled back. The checks return a message, empty when all is well, whereas
 * the writing functions report trouble by throwing, which keeps them from reaching their commit.
 */
#include "purchasing/bestellungspeichern.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/mail.h"
#include "core/rules/numbering.h"
#include "core/secrets.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegvorschau.h"
#include "documents/rules/erfassungsdienste.h"
#include "purchasing/bestelldatei.h"

#include <QFileInfo>
#include <QSet>

namespace {

// The password is known as a secret before anything of this run can be logged.
[[maybe_unused]] const bool kSchluesselBekannt = [] {
    // Runs while the constant is initialised; the returned true only gives the constant a value to
    // hold.
    RegisterSecretKey(kBestellFtpPasswortKey);
    return true;
}();

// Number of the size columns Menge1 to Menge30. It drives both the defaults and the insert
// parameters, so the Mengen of an entry row must hold at least this many values.
constexpr int kGroessen = 30;
const QString kKeineDaten = QStringLiteral("keine Daten für Bestellung gefunden");

// Surrounding blanks are accepted, but empty text, decimals and values beyond the int range are
// refused: " 12 " gives 12, "12,5" gives false and leaves 0 in wert.
bool IstZahl(const QString& text, int& wert) {
    bool ok = false;
    wert = text.trimmed().toInt(&ok);
    return ok;
}

using TSpalten = QList<QPair<QString, QVariant>>;

// Overwrites the column if the list has it and appends it otherwise, so a column stays unique in
// the insert built from the list. The comparison is case-sensitive, so names must be spelled
// exactly as in BestellzeileStandardwerte.
void Setze(TSpalten& spalten, const QString& name, const QVariant& wert) {
    for (auto& [spalte, alt] : spalten)
        if (spalte == name) {
            alt = wert;
            return;
        }
    spalten.append({name, wert});
}

// The rows of one order (or its preview) with the header in every row. The statements are prepared once
// for the whole order, also the article check of every row.
void SchreibeZeilen(bool vorschau, const TBestellBeleg& beleg, int nummer, const QString& session,
                    const std::function<void(int)>& fortschritt, const QSqlDatabase& db, int firma) {
    // Read once, so that entry time, user time and action stamp of all rows name the same moment.
    const QDateTime jetzt = Now();
    TSpalten spalten = BestellzeileStandardwerte();
    // The insert names every column left in this list, so a column that the preview does not write
    // has to leave it here.
    if (vorschau)
        spalten.removeIf([](const auto& s) { return s.first == QLatin1String("BestellStatus"); });
    Setze(spalten, QStringLiteral("Firma"), firma);
    Setze(spalten, QStringLiteral("Periode_be"), beleg.Periode);
    Setze(spalten, QStringLiteral("Bestell_nr"), nummer);
    Setze(spalten, QStringLiteral("Bestelldatum"), QDateTime(beleg.Bestelldatum, QTime(0, 0)));
    Setze(spalten, QStringLiteral("Lieferant"), beleg.Lieferant);
    Setze(spalten, QStringLiteral("Info"), beleg.OhnePreise ? QStringLiteral("PN") : QStringLiteral("PJ"));
    Setze(spalten, QStringLiteral("Erfassungzeit"), jetzt);
    // LoescheBestellvorschau finds its rows by this -1 together with the session, so the two
    // places must agree.
    Setze(spalten, QStringLiteral("Status"), vorschau ? -1 : 0);
    Setze(spalten, QStringLiteral("Lieferadresse"), beleg.Lieferadresse);
    Setze(spalten, QStringLiteral("Kopftext"), beleg.Kopftext);
    Setze(spalten, QStringLiteral("Fusstext"), beleg.Fusstext);
    Setze(spalten, QStringLiteral("Identifikation"), QStringLiteral("Bestellung"));
    Setze(spalten, QStringLiteral("Benutzer"), Session().CurrentUser.left(50));
    Setze(spalten, QStringLiteral("Benutzerdatum"), jetzt);
    // An order written on 5 March 2024 at 14:07 gets "202403051407BEE_". The limit of 80 keeps the
    // right-hand end, should the text ever grow longer.
    Setze(spalten, QStringLiteral("Aktionen"), QString(jetzt.toString(QStringLiteral("yyyyMMddhhmm")) + QStringLiteral("BEE_")).right(80));
    Setze(spalten, QStringLiteral("Versandart"), beleg.Versandart);
    Setze(spalten, QStringLiteral("Zahlungsart"), beleg.Zahlungsart);
    Setze(spalten, QStringLiteral("Benutzersession"), vorschau ? session : QString());

    // Each column yields its name and a lower-case marker, for example Menge1 and :pmenge1. The
    // row loop below addresses the parameters by these lower-case names.
    QStringList namen, marken;
    for (const auto& [spalte, wert] : spalten) {
        namen << spalte;
        marken << QStringLiteral(":p") + spalte.toLower();
    }
    TQuery ins(db, QStringLiteral("insert into ") + (vorschau ? QStringLiteral("BestellungenVorschau") : QStringLiteral("Bestellungen")) +
                       QStringLiteral(" (") + namen.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                       marken.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // All parameters get a value here, header and defaults alike. The row loop replaces only what
    // differs per article and relies on the rest staying bound from one ExecSQL to the next.
    for (const auto& [spalte, wert] : spalten)
        ins.Param(QStringLiteral("p") + spalte.toLower(), wert);

    // The keys are drawn once: the lock holds until the commit, so the following ones are ours.
    int id = vorschau ? NextVorschauPositionId(baBestellung, db) : NextPositionId(baBestellung, db);
    TQuery vorhanden(db, QStringLiteral("select Artikel from Artikelstamm where Artikel = :partikel"));
    QSet<QString> geprueft;  // an order names most of its articles once, some many times
    int position = 0;
    for (const TErfassungsZeile& z : beleg.Zeilen) {
        // Counts blank entry rows too, while the key advances only for written ones: article,
        // blank, article gives the positions 1 and 3 but two consecutive keys.
        ++position;
        if (!z.Artikel.trimmed().isEmpty()) {
            // The set holds the article text exactly as entered; trimming is used only to
            // recognise a blank row.
            if (!geprueft.contains(z.Artikel)) {
                vorhanden.Param(QStringLiteral("partikel"), z.Artikel).Open();
                const bool gefunden = !vorhanden.IsEmpty();
                vorhanden.Close();
                // Rows inserted before this point are not taken back here; the surrounding
                // transaction has to undo them.
                if (!gefunden)
                    throw ETestException(QStringLiteral("Artikel ") + z.Artikel + QStringLiteral(" nicht vorhanden!Transaktion wird abgebrochen"));
                geprueft.insert(z.Artikel);
            }
            ins.Param(QStringLiteral("pid_bestellpositionen"), id++);
            ins.Param(QStringLiteral("pposition_x"), position);
            ins.Param(QStringLiteral("partikel"), z.Artikel);
            ins.Param(QStringLiteral("partikelname"), z.ArtikelName);
            ins.Param(QStringLiteral("pmenge"), z.Menge);
            // The array counts from 0 and the columns from 1, so Mengen[0] goes to pmenge1 and
            // Mengen[29] to pmenge30.
            for (int i = 0; i < kGroessen; ++i)
                ins.Param(QStringLiteral("pmenge%1").arg(i + 1), z.Mengen[static_cast<size_t>(i)]);
            ins.Param(QStringLiteral("ppreis"), z.Preis);
            ins.Param(QStringLiteral("ptext"), z.Text);
            ins.Param(QStringLiteral("pzusatztext1"), z.Zusatztext1);
            ins.ExecSQL();
        }
        // Also called for skipped blank rows, so the progress ends at the full number of entry
        // rows.
        if (fortschritt)
            fortschritt(position);
    }
}

// Fills only what printing, PDF and preview have in common. The caller adds what makes the
// difference: Drucken, Pdf or the Session.
TAusgabeAuftrag Ausgabeauftrag(const TBestellBeleg& beleg, int nummer, const TBestellAusgabe& ausgabe, int firma) {
    TAusgabeAuftrag a;
    a.Firma = firma;
    a.Periode = beleg.Periode;
    a.Nummer = nummer;
    a.Drucker = ausgabe.Drucker;
    a.Papier = ausgabe.Papier;
    a.Zufuhr = ausgabe.Zufuhr;
    a.Kopien = ausgabe.Kopien;
    a.Sprache = ausgabe.Sprache;
    return a;
}

// A line of the activity log without the line breaks of a message.
void Protokolliere(const QString& was, int nummer, const QString& grund) {
    // The pair "\r\n" goes first so that it is treated as one break. The reason is appended after
    // the arg calls, so a percent sign in it is not taken for a placeholder. "FTP", 4711 and
    // "a\rb" give "Fehler Bestellung FTP: Bestellung 4711: a b" as the text handed to
    // ProtokollText.
    QString text = grund;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    WriteProtokoll(ProtokollText(QStringLiteral("Fehler Bestellung %1: Bestellung %2: ").arg(was).arg(nummer) + text.simplified()));
}

// Uploads through the caller's Hochladen function if one is set, else through FtpHochladen.
// FtpLaeuft(true) is matched by one FtpLaeuft(false) on the normal path and on the error path, so
// a display tied to it does not stay switched on.
TFtpErgebnis Hochladen(const QString& datei, const TBestellAusgabe& ausgabe, const TBestellHinweise& h) {
    if (h.FtpLaeuft)
        h.FtpLaeuft(true);
    TFtpErgebnis e;
    try {
        e = h.Hochladen ? h.Hochladen(ausgabe.Ftp, datei, h.FtpProtokoll) : FtpHochladen(ausgabe.Ftp, datei, h.FtpProtokoll);
    } catch (...) {
        // The end is signalled before the exception travels on, because the call after the try
        // block is then not reached.
        if (h.FtpLaeuft)
            h.FtpLaeuft(false);
        throw;
    }
    if (h.FtpLaeuft)
        h.FtpLaeuft(false);
    return e;
}

}  // namespace

QList<QPair<QString, QVariant>> BestellzeileStandardwerte() {
    const QDateTime jetzt = Now();
    TSpalten s;
    // The literals 0 here and 0.0 below decide whether the QVariant holds an int or a double. The
    // order of the entries becomes the column order of the insert in SchreibeZeilen.
    for (const char* null : {"ID_Bestellpositionen", "Firma", "Periode_be", "Bestell_nr", "Position_X", "Lieferant", "Status"})
        s.append({QLatin1String(null), 0});
    for (const char* null : {"Menge", "Preis", "Bestellbetrag", "BereitsGeliefert", "BE_TeilMenge", "NeuerEinkaufspreis"})
        s.append({QLatin1String(null), 0.0});
    for (int i = 1; i <= kGroessen; ++i)
        s.append({QStringLiteral("Menge%1").arg(i), 0.0});
    // The order date carries midnight, the two time stamps the full current time.
    s.append({QStringLiteral("Bestelldatum"), QDateTime(jetzt.date(), QTime(0, 0))});
    s.append({QStringLiteral("Benutzerdatum"), jetzt});
    s.append({QStringLiteral("Erfassungzeit"), jetzt});
    for (const char* leer : {"Artikel", "ArtikelName", "Text", "Name_ELI", "Strasse_Hnr_ELI", "PLZ_ELI", "Ort_ELI", "Benutzer",
                             "Aktionen", "Identifikation", "BestellStatus", "Hinweis", "Benutzersession", "Info", "Versandart",
                             "Zahlungsart", "Lieferadresse", "Kopftext", "Fusstext", "Zusatztext1"})
        s.append({QLatin1String(leer), QString()});
    return s;
}

// One row with an article is enough to pass. Blank rows beside it are no error, since
// SchreibeZeilen skips them.
QString PruefeBestellpositionen(const QList<TErfassungsZeile>& zeilen) {
    if (zeilen.isEmpty())
        return QStringLiteral("keine Bestellpositionen zu speichern!");
    for (const TErfassungsZeile& z : zeilen)
        if (!z.Artikel.trimmed().isEmpty())
            return QString();
    return QStringLiteral("keine gültigen Bestellpositionen zu speichern!");
}

// Works on the raw texts of the page and stops at the first failure; later checks build on earlier
// ones, as the period lookup needs an existing firm and a parsed period.
QString PruefeBestellungKopf(const QString& modus, const QString& nummerText, const QString& periodeText, const QSqlDatabase& db,
                             int firma) {
    int nummer = 0, periode = 0;
    if (!IstZahl(nummerText, nummer))
        return QStringLiteral("Bestell-Nummer muß eine Zahl sein!");
    TFirmenDaten f;
    ReadFirmenDaten(firma, f, db);
    if (!f.Gefunden)
        return QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe.");
    if (!IstZahl(periodeText, periode))
        return QStringLiteral("Periode muß Zahl sein!");
    if (!PeriodeExists(baBestellung, firma, periode, db))
        return QStringLiteral("Periode existiert nicht!");
    // Number 0 means that one will be drawn, so there is nothing to look up. Modes other than
    // these two skip the test. SchreibeBestellung repeats it under the key lock, because the
    // number may be taken in the meantime.
    if ((modus == kModusErfassung || modus == kModusVonAuftrag) && nummer != 0 &&
        BelegNummerExists(baBestellung, firma, periode, nummer, db))
        return QStringLiteral("Bestellnummer existiert bereits!");
    return QString();
}

int SchreibeBestellung(const TBestellBeleg& beleg, const std::function<void(int)>& fortschritt,
                       const std::function<void(int)>& nummerGezogen, const QSqlDatabase& db, int firma) {
    TTransaktion t(db);
    TAnweisungsVorrat anweisungen(db);
    // Every writer of stored purchase orders draws its keys under this lock. Taking it first makes the
    // number choice safe too: an order another workstation is storing right now is in the table once we read.
    LockKeyTable(db, QStringLiteral("Bestellungen"));
    // Any value other than 0 counts as typed; only 0 leads to a drawn number.
    int nummer = beleg.Nummer;
    if (nummer != 0) {
        // A typed number is used as it stands, and the period's last number stays.
        if (BelegNummerExists(baBestellung, firma, beleg.Periode, nummer, db))
            throw ETestException(QStringLiteral("Bestellnummer existiert bereits!"));
    } else {
        nummer = ZieheBelegNummer(baBestellung, firma, beleg.Periode, db);
        // Reported before the rows are written, so the caller knows the number even if a later row
        // throws.
        if (nummerGezogen)
            nummerGezogen(nummer);
    }
    SchreibeZeilen(false, beleg, nummer, QString(), fortschritt, db, firma);
    t.Commit();
    return nummer;
}

// Ftp returns early with the path of the file it wrote; Email produces a PDF, and any remaining
// kind of dispatch prints.
QString GebeBestellungAus(const TBestellBeleg& beleg, int nummer, const TBestellAusgabe& ausgabe, const QSqlDatabase& db, int firma) {
    if (ausgabe.Versand == TBestellVersand::Ftp) {
        if (!MailOrdnerAnlegen())
            throw ETestException(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(MailOrdner()));
        return SchreibeBestelldatei(beleg.Periode, nummer, ausgabe.KdnrEmpfaenger, MailOrdner(), db, firma);
    }
    TAusgabeAuftrag a = Ausgabeauftrag(beleg, nummer, ausgabe, firma);
    if (ausgabe.Versand == TBestellVersand::Email) {
        // The mail picks its PDF by the kind's name from the mail folder: only this save's file stays there.
        LoescheMailAnhaenge(baBestellung);
        a.Pdf = true;
    } else {
        a.Drucken = true;
    }
    // False means there was nothing to output. Throwing turns that into a failed save, so an order
    // without output is not committed.
    if (!BelegAusgeben(TAusgabeRoutine::PrintBestellung, a))
        throw ETestException(kKeineDaten);
    return QString();
}

TBestellErgebnis SpeichereBestellung(const TBestellBeleg& beleg, const TBestellAusgabe& ausgabe, const TBestellHinweise& h,
                                     const QSqlDatabase& db, int firma) {
    TBestellErgebnis e;
    int nummer = 0;
    QString datei;
    // The lambda fills nummer and datei by reference. They move into the result only after
    // success, so a rolled-back save hands back an untouched TBestellErgebnis without the drawn
    // number.
    const bool ok = RunInTransaction(
        db, QStringLiteral("Bestellungspeicherung"),
        [&] {
            if (h.Status)
                h.Status(QStringLiteral("Daten werden gespeichert"));
            nummer = SchreibeBestellung(beleg, h.Fortschritt, h.NummerGezogen, db, firma);
            datei = GebeBestellungAus(beleg, nummer, ausgabe, db, firma);
        },
        h.Status);
    if (!ok)
        return e;
    e.Nummer = nummer;
    e.Datei = datei;

    // From here on the order is committed, so a failed dispatch is reported and logged but does
    // not change the stored rows.
    if (ausgabe.Versand == TBestellVersand::Email) {
        TBelegMail m;
        m.Art = baBestellung;
        m.Firma = firma;
        m.Empfaenger = beleg.Lieferant;
        m.Betreff = ausgabe.MailBetreff;
        m.Text = ausgabe.MailText;
        QString grund;
        // An exception must not make a stored order look unsaved. It becomes the reason text, and
        // since the assignment to Versendet is then skipped, the branch below handles it like a
        // plain refusal.
        try {
            e.Versendet = BelegMailSenden(m);
            if (!e.Versendet)
                grund = QStringLiteral("die E-Mail wurde nicht gesendet.");
        } catch (const std::exception& x) {
            grund = ExceptionMessage(x);
        }
        if (!e.Versendet) {
            Protokolliere(QStringLiteral("Email"), nummer, grund);
            ShowMessage(QStringLiteral("Die Bestellung Nr. %1 wurde gespeichert.\r\rDie E-Mail konnte nicht gesendet werden:\r").arg(nummer) +
                        grund);
        }
    } else if (ausgabe.Versand == TBestellVersand::Ftp) {
        // A refused upload comes back as Gesendet false with its explanation in Meldung, which
        // serves both the log line and the message box.
        const TFtpErgebnis f = Hochladen(datei, ausgabe, h);
        e.Versendet = f.Gesendet;
        if (f.Gesendet) {
            if (h.Status)
                h.Status(QStringLiteral("Bestellung wurde versendet!"));
        } else {
            Protokolliere(QStringLiteral("FTP"), nummer, f.Meldung);
            // Each arg call applies only to the literal before it, so placeholders in the server's
            // text are left alone. Only the file name is shown, without the folder.
            ShowMessage(QStringLiteral("Die Bestellung Nr. %1 wurde gespeichert, aber nicht versendet.\r\r").arg(nummer) + f.Meldung +
                        QStringLiteral("\r\rDie Bestelldatei %1 bleibt im Ordner EMAILS; die Bestellung kann aus der Übersicht "
                                       "erneut gesendet werden.")
                            .arg(QFileInfo(datei).fileName()));
        }
    }
    return e;
}

// Opens no transaction and neither logs nor shows the outcome; the caller evaluates Ergebnis. Of
// ausgabe only KdnrEmpfaenger and the Ftp settings are used, so Versand does not matter here.
TBestelldateiVersand SendeBestelldatei(int periode, int nummer, const TBestellAusgabe& ausgabe, const TBestellHinweise& hinweise,
                                       const QSqlDatabase& db, int firma) {
    if (!MailOrdnerAnlegen())
        throw ETestException(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(MailOrdner()));
    TBestelldateiVersand v;
    v.Datei = SchreibeBestelldatei(periode, nummer, ausgabe.KdnrEmpfaenger, MailOrdner(), db, firma);
    v.Ergebnis = Hochladen(v.Datei, ausgabe, hinweise);
    return v;
}

// ---- Preview ----------------------------------------------------------------------------------------------

void LoescheBestellvorschau(const QString& session, const QSqlDatabase& db) {
    // Both conditions are needed: the session keeps the previews of other program runs, and the
    // status limits the delete to preview rows.
    TQuery q(db, QStringLiteral("delete from BestellungenVorschau where Status = -1 and BenutzerSession = :pbenutzersession"));
    q.Param(QStringLiteral("pbenutzersession"), session).ExecSQL();
}

int SchreibeBestellungVorschau(const TBestellBeleg& beleg, const QString& session, const std::function<void(int)>& fortschritt,
                               const QSqlDatabase& db, int firma) {
    TTransaktion t(db);
    TAnweisungsVorrat anweisungen(db);
    // A new order shows the number it would get; nothing is stored in the number table.
    const int nummer = beleg.Nummer != 0 ? beleg.Nummer : PruefeNaechsteBelegNummer(baBestellung, firma, beleg.Periode, db);
    // The preview draws its row keys from its own table and checks the articles just as the save
    // does, so an unknown article stops it too.
    SchreibeZeilen(true, beleg, nummer, session, fortschritt, db, firma);
    t.Commit();
    return nummer;
}

std::optional<int> ZeigeBestellungVorschau(const TBestellBeleg& beleg, const TBestellAusgabe& ausgabe,
                                           const std::function<void(int)>& gezeigt, const TBestellHinweise& h, const QSqlDatabase& db,
                                           int firma) {
    const QString session = Session().CurrentSessionId;
    int nummer = 0;
    // Hands over three steps: clearing the session's rows, writing them, and showing them. Writing
    // commits before the window opens, and nummer carries the result from the second step to the
    // third.
    const bool ok = FuehreVorschauAus(
        QStringLiteral("BestellungVorschauspeicherung"), [&] { LoescheBestellvorschau(session, db); },
        [&] {
            if (h.Status)
                h.Status(QStringLiteral("Daten werden gespeichert"));
            nummer = SchreibeBestellungVorschau(beleg, session, h.Fortschritt, db, firma);
        },
        [&] {
            if (gezeigt)
                gezeigt(nummer);
            TAusgabeAuftrag a = Ausgabeauftrag(beleg, nummer, ausgabe, firma);
            // Tells the output which preview rows belong to this run; it must be the same id that
            // the rows were written with.
            a.Session = session;
            if (!BelegAusgeben(TAusgabeRoutine::PreviewBestellung, a))
                throw ETestException(kKeineDaten);
        },
        h.Status, db);
    if (!ok)
        return std::nullopt;
    return nummer;
}
