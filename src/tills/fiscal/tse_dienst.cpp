/*
 * Drives the TSE behind the till: starts it, tracks whether it is usable, sends it transactions,
 * exports its log and reads that log back. TTseDienst wraps the driver and keeps one state, which
 * follows the TSE's answers once Starten has succeeded. The free functions record till events:
 * SpeichereMitTse opens the database transaction and sets the thread's connection, Zeichne notes
 * the event in the journal and has the TSE start and finish it, and the note goes with the commit.
 * The functions that read an export share one TAR walker, which checks the archive while it
 * reports the entries.
 */
#include "tills/fiscal/tse_dienst.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/fiscal/tse_logbuch.h"
#include "tills/fiscal/tse_prozessdaten.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>
#include <QThread>
#include <algorithm>
#include <functional>
#include <map>

namespace {
void Protokollieren(const QString& text) { WriteProtokoll(ProtokollText(text)); }

QString Name(int code) { return TTSESwissBit::ErrorName(code); }

// One step of the start-up that failed: its message ends the start.
struct EStartFehler {
    QString Meldung;
};
// Turns a driver code into the end of the start: zero passes, anything else throws the step's text
// followed by the name of the error, which Starten catches and returns as its message.
void Pruefe(int code, const QString& text) {
    if (code != 0)
        throw EStartFehler{text + Name(code)};
}

// Removes at most one quote at each end, each independently of the other, so a path pasted with
// quotes becomes usable. Blanks are trimmed before the quotes go, so blanks inside them stay.
QString OhneAnfuehrung(QString text) {
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text;
}

// The octal number of a TAR header field; -1 when it holds anything else.
qint64 Oktal(const char* feld, int laenge) {
    qint64 wert = 0;
    bool ziffer = false;
    for (int i = 0; i < laenge; ++i) {
        const char c = feld[i];
        if (c == '\0' || c == ' ') {
            // Padding before the first digit is skipped, while a NUL or blank after a digit ends
            // the number. A field of padding alone therefore gives -1 and not 0.
            if (ziffer)
                break;
            continue;
        }
        if (c < '0' || c > '7')
            return -1;
        // For the field "644" the value runs 6, 6*8+4 = 52, 52*8+4 = 420.
        wert = wert * 8 + (c - '0');
        ziffer = true;
    }
    return ziffer ? wert : -1;
}

QString Feldtext(const char* feld, int laenge) {
    // A TAR text field that fills its whole length carries no closing NUL, so the scan is bounded
    // by the length as well.
    int n = 0;
    while (n < laenge && feld[n] != '\0')
        ++n;
    return QString::fromUtf8(feld, n);
}
} // namespace

QStringList SystemMountpunkte() {
    QStringList pfade;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady())
            pfade << s.rootPath();
    return pfade;
}

// The configured path wins whenever it carries the TSE's marker file; otherwise the first mount
// point that has it is taken, in the order given. Empty when none does.
QString FindeTse(const QString& konfiguriert, const QStringList& mountpunkte) {
    const auto traegt = [](const QString& pfad) { return !pfad.isEmpty() && QFileInfo(QDir(pfad).filePath(kTseKennung)).isFile(); };
    if (traegt(konfiguriert.trimmed()))
        return konfiguriert.trimmed();
    for (const QString& m : mountpunkte)
        if (traegt(m))
            return m;
    return {};
}

QString TseStatusText(TTseStatus status) {
    switch (status) {
    case TTseStatus::Warten: return QStringLiteral("auf Kartenleser warten");
    case TTseStatus::NichtOk: return QStringLiteral("TSE NICHT OK");
    case TTseStatus::Ok: return QStringLiteral("TSE OK");
    }
    return {};
}

// A null pointer stands for a till without a TSE and counts as not running.
bool TseLaeuft(const TKassenTse* tse) { return tse && tse->Zustand().Status == TTseStatus::Ok; }

QString TseStatusVon(const TKassenTse* tse) { return tse ? TseStatusText(tse->Zustand().Status) : QStringLiteral("keine TSE"); }

namespace {
// The factory lives inside the function so that it is constructed on first use; a registration
// that runs during static initialisation of another source file then finds it ready.
TKassenTseFabrik& TseFabrik() {
    static TKassenTseFabrik fabrik;
    return fabrik;
}
} // namespace

void RegisterKassenTse(TKassenTseFabrik fabrik) { TseFabrik() = std::move(fabrik); }

// A registered factory replaces the real service, for instance with a stand-alone implementation
// of the interface; without one the till gets TTseDienst.
std::unique_ptr<TKassenTse> CreateKassenTse() {
    if (TseFabrik())
        return TseFabrik()();
    return std::make_unique<TTseDienst>();
}

// ---- The service ---------------------------------------------------------------------------------------------

TTseDienst::TTseDienst(const QString& bibliothek, std::function<QStringList()> mountpunkte)
    : m_treiber(std::make_unique<TTSESwissBit>(bibliothek)), m_mountpunkte(std::move(mountpunkte)) {}

void TTseDienst::SetTime(const QDateTime& jetzt) {
    if (m_treiber->Initialized())
        m_treiber->SetTime(jetzt);
}

