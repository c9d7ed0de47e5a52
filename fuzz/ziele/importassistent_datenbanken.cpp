#include "ziele/fuzzziele.h"

#include "core/rules/accessdatei.h"
#include "exchange/importassistent_quellen.h"

namespace {

void Zeile(const TImportQuellzeile& z) {
    FuzzMerkmal(1, double(z.Zellen.size()));
    for (const QVariant& w : z.Zellen)
        FuzzMerkmal(2 + quint32(w.typeId() % 8), w.toDouble());
}

// An Access file: its tables, and the first four of them read as the wizard reads a table, each column
// through the wizard's conversion.
TFuzzAusgang Access(const QByteArray& bytes) {
    return FuzzLauf([&] {
        TAccessGrenzen g;
        g.Sekunden = 10;
        const QStringList tabellen = AccessTabellen(TAccessQuelle{QString(), bytes}, g);
        FuzzMerkmal(11, double(tabellen.size()));
        TImportQuellOptionen o;
        for (const QString& t : tabellen.mid(0, 4)) {
            o.TabellenName = t;
            LiesImportquelle(bytes, TImportQuellformat::Access, o, [](const QStringList& s) { FuzzMerkmal(6, double(s.size())); }, Zeile);
        }
    });
}

// A Word document (.docx through its XML, .doc through wvWare): its first two tables.
TFuzzAusgang Word(const QByteArray& bytes) {
    return FuzzLauf([&] {
        TImportQuellOptionen o;
        for (o.Tabelle = 1; o.Tabelle <= 2; ++o.Tabelle)
            LiesImportquelle(bytes, TImportQuellformat::Word, o, [](const QStringList& s) { FuzzMerkmal(6, double(s.size())); }, Zeile);
    });
}

// A refusal names what is broken, the table, or the row and field.
constexpr const char* kMuster =
    "^(Die Datei ist keine lesbare Access-Datenbank|Das Verzeichnis der Tabellen der Access-Datenbank|Die Tabelle „.*“ der Access-Datenbank|"
    "Die Access-Datenbank|Tabelle „.*“, Zeile \\d+, Feld \\d+|Die Tabelle hat \\d+ Spalten|Zeile \\d+, Feld \\d+|"
    "Die Datei ist kein (lesbares )?Word-Dokument|Das Word-Dokument|Die Importdatei ist zu groß|Die Tabellen der HTML-Seite stehen zu tief|"
    "Die Zeichenkodierung „.*“ der HTML-Datei|Bitte eine Tabelle der Access-Datenbank wählen)";

}  // namespace

const TFuzzZiel kFuzzImportAccess{"import_access", Access, kMuster};
const TFuzzZiel kFuzzImportWord{"import_word", Word, kMuster};
