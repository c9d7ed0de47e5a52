/*
 * Takes pictures from cameras and scanners through SANE, whose library is loaded with dlopen at
 * run time. Laden resolves the functions into a table and initialises SANE; the resulting TKamera
 * lists the sources and captures from one of them by name, and its destructor ends SANE. Erfassen
 * collects up to three raw frames and passes them to KamerabildAusRahmen, which builds the RGB
 * image without touching a device. A library that cannot be loaded or initialised gives a null
 * pointer, whereas a failed capture throws an ETestException.
 */
#include "masterdata/kamerabild.h"

#include "core/exceptions.h"

#include <dlfcn.h>
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

// One pointer for each SANE function used. The signatures must match sane.h by hand, because the
// cast in Symbol lets a wrong one compile.
struct TKamera::Api {
    SANE_Status (*init)(SANE_Int*, SANE_Auth_Callback);
    void (*exit)();
    SANE_Status (*get_devices)(const SANE_Device***, SANE_Bool);
    SANE_Status (*open)(SANE_String_Const, SANE_Handle*);
    void (*close)(SANE_Handle);
    const SANE_Option_Descriptor* (*get_option_descriptor)(SANE_Handle, SANE_Int);
    SANE_Status (*control_option)(SANE_Handle, SANE_Int, SANE_Action, void*, SANE_Int*);
    SANE_Status (*get_parameters)(SANE_Handle, SANE_Parameters*);
    SANE_Status (*start)(SANE_Handle);
    SANE_Status (*read)(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*);
    void (*cancel)(SANE_Handle);
    SANE_String_Const (*strstatus)(SANE_Status);
};

namespace {

// A picture larger than this is no article photo but a broken source; reading stops before memory runs out.
constexpr qint64 kHoechstensBytes = 256LL * 1024 * 1024;

// The target's own type drives the cast, so a call names just the symbol and the member; false
// means the library lacks it.
template <typename F>
bool Symbol(void* lib, const char* name, F& ziel) {
    ziel = reinterpret_cast<F>(dlsym(lib, name));
    return ziel != nullptr;
}

// The library stays loaded once opened: backends may leave handlers behind that unloading would cut off.
const TKamera::Api* LadeApi(const char* bibliothek) {
    // The tables are kept by library name and stay allocated, so a TKamera can hold its pointer
    // for good. The lock keeps two threads from loading the same library twice. Failures are not
    // remembered, so a later call tries again.
    static std::mutex sperre;
    static QList<QPair<QByteArray, TKamera::Api*>> geladen;
    std::lock_guard<std::mutex> g(sperre);
    for (const auto& e : geladen)
        if (e.first == bibliothek)
            return e.second;
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a capture; RTLD_LOCAL
    // keeps the library's symbols out of the lookup of libraries loaded later.
    void* lib = dlopen(bibliothek, RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return nullptr;
    auto* api = new TKamera::Api{};
    const bool ok = Symbol(lib, "sane_init", api->init) && Symbol(lib, "sane_exit", api->exit) &&
                    Symbol(lib, "sane_get_devices", api->get_devices) && Symbol(lib, "sane_open", api->open) &&
                    Symbol(lib, "sane_close", api->close) && Symbol(lib, "sane_get_option_descriptor", api->get_option_descriptor) &&
                    Symbol(lib, "sane_control_option", api->control_option) &&
                    Symbol(lib, "sane_get_parameters", api->get_parameters) && Symbol(lib, "sane_start", api->start) &&
                    Symbol(lib, "sane_read", api->read) && Symbol(lib, "sane_cancel", api->cancel) &&
                    Symbol(lib, "sane_strstatus", api->strstatus);
    // A table is used complete or not at all. Unloading is possible at this point because no SANE
    // function has been called yet.
    if (!ok) {
        delete api;
        dlclose(lib);
        return nullptr;
    }
    geladen.append({QByteArray(bibliothek), api});
    return api;
}

QString Text(SANE_String_Const s) { return s ? QString::fromUtf8(s) : QString(); }

// Colour where the source offers it: an article photo in grey is what a scanner gives by default.
void FarbeWaehlen(const TKamera::Api& api, SANE_Handle h) {
    // Option 0 holds the number of options in SANE, so the search starts at 1 and ends at the
    // first missing descriptor.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = api.get_option_descriptor(h, i);
        if (!d)
            return;
        if (!d->name || std::strcmp(d->name, SANE_NAME_SCAN_MODE) != 0 || d->type != SANE_TYPE_STRING ||
            d->constraint_type != SANE_CONSTRAINT_STRING_LIST || !SANE_OPTION_IS_SETTABLE(d->cap) || d->size <= 0)
            continue;
        for (const SANE_String_Const* w = d->constraint.string_list; w && *w; ++w) {
            if (std::strcmp(*w, SANE_VALUE_SCAN_MODE_COLOR) != 0)
                continue;
            // The backend is handed a writable buffer of the option's full size. At most size - 1
            // bytes are copied into the zeroed buffer, so the text stays terminated: with size 6,
            // "Color" fills five bytes and the sixth remains zero.
            QByteArray wert(d->size, '\0');
            std::strncpy(wert.data(), *w, static_cast<size_t>(d->size) - 1);
            // The status is not looked at: if the source refuses colour, the capture goes on in
            // the mode it has.
            api.control_option(h, i, SANE_ACTION_SET_VALUE, wert.data(), nullptr);
            return;
        }
        // The mode option was found but offers no colour, so its setting stays and no further
        // option is examined.
        return;
    }
}

// The threads of this process (their task ids); empty where /proc cannot be read.
QSet<long> Faeden() {
    QSet<long> out;
    DIR* d = opendir("/proc/self/task");
    if (!d)
        return out;
    while (const dirent* e = readdir(d)) {
        char* ende = nullptr;
        const long tid = std::strtol(e->d_name, &ende, 10);
        // Only names that are numbers throughout count, which leaves out "." and "..".
        if (ende != e->d_name && *ende == '\0')
            out.insert(tid);
    }
    closedir(d);
    return out;
}

// The kernel removes a thread's directory when the thread ends, so a successful stat means that it
// still exists.
bool FadenLaeuft(long tid) {
    struct stat st;
    return stat(QByteArray("/proc/self/task/" + QByteArray::number(static_cast<qlonglong>(tid))).constData(), &st) == 0;
}

// Backends that read in a thread of their own (sanei_thread, e.g. SANE's "test" backend) end it with an
// asynchronous pthread_cancel in the very sane_read that hands over a frame's last bytes, even when the
// thread is about to end by itself. Cancelled inside free(), it dies holding its malloc arena's lock and the
// join in sane_read waits forever: the program hangs in the camera button. So the last bytes are asked for
// only once the threads that sane_start began have ended; a reader that lives on until it is cancelled
// costs this much waiting.
constexpr int kLeserendeMs = 1000;

void WarteAufLeserende(const QSet<long>& leser) {
    // One clock serves all threads: three readers that live on cost about 1000 ms together, not
    // 3000.
    QElapsedTimer uhr;
    uhr.start();
    for (long tid : leser)
        while (FadenLaeuft(tid) && uhr.elapsed() < kLeserendeMs)
            QThread::usleep(500);
}

int Wert16(const char* p) {
    quint16 v;
    // Copied because p need not be aligned for a 16-bit read. The high byte is kept, so 0xABCD
    // becomes 0xAB and 65535 becomes 255.
    std::memcpy(&v, p, 2);  // SANE sends 16-bit samples in the machine's byte order
    return v >> 8;
}

} // namespace

