// Stand-in for the card-terminal program of the tills: a simulator, not a payment terminal. The till writes a
// request into the group "ZOZ/ZVT" of its settings store, starts this program, waits for it, judges its exit
// code and reads the result values from the same group. No card is ever charged; every request is appended
// to a journal, so a test sees whether a card would have been charged once, or not at all.
//
// Exit codes: 0 paid (or end-of-day done; also the "error text with exit 0" switch), 1 declined (or the code
// of the switch Ablehnungscode), 2 request incomplete or invalid, 3 settings store not readable or writable,
// 4 the terminal did not answer in time (after the hang switch).

#include "steuerung.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int kOk = 0;
constexpr int kAbgelehnt = 1;
constexpr int kUngueltig = 2;
constexpr int kSpeicher = 3;
constexpr int kZeitueberschreitung = 4;

const QString kGruppe = QStringLiteral("ZOZ/ZVT");

struct TAnfrage {
    int funktion = -1;
    qint64 betrag = 0;
    QString com, ip;
    int port = 0, kasseNr = 0, kassedruck = 0;
};

// The store the till uses: the ini file that the environment or the control file names (portable mode,
// "Einstellungen.ini" beside the program), else the user's native store under the program's name.
std::unique_ptr<QSettings> Speicher(const TSteuerung& steuerung) {
    const QString ini = steuerung.Text(QStringLiteral("Einstellungen"), QString());
    if (!ini.isEmpty())
        return std::make_unique<QSettings>(ini, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RudadaVidezad"),
                                       QStringLiteral("RudadaVidezad"));
}

bool Ganzzahl(const QSettings& speicher, const QString& name, qint64& wert) {
    bool ok = false;
    wert = speicher.value(name).toString().trimmed().toLongLong(&ok);
    return ok;
}

// The request as the till wrote it; an empty text, or what is wrong with it.
QString Lesen(const QSettings& speicher, TAnfrage& anfrage) {
    qint64 zahl = 0;
    if (!Ganzzahl(speicher, QStringLiteral("Funktion"), zahl) || (zahl != 0 && zahl != 2))
        return QStringLiteral("Unbekannte Funktion");
    anfrage.funktion = static_cast<int>(zahl);
    anfrage.com = speicher.value(QStringLiteral("COM")).toString().trimmed();
    if (anfrage.com == QLatin1String("LAN")) {
        anfrage.ip = speicher.value(QStringLiteral("IP")).toString().trimmed();
        if (anfrage.ip.isEmpty() || !Ganzzahl(speicher, QStringLiteral("Port"), zahl) || zahl < 1 || zahl > 65535)
            return QStringLiteral("Terminaladresse ungültig");
        anfrage.port = static_cast<int>(zahl);
    } else if (!QRegularExpression(QStringLiteral("^COM([1-9]|1[0-9]|20)$")).match(anfrage.com).hasMatch()) {
        return QStringLiteral("Schnittstelle ungültig: ") + anfrage.com;
    }
    if (!Ganzzahl(speicher, QStringLiteral("KasseNr"), zahl))
        return QStringLiteral("Kassennummer fehlt");
    anfrage.kasseNr = static_cast<int>(zahl);
    if (anfrage.funktion == 0) {
        // The terminal knows no refund: a negative or zero amount is refused, never booked.
        if (!Ganzzahl(speicher, QStringLiteral("Betrag"), anfrage.betrag) || anfrage.betrag <= 0)
            return QStringLiteral("Betrag ungültig");
        if (Ganzzahl(speicher, QStringLiteral("Kassedruck"), zahl))
            anfrage.kassedruck = static_cast<int>(zahl);
    }
    return {};
}

QString Euro(qint64 cent) {
    return QString::number(cent / 100) + QLatin1Char(',') + QStringLiteral("%1").arg(std::abs(cent % 100), 2, 10, QLatin1Char('0'));
}

// One journal line per request; written under a lock, since two tills may share one terminal program.
int Journal(const QString& datei, const TAnfrage& a, const QString& ergebnis, int code) {
    QLockFile sperre(datei + QStringLiteral(".lock"));
    sperre.lock();
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return -1;
    int nummer = 1;
    {
        QFile alt(datei);
        if (alt.open(QIODevice::ReadOnly))
            nummer += static_cast<int>(alt.readAll().count('\n'));
    }
    QTextStream aus(&f);
    aus << "Zeit=" << QDateTime::currentDateTime().toString(Qt::ISODate) << ";Nr=" << nummer
        << ";Funktion=" << a.funktion;
    if (a.funktion == 0)
        aus << ";Betrag=" << a.betrag;
    aus << ";COM=" << a.com;
    if (a.com == QLatin1String("LAN"))
        aus << ";IP=" << a.ip << ";Port=" << a.port;
    aus << ";KasseNr=" << a.kasseNr;
    if (a.funktion == 0)
        aus << ";Kassedruck=" << a.kassedruck;
    aus << ";Ergebnis=" << ergebnis << ";Exitcode=" << code << "\n";
    return nummer;
}