// Resets the state and walks the start-up steps in order; the first that fails ends the start with
// its message. The status is NichtOk from the beginning and turns Ok only after the last step, so
// an early exit needs no clean-up of it. Values read before a failure, such as the mount path or
// the expiry date, stay in the state.
TTseStartErgebnis TTseDienst::Starten(const TTseStartDaten& daten) {
    TTseStartErgebnis r;
    m_zustand = TTseZustand();
    m_zustand.Status = TTseStatus::NichtOk;
    m_gestartet = false;
    try {
        if (!m_treiber->Geladen())
            throw EStartFehler{m_treiber->Ladefehler()};
        // 1. The configured mount path, else the mount point that carries the TSE; a TSE found elsewhere is
        // kept as the new setting.
        const QString gefunden = FindeTse(daten.Laufwerk, m_mountpunkte ? m_mountpunkte() : QStringList());
        if (!gefunden.isEmpty() && gefunden != daten.Laufwerk.trimmed())
            r.Laufwerk = gefunden;
        // With no TSE found the configured path is still tried, so that Init reports the driver's
        // own error for it.
        const QString laufwerk = gefunden.isEmpty() ? daten.Laufwerk.trimmed() : gefunden;
        if (daten.Pin.trimmed().isEmpty())
            throw EStartFehler{kTseKeinePin};
        if (daten.ClientID.trimmed().isEmpty())
            throw EStartFehler{kTseKeineClientID};
        // 4.-7. Initialise, self-test, admin login, ERS.
        Pruefe(m_treiber->Init(laufwerk), QStringLiteral("Fehler tse_init:"));
        m_zustand.Laufwerk = laufwerk;
        Pruefe(m_treiber->RunSelfTest(daten.ClientID), QStringLiteral("Fehler tse_runSelfTest:"));
        Pruefe(m_treiber->UserLogin(1, daten.Pin.trimmed().toUtf8()), QStringLiteral("Fehler Login:"));
        Pruefe(m_treiber->EnableErs(), QStringLiteral("Fehler tse_ers_enable:"));
        // 8.-11. The status: certificate, storage, the three flags.
        const TInfo info = m_treiber->ReadInfo();
        Pruefe(info.ReadResult, QStringLiteral("Fehler Info:"));
        m_zustand.Ablaufdatum = info.CertificateExpirationDate;
        m_zustand.Kapazitaet = info.Capacity;
        m_zustand.Belegt = info.Size;
        // A warning only, the start goes on: 19 days left give the hint, 20 do not. An expired
        // certificate has a negative count and gives it too.
        if (info.CertificateExpirationDate.isValid() && Date().daysTo(info.CertificateExpirationDate.date()) < 20)
            r.Hinweise << kTseKartePruefen;
        // The flags as the till's documentation reads them: ERS, self-test, set-up; a TSE that did not pass its
        // self-test reports "101".
        if (info.ErsInterfaceActive + info.InitializationState + info.HasPassedSelfTest != 3)
            throw EStartFehler{QStringLiteral("Fehler TSE-Check:") + QString::number(info.ErsInterfaceActive) +
                               QString::number(info.HasPassedSelfTest) + QString::number(info.InitializationState)};
        // 12.-16. Clock, key, serial number, CTSS, certificate.
        Pruefe(m_treiber->SetTime(Now()), QStringLiteral("Fehler settime:"));
        m_zustand.PublicKey = m_treiber->GetPublicKey();
        if (m_zustand.PublicKey.isEmpty())
            throw EStartFehler{QStringLiteral("Fehler :Es wurde kein Public Key gefunden!")};
        m_zustand.Seriennummer = m_treiber->GetSerialNumber();
        if (m_zustand.Seriennummer.isEmpty())
            throw EStartFehler{QStringLiteral("Fehler :Es wurde keine Seriennummer gefunden!")};
        // An error code here is logged and the start continues, unlike the steps around it.
        if (const int code = m_treiber->EnableCtss(); code != 0)
            Protokollieren(QStringLiteral("Fehler tse_ctss_enable:") + Name(code));
        m_zustand.Zertifikat = m_treiber->GetLogMessageCertificate();
        if (m_zustand.Zertifikat.isEmpty())
            throw EStartFehler{QStringLiteral("Fehler :Es wurde kein Zertifikat gefunden!")};
    } catch (const EStartFehler& f) {
        r.Meldung = f.Meldung;
        // Called on the failing exits as well as on success, since the state was reset at the top
        // and those who show it must learn the outcome either way.
        ZustandGeaendert();
        return r;
    } catch (const std::exception& e) {
        // A missing entry point or any other failure of the library: the till opens without selling.
        r.Meldung = ExceptionMessage(e);
        ZustandGeaendert();
        return r;
    }
    // Set only now: until then SetzeStatus ignores changes and Abfragen does not ask the driver,
    // so a half-started TSE cannot turn Ok through a later answer.
    m_gestartet = true;
    m_zustand.Status = TTseStatus::Ok;
    ZustandGeaendert();
    r.Bereit = true;
    Protokollieren(QStringLiteral("TSE gestartet"));
    return r;
}

