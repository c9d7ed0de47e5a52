#include "tills/rules/kassenperipherie.h"

#include "core/data/protokoll.h"
#include "core/rules/utils.h"
#include "core/settingsstore.h"
#include "tills/rules/waagedatei.h"

#include <QSerialPort>
#include <QSettings>
#include <QTemporaryFile>
#include <QThread>

namespace {

TRohdruck& Rohdruck() {
    static TRohdruck rohdruck;
    return rohdruck;
}

const QString kDefault = QStringLiteral("Default");

// The CUPS client: the printer must be one the system knows; the bytes go unchanged ("raw") to its device.
bool CupsRohdruck(const QString& drucker, const QString& titel, const QByteArray& daten, QString& fehler) {
    QStringList argumente{QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"), titel};
    if (drucker != kDefault) {
        if (ExecuteAndWait(QStringLiteral("lpstat"), {QStringLiteral("-p"), drucker}) != 0) {
            fehler = QStringLiteral("Drucker nicht gefunden: ") + drucker;
            return false;
        }
        argumente << QStringLiteral("-d") << drucker;
    }
    QTemporaryFile datei;
    if (!datei.open() || datei.write(daten) != daten.size() || !datei.flush()) {
        fehler = datei.errorString();
        return false;
    }
    argumente << QStringLiteral("--") << datei.fileName();
    const int code = ExecuteAndWait(QStringLiteral("lp"), argumente);
    if (code != 0) {
        fehler = QStringLiteral("lp endete mit ") + QString::number(code);
        return false;
    }
    return true;
}

// Opens `port` with the given line settings.
bool Oeffnen(QSerialPort& port, const TSerielleEinstellung& e, QString& fehler) {
    port.setPortName(SeriellerPortPfad(e.Port));
    if (!port.open(QIODevice::ReadWrite)) {
        fehler = port.errorString();
        return false;
    }
    const QList<int>& raten = WaageBaudraten();
    const int baud = e.Baud >= 0 && e.Baud < raten.size() ? raten.at(e.Baud) : 9600;
    static const QSerialPort::StopBits stop[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
    static const QSerialPort::Parity paritaet[] = {QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
                                                   QSerialPort::MarkParity, QSerialPort::SpaceParity};
    static const QSerialPort::FlowControl fluss[] = {QSerialPort::NoFlowControl, QSerialPort::HardwareControl,
                                                     QSerialPort::SoftwareControl};
    const bool ok = port.setBaudRate(baud) && port.setDataBits(static_cast<QSerialPort::DataBits>(qBound(5, e.Datenbits, 8))) &&
                    port.setStopBits(stop[qBound(0, e.Stopbits, 2)]) && port.setParity(paritaet[qBound(0, e.Paritaet, 4)]) &&
                    port.setFlowControl(fluss[qBound(0, e.Fluss, 2)]);
    if (!ok) {
        fehler = port.errorString();
        return false;
    }
    port.setDataTerminalReady(true);
    port.clear(QSerialPort::Output);
    port.clear(QSerialPort::Input);
    return true;
}

bool Schreiben(QSerialPort& port, const QByteArray& daten, QString& fehler) {
    if (port.write(daten) != daten.size() || !port.waitForBytesWritten(2000)) {
        fehler = port.errorString();
        return false;
    }
    return true;
}

} // namespace

bool OeffneSeriellenPort(QSerialPort& port, const TSerielleEinstellung& e, QString& fehler) { return Oeffnen(port, e, fehler); }
bool SchreibeSeriell(QSerialPort& port, const QByteArray& daten, QString& fehler) { return Schreiben(port, daten, fehler); }

QByteArray BuildKassenladeSequenz(const QStringList& esc) {
    QByteArray s(1, char(27));
    for (const QString& feld : esc) {
        bool ok = false;
        const int wert = feld.trimmed().toInt(&ok);
        if (ok)
            s.append(char(wert & 0xFF));
    }
    return s;
}

bool IstEscWert(const QString& text) {
    if (text.trimmed().isEmpty())
        return true;
    bool ok = false;
    const int wert = text.trimmed().toInt(&ok);
    return ok && wert >= 0 && wert <= 255;
}

QString KundendisplayZeile(const QString& links, const QString& rechts) {
    const QString l = ReplaceUmlaute(links).left(20);
    const QString r = QString(QString(20, QLatin1Char(' ')) + ReplaceUmlaute(rechts)).right(20).trimmed();
    QString zeile(20, QLatin1Char(' '));
    zeile.replace(20 - r.size(), r.size(), r);
    for (qsizetype i = 0; i < l.size(); ++i)
        if (zeile.at(i) == QLatin1Char(' '))
            zeile[i] = l.at(i);
    return zeile;
}

QString SeriellerPortPfad(int portIndex) {
    const QString com = QStringLiteral("COM%1").arg(portIndex + 1);
    const QString eigen = OpenProgramSettings()->value(QStringLiteral("Schnittstellen/") + com).toString().trimmed();
    return eigen.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(portIndex) : eigen;
}

void RegisterRohdruck(TRohdruck rohdruck) { Rohdruck() = std::move(rohdruck); }

void TKassenperipherie::OpenKassenladeSignal(const QString& text, int portIndex) {
    QSerialPort port;
    QString fehler;
    TSerielleEinstellung e;
    e.Port = portIndex;
    bool ok = Oeffnen(port, e, fehler);
    if (ok) {
        QThread::msleep(20);
        ok = Schreiben(port, text.toLatin1(), fehler);
    }
    port.close();
    if (!ok)
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler Kassenöffnersignal: ") + fehler));
}

void TKassenperipherie::OpenKassenladeEscape(const QByteArray& sequenz, const QString& drucker) {
    QString fehler;
    const TRohdruck& schreiber = Rohdruck() ? Rohdruck() : TRohdruck(CupsRohdruck);
    if (!schreiber(drucker.trimmed(), QStringLiteral("Lade oeffnen"), sequenz, fehler))
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler Kassenlade ESC: ") + fehler));
}

void TKassenperipherie::ShowKundendisplay(const QString& links1, const QString& rechts1, const QString& links2,
                                          const QString& rechts2, const TSerielleEinstellung& einstellung, bool clearscreen) {
    const QByteArray zeilen = (KundendisplayZeile(links1, rechts1) + KundendisplayZeile(links2, rechts2)).toLatin1();
    QSerialPort port;
    QString fehler;
    bool ok = Oeffnen(port, einstellung, fehler);
    if (ok && clearscreen) {
        QThread::msleep(20);
        ok = Schreiben(port, QByteArray(1, '\x0C'), fehler);
    }
    if (ok)
        ok = Schreiben(port, QByteArray(1, '\x0D') + zeilen, fehler);
    if (ok)
        QThread::msleep(100);
    port.close();
    if (!ok)
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler Kundendisplay Glancetron: ") + fehler));
}