std::unique_ptr<TKamera> TKamera::Laden(const char* bibliothek) {
    const Api* api = LadeApi(bibliothek);
    if (!api)
        return nullptr;
    SANE_Int version = 0;
    // Null is returned here without sane_exit; that call belongs to the destructor and so follows
    // a successful init only.
    if (api->init(&version, nullptr) != SANE_STATUS_GOOD)
        return nullptr;
    return std::unique_ptr<TKamera>(new TKamera(api));
}

TKamera::~TKamera() { m_api->exit(); }

QList<TBildquelle> TKamera::Quellen() const {
    QList<TBildquelle> out;
    const SANE_Device** liste = nullptr;
    if (m_api->get_devices(&liste, SANE_FALSE) != SANE_STATUS_GOOD || !liste)
        return out;
    // The list ends with a null pointer and belongs to SANE, so the texts are copied into strings
    // of our own.
    for (const SANE_Device** d = liste; *d; ++d) {
        TBildquelle q;
        q.Name = Text((*d)->name);
        QStringList teile;
        // Blank parts are left out so that no double spaces arise: an empty vendor, model "M1",
        // type "scanner" and name "x:0" give "M1 scanner (x:0)". The name keeps equal models
        // apart.
        for (const QString& t : {Text((*d)->vendor), Text((*d)->model), Text((*d)->type)})
            if (!t.trimmed().isEmpty())
                teile << t.trimmed();
        q.Bezeichnung = teile.join(QLatin1Char(' ')) + QStringLiteral(" (") + q.Name + QLatin1Char(')');
        out << q;
    }
    return out;
}

