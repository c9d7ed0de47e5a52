// Stand-in for the checksum tool of the certified scale module ("CHECKSUMME"): computes a checksum of the
// scale module file "Waage" beside it and writes it as a whole number into the key "ed_checksumme_Text" of
// "Waage.txt" (section [Tfrm_barverkauf]). Any change of the module file changes the checksum.
//
// The checksum: the first four bytes of the file's SHA-256, big-endian, as a positive 31-bit number (0
// becomes 1, since the till reads 0 as "no checksum yet").
//
// Switch: Exitcode=N (control file "CHECKSUMME_Steuerung.ini" or RV_CHECKSUMME_EXITCODE) ends with N without
// writing. Exit codes besides: 0 written, 2 module file missing or unreadable, 3 Waage.txt not writable.

#include "steuerung.h"
#include "waage_datei.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const TSteuerung steuerung(QStringLiteral("CHECKSUMME"), QStringLiteral("CHECKSUMME"));
    bool ok = true;
    const int exitcode = steuerung.Ganzzahl(QStringLiteral("Exitcode"), 0, &ok);
    if (!ok)
        return Meldung(2, QStringLiteral("Exitcode ist keine Zahl"));
    if (exitcode != 0)
        return Meldung(exitcode, QStringLiteral("Fehler durch Schalter Exitcode"));

    QFile modul(QDir(TSteuerung::Ordner()).filePath(QStringLiteral("Waage")));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!modul.open(QIODevice::ReadOnly) || !hash.addData(&modul))
        return Meldung(2, QStringLiteral("Modul nicht lesbar: ") + modul.fileName());
    const QByteArray summe = hash.result();
    quint32 zahl = 0;
    for (int i = 0; i < 4; ++i)
        zahl = (zahl << 8) | static_cast<unsigned char>(summe.at(i));
    zahl &= 0x7fffffffU;
    if (zahl == 0)
        zahl = 1;

    if (!SchreibeWaageWert(QStringLiteral("ed_checksumme_Text"), QString::number(zahl)))
        return Meldung(3, QStringLiteral("Waage.txt nicht schreibbar"));
    return 0;
}
