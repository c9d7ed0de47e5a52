// The retail till's unattended work at the set time of cl_automatisation, and the switch-off after it.
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/dm_datenbank.h"
#include "core/data/protokoll.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/rules/backup.h"
#include "core/rules/checks.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "tills/rules/automatisation.h"
#include "tills/retail/artikeljournal.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/rules/kasseneinstellungen.h"
#include "tills/rules/kassengeraete.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/rksvbedienung.h"
#include "tills/rules/rksvsonderbelege.h"
#include "tills/retail/seite_automatisation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace {

// Carries out the till's chosen tasks for the date of an alarm, in the order of the list from
// AutomatisationsAufgaben. A single-shot timer puts the run off while a sale, a transaction or
// another modal window is open; m_autoTag carries the date from the alarm to the run, and an
// invalid date means that nothing is pending. During the run g_nacht points to the prompt service
// on the stack, so prompts and Melden fill one report. That report is stored before a second,
// cancellable timer starts the switch-off, and it stays in the settings until
// AutomatisationsberichtZeigen shows it.
constexpr int kWarteIntervallMs = 60 * 1000;       // an open sale is looked at again after a minute
constexpr int kWarteVersuche = 30;                 // for half an hour at most
constexpr int kHerunterfahrenMs = 300 * 1000;      // five minutes before the switch-off
// Kept in the till's own section of the settings store, beside its other settings.
const QString kBerichtSchluessel = kKassenSektion + QStringLiteral("/AutomatisationBericht");

// A log line from a timer or a button of the automation: a log that cannot be written stops nothing.
void Protokoll(const QString& text) {
    try {
        WriteProtokoll(ProtokollText(text));
    } catch (const std::exception&) {
    }
}

// While the till works alone, every message and question goes to the log and into the report of the run;
// a question is answered No (nothing at night decides for the user). The service in force before comes back
// at the end.
class TNachtPrompts : public PromptService {
public:
    // m_bericht is built only after m_vorher, so nothing may prompt through this service until the
    // constructor is done.
    TNachtPrompts() : m_vorher(SetPromptService(this)) {}
    ~TNachtPrompts() override { SetPromptService(m_vorher); }
    // A copy would put the earlier service back in its own destructor while the original is still
    // meant to answer.
    TNachtPrompts(const TNachtPrompts&) = delete;
    TNachtPrompts& operator=(const TNachtPrompts&) = delete;

    // The preset value goes back unchanged, so a caller must look at the result: an input request
    // returns its default together with mrCancel.
    PromptAnswer Ask(const PromptRequest& request) override {
        // Each prompt becomes a single line, because the report is later joined with carriage
        // returns: "Fehler\rDatei fehlt" is kept as "Fehler Datei fehlt".
        Melden(QString(request.text).replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified());
        PromptAnswer a;
        a.value = request.value;
        switch (request.kind) {
        case PromptRequest::Message:
        case PromptRequest::Notice: a.result = mrOk; break;
        // A question that offers no No button gets mrCancel, so that it is not taken as agreed
        // either.
        case PromptRequest::Question: a.result = (request.buttons & mbNo) ? mrNo : mrCancel; break;
        case PromptRequest::Input: a.result = mrCancel; break;
        }
        return a;
    }
    // Empty texts are dropped; others enter the report before the log is tried.
    void Melden(const QString& text) {
        if (text.isEmpty())
            return;
        m_bericht << text;
        // A log that cannot be written: the report of the run still carries it.
        Protokoll(QStringLiteral("Automatisation: ") + text);
    }
    const QStringList& Bericht() const { return m_bericht; }

private:
    PromptService* m_vorher;
    QStringList m_bericht;
};

// Set only while AutomatisationAusfuehren runs; null at other times.
TNachtPrompts* g_nacht = nullptr;

// Lets the task methods report without knowing whether a run is on: outside a run the text goes to
// the log alone.
void Melden(const QString& text) {
    if (g_nacht)
        g_nacht->Melden(text);
    else
        Protokoll(QStringLiteral("Automatisation: ") + text);
}

// Appends to what is already waiting, so the reports of several nights add up until they are
// shown: two stored lines and three new ones make five. The sync writes them out at once, before a
// switch-off can follow.
void BerichtAblegen(const QStringList& bericht) {
    auto s = OpenProgramSettings();
    QStringList alles = s->value(kBerichtSchluessel).toStringList();
    alles << bericht;
    s->setValue(kBerichtSchluessel, alles);
    s->sync();
}

