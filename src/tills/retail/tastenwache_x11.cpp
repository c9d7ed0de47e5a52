#include "tills/retail/tastenwache_x11.h"

#include "core/data/protokoll.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/rules/kassengeraete.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>

// Xlib's macros (None, Bool, KeyPress ...) collide with Qt's names: its headers come last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

TTastenwacheX11::TTastenwacheX11(QObject* parent) : QObject(parent) {}

TTastenwacheX11::~TTastenwacheX11() { Stop(); }

QString TTastenwacheX11::Oeffnen() {
    // Qt's own platform tells whether the desktop is X11: under Wayland an X server (Xwayland) may answer on
    // DISPLAY, but it sees only the keys of its own X clients, and a watch there would fail without a word.
    const QString plattform = QGuiApplication::platformName();
    if (plattform != QLatin1String("xcb"))
        return QStringLiteral("Scanner: kein X11-Desktop (Plattform \"%1\"), F4 wird nur in den Fenstern des Programms erkannt")
            .arg(plattform);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("Scanner: kein X11-Desktop (DISPLAY ist leer), F4 wird nur in den Fenstern des Programms erkannt");
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return QStringLiteral("Scanner: X11-Anzeige \"%1\" nicht erreichbar, F4 wird nur in den Fenstern des Programms erkannt")
            .arg(qEnvironmentVariable("DISPLAY"));
    int ereignis = 0;
    int fehler = 0;
    // Raw events reach the root window whoever holds a grab from XInput 2.1 on; 2.0 only lacks that.
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(dpy, "XInputExtension", &m_xiOpcode, &ereignis, &fehler) || XIQueryVersion(dpy, &major, &minor) != Success ||
        major < 2) {
        XCloseDisplay(dpy);
        return QStringLiteral("Scanner: die X11-Anzeige kennt XInput2 nicht, F4 wird nur in den Fenstern des Programms erkannt");
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask maske;
    maske.deviceid = XIAllMasterDevices;
    maske.mask_len = sizeof(bits);
    maske.mask = bits;
    XISelectEvents(dpy, DefaultRootWindow(dpy), &maske, 1);
    XSync(dpy, False);
    m_display = dpy;
    return {};
}

bool TTastenwacheX11::Start() {
    if (m_display)
        return true;
    const QString grund = Oeffnen();
    if (!grund.isEmpty()) {
        if (!m_hinweisGegeben && Hinweis)
            Hinweis(grund);
        m_hinweisGegeben = true;
        return false;
    }
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { Lesen(); });
    // Events Xlib already read while the selection was made would otherwise wait for the next key.
    Lesen();
    return true;
}

void TTastenwacheX11::Stop() {
    delete m_notifier;
    m_notifier = nullptr;
    if (m_display)
        XCloseDisplay(m_display);
    m_display = nullptr;
}

void TTastenwacheX11::Lesen() {
    // The handler of a key may close the till and with it this watch: the loop asks for the display anew.
    while (m_display && XPending(m_display) > 0) {
        XEvent e;
        XNextEvent(m_display, &e);
        XGenericEventCookie* cookie = &e.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode || !XGetEventData(m_display, cookie))
            continue;
        int taste = 0;
        if (cookie->evtype == XI_RawKeyPress) {
            const auto* roh = static_cast<const XIRawEvent*>(cookie->data);
            const KeySym sym = XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(roh->detail), 0, 0);
            if (sym >= XK_F1 && sym <= XK_F24)
                taste = Qt::Key_F1 + static_cast<int>(sym - XK_F1);
        }
        XFreeEventData(m_display, cookie);
        if (taste && Taste)
            Taste(taste);
    }
}

namespace {
QPointer<TTastenwacheX11>& Wache() {
    static QPointer<TTastenwacheX11> wache;
    return wache;
}
} // namespace

void RegisterScannerwache() {
    delete Wache().data();
    // Owned by the application, so its connection closes before the X11 platform goes.
    auto* wache = new TTastenwacheX11(QCoreApplication::instance());
    Wache() = wache;
    wache->Taste = [](int key) {
        if (frm_barverkauf)
            frm_barverkauf->wa_tastatur2KeyNative(key);
    };
    wache->Hinweis = [](const QString& text) { WriteProtokoll(ProtokollText(text)); };
    TKassenGeraete g = KassenGeraete();
    g.Scanner = [](bool an) {
        if (TTastenwacheX11* w = Wache().data())
            an ? static_cast<void>(w->Start()) : w->Stop();
    };
    RegisterKassenGeraete(g);
}

TTastenwacheX11* Scannerwache() { return Wache().data(); }
