#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

// A reader library that is not trusted with a file from outside (a crafted file can make it read outside its
// buffers or loop) runs in a child process of its own: the child hands what it read over a pipe, and a child
// that crashes, hangs past its time or hands over too much refuses the file instead of taking the program with
// it. The child is a fork of the program and never returns: it ends with _exit.

enum class TKindEnde {
    Fertig,       // the child ended normally
    Abgestuerzt,  // it crashed or ended with an error status
    Zeit,         // it ran out of its time (on the wall, or the processor time it set itself)
    ZuViel,       // it handed over more than allowed
    Abgebrochen,  // the receiver stopped it
    Gestoppt,     // the watch stopped it (the user cancelled the reading)
};

inline const QString kLesenAbgebrochen = QStringLiteral("Das Lesen der Datei wurde abgebrochen.");

// While a child reads, the window that asked for the file stays answerable: a watch installed for that time
// (the import window's) is called about ten times a second with the milliseconds gone and the bytes the child
// handed over, may let the window's events run, and stops the child by returning false (TKindEnde::Gestoppt).
// Without one the parent waits for the child alone. Watches nest: the newest counts.
using TKindWaechter = std::function<bool(qint64 ms, qint64 bytes)>;
class TKindWache {
public:
    explicit TKindWache(TKindWaechter waechter);
    ~TKindWache();
    TKindWache(const TKindWache&) = delete;
    TKindWache& operator=(const TKindWache&) = delete;

private:
    TKindWaechter m_vorher;
};

// Runs `kind` (given the pipe's writing end) in a child and hands every piece of its output to `empfang`,
// which may stop the child by returning false. The child gets `sekunden` of time; more than `maxBytes` of
// output stop it. Throws nothing of its own; a failed fork reads as Abgestuerzt.
TKindEnde LiesAusKindprozess(const std::function<void(int fd)>& kind, int sekunden, qint64 maxBytes,
                             const std::function<bool(QByteArrayView stueck)>& empfang);

// In the child: writes all of `daten` to the pipe, or ends the child when the parent is gone.
void KindSchreiben(int fd, const QByteArray& daten);
