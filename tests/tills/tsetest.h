#pragma once

// The software TSE of tools/ as the tests of the tills use it: its library copied into the test's program
// folder (where the driver loads it from), TSE folders set up with tse_einrichten, the TSE's switches, and the
// outside checks of what it made: OpenSSL on a finish signature, tar on an export.

#include "core/paths.h"
#include "support/tse_lognachricht.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline const QByteArray kTestTsePin = "73021";
inline const QByteArray kTestTsePuk = "482915";
inline const QByteArray kTestTseZeitPin = "19384";

struct TProzessLauf {
    int Code = -1;
    QByteArray Ausgabe, Fehler;
};
// Runs a program (searched in PATH when it has no folder) with standard input and waits for it.
inline TProzessLauf Ausfuehren(const QString& programm, const QStringList& argumente, const QByteArray& eingabe = {}) {
    QProcess p;
    p.start(programm, argumente);
    TProzessLauf l;
    if (!p.waitForStarted(30000))
        return l;
    p.write(eingabe);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    l.Ausgabe = p.readAllStandardOutput();
    l.Fehler = p.readAllStandardError();
    if (p.exitStatus() == QProcess::NormalExit)
        l.Code = p.exitCode();
    return l;
}

inline bool ProgrammVorhanden(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

// The library beside the program: the program folder of the test.
inline void TseBibliothekBereitstellen() {
    const QString ziel = ProgramPath(QStringLiteral("libWormAPI.so"));
    QFile::remove(ziel);
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_WORMAPI_PATH), ziel));
}

// A TSE in `ordner` (made when missing), set up with the test's PUK and PINs.
inline void TseEinrichten(const QString& ordner) {
    const TProzessLauf l = Ausfuehren(QStringLiteral(RV_TSE_EINRICHTEN_PATH), {ordner},
                                      kTestTsePuk + "\n" + kTestTsePin + "\n" + kTestTseZeitPin + "\n");
    ASSERT_EQ(l.Code, 0) << l.Fehler.toStdString();
}