// Asks the TSE for its info and sets the status by the answer. Empty means it is in order;
// otherwise the reason. A TSE that was not started returns its status text, which is not empty, so
// callers that test for an empty result treat it as not ready. A bad answer leaves m_gestartet
// set, so a later good one brings the status back to Ok.
QString TTseDienst::Abfragen() {
    if (!m_gestartet)
        return TseStatusText(m_zustand.Status);
    QString grund;
    try {
        const TInfo info = m_treiber->ReadInfo();
        if (info.ReadResult != 0)
            grund = QStringLiteral("Fehler Info:") + Name(info.ReadResult);
        else if (info.ErsInterfaceActive + info.InitializationState + info.HasPassedSelfTest != 3)
            grund = QStringLiteral("Fehler TSE-Check:") + QString::number(info.ErsInterfaceActive) + QString::number(info.HasPassedSelfTest) +
                    QString::number(info.InitializationState);
    } catch (const std::exception& e) {
        grund = ExceptionMessage(e);
    }
    SetzeStatus(grund.isEmpty() ? TTseStatus::Ok : TTseStatus::NichtOk);
    return grund;
}

// Updates the status after a transaction call. Success alone proves the TSE works and saves the
// extra query; a TSE that was not started is not asked at all.
void TTseDienst::NachAntwort(bool erledigt) {
    // A refusal may be the TSE gone or only this transaction (one already finished): the TSE is asked.
    if (erledigt)
        SetzeStatus(TTseStatus::Ok);
    else if (m_gestartet)
        TTseDienst::Abfragen();
}

void TTseDienst::SetzeStatus(TTseStatus status) {
    // a TSE whose start did not go through stays as its start left it
    if (!m_gestartet || m_zustand.Status == status)
        return;
    m_zustand.Status = status;
    // Reached only on a real change, so repeated successful transactions do not notify again.
    ZustandGeaendert();
}

// Does not throw for a failure of the library: it is logged, and the caller receives the answer as
// it was default-constructed. Callers must therefore check both the result code and the
// transaction number.
TTransaktionStart TTseDienst::StartTransaction(const QString& clientId, const QByteArray& prozessdaten, const QString& prozesstyp) {
    TTransaktionStart a;
    try {
        a = m_treiber->StartTransaction(clientId, prozessdaten, prozesstyp);
    } catch (const std::exception& e) {
        Protokollieren(QStringLiteral("Fehler worm_transaction_start:") + ExceptionMessage(e));
    }
    // A zero code without a valid number does not count as success, because no transaction could
    // be finished with it.
    NachAntwort(a.ResultCode == 0 && a.TransactionNumber >= 0);
    return a;
}

TTransaktionEnde TTseDienst::FinishTransaction(const QString& clientId, qint64 transaktion, const QByteArray& prozessdaten,
                                               const QString& prozesstyp) {
    TTransaktionEnde a;
    try {
        a = m_treiber->FinishTransaction(clientId, transaktion, prozessdaten, prozesstyp);
    } catch (const std::exception& e) {
        Protokollieren(QStringLiteral("Fehler worm_transaction_finish:") + ExceptionMessage(e));
    }
    NachAntwort(a.ResultCode == 0);
    return a;
}

void TTseDienst::ZeitAktualisieren() {
    try {
        m_treiber->SetTime(Now());
    } catch (const std::exception&) {
    }
    Protokollieren(QStringLiteral("SetTime"));
}

void TTseDienst::SelbstTest(const QString& clientId) {
    try {
        const int code = m_treiber->RunSelfTest(clientId);
        if (code != 0) {
            Protokollieren(QStringLiteral("Fehler tse_runSelfTest:") + Name(code));
            return;
        }
        // The clock is set only after a self-test that passed; a failed one has returned above.
        m_treiber->SetTime(Now());
    } catch (const std::exception&) {
    }
}

