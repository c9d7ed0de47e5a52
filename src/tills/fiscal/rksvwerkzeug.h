#pragma once

#include <QString>
#include <QStringList>

// The exchange with the RKSV signing tool ("ATrustRegistrierkasseExe" in the program folder): one step per
// run, started with an argument list (never through a shell), answered in a text file. The answer goes into
// a temporary folder that only this user can read, which is removed as soon as the answer was read: one of
// the answers is the AES key of the turnover counter, and no answer of an earlier run can pass for a later
// one. A tool that does not end within the time limit is stopped and counts as failed (exit code -1), like a
// tool that cannot be started.

// The tool's file: the program folder + "ATrustRegistrierkasseExe".
QString RksvWerkzeugDatei();

struct TRksvAntwort {
    int Code = -1;  // the exit code; -1: not started, crashed or stopped at the time limit
    QString Text;   // the first line, trimmed; or the whole text, each line ended by CR LF
    bool Ok() const { return Code == 0; }
};

// The content of an answer file as a step reads it: code 0 with the first line (or the whole text), code 2
// for an answer without a first line or longer than any answer of the tool (a certificate chain is a few KB):
// such a file is no answer, and it is not read whole into memory.
inline constexpr qsizetype kMaxRksvAntwortBytes = 1024 * 1024;
TRksvAntwort LiesRksvAntwort(const QByteArray& inhalt, bool ganzerText);

class TRksvWerkzeug {
public:
    static constexpr int kZeitlimitMs = 20000;

    explicit TRksvWerkzeug(QString programm = RksvWerkzeugDatei(), int zeitlimitMs = kZeitlimitMs);

    const QString& Programm() const { return m_programm; }

    // A step without answer file (software and card check): the exit code only.
    int Pruefen(const QString& option) const;
    // A step that answers in the file `antwortDatei` (its name as the tool's documentation gives it): the
    // arguments, then "--outfile" and the file. A missing or empty answer after exit code 0 is a failure of
    // the step (code 2, "Fehler in a.sign Client!"), never an empty value.
    TRksvAntwort Schritt(const QStringList& argumente, const QString& antwortDatei, bool ganzerText = false) const;

    // The steps of the card check and of the signing.
    TRksvAntwort Zertifikatseriennummer() const;
    TRksvAntwort ZertifikatseriennummerHex() const;
    TRksvAntwort NeuerAesSchluessel() const;
    TRksvAntwort ZdaID() const;
    TRksvAntwort Zertifizierungsstellen() const;  // whole text
    TRksvAntwort Signaturzertifikat() const;      // whole text
    TRksvAntwort Gueltigkeit() const;             // begins with the date as year-month-day
    TRksvAntwort Verkettungswert(const QString& text) const;
    TRksvAntwort SignJws(const QString& belegdaten) const;
    TRksvAntwort Base64Url(const QString& belegdaten) const;
    TRksvAntwort OcrText(const QString& jws) const;

private:
    QString m_programm;
    int m_zeitlimitMs;
};
