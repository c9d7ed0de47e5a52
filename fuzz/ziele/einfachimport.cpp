#include "ziele/fuzzziele.h"

#include "exchange/einfachimport_zeilen.h"

#include <QLocale>

namespace {

// Every field chosen, each from its own column, so a line reaches every conversion.
TArtikelimportFormat Artikelformat(bool datanorm) {
    TArtikelimportFormat f;
    for (int i = 0; i < kArtikelimportFelder; ++i)
        f.Feld[i] = i + 1;
    f.Datanorm = datanorm;
    f.DatanormBez1Bez2 = true;
    return f;
}

void Merkmale(const TArtikelimportZeile& z) {
    FuzzMerkmal(1, z.Art);
    FuzzMerkmal(2, z.Preis);
    for (int i = 0; i < kArtikelimportFelder; ++i)
        if (z.Werte[i].typeId() == QMetaType::Double)
            FuzzMerkmal(10 + i, z.Werte[i].toDouble());
}

// A delimited article file as "einfacher CSV Artikelimport" reads it: a title line, then one article a line.
TFuzzAusgang Artikel(const QByteArray& bytes) {
    return FuzzLauf([&] {
        for (const auto& z : LiesArtikelimportDatei(bytes, 2, Artikelformat(false)))
            Merkmale(z);
    });
}

// A DATANORM file: A and B records at their fixed fields, every other kind passed over.
TFuzzAusgang Datanorm(const QByteArray& bytes) {
    return FuzzLauf([&] {
        for (const auto& z : LiesArtikelimportDatei(bytes, 1, Artikelformat(true)))
            Merkmale(z);
    });
}

// A customer file with numbers from the file.
TFuzzAusgang Kunden(const QByteArray& bytes) {
    return FuzzLauf([&] {
        TKundenimportFormat f;
        for (int i = 0; i < kKundenimportFelder; ++i)
            f.Feld[i] = i + 1;
        for (const auto& z : LiesKundenimportDatei(bytes, 2, f))
            FuzzMerkmal(3, z.Nummer.value_or(0));
    });
}

// A refusal names the line and the field, or the line too long for the importer.
constexpr const char* kMuster = "^(Zeile \\d+, Feld \\d+ \\(.+\\): |Die Zeile \\d+ der Importdatei )";

}  // namespace

const TFuzzZiel kFuzzImportArtikel{"import_artikel", Artikel, kMuster};
const TFuzzZiel kFuzzImportDatanorm{"import_datanorm", Datanorm, kMuster};
const TFuzzZiel kFuzzImportKunden{"import_kunden", Kunden, kMuster};