// Exports the log to a file and says whether the TSE's data may be deleted afterwards.
// Loeschhindernis holds the reason against it and is filled on each failing exit; it stays empty
// only for a whole export that was written, read back identical and found without gaps.
TTseExportErgebnis TTseDienst::Exportieren(const TTseExportAuftrag& auftrag) {
    TTseExportErgebnis r;
    const QString ordner = OhneAnfuehrung(auftrag.Ordner);
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) {
        r.Meldung = r.Loeschhindernis = kTseOrdnerFehlt;
        return r;
    }
    QString praefix = QStringLiteral("Export_");
    // The whole export is named by the time it began, the filtered ones by the time they ended.
    QDateTime zeit = Now();
    TTseExportDaten daten;
    try {
        switch (auftrag.Art) {
        case TTseExportAuftrag::Alles: daten = m_treiber->ExportTar(); break;
        case TTseExportAuftrag::NachZeit:
            praefix = QStringLiteral("Export_Zeit");
            daten = m_treiber->ExportTarByTime(auftrag.ClientID, auftrag.Von, auftrag.Bis);
            zeit = Now();
            break;
        case TTseExportAuftrag::NachNummern:
            praefix = QStringLiteral("Export_Transaktion");
            daten = m_treiber->ExportTarByTransaction(auftrag.ClientID, auftrag.VonNummer, auftrag.BisNummer);
            zeit = Now();
            break;
        }
    } catch (const std::exception& e) {
        r.Meldung = r.Loeschhindernis = QStringLiteral("TSE-Export fehlgeschlagen! ") + ExceptionMessage(e);
        return r;
    }
    if (daten.Code != 0) {
        r.Meldung = r.Loeschhindernis = QStringLiteral("TSE-Export fehlgeschlagen! Fehler:") + Name(daten.Code);
        return r;
    }
    const TTseArchiv archiv = LiesTseArchiv(daten.Daten);
    // The data are checked before the file is opened, so an export that cannot be read leaves no
    // file behind.
    if (daten.Daten.isEmpty() || !archiv.Lesbar || archiv.Eintraege.isEmpty()) {
        r.Meldung = r.Loeschhindernis = QStringLiteral("TSE-Export fehlgeschlagen! Die TSE hat keine lesbaren Daten geliefert.") +
                                        (archiv.Fehler.isEmpty() ? QString() : QLatin1Char(' ') + archiv.Fehler);
        return r;
    }
    const QString datei = QDir(ordner).filePath(praefix + zeit.toString(QStringLiteral("ddMMyyyyHHmm")) + QStringLiteral(".tar"));
    // QSaveFile writes to a temporary file and puts it in place at commit, so a full disk or a
    // short write does not leave half an archive under the final name.
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(daten.Daten) != daten.Daten.size() || !f.commit()) {
        r.Meldung = r.Loeschhindernis = QStringLiteral("Die Exportdatei ") + datei + QStringLiteral(" kann nicht geschrieben werden: ") +
                                        f.errorString();
        return r;
    }
    r.Ok = true;
    r.Datei = datei;
    r.Eintraege = static_cast<int>(archiv.Eintraege.size());
    // Deleting needs the file as it lies on the disk, not only what the library handed over.
    QFile zurueck(datei);
    // The file counts as written from here on: what follows affects only Loeschhindernis, not
    // r.Ok. A filtered export is ruled out first, because its gaps say nothing about the rest of
    // the log.
    if (auftrag.Art != TTseExportAuftrag::Alles)
        r.Loeschhindernis = QStringLiteral("Nur ein vollständiger Export erlaubt das Löschen der TSE-Daten.");
    else if (!zurueck.open(QIODevice::ReadOnly) || zurueck.readAll() != daten.Daten)
        r.Loeschhindernis = QStringLiteral("Die Exportdatei ") + datei + QStringLiteral(" kann nicht wieder gelesen werden.");
    else
        r.Loeschhindernis = PruefeTseArchivVollstaendig(archiv);
    return r;
}

// Returns the driver's code, or -1 when the library threw. It does not look at any export itself;
// whether deleting is allowed is what Exportieren reports in Loeschhindernis.
int TTseDienst::DeleteStoredData() {
    try {
        return m_treiber->DeleteStoredData();
    } catch (const std::exception& e) {
        Protokollieren(QStringLiteral("Fehler worm_export_deleteStoredData:") + ExceptionMessage(e));
        return -1;
    }
}