// A switch of the TSE in its folder ("worm_transaction_finish=3", "AblaufInTagen=19"); an empty text removes
// every switch.
inline void TseSchalter(const QString& ordner, const QByteArray& zeilen) {
    QFile f(QDir(ordner).filePath(QStringLiteral("TSE_Steuerung.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(zeilen);
}

// A DER INTEGER of unsigned big-endian bytes.
inline QByteArray DerGanzzahl(QByteArray b) {
    while (b.size() > 1 && b.at(0) == '\0')
        b.remove(0, 1);
    if (static_cast<unsigned char>(b.at(0)) & 0x80)
        b.prepend('\0');
    return QByteArray(1, '\x02') + QByteArray(1, static_cast<char>(b.size())) + b;
}

// Checks a plain ECDSA signature R || S (Base64) over `nachricht` with "openssl dgst -sha384 -verify" against
// the TSE's public key as the receipt code carries it (Base64 of the uncompressed P-384 point).
inline bool OpenSslPrueftTseSignatur(const QByteArray& nachricht, const QString& signaturBase64, const QString& publicKeyBase64) {
    QTemporaryDir ordner;
    const QByteArray rs = QByteArray::fromBase64(signaturBase64.toLatin1());
    const QByteArray punkt = QByteArray::fromBase64(publicKeyBase64.toLatin1());
    if (rs.size() != 96 || punkt.size() != 97)
        return false;
    QByteArray folge = DerGanzzahl(rs.left(48)) + DerGanzzahl(rs.mid(48));
    const QByteArray der = QByteArray(1, '\x30') + QByteArray(1, static_cast<char>(folge.size())) + folge;
    // SubjectPublicKeyInfo of an EC key on secp384r1.
    const QByteArray spki = QByteArray::fromHex("3076301006072a8648ce3d020106052b81040022036200") + punkt;
    QByteArray pem = "-----BEGIN PUBLIC KEY-----\n";
    const QByteArray b64 = spki.toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 64)
        pem += b64.mid(i, 64) + "\n";
    pem += "-----END PUBLIC KEY-----\n";
    const auto schreiben = [&](const char* name, const QByteArray& inhalt) {
        QFile f(QDir(ordner.path()).filePath(QLatin1String(name)));
        return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
    };
    if (!schreiben("pub.pem", pem) || !schreiben("sig.der", der) || !schreiben("msg.bin", nachricht))
        return false;
    const QString o = ordner.path() + QLatin1Char('/');
    const TProzessLauf l = Ausfuehren(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha384"), QStringLiteral("-verify"),
                                                                  o + QStringLiteral("pub.pem"), QStringLiteral("-signature"),
                                                                  o + QStringLiteral("sig.der"), o + QStringLiteral("msg.bin")});
    return l.Code == 0;
}

// The entries "tar -tf" lists.
inline QStringList TarListe(const QString& datei) {
    const TProzessLauf l = Ausfuehren(QStringLiteral("tar"), {QStringLiteral("-tf"), datei});
    EXPECT_EQ(l.Code, 0) << l.Fehler.toStdString();
    return QString::fromUtf8(l.Ausgabe).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/tse_dienst.h"

// The program's TSE on the software TSE set up in `ordner` (the library in the program folder), started as a
// till starts it for the client "KASSE1"; it searches no other mount point.
inline std::unique_ptr<TTseDienst> StarteSoftwareTse(const QString& ordner) {
    TseBibliothekBereitstellen();
    TseEinrichten(ordner);
    auto tse = std::make_unique<TTseDienst>(WormApiDatei(), [] { return QStringList(); });
    TTseStartDaten d;
    d.ClientID = QStringLiteral("KASSE1");
    d.Pin = QString::fromLatin1(kTestTsePin);
    d.Laufwerk = ordner;
    const TTseStartErgebnis r = tse->Starten(d);
    EXPECT_TRUE(r.Bereit) << r.Meldung.toStdString();
    return tse;
}

// A TSE that records what the till hands it and answers with the codes a test sets.
struct TAufzeichnendeTse : TKassenTse {
    struct TAufruf {
        QString Art;  // "start" or "finish"
        QString ClientID;
        qint64 Transaktion = -1;
        QString Typ;
        QByteArray Daten;
    };
    int StartCode = 0;
    int FinishCode = 0;
    qint64 Nummer = 0;
    QList<TAufruf> Aufrufe;

    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override {
        TTseStartErgebnis r;
        r.Bereit = true;
        return r;
    }
    TTransaktionStart StartTransaction(const QString& clientId, const QByteArray& daten, const QString& typ) override {
        Aufrufe.append({QStringLiteral("start"), clientId, -1, typ, daten});
        TTransaktionStart s;
        s.ResultCode = StartCode;
        if (StartCode == 0) {
            s.TransactionNumber = ++Nummer;
            s.LogTime = 1710495000 + Nummer;
        }
        return s;
    }
    TTransaktionEnde FinishTransaction(const QString& clientId, qint64 nr, const QByteArray& daten, const QString& typ) override {
        Aufrufe.append({QStringLiteral("finish"), clientId, nr, typ, daten});
        TTransaktionEnde e;
        e.ResultCode = FinishCode;
        if (FinishCode == 0) {
            e.SignatureCounter = 2 * nr;
            e.Signature = QStringLiteral("c2ln");
            e.LogTime = 1710495000 + nr;
        }
        return e;
    }
    // The process data of the finishes.
    QStringList Abschluesse() const {
        QStringList l;
        for (const TAufruf& a : Aufrufe)
            if (a.Art == QLatin1String("finish"))
                l << a.Typ + QLatin1Char('|') + QString::fromUtf8(a.Daten);
        return l;
    }
};

// The TSE as a cash movement finds it: KassenSichV on, this TSE, running ("TSE OK") or not, client "KASSE1".
inline TKassenTseLage TseLage(TKassenTse* tse, bool ok = true) {
    TKassenTseLage l;
    l.KassenSichV = true;
    l.Tse = tse;
    l.TseOk = ok;
    l.Status = ok ? QStringLiteral("TSE OK") : QStringLiteral("TSE NICHT OK");
    l.ClientID = QStringLiteral("KASSE1");
    return l;
}
