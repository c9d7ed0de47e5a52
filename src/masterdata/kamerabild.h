#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <memory>

// Pictures from a scanner or camera through SANE. The library is opened when a picture is wanted, not
// linked: the program starts and runs on a machine without it, and only the camera button says it is
// missing. SANE_CONFIG_DIR chooses the backends as for every SANE program.

struct TBildquelle {
    QString Name;         // SANE's device name, e.g. "test:0"
    QString Bezeichnung;  // vendor, model and kind for the user
};

class TKamera {
public:
    // Opens the library and starts SANE; nullptr when the library is missing or does not start. SANE is one
    // per program: one camera at a time.
    static std::unique_ptr<TKamera> Laden(const char* bibliothek = "libsane.so.1");
    ~TKamera();
    TKamera(const TKamera&) = delete;
    TKamera& operator=(const TKamera&) = delete;

    // The sources SANE finds now, local and on the network.
    QList<TBildquelle> Quellen() const;
    // The first picture of the source, in colour where the source offers it; any further one is cancelled.
    // Throws ETestException with SANE's reason when the source cannot be opened or read.
    QImage Erfassen(const QString& name);

    struct Api;

private:
    explicit TKamera(const Api* api) : m_api(api) {}
    const Api* m_api;
};

// One SANE frame as the source delivers it, made into a picture: grey (1, 8 or 16 bits) or colour (8 or 16
// bits, interleaved or as three frames red, green, blue). `frames` holds one frame, or three for the
// three-pass format. A null image when the format is not one of those or the bytes do not make a line.
struct TKamerarahmen {
    int Format = 0;  // SANE_Frame
    int Tiefe = 8;
    int Pixel = 0;   // per line
    int Zeilenbytes = 0;
    QByteArray Daten;
};
QImage KamerabildAusRahmen(const QList<TKamerarahmen>& rahmen);
