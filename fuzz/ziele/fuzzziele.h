#pragma once

#include "core/exceptions.h"
#include "core/prompts.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

// The fuzz targets: each hands the bytes it is given to one reader of outside input, through the entry the
// program uses for such bytes. A reader accepts an input or refuses it with its German message; anything else
// (a crash, a hang, memory without end, an exception of another kind, a refusal in other words) is a finding.
// The fuzz programs of fuzz/ and the readers' regression tests (which replay fuzz/regression/<name>/) call
// the same functions.

struct TFuzzAusgang {
    bool angenommen = false;
    QString meldung;  // a refusal's message
};

struct TFuzzZiel {
    const char* name;                               // folder under fuzz/corpus, fuzz/dict and fuzz/regression
    TFuzzAusgang (*lesen)(const QByteArray& bytes);
    const char* meldungsmuster;                     // every refusal's message matches it; nullptr: never refuses
};

// The report engine: template files (read and laid out over a few rows), expressions, display formats.
extern const TFuzzZiel kFuzzReportvorlage;
extern const TFuzzZiel kFuzzReportausdruck;
extern const TFuzzZiel kFuzzReportformat;
// Formatted texts (letterheads, article descriptions, rich-text elements), read, laid out and drawn.
extern const TFuzzZiel kFuzzRichText;
// The quantity formula of offer positions, as its dialog joins and calculates the lines.
extern const TFuzzZiel kFuzzFormel;
// Import files read line by line and cut into fields.
extern const TFuzzZiel kFuzzImport;
// The simple imports' readers: delimited articles, DATANORM records, delimited customers.
extern const TFuzzZiel kFuzzImportArtikel;
extern const TFuzzZiel kFuzzImportDatanorm;
extern const TFuzzZiel kFuzzImportKunden;
// The import wizards' sources: delimited text, the export wizard's XML, Excel workbooks (.xls, .xlsx), the
// tables of HTML pages and what the clipboard holds (its HTML and its text).
extern const TFuzzZiel kFuzzImportCsv;
extern const TFuzzZiel kFuzzImportXml;
extern const TFuzzZiel kFuzzImportXls;
extern const TFuzzZiel kFuzzImportXlsx;
extern const TFuzzZiel kFuzzImportHtml;
extern const TFuzzZiel kFuzzImportZwischenablage;
extern const TFuzzZiel kFuzzImportDbase;
extern const TFuzzZiel kFuzzImportParadox;
extern const TFuzzZiel kFuzzImportLotus;
extern const TFuzzZiel kFuzzImportQuattro;
extern const TFuzzZiel kFuzzImportSpss;
extern const TFuzzZiel kFuzzImportKalender;
// Their sources with tables of their own: an Access database file (libmdb in a child process) and a Word
// document (.docx, and .doc through wvWare).
extern const TFuzzZiel kFuzzImportAccess;
extern const TFuzzZiel kFuzzImportWord;
// The readers that came with the tills: the online-order hub's messages, the RKSV signing tool's answer files,
// the card terminal's result in the settings store, the scale module's exchange file, the article
// distribution's transfer file from another shop, and the phones' print jobs read by the print-job server.
extern const TFuzzZiel kFuzzOnlineBestellung;
extern const TFuzzZiel kFuzzRksvAntwort;
extern const TFuzzZiel kFuzzKartenterminal;
extern const TFuzzZiel kFuzzWaage;
extern const TFuzzZiel kFuzzArtikelverteilung;
extern const TFuzzZiel kFuzzDruckauftrag;
// The SQL console's check of the user's SQL, in the three dialects, held against the servers' own reading.
extern const TFuzzZiel kFuzzKonsole;

// What a target tells the fuzzer beyond the coverage of our own code: the readers hand much of their work to
// Qt, whose code is not instrumented, so a target reports what Qt made of an input (kinds of formats, their
// magnitudes, nesting, the size of the layout) and the fuzzer keeps inputs that make something new. Set by
// the fuzz programs only.
inline void (*gFuzzMerkmal)(quint32 merkmal) = nullptr;
inline void FuzzMerkmal(quint32 art, double wert = 0) {
    if (!gFuzzMerkmal)
        return;
    // The magnitude in powers of two; zero and what is not finite apart.
    const double betrag = std::fabs(wert);
    const int stufe = betrag == 0              ? 0
                      : !std::isfinite(betrag) ? 127
                                               : std::clamp(int(std::floor(std::log2(betrag))) + 32, 1, 126);
    gFuzzMerkmal(art * 257u + quint32(stufe) * 2u + (wert < 0 ? 1u : 0u));
}

inline bool FuzzAusgangGueltig(const TFuzzZiel& ziel, const TFuzzAusgang& a) {
    if (a.angenommen)
        return true;
    if (!ziel.meldungsmuster || a.meldung.isEmpty())
        return false;
    return QRegularExpression(QString::fromUtf8(ziel.meldungsmuster)).match(a.meldung).hasMatch();
}

// Messages and questions of a reader while it runs are kept, not shown: a fuzz run has nobody to answer them,
// and a regression test expects none of its own.
class TFuzzMeldungen : public PromptService {
public:
    TFuzzMeldungen() : m_vorher(SetPromptService(this)) {}
    ~TFuzzMeldungen() override { SetPromptService(m_vorher); }
    TFuzzMeldungen(const TFuzzMeldungen&) = delete;
    TFuzzMeldungen& operator=(const TFuzzMeldungen&) = delete;

    PromptAnswer Ask(const PromptRequest& request) override {
        texte << request.text;
        PromptAnswer a;
        a.result = (request.buttons & mbYes) ? mrNo : (request.buttons & mbCancel) ? mrCancel : mrOk;
        return a;
    }
    QStringList texte;

private:
    PromptService* m_vorher;
};

// Runs one reading; the program's own errors (EFehler and its kinds) become a refusal with their message,
// every other exception passes on as a finding.
template <typename F>
TFuzzAusgang FuzzLauf(F&& lesen) {
    TFuzzAusgang a;
    try {
        lesen();
        a.angenommen = true;
    } catch (const EFehler& e) {
        a.meldung = e.Message();
    }
    return a;
}