// Both limits are taken at midnight, so a caller passes the day after the last one as bis. Returns
// false when the range holds no lines, and the callers then report nothing.
bool JournalPdf(const TKassenEinstellungen& e, int kassa, const QDate& von, const QDate& bis, const QString& datei) {
    TJournaldruck d;
    d.E = e;
    d.Filter.Firma = Session().CurrentFirma;
    d.Filter.Kassa = kassa;
    d.Filter.Von = QDateTime(von, QTime(0, 0));
    d.Filter.Bis = QDateTime(bis, QTime(0, 0));
    // No sale in the range: no file and nothing to say.
    if (JournalSummen(d.Filter, JournalKontext(d.Filter.Firma, false)).Zeilen == 0)
        return false;
    // The PDF is laid out with the receipt printer's paper and feed settings; only the target
    // differs from a printed journal.
    const auto& b = e.BonDrucker;
    d.Ziel.Drucker = b.cb_drucker;
    d.Ziel.Papier = b.cb_papier;
    d.Ziel.Zufuhr = b.cb_zufuhr;
    d.Ziel.Kopien = 1;
    d.Ziel.Ziel = TKassenDruck::TZiel::Pdf;
    // The report is printed to the path that PdfAusgeben hands in, not to datei itself, so
    // PdfDatei has to be set inside the callback before printing.
    PdfAusgeben(datei, [&](const QString& scratch) {
        d.Ziel.PdfDatei = scratch;
        TReport rp_journal;
        return DruckeArtikeljournal(rp_journal, d);
    });
    return true;
}

// Blanks around the number are accepted, anything else is not: " 2 " gives 2, while "2a" or an
// empty field throws. From the journal tasks that exception ends the run.
int Kassennummer(const TKassenEinstellungen& e) {
    bool ok = false;
    const int k = e.Einstellungen1.ed_kassanummer.trimmed().toInt(&ok);
    if (!ok)
        throw ETestException(QStringLiteral("Kassennummer muß eine Zahl sein!"));
    return k;
}

} // namespace

// Some names differ between the settings and the tasks: Monatsbeleg follows
// cb_monatsabrechnungstarten and Archivierung follows cb_rechnungenverschieben.
TAutomatisationsOptionen AutomatisationsOptionen(const TKassenEinstellungen& e) {
    const auto& a = e.Automatisation;
    TAutomatisationsOptionen o;
    o.Tagesabrechnung = a.cb_tagesabrechnungstarten;
    o.JournalTag = a.cb_artikeljournaltaeglich;
    o.JournalMonat = a.cb_artikeljournalmonatstarten;
    o.Monatsbeleg = a.cb_monatsabrechnungstarten;
    o.Sicherung = a.cb_datenabanksichern;
    o.Archivierung = a.cb_rechnungenverschieben;
    o.Herunterfahren = a.cb_autoshutdown;
    return o;
}

// To be called once, after cl_automatisation and the settings page exist. A second call would
// create further timers and connect the alarm twice. Both timers are single-shot, so each wait has
// to be started anew.
void Tfrm_barverkauf::AutomatisationVerbinden() {
    ti_herunterfahren = new QTimer(this);
    ti_herunterfahren->setObjectName(QStringLiteral("ti_herunterfahren"));
    ti_herunterfahren->setSingleShot(true);
    ti_herunterfahren->setInterval(kHerunterfahrenMs);
    ti_automatisationwarten = new QTimer(this);
    ti_automatisationwarten->setObjectName(QStringLiteral("ti_automatisationwarten"));
    ti_automatisationwarten->setSingleShot(true);
    ti_automatisationwarten->setInterval(kWarteIntervallMs);
    connect(cl_automatisation, &TAlarmUhr::Alarm, this, &Tfrm_barverkauf::cl_automatisationAlarm);
    connect(ti_automatisationwarten, &QTimer::timeout, this, &Tfrm_barverkauf::AutomatisationNachholen);
    connect(ti_herunterfahren, &QTimer::timeout, this, &Tfrm_barverkauf::ti_herunterfahrenTimer);
    connect(ts_automatisation->btn_herunterfahrenabbrechen, &QPushButton::clicked, this, &Tfrm_barverkauf::HerunterfahrenAbbrechen);
}

