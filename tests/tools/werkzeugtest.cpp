/*
 * Gives tests a temporary folder to put tools and files in, a synchronous way to run outside
 * programs, and an independent check of ECDSA signatures through the openssl command line. Starten
 * builds the child's environment with Umgebung and hands back exit code and output in a TLauf.
 * OpenSslPrueftSignatur builds on it: it writes its inputs to disk, converts the signature with
 * RsAlsDer and then runs openssl twice, the second run reading the key file the first one wrote.
 */
#include "werkzeugtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <memory>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>

QString WerkzeugDatei(const QString& name) { return QDir(QStringLiteral(RV_WERKZEUG_ORDNER)).filePath(name); }

// QFile::copy carries the file permissions over, so a copied tool can still be executed from the
// new folder.
TWerkzeugOrdner::TWerkzeugOrdner(const QStringList& werkzeuge) {
    for (const QString& werkzeug : werkzeuge)
        QFile::copy(WerkzeugDatei(werkzeug), Datei(werkzeug));
}

QString TWerkzeugOrdner::Datei(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

bool TWerkzeugOrdner::Schreiben(const QString& name, const QByteArray& inhalt) const {
    QFile f(Datei(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(inhalt) == inhalt.size();
}

QByteArray TWerkzeugOrdner::Lesen(const QString& name) const {
    QFile f(Datei(name));
    // A file that cannot be opened and an empty file both come back as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QProcessEnvironment Umgebung(const QMap<QString, QString>& werte) {
    // Starting from the inherited environment keeps PATH and the like for the child; an entry in
    // `werte` replaces an inherited variable of the same name.
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        umgebung.insert(it.key(), it.value());
    return umgebung;
}

TLauf Starten(const QString& programm, const QStringList& argumente, const QByteArray& eingabe,
              const QMap<QString, QString>& umgebung) {
    QProcess prozess;
    prozess.setProcessEnvironment(Umgebung(umgebung));
    prozess.start(programm, argumente);
    TLauf lauf;
    if (!prozess.waitForStarted(30000))
        return lauf;
    prozess.write(eingabe);
    // Sends end of file; a program that reads its input to the end would otherwise keep waiting.
    prozess.closeWriteChannel();
    prozess.waitForFinished(120000);
    lauf.ausgabe = prozess.readAllStandardOutput();
    lauf.fehler = prozess.readAllStandardError();
    // After a crash the exit code means nothing, so `code` keeps its initial -1.
    if (prozess.exitStatus() == QProcess::NormalExit)
        lauf.code = prozess.exitCode();
    return lauf;
}

bool ProgrammDa(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

QString ErsteZeile(const QString& datei) {
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString zeile = QString::fromUtf8(f.readLine());
    // Takes off LF and CR in turn, so "abc\r\n" and "abc\n" both give "abc".
    while (zeile.endsWith(QLatin1Char('\n')) || zeile.endsWith(QLatin1Char('\r')))
        zeile.chop(1);
    return zeile;
}

QByteArray RsAlsDer(const QByteArray& rs) {
    // A 64-byte value splits into R in bytes 0 to 31 and S in bytes 32 to 63.
    const int haelfte = static_cast<int>(rs.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(rs.constData());
    std::unique_ptr<ECDSA_SIG, void (*)(ECDSA_SIG*)> sig(ECDSA_SIG_new(), ECDSA_SIG_free);
    BIGNUM* r = BN_bin2bn(p, haelfte, nullptr);
    BIGNUM* s = BN_bin2bn(p + haelfte, haelfte, nullptr);
    // ECDSA_SIG_set0 takes ownership of r and s only when it succeeds. They are freed by hand on
    // the failure path alone; freeing them after success would release them twice.
    if (!sig || !r || !s || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return {};
    }
    unsigned char* der = nullptr;
    // With `der` null, OpenSSL allocates the buffer itself, so it has to be released with
    // OPENSSL_free once the bytes are copied.
    const int laenge = i2d_ECDSA_SIG(sig.get(), &der);
    const QByteArray ergebnis = laenge > 0 ? QByteArray(reinterpret_cast<const char*>(der), laenge) : QByteArray();
    OPENSSL_free(der);
    return ergebnis;
}

QByteArray Hex(const QByteArray& bytes) { return bytes.toHex(); }

bool OpenSslPrueftSignatur(const QString& ordner, const QByteArray& zertifikatDer, const QByteArray& daten,
                           const QByteArray& rs, const QString& hash) {
    const QDir dir(ordner);
    const auto schreiben = [&](const QString& name, const QByteArray& inhalt) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(inhalt) == inhalt.size();
    };
    if (!schreiben(QStringLiteral("pruef_zert.der"), zertifikatDer) || !schreiben(QStringLiteral("pruef_daten.bin"), daten) ||
        !schreiben(QStringLiteral("pruef_sig.der"), RsAlsDer(rs)))
        return false;
    // "dgst -verify" wants a public key, not a certificate, so the key is first extracted into a
    // PEM file.
    const TLauf schluessel = Starten(QStringLiteral("openssl"),
                                     {QStringLiteral("x509"), QStringLiteral("-inform"), QStringLiteral("DER"),
                                      QStringLiteral("-in"), dir.filePath(QStringLiteral("pruef_zert.der")),
                                      QStringLiteral("-pubkey"), QStringLiteral("-noout"), QStringLiteral("-out"),
                                      dir.filePath(QStringLiteral("pruef_pub.pem"))});
    if (schluessel.code != 0)
        return false;
    // `hash` is passed as an argument of its own and must therefore include the dash, as in
    // "-sha256".
    const TLauf pruefung = Starten(QStringLiteral("openssl"),
                                   {QStringLiteral("dgst"), hash, QStringLiteral("-verify"),
                                    dir.filePath(QStringLiteral("pruef_pub.pem")), QStringLiteral("-signature"),
                                    dir.filePath(QStringLiteral("pruef_sig.der")),
                                    dir.filePath(QStringLiteral("pruef_daten.bin"))});
    return pruefung.code == 0 && pruefung.ausgabe.contains("Verified OK");
}