QImage TKamera::Erfassen(const QString& name) {
    const auto fehler = [this](const QString& was, SANE_Status s) {
        return ETestException(was + QStringLiteral(": ") + Text(m_api->strstatus(s)));
    };
    SANE_Handle h = nullptr;
    const QByteArray geraet = name.toUtf8();
    SANE_Status s = m_api->open(geraet.constData(), &h);
    if (s != SANE_STATUS_GOOD)
        throw fehler(QStringLiteral("Die Bildquelle \"%1\" kann nicht geöffnet werden").arg(name), s);
    // Created once the device is open, so that every way out, exceptions included, first cancels
    // the scan and then closes the handle.
    struct Schliessen {
        const Api* api;
        SANE_Handle h;
        ~Schliessen() {
            api->cancel(h);
            api->close(h);
        }
    } schliessen{m_api, h};
    // Must come before sane_start, since the mode decides the format and size of the frames.
    FarbeWaehlen(*m_api, h);

    QList<TKamerarahmen> rahmen;
    qint64 gesamt = 0;
    for (;;) {
        // The threads that appear during sane_start are taken for the backend's readers. One
        // started elsewhere in the program at the same moment is caught too and costs waiting time
        // at worst.
        const QSet<long> vorher = Faeden();
        s = m_api->start(h);
        const QSet<long> leser = Faeden() - vorher;
        if (s != SANE_STATUS_GOOD)
            throw fehler(QStringLiteral("Die Bildquelle \"%1\" liefert kein Bild").arg(name), s);
        SANE_Parameters p{};
        // Asked for after sane_start, because before it SANE gives estimates only, and again for
        // each frame.
        s = m_api->get_parameters(h, &p);
        if (s != SANE_STATUS_GOOD)
            throw fehler(QStringLiteral("Die Bildquelle \"%1\" liefert kein Bild").arg(name), s);
        TKamerarahmen r;
        r.Format = p.format;
        r.Tiefe = p.depth;
        r.Pixel = p.pixels_per_line;
        r.Zeilenbytes = p.bytes_per_line;
        // Reserving saves repeated copying while the frame grows. The cap keeps a huge announced
        // size from claiming the memory at once and keeps the value within int.
        if (p.lines > 0 && p.bytes_per_line > 0)
            r.Daten.reserve(static_cast<int>(qMin<qint64>(static_cast<qint64>(p.lines) * p.bytes_per_line, kHoechstensBytes)));
        // The frame's size where the source knows it (a hand scanner does not): its last byte waits for the
        // reader's end.
        const qint64 erwartet = p.lines > 0 && p.bytes_per_line > 0 ? static_cast<qint64>(p.lines) * p.bytes_per_line : 0;
        // No waiting is needed without reader threads, and none is possible to time when the
        // frame's size is unknown.
        bool gewartet = leser.isEmpty() || erwartet <= 0;
        QByteArray puffer(64 * 1024, '\0');
        for (;;) {
            int hoechstens = puffer.size();
            if (!gewartet) {
                // With 1000 bytes expected, the first read asks for at most 999. Once those are
                // there the result is 0, the readers are awaited, and the next read may fetch the
                // last byte with the whole buffer.
                const qint64 vorLetztem = erwartet - 1 - r.Daten.size();
                if (vorLetztem <= 0) {
                    WarteAufLeserende(leser);
                    gewartet = true;
                } else {
                    hoechstens = static_cast<int>(qMin<qint64>(hoechstens, vorLetztem));
                }
            }
            SANE_Int gelesen = 0;
            s = m_api->read(h, reinterpret_cast<SANE_Byte*>(puffer.data()), hoechstens, &gelesen);
            if (s == SANE_STATUS_EOF)
                break;
            if (s != SANE_STATUS_GOOD)
                throw fehler(QStringLiteral("Das Bild von \"%1\" kann nicht gelesen werden").arg(name), s);
            gesamt += gelesen;
            // The sum runs over all frames, so three colour passes share one limit.
            if (gesamt > kHoechstensBytes)
                throw ETestException(QStringLiteral("Das Bild von \"%1\" ist zu groß.").arg(name));
            r.Daten.append(puffer.constData(), gelesen);
        }
        rahmen << r;
        // Three frames are the most a picture needs, one per colour; the count also ends the loop
        // for a source that never reports its last frame.
        if (p.last_frame || rahmen.size() >= 3)
            break;
    }
    const QImage bild = KamerabildAusRahmen(rahmen);
    if (bild.isNull())
        throw ETestException(QStringLiteral("Das Bild von \"%1\" hat ein unbekanntes Format.").arg(name));
    return bild;
}