// The date is fixed here, so a run put off past midnight still works for the day of the alarm: an
// alarm at 23:50 that runs at 00:10 exports the journal of the day before. The count of waits
// begins again with each alarm.
void Tfrm_barverkauf::cl_automatisationAlarm() {
    m_autoTag = Date();
    m_autoVersuche = 0;
    AutomatisationNachholen();
}

// Reached from the alarm and from each end of the waiting timer. It either starts the run, waits
// another minute or gives up.
void Tfrm_barverkauf::AutomatisationNachholen() {
    if (!m_autoTag.isValid())
        return;
    // A sale being keyed or stored, or a dialog of the till open: the run would close the day under it or
    // store its lines with the month receipt.
    const bool offen = (dm_barverkaeufe && dm_barverkaeufe->tbl_barverkauferfassen->Active() &&
                        !dm_barverkaeufe->tbl_barverkauferfassen->IsEmpty()) ||
                       TTransaktion::InTransaction(MainDb()) ||
                       (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this);
    if (offen) {
        // The count is compared before it rises: looks 1 to 30 start the timer again, and look 31,
        // half an hour after the alarm, finds 30 and gives up.
        if (m_autoVersuche++ >= kWarteVersuche) {
            m_autoTag = QDate();
            ti_automatisationwarten->stop();
            const QString text = QStringLiteral("Automatisation übersprungen: ein Verkauf war offen.");
            Protokoll(text);
            // The skipped run is also put into the report, so the user learns of it without
            // reading the log.
            BerichtAblegen({text});
            return;
        }
        // The count has already risen here, so 1 means the first look: the log gets one line for
        // the whole wait, not one a minute.
        if (m_autoVersuche == 1)
            Protokoll(QStringLiteral("Automatisation wartet auf den offenen Verkauf."));
        ti_automatisationwarten->start();
        return;
    }
    // A new alarm can arrive while an earlier wait is still running; that timer must not fire
    // after this run.
    ti_automatisationwarten->stop();
    AutomatisationAusfuehren();
}

void Tfrm_barverkauf::AutomatisationAusfuehren() {
    const QDate tag = m_autoTag;
    // Cleared before the first task, so a call of AutomatisationNachholen during the run returns
    // at once instead of starting a second one.
    m_autoTag = QDate();
    TNachtPrompts nacht;
    g_nacht = &nacht;
    // Declared after nacht and therefore destroyed before it: g_nacht is null before the service
    // it points to is gone, also when an exception leaves the method.
    struct TEnde {
        ~TEnde() { g_nacht = nullptr; }
    } ende;
    const TKassenEinstellungen e = Einstellungen();
    const auto& a = e.Automatisation;
    const QList<TAutoAufgabe> aufgaben = AutomatisationsAufgaben(AutomatisationsOptionen(e), tag);
    bool herunterfahren = false;
    try {
        for (TAutoAufgabe aufgabe : aufgaben) {
            switch (aufgabe) {
            case TAutoAufgabe::Tagesabrechnung:
                // No value means there is nothing to report here. A number of 12 reports the
                // closing as Nr. 12, and 0 reports that there were no open receipts.
                if (const std::optional<TTagesabrechnung> t = RunAutoTagesabrechnung())
                    nacht.Melden(t->Nummer > 0 ? QStringLiteral("Tagesabrechnung Nr. %1 wurde erstellt.").arg(t->Nummer)
                                               : QStringLiteral("Tagesabrechnung: keine offenen Belege."));
                break;
            case TAutoAufgabe::JournalTag:
                ExportArtikeljournalTagPdf(a.ed_pdf_artikeljournal, tag);
                break;
            case TAutoAufgabe::JournalMonat:
                ExportArtikeljournalMonatPdf(a.ed_pdf_artikeljournal, tag);
                break;
            case TAutoAufgabe::Monatsbeleg:
                CreateAutoMonatsbeleg(a.ed_pdf_monatsabrechnung, tag);
                break;
            case TAutoAufgabe::Sicherung:
                RunAutoSicherung(a.ed_datenbanksichern);
                break;
            case TAutoAufgabe::Archivierung:
                RunAutoArchivierung();
                break;
            case TAutoAufgabe::Herunterfahren:
                // Only noted here, so the switch-off waits until the loop has ended without an
                // error and the report is stored.
                herunterfahren = true;
                break;
            }
        }
    } catch (const std::exception& ex) {
        // The remaining tasks, the switch-off among them, are left for the user.
        herunterfahren = false;
        nacht.Melden(QStringLiteral("Fehler Automatisation Shopkasse") + ExceptionMessage(ex));
    }
    BerichtAblegen(nacht.Bericht());
    if (herunterfahren) {
        // Goes to the log directly, because the report has already been stored and a line added to
        // it now would be lost.
        Protokoll(QStringLiteral("Automatisation: PC wird in 5 Minuten heruntergefahren."));
        ts_automatisation->btn_herunterfahrenabbrechen->setVisible(true);
        ti_herunterfahren->start();
    }
}

