/*
 * Turns the typed fields of the collective-invoicing tab into checked values and drives the run,
 * the repeat of the output and the pro-forma from them. The checks return an empty text when all
 * is well and otherwise the message to show, so callers chain them and stop at the first failure.
 * The invoicing itself is done by two functions handed over through RegisterSammelfakturaLauf;
 * without them the run and the repeat throw ETestException once the input has passed its checks. A
 * start goes through the checks, the question, the log entry, the optional backup and then the
 * run, and a refusal at one step keeps the later ones from happening.
 */
#include "documents/rules/sammelfakturalauf.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/backup.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/prices.h"
#include "documents/rules/rechnungspeichern.h"

#include <QDir>
#include <QFileInfo>
#include <climits>

namespace {

// SammelfakturaSichern compares caught messages with this text, so throwing and comparing must go
// on using the same constant.
const QString kSicherungFehlt = QStringLiteral("Sicherungskopie konnte nicht erstellt werden!");
const QString kFirmaFehlt = QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe.");

// Both members are empty until registration; the callers test them first, because calling an empty
// std::function throws std::bad_function_call.
struct TLaeufe {
    TSammelfakturaLauf Lauf;
    TFakturaWiederholung Wiederholung;
};
// The static inside the function is built on first use, so a registration made during another
// file's static initialisation already finds it constructed.
TLaeufe& Laeufe() {
    static TLaeufe l;
    return l;
}

// A date as the tab's fields hold it; null when the text is none.
QDate Datum(const QString& text) {
    const QString t = text.trimmed();
    // The second pattern admits days and months without a leading zero, so "5.3.2024" is read as 5
    // March 2024. A day that does not exist, such as "31.02.2024", fails both patterns and ends in
    // the null date.
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

// Empty text, text that is not a whole number and values outside the int range all give nullopt. A
// sign is accepted, so "-5" gives -5 and limits are left to the caller.
std::optional<int> Zahl(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Writes `periode` only when all checks pass; on a message the caller's variable keeps its old
// value. The firm comes first because the period is looked up for that firm.
QString PruefeFirmaUndPeriode(const QString& periodeText, int& periode, const QSqlDatabase& db, int firma) {
    TFirmenDaten f;
    ReadFirmenDaten(firma, f, db);
    if (!f.Gefunden)
        return kFirmaFehlt;
    const std::optional<int> p = Zahl(periodeText);
    if (!p)
        return QStringLiteral("Periode muß Zahl sein!");
    if (!PeriodeExists(baRechnung, firma, *p, db))
        return QStringLiteral("Periode existiert nicht!");
    periode = *p;
    return {};
}

// Both fields of `a` are written before they are tested, so after a message they may hold null
// dates and must not be used.
QString PruefeDaten(const TSammelfakturaEingaben& e, TSammelfakturaAuswahl& a) {
    a.Rechnungsdatum = Datum(e.Rechnungsdatum);
    a.Valutadatum = Datum(e.Valutadatum);
    if (!a.Rechnungsdatum.isValid() || !a.Valutadatum.isValid())
        return QStringLiteral("Rechnungsdatum oder Valutadatum ungültig!\r\rGeben sie bitte ein gültiges Datum ein.");
    return {};
}

// The rates are looked up for midnight of the value date, not of the invoice date. The date has to
// be valid, which is why callers run PruefeDaten beforehand.
QString PruefeMwst(const QDate& valuta, const QSqlDatabase& db, int firma) {
    TMwstSaetze saetze;
    ReadMwstSaetze(firma, QDateTime(valuta, QTime(0, 0)), saetze, db);
    return saetze.Gefunden ? QString() : kMwstFehltMeldung;
}

// The customer and date filters, read by the run and the pro-forma alike.
QString PruefeFilter(const TSammelfakturaEingaben& e, TSammelfakturaAuswahl& a) {
    // Customer and dates are set back to "no restriction" before the switches are looked at, so
    // text left in a field whose filter is off has no effect.
    a.Kunde = -1;
    if (e.Kundenauswahl == 1) {
        if (e.Kunde.trimmed().isEmpty())
            return QStringLiteral("Sie haben sich für einen speziellen Kunden entschieden aber keinen eingegeben!\r\r"
                                  "Geben sie bitte einen Kunden ein.");
        const std::optional<int> k = Zahl(e.Kunde);
        if (!k)
            return QStringLiteral("Sie haben sich für einen speziellen Kunden entschieden aber keinen gültigen eingegeben!\r\r"
                                  "Geben sie bitte einen gültigen Kunden ein.");
        a.Kunde = *k;
    }
    // The two dates end up both null or both valid when the check succeeds; ProbefakturaAuswahl
    // relies on this and tests VonDatum alone.
    a.VonDatum = a.BisDatum = QDate();
    if (e.Datumsfilter == 1) {
        a.VonDatum = Datum(e.VonDatum);
        a.BisDatum = Datum(e.BisDatum);
        if (!a.VonDatum.isValid() || !a.BisDatum.isValid())
            return QStringLiteral("Sie haben sich für die Datumseinschränkung entschieden aber ein ungültiges Datum eingeben!\r\r"
                                  "Geben sie bitte ein gültiges Datum ein.");
    }
    return {};
}

// Sets the caller code for the invoicing routine and back on every way out.
struct TAufrufKontextSetzen {
    // The destructor sets akKeiner and not the code found at construction, so these objects are
    // not meant to be nested: an inner one would clear the outer one's code early.
    explicit TAufrufKontextSetzen(TAufrufKontext k) { Session().AufrufKontext = k; }
    ~TAufrufKontextSetzen() { Session().AufrufKontext = akKeiner; }
};

// The Status callback is optional, so messages go through here instead of calling it directly. An
// empty text is passed on as well and serves to clear the previous hint.
void Melde(const TSammelfakturaEingaben& e, const QString& text) {
    if (e.Status)
        e.Status(text);
}

// Works in two steps: the dump goes to the program's own "Sicherungen" folder, then
// PackSqlServerBackup is called with the target folder. Its false result is turned into an
// exception, so returning normally means both steps reported success.
void ServerSichern(const QString& ordner, const QSqlDatabase& db) {
    // The target is tested before the dump, so a wrong path is reported without waiting for the
    // database to be written.
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
        throw ETestException(QStringLiteral("Ablageort existiert nicht!"));
    // The session's database name takes precedence; the connection's own name is the fallback when
    // that one is blank.
    QString name = Session().SqlDatabaseName.trimmed();
    if (name.isEmpty())
        name = db.databaseName();
    const QString sicherungen = ProgramPath(QStringLiteral("Sicherungen"));
    QDir().mkpath(sicherungen);
    DumpServerDatenbank(db, QDir(sicherungen).filePath(name + QStringLiteral(".bak")));
    if (!PackSqlServerBackup(ordner))
        throw ETestException(kSicherungFehlt);
}

} // namespace

QString PruefeSammelfaktura(const TSammelfakturaEingaben& e, TSammelfakturaAuswahl& a, const QSqlDatabase& db, int firma) {
    // Concerns server databases with the backup switch on, and needs no query, so it comes before
    // the checks that read the database.
    if (e.Sicherung && Session().ClientServerMode && Session().BackupFolder.trimmed().isEmpty())
        return QStringLiteral("Es muß ein Sicherungspfad für die Datensicherung hinterlegt werden!\r\r"
                              "Wählen sie am Hauptfenster den Punkt Wartung/Datenbank sichern an und \r"
                              "hinterlegen sie den SQL-Serverpfad wo die Sicherung abgelegt werden soll.");
    // Each further step runs only while `fehler` is still empty. The order matters: PruefeMwst
    // uses the value date that PruefeDaten has just filled in.
    QString fehler = PruefeFirmaUndPeriode(e.Periode, a.Periode, db, firma);
    if (fehler.isEmpty())
        fehler = PruefeDaten(e, a);
    if (fehler.isEmpty())
        fehler = PruefeMwst(a.Valutadatum, db, firma);
    if (fehler.isEmpty())
        fehler = PruefeFilter(e, a);
    return fehler;
}

// Uses the texts as typed and not the checked values, so the question and the log show what the
// user entered. SammelfakturaStarten therefore calls it after the checks.
QString SammelfakturaZusammenfassung(const TSammelfakturaEingaben& e) {
    QString s = QStringLiteral("Rechnungsdatum = ") + e.Rechnungsdatum + QStringLiteral("\r\r") + QStringLiteral("Valutadatum = ") +
                e.Valutadatum + QStringLiteral("\r\r");
    if (e.Datumsfilter == 1)
        s += QStringLiteral("DATUMSSPANNE ") + e.VonDatum + QStringLiteral("-") + e.BisDatum + QStringLiteral("\r\r");
    else
        s += QStringLiteral("OHNE DATUMSEINSCHRÄNKUNG\r\r");
    if (e.Kundenauswahl == 1)
        s += QStringLiteral("KUNDE  ") + e.Kunde + QStringLiteral("   ") + e.KundeName + QStringLiteral("\r");
    else
        s += QStringLiteral("ALLE KUNDEN\r");
    return s;
}

void SammelfakturaSichern(const QSqlDatabase& db) {
    const QString ordner = StripQuotes(Session().BackupFolder.trimmed());
    if (Session().ClientServerMode) {
        // The two known messages are rethrown as they are; other errors get kSicherungFehlt in
        // front and their own text as the reason. Without the comparison that sentence would
        // appear twice.
        try {
            ServerSichern(ordner, db);
        } catch (const std::exception& e) {
            if (ExceptionMessage(e) == QStringLiteral("Ablageort existiert nicht!") || ExceptionMessage(e) == kSicherungFehlt)
                throw;
            throw ETestException(kSicherungFehlt + QStringLiteral("\r\r") + ExceptionMessage(e));
        }
        return;
    }
    // A false result and an exception both end in the same message below; `grund` stays empty for
    // a plain false, and then no reason is appended.
    bool ok = false;
    QString grund;
    try {
        ok = BackupDatenbankSilent(ordner, Now());
    } catch (const std::exception& e) {
        grund = ExceptionMessage(e);
    }
    if (!ok)
        throw ETestException(kSicherungFehlt + (grund.isEmpty() ? QString() : QStringLiteral("\r\r") + grund));
}

// Replaces both functions at once. Passing an empty one makes the matching command throw as if
// nothing had been registered.
void RegisterSammelfakturaLauf(TSammelfakturaLauf lauf, TFakturaWiederholung wiederholung) {
    Laeufe().Lauf = std::move(lauf);
    Laeufe().Wiederholung = std::move(wiederholung);
}

std::optional<TSammelfakturaBericht> SammelfakturaStarten(const TSammelfakturaEingaben& e, const QSqlDatabase& db, int firma) {
    TSammelfakturaAuswahl auswahl;
    if (const QString fehler = PruefeSammelfaktura(e, auswahl, db, firma); !fehler.isEmpty()) {
        ShowMessage(fehler);
        return std::nullopt;
    }
    // Tested before the question, so the user is not asked, and no backup is made, for a run that
    // cannot start.
    if (!Laeufe().Lauf)
        throw ETestException(QStringLiteral("Die Sammelfaktura ist noch nicht verfügbar."));

    const QString zusammenfassung = SammelfakturaZusammenfassung(e);
    PromptRequest frage;
    frage.kind = PromptRequest::Question;
    frage.type = mtConfirmation;
    frage.buttons = mbYesNo;
    frage.text = QStringLiteral("Faktura mit folgender Auswahl starten?\r\r") + zusammenfassung;
    if (Prompts().Ask(frage).result != mrYes)
        return std::nullopt;
    // Logged after the Yes and before the backup, so a start that the backup stops still leaves
    // its entry.
    WriteProtokoll(ProtokollText(QStringLiteral("Sammelfaktura Startinfo: \r") + zusammenfassung));

    // The backup, and every message about it, comes before the run's transaction.
    if (e.Sicherung) {
        Melde(e, QStringLiteral("Datensicherung wird erstellt"));
        try {
            SammelfakturaSichern(db);
        } catch (const ETestException& x) {
            // The hint is cleared on this path too; otherwise the panel would go on announcing a
            // backup that has ended.
            Melde(e, QString());
            ShowMessage(ExceptionMessage(x));
            return std::nullopt;
        }
        Melde(e, QString());
        if (Session().ClientServerMode) {
            PromptRequest meldung;
            meldung.caption = QStringLiteral("Sicherung");
            meldung.text = QStringLiteral("Sicherungsprozess abgeschlossen.\rÜberprüfen Sie ob die Sicherung vorhanden ist!");
            Prompts().Ask(meldung);
        }
    }

    std::optional<TSammelfakturaBericht> bericht;
    {
        // The block ends the caller code right after the run, before the closing messages are
        // shown, and also when the run throws.
        TAufrufKontextSetzen kontext(akSammelfaktura);
        bericht = Laeufe().Lauf(e, auswahl, firma, db);
    }
    // The run has already shown why it was rolled back, so here the status panel alone is updated
    // and no second message appears.
    if (!bericht) {
        Melde(e, QStringLiteral("Transaktion wurde zurückgesetzt"));
        return std::nullopt;
    }
    Melde(e, QStringLiteral("Sammelfaktura Transaktion erfolgreich"));
    // A run that found nothing, or whose output failed in part, has said so already.
    if (bericht->Gefunden && bericht->Fehler.isEmpty())
        ShowMessage(QStringLiteral("Sammelfaktura erfolgreich abgeschlossen."));
    return bericht;
}

std::optional<TSammelfakturaBericht> FakturaWiederholen(const TSammelfakturaEingaben& e, const QSqlDatabase& db, int firma) {
    // The period checked is the one the invoices are output from.
    int periode = 0;
    // This tab has its own period field; the message names its content so that it is not mistaken
    // for the start tab's period.
    if (const QString fehler = PruefeFirmaUndPeriode(e.PeriodeWiederholung, periode, db, firma); !fehler.isEmpty()) {
        ShowMessage(fehler + QStringLiteral("\r\r(Periode der Wiederholung: ") + e.PeriodeWiederholung.trimmed() + QStringLiteral(")"));
        return std::nullopt;
    }
    const std::optional<int> von = Zahl(e.VonRechnung), bis = Zahl(e.BisRechnung);
    QString fehler;
    // The parse test has to come first because the later branches dereference both values. With 10
    // to 5 the last branch refuses, while 7 to 7 passes and repeats a single invoice.
    if (!von || !bis)
        fehler = QStringLiteral("Ungültige Eingabe bei *von Rechnung* oder *bis Rechnung*!");
    else if (*von <= 0)
        fehler = QStringLiteral("Der *von Rechnung* Feldwert muß größer Null sein!");
    else if (*bis <= 0)
        fehler = QStringLiteral("Der *bis Rechnung* Feldwert muß größer Null sein!");
    else if (*von > *bis)
        fehler = QStringLiteral("Der *von Rechnung* Feldwert darf nicht größer als der *bis Rechnung* Feldwert sein!");
    if (!fehler.isEmpty()) {
        ShowMessage(fehler);
        return std::nullopt;
    }
    if (!Laeufe().Wiederholung)
        throw ETestException(QStringLiteral("Die Wiederholung der Sammelfaktura ist noch nicht verfügbar."));

    TSammelfakturaBericht bericht;
    {
        TAufrufKontextSetzen kontext(akSammelfaktura);
        bericht = Laeufe().Wiederholung(e, periode, *von, *bis, firma, db);
    }
    const QString bereich = QStringLiteral("Periode %1, Rechnung %2 bis %3").arg(periode).arg(*von).arg(*bis);
    // From here on the report is returned even when nothing was found or some output failed;
    // nullopt is kept for input that was refused.
    if (!bericht.Gefunden) {
        ShowMessage(QStringLiteral("Keine Rechnungen gefunden.\r\r") + bereich);
        return bericht;
    }
    if (!bericht.Fehler.isEmpty()) {
        ShowMessage(QStringLiteral("Nicht alle Rechnungen wurden ausgegeben (") + bereich + QStringLiteral("):\r\r") +
                    bericht.Fehler.join(QLatin1Char('\r')));
        return bericht;
    }
    Melde(e, QStringLiteral("Wiederholung Sammelfaktura Transaktion erfolgreich"));
    ShowMessage(QStringLiteral("Wiederholung  Sammelfaktura erfolgreich abgeschlossen.\r\r") + bereich);
    return bericht;
}

QString ProbefakturaAuswahl(const TSammelfakturaEingaben& e, bool startTab, TProbefakturaAuftrag& auftrag, const QSqlDatabase& db,
                            int firma) {
    TSammelfakturaAuswahl a;
    // The period must exist although `auftrag` receives it merely as the typed text; the checked
    // number in `a` is not passed on.
    QString fehler = PruefeFirmaUndPeriode(e.Periode, a.Periode, db, firma);
    // The dates and filters are read on both tabs, so they are checked on both; VAT only where the run starts.
    if (fehler.isEmpty())
        fehler = PruefeDaten(e, a);
    if (fehler.isEmpty() && startTab)
        fehler = PruefeMwst(a.Valutadatum, db, firma);
    if (fehler.isEmpty())
        fehler = PruefeFilter(e, a);
    if (!fehler.isEmpty())
        return fehler;

    // The caller's object is overwritten only now, after all checks, and starts from its defaults
    // so that no filter of an earlier selection survives.
    auftrag = TProbefakturaAuftrag();
    auftrag.Firma = firma;
    auftrag.VonStatus = 40;
    auftrag.BisStatus = 49;
    // One customer becomes a range with equal ends, so customer 120 gives 120 to 120. For all
    // customers the default range stays.
    if (a.Kunde != -1)
        auftrag.VonKunde = auftrag.BisKunde = a.Kunde;
    if (a.VonDatum.isValid()) {
        // Dates become points in time: 01.03. to 01.03. runs from 00:00:00.000 to 23:59:59.999 and
        // so covers that one day.
        auftrag.VonDatum = QDateTime(a.VonDatum, QTime(0, 0));
        // The whole last day, as the run selects it.
        auftrag.BisDatum = QDateTime(a.BisDatum, QTime(23, 59, 59, 999));
    }
    auftrag.Valutadatum = a.Valutadatum;
    auftrag.Rechnungsdatum = e.Rechnungsdatum;
    auftrag.Periode = e.Periode;
    auftrag.Leistungszeitraum = e.Leistungszeitraum;
    return {};
}

// False covers both a refused input and an empty selection; in both cases the user has been told,
// so the caller need not add a message.
bool ProbefakturaStarten(const TSammelfakturaEingaben& e, bool startTab, const QSqlDatabase& db, int firma) {
    TProbefakturaAuftrag auftrag;
    if (const QString fehler = ProbefakturaAuswahl(e, startTab, auftrag, db, firma); !fehler.isEmpty()) {
        ShowMessage(fehler);
        return false;
    }
    if (!ProbefakturaZeigen(auftrag)) {
        ShowMessage(QStringLiteral("Keine Lieferscheine für die Probefaktura gefunden."));
        return false;
    }
    return true;
}
