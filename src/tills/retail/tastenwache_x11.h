#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;
struct _XDisplay;

// The scanner's key watch on the whole X11 desktop (`wa_tastatur2`): a scanner in keyboard mode sends F4
// before its code into whatever window has the focus, and the till must take its barcode field back even
// when another program is in front. The watch listens to XInput2's raw key events on the root window over a
// connection of its own and never grabs, so the key still reaches the window it was meant for.
//
// Only an X11 desktop offers that: on Wayland, on Qt's offscreen platform or without DISPLAY the watch
// does not start, says why once through Hinweis, and the till keeps to the keys of its own windows.
class TTastenwacheX11 : public QObject {
public:
    explicit TTastenwacheX11(QObject* parent = nullptr);
    ~TTastenwacheX11() override;

    // Each function key pressed anywhere on the desktop, as its Qt key (Qt::Key_F1 .. Qt::Key_F24). Other
    // keys are not passed on: what the user types elsewhere is none of the till's business.
    std::function<void(int key)> Taste;
    // Why the watch cannot run; called at most once in the watch's life.
    std::function<void(const QString& text)> Hinweis;

    // True when it watches (also when it already did).
    bool Start();
    // Ends the watch and closes its connection; nothing when it does not run.
    void Stop();
    bool Aktiv() const { return m_display != nullptr; }

private:
    void Lesen();
    QString Oeffnen();

    _XDisplay* m_display = nullptr;
    int m_xiOpcode = 0;
    QSocketNotifier* m_notifier = nullptr;
    bool m_hinweisGegeben = false;
};

// The scanner switch's watch for the retail till (`KassenGeraete().Scanner`): started with the till when
// `sw_scanner` is on, stopped when it closes; its F4 goes to the open till's wa_tastatur2KeyNative, its
// notice into the activity log. A new call replaces the watch of an earlier one.
void RegisterScannerwache();
// The watch RegisterScannerwache installed (nullptr before), for tests.
TTastenwacheX11* Scannerwache();