// The numbers the TSE lists as started and not finished. An empty list means that none is open,
// nullopt that the TSE could not be asked; a caller must not take the second for the first.
std::optional<QList<qint64>> TTseDienst::OffeneTransaktionen(const QString& clientId) {
    if (!m_gestartet)
        return std::nullopt;
    QList<qint64> nummern;
    try {
        if (const int code = m_treiber->ListStartedTransactions(clientId.trimmed(), nummern); code != 0) {
            Protokollieren(QStringLiteral("Fehler worm_transaction_listStartedTransactions:") + Name(code));
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        Protokollieren(QStringLiteral("Fehler worm_transaction_listStartedTransactions:") + ExceptionMessage(e));
        return std::nullopt;
    }
    return nummern;
}

// ---- The archive -------------------------------------------------------------------------------------------

namespace {
// Walks the entries of a TAR archive (ustar): each entry's name, the place of its bytes and their size. The
// reason when the archive is not sound up to its end, empty when it is.
QString TarEintraege(const QByteArray& tar, const std::function<void(const QString& name, qsizetype pos, qint64 groesse)>& eintrag) {
    qsizetype pos = 0;
    while (true) {
        // A header takes a full block of 512 bytes. An archive that stops without a zero block
        // ends here as well, so a cut-off export is noticed even when it was cut between two
        // entries. Empty input fails the same way.
        if (pos + 512 > tar.size())
            return QStringLiteral("Das Archiv endet mitten in einem Eintrag.");
        const char* kopf = tar.constData() + pos;
        if (std::all_of(kopf, kopf + 512, [](char c) { return c == '\0'; }))
            return {};  // the end of the archive
        qint64 summe = 0;
        // The ustar checksum is the sum of all header bytes, taken unsigned, with its own eight
        // bytes at 148 to 155 counted as blanks.
        for (int i = 0; i < 512; ++i)
            summe += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(kopf[i]);
        // Oktal gives -1 for a size that is not plain octal, and such an entry is reported as
        // damaged; a negative size would otherwise move the position backwards.
        const qint64 groesse = Oktal(kopf + 124, 12);
        if (Oktal(kopf + 148, 8) != summe || groesse < 0)
            return QStringLiteral("Ein Eintrag des Archivs ist beschädigt.");
        QString name = Feldtext(kopf, 100);
        // Names longer than 100 bytes are split in ustar: the leading directories stand in the
        // prefix field at 345 and are joined again here.
        const QString praefix = Feldtext(kopf + 345, 155);
        if (!praefix.isEmpty())
            name = praefix + QLatin1Char('/') + name;
        // The data are padded to whole blocks: 1000 bytes give (1000+511)/512 = 2 blocks, 512 give
        // 1 and 0 give none.
        const qint64 bloecke = (groesse + 511) / 512;
        if (pos + 512 + bloecke * 512 > tar.size())
            return QStringLiteral("Das Archiv endet mitten in einem Eintrag.");
        // The entry's bytes are known to lie inside the archive at this point, so the callback may
        // cut them out. Entries before a damaged one have already been handed over when the error
        // is returned.
        eintrag(name, pos + 512, groesse);
        pos += 512 + bloecke * 512;
    }
}
} // namespace

// Reads the entry names only. Each entry is listed, but just the log files of transactions add
// numbers: a name with "Log-Tra_No-17_" and "_Sig-42_" that ends in ".log" adds 17 and 42. Both
// lists grow together, so they have the same length, which PruefeTseArchivVollstaendig relies on.
TTseArchiv LiesTseArchiv(const QByteArray& tar) {
    TTseArchiv a;
    static const QRegularExpression transaktion(QStringLiteral("Log-Tra_No-(\\d+)_"));
    static const QRegularExpression zaehler(QStringLiteral("_Sig-(\\d+)_"));
    a.Fehler = TarEintraege(tar, [&](const QString& name, qsizetype, qint64) {
        a.Eintraege << name;
        const auto t = transaktion.match(name);
        const auto z = zaehler.match(name);
        if (t.hasMatch() && z.hasMatch() && name.endsWith(QLatin1String(".log"))) {
            a.Transaktionen << t.captured(1).toLongLong();
            a.Signaturzaehler << z.captured(1).toLongLong();
        }
    });
    a.Lesbar = a.Fehler.isEmpty();
    return a;
}

namespace {
// Big-endian fields of a log message; false when the message ends before them.
struct TLeser {
    // A reference, not a copy: the message must outlive the reader.
    const QByteArray& b;
    qsizetype pos = 0;
    // Reads the highest byte first: 01 02 gives 1, then 1*256+2 = 258. When too few bytes are
    // left, neither the position nor the value changes.
    bool Zahl(int bytes, quint64& wert) {
        if (pos + bytes > b.size())
            return false;
        wert = 0;
        for (int i = 0; i < bytes; ++i)
            wert = (wert << 8) | static_cast<unsigned char>(b[pos + i]);
        pos += bytes;
        return true;
    }
    // A text is stored as its length followed by its bytes. When the bytes are missing, the
    // position already stands behind the length, so reading must stop after a false.
    bool Text(int laengenbytes, QByteArray& text) {
        quint64 n = 0;
        if (!Zahl(laengenbytes, n) || pos + static_cast<qsizetype>(n) > b.size())
            return false;
        text = b.mid(pos, static_cast<qsizetype>(n));
        pos += static_cast<qsizetype>(n);
        return true;
    }
};
// The signature's bytes at the end of a log entry. They are cut off before the fields are read, so
// a text length cannot reach into them; in Base64 they become 128 characters.
constexpr qsizetype kTseSignaturLaenge = 96;
} // namespace

// Joins the start and finish messages of a transaction by its number and returns the transactions
// in ascending order. Entries of another form are skipped silently, and so is the walker's error,
// which is why the callers check the archive with LiesTseArchiv first. A filtered export may hold
// only one of the two messages, which leaves the other half's fields unset.
QList<TTseLogTransaktion> TseLogTransaktionen(const QByteArray& tar) {
    std::map<qint64, TTseLogTransaktion> nach;
    TarEintraege(tar, [&](const QString& name, qsizetype pos, qint64 groesse) {
        if (!name.endsWith(QLatin1String(".log")))
            return;
        const QByteArray eintrag = tar.mid(pos, static_cast<qsizetype>(groesse));
        if (!eintrag.startsWith("RVTSELOG") || eintrag.size() < 8 + kTseSignaturLaenge)
            return;
        const QByteArray nachricht = eintrag.left(eintrag.size() - kTseSignaturLaenge);
        // Starts behind the eight characters of "RVTSELOG".
        TLeser l{nachricht, 8};
        quint64 version = 0, art = 0, nummer = 0, zaehler = 0, zeit = 0;
        QByteArray client, typ, daten;
        // The order of the reads is the layout of the message, since each moves the position:
        // version, kind, number, counter and time, then client, type and data with lengths of 2, 2
        // and 4 bytes. The || stops at the first field that is missing.
        if (!l.Zahl(1, version) || version != 1 || !l.Zahl(1, art) || !l.Zahl(8, nummer) || !l.Zahl(8, zaehler) || !l.Zahl(8, zeit) ||
            !l.Text(2, client) || !l.Text(2, typ) || !l.Text(4, daten))
            return;
        TTseLogTransaktion& t = nach[static_cast<qint64>(nummer)];
        t.Nummer = static_cast<qint64>(nummer);
        // Kind 1 is the start and gives only its time; kind 2 is the finish, whose type, data,
        // counter and signature are the ones kept.
        if (art == 1) {
            t.Startzeit = static_cast<qint64>(zeit);
        } else if (art == 2) {
            t.Beendet = true;
            t.Prozesstyp = QString::fromUtf8(typ);
            t.Prozessdaten = QString::fromUtf8(daten);
            t.Signaturzaehler = static_cast<qint64>(zaehler);
            t.Endzeit = static_cast<qint64>(zeit);
            t.Signatur = QString::fromLatin1(eintrag.right(kTseSignaturLaenge).toBase64());
        }
    });
    QList<TTseLogTransaktion> r;
    for (const auto& [nummer, t] : nach)
        r << t;
    return r;
}

std::optional<QList<TTseLogTransaktion>> TseLogbuch(TKassenTse& tse, const QString& clientId, const QDateTime& seit) {
    // Only the real service has a driver to export from; with any other implementation of the
    // interface the log is unknown, which nullopt says.
    auto* dienst = dynamic_cast<TTseDienst*>(&tse);
    if (!dienst || dienst->Zustand().Status != TTseStatus::Ok)
        return std::nullopt;
    try {
        // The end lies a day ahead, so entries up to this moment fall inside even when the clocks
        // differ somewhat. The driver is called directly, so a failed export does not change the
        // TSE's status.
        const TTseExportDaten daten = dienst->Treiber().ExportTarByTime(clientId.trimmed(), seit, Now().addDays(1));
        if (daten.Code != 0 || !LiesTseArchiv(daten.Daten).Lesbar)
            return std::nullopt;
        return TseLogTransaktionen(daten.Daten);
    } catch (const std::exception& e) {
        Protokollieren(QStringLiteral("Fehler worm_export_tar_filtered_time:") + ExceptionMessage(e));
        return std::nullopt;
    }
}

std::optional<QList<TTseLogTransaktion>> TseLogbuchNummer(TKassenTse& tse, const QString& clientId, qint64 nummer) {
    auto* dienst = dynamic_cast<TTseDienst*>(&tse);
    if (!dienst || dienst->Zustand().Status != TTseStatus::Ok || nummer < 0)
        return std::nullopt;
    try {
        // The same number as both bounds narrows the export to one transaction.
        const TTseExportDaten daten = dienst->Treiber().ExportTarByTransaction(clientId.trimmed(), nummer, nummer);
        if (daten.Code != 0 || !LiesTseArchiv(daten.Daten).Lesbar)
            return std::nullopt;
        return TseLogTransaktionen(daten.Daten);
    } catch (const std::exception& e) {
        Protokollieren(QStringLiteral("Fehler worm_export_tar_filtered_transaction:") + ExceptionMessage(e));
        return std::nullopt;
    }
}

// Returns the first gap found, or empty for a log without one. It sees gaps between the lowest and
// highest numbers in the archive, not entries missing before or after them.
QString PruefeTseArchivVollstaendig(const TTseArchiv& a) {
    if (!a.Lesbar)
        return a.Fehler.isEmpty() ? QStringLiteral("Das Archiv ist nicht lesbar.") : a.Fehler;
    if (a.Signaturzaehler.isEmpty())
        return QStringLiteral("Das Archiv enthält keine Protokolleinträge der TSE.");
    QList<qint64> zaehler = a.Signaturzaehler;
    std::sort(zaehler.begin(), zaehler.end());
    // Sorted, the counters must rise by exactly one: 4, 5, 8 stops at 8, since 5+1 is 6, and
    // reports 6 to 7 as missing.
    for (qsizetype i = 1; i < zaehler.size(); ++i)
        if (zaehler[i] != zaehler[i - 1] + 1)
            return QStringLiteral("Im Archiv fehlen Protokolleinträge (Signaturzähler %1 bis %2).").arg(zaehler[i - 1] + 1).arg(zaehler[i] - 1);
    const QSet<qint64> nummern(a.Transaktionen.begin(), a.Transaktionen.end());
    // Dereferencing is valid because the lists are filled in pairs and an empty counter list has
    // returned above. The set is needed since start and finish of a transaction carry the same
    // number.
    const auto [min, max] = std::minmax_element(a.Transaktionen.begin(), a.Transaktionen.end());
    for (qint64 nr = *min; nr <= *max; ++nr)
        if (!nummern.contains(nr))
            return QStringLiteral("Im Archiv fehlt die Transaktion %1.").arg(nr);
    return {};
}

// ---- Recording an event of the till ---------------------------------------------------------------------

namespace {
// `a` holds what the TSE answered so far when a step throws.
// The connection of the write that records a TSE transaction (SpeichereMitTse sets it for its thread); without
// one the main connection, which only the main thread may use.
thread_local const QSqlDatabase* t_speicherDb = nullptr;
QSqlDatabase SpeicherDb() {
    if (t_speicherDb)
        return *t_speicherDb;
    // On another thread without a connection of its own an invalid QSqlDatabase is returned
    // instead of the main one, because a Qt connection may be used only in the thread that created
    // it.
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() != app->thread() ? QSqlDatabase() : MainDb();
}

// Every transaction goes through the journal (tse_journal.h): what an earlier one left is settled first, this
// one is noted before the TSE starts it, and its note goes with the commit of what it records.
TTseNotiz Starte(TKassenTse& tse, const QString& client, const QString& starttyp, const QString& endtyp, const QString& prozessdaten,
                 const QSqlDatabase& db, TTseAufzeichnung& a) {
    // Trouble with an earlier note is logged and does not stop the new transaction.
    try {
        KlaereTseJournal(&tse, client, db);
    } catch (const std::exception& e) {
        Protokollieren(QStringLiteral("TSE-Journal nicht geklärt: ") + ExceptionMessage(e));
    }
    TTseNotizDaten daten;
    daten.ClientID = client;
    daten.Starttyp = starttyp;
    daten.Endtyp = endtyp;
    daten.Prozessdaten = prozessdaten;
    daten.TseSeriennummer = tse.Zustand().Seriennummer;
    // Written before the TSE is asked, with the data and type that the finish will use, so a crash
    // between the two still leaves a trace of what was intended.
    const TTseNotiz notiz = NotiereTseVorgang(daten, db);
    // The start carries no process data; they are sent with the finish.
    a.Start = tse.StartTransaction(client, QByteArray(), starttyp);
    if (a.Start.ResultCode != 0 || a.Start.TransactionNumber < 0) {
        // the TSE answered: nothing was started, but a note of a start it may have made without answering stays
        if (a.Start.ResultCode != 0)
            VergissTseVorgang(notiz);
        throw ETestException(kTseStartFehlgeschlagen + QString::number(a.Start.ResultCode));
    }
    NotiereTseStart(notiz, a.Start.TransactionNumber, a.Start.LogTime);
    return notiz;
}

void Zeichne(TKassenTse& tse, const QString& clientId, const QString& starttyp, const QString& endtyp, const QString& prozessdaten,
             TTseAufzeichnung& a, TTseVorgang* begonnen = nullptr) {
    // Fills `a` step by step through the reference, so a caller that catches the exception still
    // has the start when only the finish failed.
    const QString client = clientId.trimmed();
    const QSqlDatabase db = SpeicherDb();
    // held until the record is committed, before the note can carry a finished transaction
    SperreTseClient(client, db);
    TTseNotiz notiz;
    if (begonnen && begonnen->Offen()) {
        // started before the card was charged: this save finishes it, whatever the TSE answers now
        a.Start = begonnen->Start();
        // Start and note must be copied before Uebernommen, which empties the start and gives up
        // the hold.
        notiz = begonnen->Notiz();
        begonnen->Uebernommen();
    } else {
        notiz = Starte(tse, client, starttyp, endtyp, prozessdaten, db, a);
    }
    a.Ende = tse.FinishTransaction(client, a.Start.TransactionNumber, prozessdaten.toUtf8(), endtyp);
    // The note is left in place on this path, with the transaction number in it, so the journal
    // can settle the open transaction later.
    if (a.Ende.ResultCode != 0)
        throw ETestException(kTseAbschlussFehlgeschlagen + QString::number(a.Ende.ResultCode));
    // The note receives the signed QR text before its removal is tied to the commit: if the write
    // is rolled back, the signature is still on record.
    NotiereTseEnde(notiz, TseQrTextDer(a, tse, client, endtyp, prozessdaten));
    VergissTseVorgangNachCommit(notiz, db);
}
} // namespace

void TTseVorgang::Gestartet(const TTseNotiz& notiz, const TTransaktionStart& start) {
    // An earlier note still held by this object is let go before m_notiz is overwritten;
    // afterwards it could no longer be released.
    Loslassen();
    m_notiz = notiz;
    m_start = start;
    HalteTseVorgang(m_notiz, true);
    m_gehalten = true;
}

void TTseVorgang::Uebernommen() {
    // Empties the start but keeps m_notiz, which Loslassen still needs to release the hold.
    m_start = TTransaktionStart();
    Loslassen();
}

void TTseVorgang::Loslassen() {
    // The flag pairs each hold with one release, so calling this repeatedly does no harm.
    if (!m_gehalten)
        return;
    HalteTseVorgang(m_notiz, false);
    m_gehalten = false;
}

// Starts a transaction ahead of the save that will finish it. If the start throws, `vorgang` is
// left as it was.
void BeginneTseVorgang(TTseVorgang& vorgang, TKassenTse& tse, const QString& clientId, const QString& starttyp, const QString& endtyp,
                       const QString& prozessdaten, const QSqlDatabase& db) {
    TTseAufzeichnung a;
    const TTseNotiz notiz = Starte(tse, clientId.trimmed(), starttyp, endtyp, prozessdaten, db, a);
    vorgang.Gestartet(notiz, a.Start);
}

void BrichTseVorgangAb(TKassenTse& tse, TTseVorgang& vorgang, const QString& clientId, const QSqlDatabase& db) {
    if (!vorgang.Offen())
        return;
    // The hold is given up before the journal is settled, so the note is no longer held when
    // KlaereTseJournal goes through it.
    vorgang.Uebernommen();
    try {
        KlaereTseJournal(&tse, clientId.trimmed(), db);
    } catch (const std::exception& e) {
        Protokollieren(QStringLiteral("TSE-Journal nicht geklärt: ") + ExceptionMessage(e));
    }
}

TTseAufzeichnung ZeichneTseAuf(TKassenTse& tse, const QString& clientId, const QString& starttyp, const QString& endtyp,
                               const QString& prozessdaten) {
    TTseAufzeichnung a;
    Zeichne(tse, clientId, starttyp, endtyp, prozessdaten, a);
    return a;
}

QString ZeichneBelegAuf(TKassenTse& tse, const QString& clientId, const QString& starttyp, const QString& endtyp,
                        const QString& prozessdaten, bool karteBelastet, TTseAufzeichnung& a, TTseVorgang* begonnen) {
    // Cleared first, so that values of an earlier receipt cannot be taken for answers of this one.
    a = TTseAufzeichnung();
    if (!karteBelastet) {
        Zeichne(tse, clientId, starttyp, endtyp, prozessdaten, a, begonnen);
        return {};
    }
    // Once the card has been charged, a TSE failure must not undo the sale: the error comes back
    // as text and the caller goes on with what `a` holds. Without a charge the exception passes
    // through and stops the save.
    try {
        Zeichne(tse, clientId, starttyp, endtyp, prozessdaten, a, begonnen);
        return {};
    } catch (const std::exception& e) {
        const QString fehler = ExceptionMessage(e);
        // Asks the TSE anew, which also updates the status; its reason, if there is one, follows
        // the error in brackets.
        const QString stand = tse.Abfragen();
        return stand.isEmpty() ? fehler : fehler + QStringLiteral(" (") + stand + QLatin1Char(')');
    }
}

// Builds the QR text from both answers, so it needs the finish as well as the start: number and
// start time come from the start, counter, end time and signature from the finish. Algorithm and
// key are those of the TSE at the time of the call.
QString TseQrTextDer(const TTseAufzeichnung& a, const TKassenTse& tse, const QString& clientId, const QString& endtyp,
                     const QString& prozessdaten) {
    TTseQrDaten qr;
    qr.ClientID = clientId.trimmed();
    qr.Prozessdaten = prozessdaten;
    qr.Transaktion = a.Start.TransactionNumber;
    qr.Signaturzaehler = a.Ende.SignatureCounter;
    qr.Startzeit = a.Start.LogTime;
    qr.Logzeit = a.Ende.LogTime;
    qr.Algorithmus = tse.Zustand().Algorithmus;
    qr.Signatur = a.Ende.Signature;
    qr.PublicKey = tse.PublicKey();
    return TseQrText(qr, endtyp);
}

void PruefeTseBereit(const TKassenTseLage& lage, const QString& meldung) {
    // Passes at once when the till needs no TSE or has a working one.
    if (!lage.KassenSichV || (lage.Tse && lage.TseOk))
        return;
    // a TSE that failed before is asked again: back, it records this movement (and the till's label says so)
    if (lage.Tse && lage.Tse->Abfragen().isEmpty() && TseLaeuft(lage.Tse))
        return;
    Protokollieren(meldung + QLatin1Char(' ') + lage.Status.trimmed());
    throw ETestException(meldung);
}

// Runs `arbeit` in a database transaction during which the TSE functions on this thread use `db`,
// so journal and record share one connection. `arbeit` puts the number of its TSE transaction into
// the reference; it stays -1 when there is none. Returns whether the write was committed.
bool SpeichereMitTse(const QSqlDatabase& db, const QString& operation, const std::function<void(qint64& tseTransaktion)>& arbeit) {
    qint64 tse = -1;
    // The previous pointer is restored on both ways out: nested calls get the outer connection
    // back, and none is left pointing at a `db` whose call has ended.
    const QSqlDatabase* vorher = t_speicherDb;
    t_speicherDb = &db;
    bool ok = false;
    try {
        ok = RunInTransaction(db, operation, [&] { arbeit(tse); });
    } catch (...) {
        t_speicherDb = vorher;
        throw;
    }
    t_speicherDb = vorher;
    if (!ok) {
        ProtokolliereTseOhneBeleg(tse, operation);
        // what the TSE signed for the write that was rolled back (its own transaction, or one it settled before
        // its own) is stored as an aborted receipt now
        try {
            // Settled without a TSE at hand, from what the journal holds. An error here is logged
            // only, as the caller already learns from `ok` that the write failed.
            KlaereTseJournal(nullptr, QString(), db);
        } catch (const std::exception& e) {
            Protokollieren(QStringLiteral("TSE-Journal nicht geklärt: ") + ExceptionMessage(e));
        }
    }
    return ok;
}

void ProtokolliereTseOhneBeleg(qint64 tseTransaktion, const QString& operation) {
    // A negative number means that no TSE transaction was reported, so there is nothing to name in
    // the log.
    if (tseTransaktion >= 0)
        WriteProtokoll(ProtokollText(QStringLiteral("TSE-Transaktion %1 abgeschlossen, aber nicht gespeichert: %2").arg(tseTransaktion).arg(operation)));
}
