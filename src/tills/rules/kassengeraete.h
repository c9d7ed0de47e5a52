#pragma once

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTime>
#include <functional>

class QTimer;
struct TKassenEinstellungen;

// The devices around the retail till that its frame drives: the pole display, the customer monitor on a
// second screen and the barcode scanner. Their drivers register here when they are part of the program;
// until then every call does nothing. A device error never stops a sale: the drivers log it themselves.
struct TKundenmonitorBetraege {
    double Gesamtbetrag = 0;
    double Gegeben = 0;
    double Wechselgeld = 0;
};

struct TKassenGeraete {
    // Two lines on the pole display, each from a text on its left and one on its right, with the display
    // settings of the till.
    std::function<void(const QString& links1, const QString& rechts1, const QString& links2, const QString& rechts2,
                       const TKassenEinstellungen& e)>
        Kundendisplay;
    // The customer monitor: opened on the given rectangle, shows the amounts, closed with the till.
    std::function<void(const QRect& bereich, const TKassenEinstellungen& e)> KundenmonitorOeffnen;
    std::function<void(const TKundenmonitorBetraege& betraege, const TKassenEinstellungen& e)> KundenmonitorBetraege;
    std::function<void()> KundenmonitorSchliessen;
    // After a stored receipt, when the till's wait is over: the monitor's slide show.
    std::function<void()> KundenmonitorBildershow;
    // The barcode scanner's key capture, started at the till's start and stopped at its close.
    std::function<void(bool an)> Scanner;
    // The cash drawer: the escape sequence sent through the receipt printer (after "SPEICH." with
    // cb_kassaoeffnen_esc), and the signal of its own port (cb_kassenladeoeffnen). Both after the commit.
    std::function<void(const QByteArray& sequenz, const TKassenEinstellungen& e)> KassenladeEscape;
    std::function<void(const TKassenEinstellungen& e)> KassenladeSignal;
};
void RegisterKassenGeraete(const TKassenGeraete& geraete);
const TKassenGeraete& KassenGeraete();

// The till's automation clock (`cl_automatisation`): raises Alarm once a day at the set time while it is
// armed. A timer runs to the next alarm time as the program's clock (a fixed time in tests) tells it.
class TAlarmUhr : public QObject {
    Q_OBJECT
public:
    explicit TAlarmUhr(QObject* parent = nullptr);

    void Scharf(bool an, const QTime& zeit = QTime());
    bool IstScharf() const { return m_scharf; }
    QTime Alarmzeit() const { return m_zeit; }
    // Checks the time now; the timer calls it, tests may too.
    void Pruefen();
    // The timer to the next alarm (at most an hour, then it looks again).
    QTimer* Zeitgeber() const { return m_timer; }

Q_SIGNALS:
    void Alarm();

private:
    void Planen();
    QTimer* m_timer = nullptr;
    bool m_scharf = false;
    QTime m_zeit;
    QDate m_zuletzt;  // the day the alarm was last raised
};