QString Drucktext(const TAnfrage& a, int belegNr) {
    const QString terminal = a.com == QLatin1String("LAN")
                                 ? QStringLiteral("LAN ") + a.ip + QLatin1Char(':') + QString::number(a.port)
                                 : a.com;
    return QStringList{QStringLiteral("*** Kartenzahlung ***"),
                       QStringLiteral("Simulator - kein zertifiziertes Terminal"),
                       QStringLiteral("Kasse: ") + QString::number(a.kasseNr),
                       QStringLiteral("Terminal: ") + terminal,
                       QStringLiteral("Beleg-Nr.: ") + QStringLiteral("%1").arg(belegNr, 6, 10, QLatin1Char('0')),
                       QStringLiteral("Datum: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                       QStringLiteral("Betrag: EUR ") + Euro(a.betrag),
                       QStringLiteral("Zahlung erfolgt")}
        .join(QStringLiteral("\r\n"));
}

int Antworten(QSettings& speicher, const QString& ergebnis, const std::optional<QString>& druck, int code) {
    speicher.setValue(QStringLiteral("ErgebnisText"), ergebnis);
    if (druck)
        speicher.setValue(QStringLiteral("Drucktext"), *druck);
    speicher.sync();
    return speicher.status() == QSettings::NoError ? code : Meldung(kSpeicher, QStringLiteral("Ergebnis nicht gespeichert"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const TSteuerung steuerung(QStringLiteral("Kartenterminal"), QStringLiteral("ZVT"));
    const QString journal = steuerung.Text(QStringLiteral("Journal"),
                                           QDir(TSteuerung::Ordner()).filePath(QStringLiteral("Kartenterminal.journal")));
    auto speicher = Speicher(steuerung);
    if (speicher->status() != QSettings::NoError)
        return Meldung(kSpeicher, QStringLiteral("Einstellungen nicht lesbar: ") + speicher->fileName());
    speicher->beginGroup(kGruppe);
    {
        // Without its journal the terminal would charge cards nobody can account for: it refuses to work.
        QFile f(journal);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return Antworten(*speicher, QStringLiteral("Terminaljournal nicht schreibbar"), std::nullopt, kSpeicher);
    }

    TAnfrage anfrage;
    const QString fehler = Lesen(*speicher, anfrage);
    const bool zahlung = anfrage.funktion == 0;
    if (!fehler.isEmpty()) {
        Journal(journal, anfrage, QStringLiteral("ungueltig"), kUngueltig);
        return Antworten(*speicher, fehler, zahlung ? std::optional<QString>(QString()) : std::nullopt, kUngueltig);
    }

    const QString art = steuerung.Text(QStringLiteral("Ergebnis"), QStringLiteral("ok"));
    if (art == QLatin1String("abgelehnt")) {
        bool ok = true;
        const int code = steuerung.Ganzzahl(QStringLiteral("Ablehnungscode"), kAbgelehnt, &ok);
        if (!ok || code <= 0)
            return Meldung(kUngueltig, QStringLiteral("Ablehnungscode muss über 0 liegen"));
        Journal(journal, anfrage, QStringLiteral("abgelehnt"), code);
        return Antworten(*speicher, steuerung.Text(QStringLiteral("Text"), QStringLiteral("Karte abgelehnt")),
                         zahlung ? std::optional<QString>(QString()) : std::nullopt, code);
    }
    if (art == QLatin1String("fehlertext")) {
        // The terminal reports a failure in its text but ends with 0: nothing is charged.
        Journal(journal, anfrage, QStringLiteral("fehlertext"), kOk);
        return Antworten(*speicher,
                         steuerung.Text(QStringLiteral("Text"), QStringLiteral("Terminalfehler: keine Verbindung")),
                         zahlung ? std::optional<QString>(QString()) : std::nullopt, kOk);
    }
    if (art == QLatin1String("haengen")) {
        Journal(journal, anfrage, QStringLiteral("haengt"), kZeitueberschreitung);
        // Tells a watching test that the wait has begun.
        std::fputs("haengt\n", stdout);
        std::fflush(stdout);
        bool ok = true;
        const int sekunden = steuerung.Ganzzahl(QStringLiteral("HaengenSekunden"), 3600, &ok);
        QThread::sleep(ok && sekunden > 0 ? static_cast<unsigned long>(sekunden) : 3600UL);
        return Antworten(*speicher, QStringLiteral("Zeitüberschreitung am Terminal"),
                         zahlung ? std::optional<QString>(QString()) : std::nullopt, kZeitueberschreitung);
    }
    if (art == QLatin1String("absturz")) {
        Journal(journal, anfrage, QStringLiteral("absturz"), -1);
        const rlimit keinAbbild{0, 0};
        setrlimit(RLIMIT_CORE, &keinAbbild);
        std::abort();
    }
    if (art != QLatin1String("ok"))
        return Meldung(kUngueltig, QStringLiteral("Schalter Ergebnis unbekannt: ") + art);

    if (!zahlung) {
        Journal(journal, anfrage, QStringLiteral("kassenschnitt"), kOk);
        return Antworten(*speicher, QStringLiteral("Kassenschnitt durchgeführt"), std::nullopt, kOk);
    }
    const int belegNr = Journal(journal, anfrage, QStringLiteral("belastet"), kOk);
    return Antworten(*speicher, QStringLiteral("Zahlung erfolgt: EUR ") + Euro(anfrage.betrag), Drucktext(anfrage, belegNr),
                     kOk);
}