void Tfrm_barverkauf::ExportArtikeljournalTagPdf(const QString& ordner, const QDate& tag) {
    const TKassenEinstellungen e = Einstellungen();
    const QString datei = JournalTagDatei(ordner, tag);
    if (JournalPdf(e, Kassennummer(e), tag, tag.addDays(1), datei))
        Melden(QFileInfo(datei).fileName() + QStringLiteral(" wurde erstellt."));
}

// Covers the whole calendar month of tag, whatever its day: 15.12.2024 gives 01.12.2024 to
// 01.01.2025, the year being carried by addMonths.
void Tfrm_barverkauf::ExportArtikeljournalMonatPdf(const QString& ordner, const QDate& tag) {
    const TKassenEinstellungen e = Einstellungen();
    const QDate erster(tag.year(), tag.month(), 1);
    const QString datei = JournalMonatDatei(ordner, tag);
    if (JournalPdf(e, Kassennummer(e), erster, erster.addMonths(1), datei))
        Melden(QFileInfo(datei).fileName() + QStringLiteral(" wurde erstellt."));
}

// Stores the month receipt first and then prints that same receipt to a PDF. The print finds it
// through LetzterBonFirma, LetzterBonPeriode and LetzterBonNummer, so no other receipt may be
// stored in between.
void Tfrm_barverkauf::CreateAutoMonatsbeleg(const QString& ordner, const QDate& tag) {
    const TSonderbeleg* beleg = Sonderbeleg(sbMonat);
    auto* rksv = findChild<TRksvBedienung*>();
    if (!beleg || !rksv)
        return;
    QString fehlt;
    if (!rksv->SonderbelegSpeichern(*beleg, Zahlung().btn_speichern, &fehlt)) {
        Melden(fehlt.isEmpty() ? QStringLiteral("keine Daten für automatischen Monatsbeleg!") : fehlt);
        return;
    }
    Protokoll(QStringLiteral("Monatsbeleg Nr. %1-%2 gespeichert").arg(LetzterBonPeriode).arg(LetzterBonNummer));
    const TKassenEinstellungen e = Einstellungen();
    TKassenDruck d;
    d.Drucker = e.BonDrucker.cb_drucker;
    d.Papier = e.BonDrucker.cb_papier;
    d.Zufuhr = e.BonDrucker.cb_zufuhr;
    d.Kopien = 1;
    d.Ziel = TKassenDruck::TZiel::Pdf;
    const QString datei = MonatsbelegDatei(ordner, tag);
    // Kept outside the callback so that the message below can tell whether the print produced
    // anything. The receipt itself is already stored by then.
    bool gedruckt = false;
    PdfAusgeben(datei, [&](const QString& scratch) {
        d.PdfDatei = scratch;
        // Holds a report that KassenBericht may create for this print, and so must live until
        // PrintBarverkaufBon has returned.
        std::unique_ptr<TReport> eigener;
        gedruckt = PrintBarverkaufBon(KassenBericht(&Tdm_barverkaeufe::rp_bill_epson, eigener), LetzterBonFirma, LetzterBonPeriode,
                                      LetzterBonNummer, d, QString(), BonDruckOptionen(e));
        return gedruckt;
    });
    Melden(gedruckt ? QFileInfo(datei).fileName() + QStringLiteral(" wurde erstellt.")
                    : QStringLiteral("keine Daten für automatischen Monatsbeleg!"));
}

// Without client/server mode the till makes the backup itself and learns the result from the
// return value; otherwise the result is read from AutoBackupFehler after the call.
void Tfrm_barverkauf::RunAutoSicherung(const QString& ordner) {
    const QString ziel = StripQuotes(ordner.trimmed());
    if (!Session().ClientServerMode) {
        // A failed backup keeps the previous archives: the new one takes its name only once it is whole.
        if (!BackupDatenbankSilent(ziel, Now()))
            Melden(QStringLiteral("Sicherungskopie konnte nicht erstellt werden!"));
        else
            Melden(QStringLiteral("Datenbank wurde gesichert."));
        return;
    }
    AutoBackupDatenbank(ziel);
    // the server's backup logs its failure rather than throw it: the night's report says it did not run
    const QString grund = AutoBackupFehler();
    Melden(grund.isEmpty() ? QStringLiteral("Datenbanksicherung wurde ausgeführt.")
                           : QStringLiteral("Sicherungskopie konnte nicht erstellt werden! ") + QString(grund).replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified());
}

