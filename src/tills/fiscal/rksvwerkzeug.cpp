/*
 * Asks the signing tool one question per process run: each named step passes its option and answer
 * file name to Schritt, which starts the program and hands the bytes it wrote to LiesRksvAntwort.
 * Failures come back as a code in TRksvAntwort, so a caller tests Ok() before it uses Text. The
 * object keeps just the program path and the time limit, so no step leaves state behind for the
 * next.
 */
#include "tills/fiscal/rksvwerkzeug.h"

#include "core/paths.h"
#include "core/rules/utils.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

QString RksvWerkzeugDatei() { return ProgramFolder() + QStringLiteral("ATrustRegistrierkasseExe"); }

TRksvWerkzeug::TRksvWerkzeug(QString programm, int zeitlimitMs) : m_programm(std::move(programm)), m_zeitlimitMs(zeitlimitMs) {}

// Hands back the exit code unchanged and needs no temporary folder, because no "--outfile" is
// passed.
int TRksvWerkzeug::Pruefen(const QString& option) const {
    return ExecuteAndWait(m_programm, {option}, QProcessEnvironment::systemEnvironment(), QString(), 0, m_zeitlimitMs);
}

TRksvAntwort TRksvWerkzeug::Schritt(const QStringList& argumente, const QString& antwortDatei, bool ganzerText) const {
    TRksvAntwort antwort;
    // QTemporaryDir makes the folder with rights for its owner only and removes it with the answer in it.
    QTemporaryDir ordner(QDir::tempPath() + QStringLiteral("/rv-rksv-XXXXXX"));
    // The code is still -1 here, so a folder that cannot be created looks to the caller like a
    // tool that did not start.
    if (!ordner.isValid())
        return antwort;
    const QString datei = ordner.filePath(antwortDatei);
    antwort.Code = ExecuteAndWait(m_programm, QStringList(argumente) << QStringLiteral("--outfile") << datei,
                                  QProcessEnvironment::systemEnvironment(), QString(), 0, m_zeitlimitMs);
    if (antwort.Code != 0)
        return antwort;
    QFile f(datei);
    // Exit code 0 without a readable file must not pass as success, so the 0 is replaced by 2.
    if (!f.open(QIODevice::ReadOnly)) {
        antwort.Code = 2;
        return antwort;
    }
    // One byte past the limit is enough to refuse an answer that is too long.
    return LiesRksvAntwort(f.read(kMaxRksvAntwortBytes + 1), ganzerText);
}

TRksvAntwort LiesRksvAntwort(const QByteArray& inhalt, bool ganzerText) {
    TRksvAntwort antwort;
    antwort.Code = 0;
    if (inhalt.size() > kMaxRksvAntwortBytes) {
        antwort.Code = 2;
        return antwort;
    }
    const QString text = QString::fromUtf8(inhalt);
    // "AB12\r\n" splits into "AB12\r" and an empty piece; chopping the CR and dropping that last
    // piece leaves the single line "AB12". Empty content ends as an empty list.
    QStringList zeilen = text.split(QLatin1Char('\n'));
    for (QString& z : zeilen)
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    // A blank first line is refused even when later lines hold text, also for a whole-text answer.
    if (zeilen.isEmpty() || zeilen.first().trimmed().isEmpty()) {
        antwort.Code = 2;
        return antwort;
    }
    // Line ends come out uniform whatever the file used: "a\nb" becomes "a\r\nb\r\n", and blank
    // lines in between are kept.
    if (ganzerText) {
        for (const QString& z : zeilen)
            antwort.Text += z + QStringLiteral("\r\n");
    } else {
        antwort.Text = zeilen.first().trimmed();
    }
    return antwort;
}

TRksvAntwort TRksvWerkzeug::Zertifikatseriennummer() const {
    return Schritt({QStringLiteral("--certserial")}, QStringLiteral("ATrustSeriennummer.txt"));
}
TRksvAntwort TRksvWerkzeug::ZertifikatseriennummerHex() const {
    return Schritt({QStringLiteral("--certserialhex")}, QStringLiteral("ATrustSeriennummerhex.txt"));
}
TRksvAntwort TRksvWerkzeug::NeuerAesSchluessel() const {
    return Schritt({QStringLiteral("--aes_generate")}, QStringLiteral("ATrustAes.txt"));
}
TRksvAntwort TRksvWerkzeug::ZdaID() const { return Schritt({QStringLiteral("--zdaid")}, QStringLiteral("ATrustZDA.txt")); }
TRksvAntwort TRksvWerkzeug::Zertifizierungsstellen() const {
    return Schritt({QStringLiteral("--issuer")}, QStringLiteral("ATrustZertifizierungsstellen.txt"), true);
}
TRksvAntwort TRksvWerkzeug::Signaturzertifikat() const {
    return Schritt({QStringLiteral("--certificate")}, QStringLiteral("ATrustCertificate.txt"), true);
}
TRksvAntwort TRksvWerkzeug::Gueltigkeit() const {
    return Schritt({QStringLiteral("--gueltigkeit")}, QStringLiteral("ATrustGueltigkeit.txt"));
}
// The text is one element of the argument list, so spaces or semicolons in it do not split it.
TRksvAntwort TRksvWerkzeug::Verkettungswert(const QString& text) const {
    return Schritt({QStringLiteral("--hash_sig_voriger_beleg"), text}, QStringLiteral("ATrustVorigerBeleg.txt"));
}
TRksvAntwort TRksvWerkzeug::SignJws(const QString& belegdaten) const {
    return Schritt({QStringLiteral("--signjws"), belegdaten}, QStringLiteral("ATrustSignJWS.txt"));
}
TRksvAntwort TRksvWerkzeug::Base64Url(const QString& belegdaten) const {
    return Schritt({QStringLiteral("--base64url_encode"), belegdaten}, QStringLiteral("ATrustBase64Url.txt"));
}
TRksvAntwort TRksvWerkzeug::OcrText(const QString& jws) const {
    return Schritt({QStringLiteral("--ocrcode"), QStringLiteral("--ocrdata_jws"), jws}, QStringLiteral("ATrustOCRText.txt"));
}
