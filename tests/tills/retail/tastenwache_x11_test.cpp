#include "kassentest.h"

#include "tills/retail/panel_bon.h"
#include "tills/retail/tastenwache_x11.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <functional>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

bool X11Desktop() { return QGuiApplication::platformName() == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("DISPLAY"); }

// Runs the program's event loop until `bedingung` holds or `ms` have passed.
bool Warte(const std::function<bool()>& bedingung, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!bedingung() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return bedingung();
}

// Another program on the same desktop: its own connection and a window that holds the keyboard focus, so
// keys typed now are this program's, not ours.
class FremdesProgramm {
public:
    FremdesProgramm() {
        dpy = XOpenDisplay(nullptr);
        if (!dpy)
            return;
        fenster = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 200, 100, 0, 0, 0);
        XSelectInput(dpy, fenster, KeyPressMask | ExposureMask);
        XMapRaised(dpy, fenster);
        XSync(dpy, False);
        Fokus();
    }
    ~FremdesProgramm() {
        if (dpy)
            XCloseDisplay(dpy);
    }
    void Fokus() {
        XSetInputFocus(dpy, fenster, RevertToParent, CurrentTime);
        XSync(dpy, False);
    }
    // Types the key as a keyboard does (XTest), pressed and released.
    void Tippe(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        XSync(dpy, False);
    }
    // The key codes of the key presses the window received so far.
    QList<int> Empfangen() {
        QList<int> codes;
        XSync(dpy, False);
        while (XPending(dpy) > 0) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == KeyPress && e.xkey.window == fenster)
                codes << static_cast<int>(e.xkey.keycode);
        }
        return codes;
    }
    int Code(KeySym sym) const { return XKeysymToKeycode(dpy, sym); }

    Display* dpy = nullptr;
    Window fenster = 0;
};

} // namespace

// Without an X11 desktop (offscreen, Wayland, DISPLAY empty) the watch does not start and says why once,
// however often the till tries.
TEST(Tastenwache, WithoutAnX11DesktopItSaysSoOnceAndStaysOff) {
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    const auto zurueck = qScopeGuard([&] {
        if (!display.isEmpty())
            qputenv("DISPLAY", display);
    });
    TTastenwacheX11 wache;
    QStringList hinweise;
    wache.Hinweis = [&](const QString& t) { hinweise << t; };
    EXPECT_FALSE(wache.Start());
    EXPECT_FALSE(wache.Start());
    EXPECT_FALSE(wache.Aktiv());
    ASSERT_EQ(hinweise.size(), 1);
    EXPECT_TRUE(hinweise.first().startsWith(QStringLiteral("Scanner: "))) << hinweise.first().toStdString();
    wache.Stop();  // stopping a watch that never ran is harmless
}

// On an X11 desktop the watch sees the function keys typed into another program's window, and that program
// still gets them: nothing is grabbed. Other keys are not reported; a stopped watch reports nothing.
TEST(Tastenwache, SeesF4TypedIntoAnotherProgramWhichStillGetsIt) {
    if (!X11Desktop())
        GTEST_SKIP() << "no X11 desktop (runs under Xvfb in Scannerwache.X11)";
    FremdesProgramm fremd;
    ASSERT_TRUE(fremd.dpy);
    TTastenwacheX11 wache;
    QList<int> gesehen;
    wache.Taste = [&](int key) { gesehen << key; };
    wache.Hinweis = [](const QString& t) { ADD_FAILURE() << t.toStdString(); };
    ASSERT_TRUE(wache.Start());
    ASSERT_TRUE(wache.Aktiv());

    fremd.Tippe(XK_a);
    fremd.Tippe(XK_F4);
    EXPECT_TRUE(Warte([&] { return !gesehen.isEmpty(); }));
    EXPECT_EQ(gesehen, QList<int>{static_cast<int>(Qt::Key_F4)});
    EXPECT_EQ(fremd.Empfangen(), (QList<int>{fremd.Code(XK_a), fremd.Code(XK_F4)}));

    fremd.Tippe(XK_F9);
    EXPECT_TRUE(Warte([&] { return gesehen.size() == 2; }));
    EXPECT_EQ(gesehen.last(), static_cast<int>(Qt::Key_F9));
    EXPECT_EQ(fremd.Empfangen(), QList<int>{fremd.Code(XK_F9)});

    wache.Stop();
    EXPECT_FALSE(wache.Aktiv());
    fremd.Tippe(XK_F4);
    Warte([] { return false; }, 300);
    EXPECT_EQ(gesehen.size(), 2);
    EXPECT_EQ(fremd.Empfangen(), QList<int>{fremd.Code(XK_F4)});
}

class KassenScannerTest : public KassenTest {};

// The till with the scanner switch on: an F4 typed into another program brings the till's focus back to the
// barcode field and leaves its text for the scanner's code to replace; once the till is closed the watch is
// gone. With the switch off the till does not watch at all.
TEST_P(KassenScannerTest, TheScannerSwitchWatchesF4OnTheWholeDesktopWhileTheTillIsOpen) {
    RV_REQUIRE_DB(*tdb);
    if (!X11Desktop())
        GTEST_SKIP() << "no X11 desktop (runs under Xvfb in Scannerwache.X11)";
    RegisterScannerwache();
    Zeige();
    EXPECT_FALSE(Scannerwache()->Aktiv());
    Schliesse();

    Speichere(QStringLiteral("sw_scanner.checked"), true);
    Zeige();
    ASSERT_TRUE(Scannerwache()->Aktiv());
    QLineEdit* barcode = kasse->Bon().ed_barcode;
    barcode->setText(QStringLiteral("4711"));
    kasse->Bon().ed_kunde_bv->setFocus();
    ASSERT_NE(kasse->focusWidget(), barcode);
    FremdesProgramm fremd;
    ASSERT_TRUE(fremd.dpy);
    fremd.Tippe(XK_F4);
    EXPECT_TRUE(Warte([&] { return kasse->focusWidget() == barcode; }));
    EXPECT_EQ(barcode->text(), QStringLiteral("4711"));
    EXPECT_EQ(fremd.Empfangen(), QList<int>{fremd.Code(XK_F4)});

    Schliesse();
    EXPECT_FALSE(Scannerwache()->Aktiv());
}

// Without an X11 desktop the till opens all the same, with the keys of its own windows, and the activity log
// says once why the desktop is not watched.
TEST_P(KassenScannerTest, WithoutAnX11DesktopTheTillSaysSoInItsLogAndOpens) {
    RV_REQUIRE_DB(*tdb);
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    const auto zurueck = qScopeGuard([&] {
        if (!display.isEmpty())
            qputenv("DISPLAY", display);
    });
    RegisterScannerwache();
    Speichere(QStringLiteral("sw_scanner.checked"), true);
    for (int i = 0; i < 2; ++i) {
        Zeige();
        EXPECT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
        EXPECT_FALSE(Scannerwache()->Aktiv());
        // its own F4 still brings the focus to the barcode field
        kasse->Bon().ed_kunde_bv->setFocus();
        kasse->wa_tastatur2KeyNative(Qt::Key_F4);
        EXPECT_EQ(kasse->focusWidget(), kasse->Bon().ed_barcode);
        Schliesse();
    }
    TQuery q(Db(), QStringLiteral("select count(*) as N from Protokoll where Aufzeichnung like :t"));
    q.Param(QStringLiteral("t"), QStringLiteral("Scanner: %")).Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KassenScannerTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