// Gives a null image for any frames it cannot interpret; Erfassen turns that into its message
// about the format.
QImage KamerabildAusRahmen(const QList<TKamerarahmen>& rahmen) {
    if (rahmen.isEmpty())
        return {};
    const TKamerarahmen& r0 = rahmen.first();
    const int breite = r0.Pixel;
    const int bpl = r0.Zeilenbytes;
    if (breite <= 0 || bpl <= 0 || breite > 65535)
        return {};
    // Counted from the bytes received, since a source may not know its line count. An incomplete
    // last line is dropped: 1000 bytes at 300 per line give 3 lines.
    const int zeilen = static_cast<int>(r0.Daten.size() / bpl);
    if (zeilen <= 0 || zeilen > 65535)
        return {};
    // Lines may be padded, so the pixels have to fit into a line, not fill it: 100 pixels of 3
    // bytes pass with 304 bytes per line and fail with 299. For the same reason the loops below
    // step by bpl and not by the width.
    const auto passt = [&](int bytesJePixel, int tiefe) {
        return r0.Tiefe == tiefe && static_cast<qint64>(breite) * bytesJePixel <= bpl;
    };
    QImage bild(breite, zeilen, QImage::Format_RGB32);
    if (r0.Format == SANE_FRAME_GRAY && rahmen.size() == 1 &&
        (passt(1, 8) || passt(2, 16) || (r0.Tiefe == 1 && (breite + 7) / 8 <= bpl))) {
        for (int y = 0; y < zeilen; ++y) {
            const char* z = r0.Daten.constData() + static_cast<qint64>(y) * bpl;
            auto* ziel = reinterpret_cast<QRgb*>(bild.scanLine(y));
            for (int x = 0; x < breite; ++x) {
                int g;
                // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 with the mask
                // 0x20.
                if (r0.Tiefe == 1)
                    g = (static_cast<uchar>(z[x / 8]) & (0x80 >> (x % 8))) ? 0 : 255;  // a set bit is black
                else if (r0.Tiefe == 8)
                    g = static_cast<uchar>(z[x]);
                else
                    g = Wert16(z + 2 * x);
                ziel[x] = qRgb(g, g, g);
            }
        }
        return bild;
    }
    if (r0.Format == SANE_FRAME_RGB && rahmen.size() == 1 && (passt(3, 8) || passt(6, 16))) {
        // Bytes per sample, so a pixel takes 3 * b bytes: at 16 bits, pixel 2 starts at offset 12.
        const int b = r0.Tiefe / 8;
        for (int y = 0; y < zeilen; ++y) {
            const char* z = r0.Daten.constData() + static_cast<qint64>(y) * bpl;
            auto* ziel = reinterpret_cast<QRgb*>(bild.scanLine(y));
            for (int x = 0; x < breite; ++x) {
                const char* p = z + 3 * b * x;
                ziel[x] = b == 1 ? qRgb(static_cast<uchar>(p[0]), static_cast<uchar>(p[1]), static_cast<uchar>(p[2]))
                                 : qRgb(Wert16(p), Wert16(p + 2), Wert16(p + 4));
            }
        }
        return bild;
    }
    // Three passes: one frame per colour, each named by its format, all of one size.
    if (rahmen.size() == 3 && (passt(1, 8) || passt(2, 16))) {
        const TKamerarahmen* kanal[3] = {};
        for (const TKamerarahmen& r : rahmen) {
            // Frames are sorted by their format, so the order of the passes does not matter. A
            // colour that comes twice, another geometry or fewer bytes than in the first frame
            // rejects the picture; the loops below rely on this, as their line count comes from
            // the first frame alone.
            const int i = r.Format == SANE_FRAME_RED ? 0 : r.Format == SANE_FRAME_GREEN ? 1 : r.Format == SANE_FRAME_BLUE ? 2 : -1;
            if (i < 0 || kanal[i] || r.Pixel != breite || r.Zeilenbytes != bpl || r.Tiefe != r0.Tiefe || r.Daten.size() < r0.Daten.size())
                return {};
            kanal[i] = &r;
        }
        const int b = r0.Tiefe / 8;
        for (int y = 0; y < zeilen; ++y) {
            auto* ziel = reinterpret_cast<QRgb*>(bild.scanLine(y));
            for (int x = 0; x < breite; ++x) {
                int c[3];
                for (int k = 0; k < 3; ++k) {
                    const char* p = kanal[k]->Daten.constData() + static_cast<qint64>(y) * bpl + b * x;
                    c[k] = b == 1 ? static_cast<uchar>(*p) : Wert16(p);
                }
                ziel[x] = qRgb(c[0], c[1], c[2]);
            }
        }
        return bild;
    }
    // Reached by two frames, for example, or by a depth that none of the cases handles.
    return {};
}
