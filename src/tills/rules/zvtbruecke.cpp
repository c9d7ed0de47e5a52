/*
 * Takes card payments and the terminal's end of day by writing a request into a shared settings
 * group, running an external program and judging how it ended. Both operations follow one path:
 * check that the group exists, store the request, start the program and wait, then turn the exit
 * code into a result. Data passes between the two processes only through that store, so the
 * request has to be synced before the start, and the answer has to be read before the next request
 * empties it.
 */
#include "tills/rules/zvtbruecke.h"

#include "core/data/protokoll.h"
#include "core/rules/utils.h"
#include "core/session.h"
#include "core/settingsstore.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>

namespace {

// Callers get the store with the group already entered and so use bare key names; the returned
// object is theirs and closes with its last use.
std::unique_ptr<QSettings> Gruppe() {
    auto speicher = OpenProgramSettings();
    speicher->beginGroup(kZvtGruppe);
    return speicher;
}

QString Lesen(const QString& name) { return Gruppe()->value(name).toString(); }

// Changes only the keys it is given; the others in the group stay as they are. A store that is not
// writable is left untouched.
bool Schreiben(const QList<QPair<QString, QVariant>>& werte) {
    auto speicher = Gruppe();
    if (!speicher->isWritable())
        return false;
    for (const auto& [name, wert] : werte)
        speicher->setValue(name, wert);
    // setValue() may only buffer. The sync brings the values to where another process can read
    // them, and only after it does status() tell whether the write worked.
    speicher->sync();
    return speicher->status() == QSettings::NoError;
}

// Where the terminal program finds the request: the native store it knows itself, or our ini file.
QProcessEnvironment ProgrammUmgebung() {
    // Starts from a copy of the till's own environment. The variable is removed outside ini mode,
    // as an inherited value would point the terminal program at a file the till is not using.
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    if (Session().CommandLineIniMode)
        umgebung.insert(QStringLiteral("RV_ZVT_EINSTELLUNGEN"), OpenProgramSettings()->fileName());
    else
        umgebung.remove(QStringLiteral("RV_ZVT_EINSTELLUNGEN"));
    return umgebung;
}

// Callers test `fehler` first: only when it is empty does `code` come from the program itself, 0
// for success and above 0 for a refusal.
struct TLauf {
    int code = -1;
    QString fehler;  // why the program did not run; empty when it ran
};

// Checks the stored path again at each start, since the file may have been moved or deleted after
// it was set.
TLauf StarteTerminalprogramm(int zeitlimitMs) {
    const QString programm = ReadZvtStartProgram();
    if (const QString grund = PruefeZvtStartProgramm(programm); !grund.isEmpty())
        return {-1, grund};
    QElapsedTimer laufzeit;
    laufzeit.start();
    const int code = ExecuteAndWait(programm, {}, ProgrammUmgebung(), QString(), 1, zeitlimitMs);
    // A negative code alone does not tell a timeout from a failed start, so the elapsed time
    // decides. With a limit of 60000 ms, -1 after 60010 ms is a timeout and -1 after 200 ms is
    // not. A limit of 0 or less never counts as one.
    if (code < 0 && zeitlimitMs > 0 && laufzeit.elapsed() >= zeitlimitMs)
        return {code, kTerminalZeitueberschreitung};
    if (code < 0)
        return {code, QStringLiteral("Das Zahlungsterminal-Programm konnte nicht gestartet werden oder wurde abgebrochen.")};
    return {code, QString()};
}

TKartenErgebnis Fehlgeschlagen(int code, const QString& text) {
    TKartenErgebnis e;
    e.Art = TKartenErgebnis::TArt::Abgelehnt;
    e.Exitcode = code;
    e.Ergebnistext = text;
    return e;
}

// The answer values are emptied with every request: a terminal program that writes none must not leave the
// till showing the result and the card slip of the request before.
QList<QPair<QString, QVariant>> OhneAntwort() {
    return {{QStringLiteral("ErgebnisText"), QString()}, {QStringLiteral("Drucktext"), QString()}};
}

// For a serial port such as "COM1" only `COM` is written; `IP` and `Port` then keep their former
// values.
QList<QPair<QString, QVariant>> Verbindung(const QString& com, const QString& ip, int port) {
    QList<QPair<QString, QVariant>> werte{{QStringLiteral("COM"), com}};
    if (com == QLatin1String("LAN"))
        werte << qMakePair(QStringLiteral("IP"), QVariant(ip)) << qMakePair(QStringLiteral("Port"), QVariant(port));
    return werte;
}

const QString kNichtGespeichert = QStringLiteral("Die Anfrage an das Zahlungsterminal konnte nicht gespeichert werden!");

} // namespace

// Any key counts, so storing `START` is enough to make the group exist.
bool IsZvtInstalled() {
    const auto speicher = Gruppe();
    return !speicher->childKeys().isEmpty() || !speicher->childGroups().isEmpty();
}

QString ReadZvtStartProgram() { return Lesen(QStringLiteral("START")); }

bool WriteZvtStartProgram(const QString& pfad) { return Schreiben({{QStringLiteral("START"), pfad}}); }

