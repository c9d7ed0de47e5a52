#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QSerialPort;

// The small output devices at the retail till: the cash drawer (a text on its own serial port, or a
// control sequence sent through the receipt printer it is wired to) and the pole display (two lines of 20
// characters, on a serial port). Ports are opened and closed for every output, so other programs may share
// them. A device error never stops a sale: it is written to the activity log and the caller goes on.

// The drawer's control sequence: the escape character and, in this order, the byte of each of `ed_esc1` ..
// `ed_esc4` that holds an integer (empty fields and other texts are left out; a number keeps its lowest 8
// bits). The defaults give the ESC/POS drawer kick 1B 70 00 37 FF.
QByteArray BuildKassenladeSequenz(const QStringList& esc);
// An entry of `ed_esc1` .. `ed_esc4` the till takes: empty, or a whole number from 0 to 255.
bool IstEscWert(const QString& text);

// One line of the pole display: 20 blanks, the right text right-aligned (its last 20 characters, trimmed),
// then the left text (its first 20 characters) written only where a blank still stands, so the right text
// wins on overlap. Umlauts become two letters first.
QString KundendisplayZeile(const QString& links, const QString& rechts);

// Settings of a serial device as the till's choosers store them (item indexes).
struct TSerielleEinstellung {
    int Port = 0;       // 0 = COM1 .. 19 = COM20
    int Baud = 6;       // index of 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200
    int Stopbits = 0;   // 0 = 1, 1 = 1.5, 2 = 2
    int Datenbits = 8;  // the number itself
    int Paritaet = 0;   // None, Odd, Even, Mark, Space
    int Fluss = 0;      // none, RTS/CTS, XON/XOFF
};

// The device file behind "COM1" .. "COM20": the value "Schnittstellen/COM<n>" of the program's settings
// store (a USB adapter, say "/dev/ttyUSB0"), else the n-th serial port of the system, "/dev/ttyS<n-1>".
QString SeriellerPortPfad(int portIndex);

// Opens `port` on the device of `e.Port` with the line settings of `e`, DTR on and both buffers purged; false
// with the port's message in `fehler`. Shared with the restaurant's drink dispenser, whose port stays open.
bool OeffneSeriellenPort(QSerialPort& port, const TSerielleEinstellung& e, QString& fehler);
// Writes all bytes and waits until they left (at most 2 s); false with the port's message.
bool SchreibeSeriell(QSerialPort& port, const QByteArray& daten, QString& fehler);

// Sends raw bytes as one print job titled `titel` to a printer ("Default": the system's default printer).
// True when the job was handed over; `fehler` says why not.
using TRohdruck = std::function<bool(const QString& drucker, const QString& titel, const QByteArray& daten, QString& fehler)>;
// Replaces (an empty function restores) the writer of raw print jobs; tests put a writer of their own here.
void RegisterRohdruck(TRohdruck rohdruck);

class TKassenperipherie {
public:
    // The drawer by its own serial port: 9600 baud, 8 data bits, no parity, 1 stop bit.
    void OpenKassenladeSignal(const QString& text, int portIndex);
    // The drawer through the receipt printer: the sequence as a raw job "Lade oeffnen". A printer the
    // system does not know gets nothing (and the log says so): the kick is never sent elsewhere.
    void OpenKassenladeEscape(const QByteArray& sequenz, const QString& drucker);
    // Two lines on a serial pole display: optionally form feed after 20 ms, then CR, then the 40 characters.
    void ShowKundendisplay(const QString& links1, const QString& rechts1, const QString& links2, const QString& rechts2,
                           const TSerielleEinstellung& port, bool clearscreen);
};
