// One libFuzzer program per target; CMake names the target (RV_FUZZ_ZIEL).
#include "ziele/fuzzziele.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void Still(QtMsgType, const QMessageLogContext&, const QString&) {}

// libFuzzer counts these beside its own coverage.
__attribute__((section("__libfuzzer_extra_counters"))) uint8_t gMerkmale[1 << 14];
void Merkmal(quint32 merkmal) {
    uint8_t& zaehler = gMerkmale[merkmal % sizeof(gMerkmale)];
    if (zaehler < 255)
        ++zaehler;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's warnings about odd fonts and sizes would fill the log at every execution.
    qInstallMessageHandler(Still);
    // The registry of database connections must outlive the application object, as in the program, whose
    // application object ends with main: here it is a static too, and its end would reach a registry already
    // gone. Touched first, the registry is destroyed last.
    QSqlDatabase::connectionNames();
    static int argc = 1;
    static char name[] = "rv_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    // An empty program folder: templates name pictures beside the program, and the run must not depend on
    // what a build folder holds.
    static QTemporaryDir programmordner;
    qputenv("RUDADAVIDEZAD_HOME", programmordner.path().toUtf8());
    // One picture beside the program, in the picture archive and in the working folder, under the name the
    // seeds use, so templates and formatted texts reach the drawing of pictures.
    QImage bild(40, 20, QImage::Format_RGB32);
    bild.fill(Qt::darkBlue);
    QDir(programmordner.path()).mkpath(QStringLiteral("BilderArchiv"));
    bild.save(programmordner.filePath(QStringLiteral("logo.png")));
    bild.save(programmordner.filePath(QStringLiteral("BilderArchiv/logo.png")));
    QDir::setCurrent(programmordner.path());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    gFuzzMerkmal = Merkmal;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TFuzzZiel& ziel = RV_FUZZ_ZIEL;
    const TFuzzAusgang a = ziel.lesen(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!FuzzAusgangGueltig(ziel, a)) {
        std::fprintf(stderr, "%s: refused without its German message: \"%s\"\n", ziel.name, qPrintable(a.meldung));
        std::abort();
    }
    return 0;
}