// Catches its own errors, unlike the other tasks: a failed archiving is reported, but the tasks
// after it and the switch-off still go ahead.
void Tfrm_barverkauf::RunAutoArchivierung() {
    Protokoll(QStringLiteral("Kasse wurde beschleunigt."));
    try {
        const TKassenEinstellungen e = Einstellungen();
        const TArchivErgebnis r = ArchiviereTagesabrechnungen(Session().CurrentFirma, Kassennummer(e), Date());
        if (r.Grenze.isValid())
            Melden(QStringLiteral("%1 Belegzeilen und %2 Kassenbuchzeilen vor dem %3 ausgelagert.")
                       .arg(r.Belegzeilen)
                       .arg(r.Kassenbuchzeilen)
                       .arg(r.Grenze.toString(QStringLiteral("dd.MM.yyyy"))));
        const TSession& s = Session();
        // Compaction is only for the till's own local database file, not for a server, a network
        // database or a database of another name.
        if (!s.ClientServerMode && !s.NetworkDatabase && s.JetDatabaseName == QLatin1String("RudadaVidezad")) {
            // No compaction without a backup of the state before it.
            const QString sicherungen = ProgramPath(QStringLiteral("Sicherungen"));
            QDir().mkpath(sicherungen);
            if (!BackupDatenbankSilent(sicherungen, Now()))
                throw ETestException(QStringLiteral("Sicherungskopie konnte nicht erstellt werden!"));
            // The path is fetched while the connection is still open; the compaction then works on
            // the file by this path.
            const QString datei = QFileInfo(BackupQuellDatei()).absoluteFilePath();
            QSqlDatabase db = MainDb();
            db.close();
            // The error is kept as text and thrown only after the reconnect; thrown at once, it
            // would leave the till without its database.
            QString fehler;
            try {
                KomprimiereDatenbankdatei(datei);
            } catch (const std::exception& ex) {
                fehler = ExceptionMessage(ex);
            }
            // The connection comes back whatever happened.
            if (!(dm_datenbank && dm_datenbank->ConnectMain(TVerbindungsAnlass::Start))) {
                // Opening the connection directly bypasses ConnectMain, so its SQLite settings
                // have to be applied here.
                db.open();
                PrepareSqliteConnection(db);
            }
            if (!fehler.isEmpty())
                throw ETestException(fehler);
            Melden(QStringLiteral("Datenbank wurde komprimiert."));
        }
    } catch (const std::exception& ex) {
        const QString text = kArchivGescheitert + ExceptionMessage(ex);
        Protokoll(text);
        // During a run the night's prompt service answers this, so the text enters the report and
        // no dialog waits for a click.
        ShowMessage(text);
    }
}

// Stops only the switch-off; the tasks of the run are already done by the time this button
// appears.
void Tfrm_barverkauf::HerunterfahrenAbbrechen() {
    ti_herunterfahren->stop();
    ts_automatisation->btn_herunterfahrenabbrechen->setVisible(false);
    Protokoll(QStringLiteral("Automatisation: Herunterfahren abgebrochen."));
}

// The time for cancelling is over, so the button goes first; then the till takes the same way as
// its own switch-off button.
void Tfrm_barverkauf::ti_herunterfahrenTimer() {
    ts_automatisation->btn_herunterfahrenabbrechen->setVisible(false);
    btn_shutdownClick();
}

void Tfrm_barverkauf::AutomatisationsberichtZeigen() {
    QStringList bericht;
    {
        auto s = OpenProgramSettings();
        bericht = s->value(kBerichtSchluessel).toStringList();
        if (bericht.isEmpty())
            return;
        // Removed and synced before the notice opens, so a report is shown once even if the
        // program ends while the notice is open.
        s->remove(kBerichtSchluessel);
        s->sync();
    }
    ShowNotice(QStringLiteral("Bericht der Automatisation:\r") + bericht.join(QLatin1Char('\r')));
}