// The amount is a whole number of cents: 12.34 is stored as 1234.
bool WriteZvtZahlung(qint64 betragCent, const QString& com, const QString& ip, bool kasseDruckt, int kasseNr, int port) {
    QList<QPair<QString, QVariant>> werte{{QStringLiteral("Funktion"), 0}, {QStringLiteral("Betrag"), betragCent}};
    werte << Verbindung(com, ip, port);
    werte << qMakePair(QStringLiteral("KasseNr"), QVariant(kasseNr))
          << qMakePair(QStringLiteral("Kassedruck"), QVariant(kasseDruckt ? 1 : 0));
    werte << OhneAntwort();
    return Schreiben(werte);
}

bool WriteZvtKassenschnitt(const QString& com, const QString& ip, int port, int kasseNr) {
    QList<QPair<QString, QVariant>> werte{{QStringLiteral("Funktion"), 2}};
    werte << Verbindung(com, ip, port);
    werte << qMakePair(QStringLiteral("KasseNr"), QVariant(kasseNr));
    werte << OhneAntwort();
    return Schreiben(werte);
}

QString ReadZvtErgebnisText() { return Lesen(QStringLiteral("ErgebnisText")); }

QString ReadZvtDrucktext() { return Lesen(QStringLiteral("Drucktext")); }

// Gives the first reason that applies. Only the test for emptiness trims; the path itself is
// judged as passed in.
QString PruefeZvtStartProgramm(const QString& pfad) {
    if (pfad.trimmed().isEmpty())
        return QStringLiteral("Für das Zahlungsterminal ist kein Programm eingestellt.");
    const QFileInfo info(pfad);
    if (!info.isAbsolute())
        return QStringLiteral("Das Zahlungsterminal-Programm muss mit vollständigem Pfad angegeben werden: ") + pfad;
    if (!info.exists())
        return QStringLiteral("Das Zahlungsterminal-Programm wurde nicht gefunden: ") + pfad;
    // A directory exists too and may carry the executable flag, hence isFile().
    if (!info.isFile() || !info.isExecutable())
        return QStringLiteral("Das Zahlungsterminal-Programm ist nicht ausführbar: ") + pfad;
    return {};
}

QString AendereZvtStartProgramm(const QString& eingabe) {
    const QString pfad = eingabe.trimmed();
    // An unchanged path is accepted without check, write or log entry, even if its file has gone
    // since.
    if (pfad == ReadZvtStartProgram())
        return {};
    // Whatever stands there is run with the till's rights at every card payment: only an existing program
    // given by its full path is taken.
    if (!pfad.isEmpty())
        if (QString grund = PruefeZvtStartProgramm(pfad); !grund.isEmpty())
            return grund;
    if (!WriteZvtStartProgram(pfad))
        return QStringLiteral("Das Programm des Zahlungsterminals konnte nicht gespeichert werden!");
    WriteProtokoll(ProtokollText(QStringLiteral("Zahlungsterminal-Programm gesetzt: ") + pfad));
    return {};
}

// Without the exchange group a default-constructed result goes back and nothing is written or run.
TKartenErgebnis ZvtKartenzahlung(const TKartenzahlung& zahlung) {
    if (!IsZvtInstalled())
        return {};
    // A terminal knows no refund: a negative amount would be charged as a positive one or refused, never
    // paid back; it is refused here before anything reaches the terminal.
    if (zahlung.BetragCent < 0)
        return Fehlgeschlagen(-1, QStringLiteral("Ein negativer Betrag kann nicht mit Karte bezahlt werden."));
    if (!WriteZvtZahlung(zahlung.BetragCent, zahlung.Com, zahlung.IpAdresse, zahlung.KasseDruckt, zahlung.KasseNr, zahlung.Port))
        return Fehlgeschlagen(-1, kNichtGespeichert);
    const TLauf lauf = StarteTerminalprogramm(zahlung.ZeitlimitMs);
    if (!lauf.fehler.isEmpty())
        return Fehlgeschlagen(lauf.code, lauf.fehler);
    // The text is the program's own here; it is empty if the program wrote none, because the
    // request cleared it.
    if (lauf.code > 0)
        return Fehlgeschlagen(lauf.code, ReadZvtErgebnisText());
    TKartenErgebnis e;
    e.Art = TKartenErgebnis::TArt::Bezahlt;
    // Only 0 can arrive here: negative codes came with a `fehler`, and positive ones returned
    // above.
    e.Exitcode = 0;
    e.Ergebnistext = ReadZvtErgebnisText();
    e.Drucktext = ReadZvtDrucktext();
    return e;
}

// Unlike the payment, a missing terminal is an error here and is also logged. The other failures
// carry the common prefix `fehler`.
std::optional<QString> ZvtKassenschnitt(const TKartenzahlung& verbindung) {
    if (!IsZvtInstalled()) {
        WriteProtokoll(ProtokollText(kKartenterminalFehlt));
        return kKartenterminalFehlt;
    }
    const QString fehler = QStringLiteral("Fehler bei Kassenschnitt!\r");
    if (!WriteZvtKassenschnitt(verbindung.Com, verbindung.IpAdresse, verbindung.Port, verbindung.KasseNr))
        return fehler + kNichtGespeichert;
    const TLauf lauf = StarteTerminalprogramm(verbindung.ZeitlimitMs);
    if (!lauf.fehler.isEmpty())
        return fehler + lauf.fehler;
    if (lauf.code > 0)
        return fehler + ReadZvtErgebnisText();
    return std::nullopt;
}
