#include "tills/rules/gastrogeraete.h"

#include "core/exceptions.h"
#include "core/data/protokoll.h"

#include <QSerialPort>
#include <QThread>

std::optional<QByteArray> SchankNachricht(const QString& plu, int menge, bool mitMenge) {
    const QString nummer = plu.trimmed();
    if (nummer.isEmpty() || nummer == QLatin1String("0"))
        return std::nullopt;
    const QString anzahl = QString::number(qAbs(menge));
    if (nummer.size() > 4 || (mitMenge && anzahl.size() > 4))
        throw ETestException(QStringLiteral("Die Schankanlage nimmt nur vierstellige PLU-Nummern und Mengen: PLU %1, Menge %2 "
                                            "wurde nicht gesendet!")
                                 .arg(nummer)
                                 .arg(menge));
    QByteArray n(1, menge < 0 ? 'S' : 'K');
    if (mitMenge)
        n += anzahl.rightJustified(4, QLatin1Char('0')).toLatin1();
    n += nummer.rightJustified(4, QLatin1Char('0')).toLatin1();
    return n;
}

TSchankanlage::TSchankanlage() : m_port(std::make_unique<QSerialPort>()) {}
TSchankanlage::~TSchankanlage() = default;

bool TSchankanlage::IstOffen() const { return m_port->isOpen(); }

void TSchankanlage::Schliessen() {
    if (m_port->isOpen())
        m_port->close();
}

bool TSchankanlage::Oeffnen(const TSerielleEinstellung& einstellung) {
    Schliessen();
    QString fehler;
    if (!OeffneSeriellenPort(*m_port, einstellung, fehler)) {
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler Schankanlage: ") + fehler));
        return false;
    }
    QThread::msleep(20);
    QByteArray antwort;
    if (SchreibeSeriell(*m_port, QByteArrayLiteral("K00000001"), fehler) && m_port->waitForReadyRead(500))
        antwort = m_port->read(100);
    if (antwort.isEmpty()) {
        WriteProtokoll(kKeineSchankRueckmeldung);
        return false;
    }
    return true;
}

bool TSchankanlage::SendSchankanlage(const QString& plu, int menge, bool mitMenge) {
    std::optional<QByteArray> nachricht;
    try {
        nachricht = SchankNachricht(plu, menge, mitMenge);
    } catch (const ETestException& e) {
        WriteProtokoll(ProtokollText(QString::fromUtf8(e.what())));
        throw;
    }
    if (!nachricht)
        return false;
    if (!m_port->isOpen()) {
        WriteProtokoll(kKeineSchankVerbindung);
        throw ETestException(kKeineSchankVerbindung);
    }
    m_port->clear(QSerialPort::Input);
    m_port->clear(QSerialPort::Output);
    QThread::msleep(20);
    QString fehler;
    if (!SchreibeSeriell(*m_port, *nachricht, fehler))
        throw ETestException(fehler);
    return true;
}

namespace {
std::function<void()>& Systemton() {
    static std::function<void()> ton;
    return ton;
}
}  // namespace

void RegisterSystemton(std::function<void()> ton) { Systemton() = std::move(ton); }

void Fehlerton(const std::function<void()>& piep) {
    const std::function<void()> ton = piep ? piep : Systemton() ? Systemton() : [] {};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            QThread::msleep(100);
        ton();
    }
}
