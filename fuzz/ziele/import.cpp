#include "ziele/fuzzziele.h"

#include "core/rules/datenaustausch.h"

#include <QDir>
#include <QTemporaryFile>

namespace {

// An import file as the article and customer imports read it: a header line, then one record a line, its
// fields cut at ";" (and a signature token at ".") by the line's handler.
TFuzzAusgang Import(const QByteArray& bytes) {
    TFuzzMeldungen meldungen;
    QTemporaryFile datei(QDir::tempPath() + QStringLiteral("/rv_fuzz_import_XXXXXX.csv"));
    if (!datei.open() || datei.write(bytes) != bytes.size() || !datei.flush())
        qFatal("Die Importdatei des Fuzz-Laufs kann nicht geschrieben werden.");
    TFuzzAusgang a = FuzzLauf([&] {
        TImport import;
        import.SetFileName(datei.fileName());
        import.FirstDataLine = 2;
        import.OnZeile = [](const QString& zeile, int) {
            for (int feld = -1; feld <= 40; ++feld) {
                GetCsvField(false, feld, zeile);
                GetCsvField(true, feld, zeile);
            }
            GetDotPart(3, zeile);
        };
        if (!import.Execute())
            throw EDatencheck(import.LastError);
    });
    return a;
}

}  // namespace

const TFuzzZiel kFuzzImport{"import", Import,
                            "^(Importdatei |Fehler beim Lesen der Importdatei|Die Zeile \\d+ der Importdatei )"};
