#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

// The waiter key reader read from its own input device (a Linux event device, "/dev/input/event…"): its key
// events reach the floor plan whichever program has the focus, and under the same names the keyboard watch
// gives them. Only the reader's device is read; it is not taken from the system, so what it types still
// reaches the window that has the focus.
class TSchlossGeraet : public QObject {
    Q_OBJECT
public:
    using TMeldung = std::function<void(const QString& name, bool gedrueckt)>;
    explicit TSchlossGeraet(TMeldung meldung, QObject* parent = nullptr);
    ~TSchlossGeraet() override;

    // Opens the device for reading; false with the reason in `fehler` when it cannot be opened.
    bool Oeffnen(const QString& pfad, QString* fehler = nullptr);
    void Schliessen();
    bool Offen() const { return m_fd >= 0; }
    const QString& Pfad() const { return m_pfad; }

Q_SIGNALS:
    // The device went away (unplugged, or its stream ended) and is closed.
    void Verloren(const QString& grund);

private:
    void Lesen();
    void Ereignis(unsigned short typ, unsigned short code, int wert);

    TMeldung m_meldung;
    QString m_pfad;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_rest;  // the start of a record whose end has not come yet
    bool m_umschaltLinks = false;
    bool m_umschaltRechts = false;
};

// The name of a key code of the event device (linux/input-event-codes.h) as the keyboard watch gives it for
// the same key on a US layout: a letter as its capital, a digit or sign as its character (with shift held,
// the shifted sign), other keys by their word ("ENTER", "SHIFT"); empty for a key the watch does not name.
QString GeraeteTastenName(int code, bool umschalt);
