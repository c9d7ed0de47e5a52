#include "ziele/fuzzziele.h"

#include "exchange/importassistent_html.h"
#include "exchange/importassistent_quellen.h"

namespace {

// Every column of a source mapped onto a text, a whole number, a number and a date column in turn, so each
// cell reaches every conversion the wizards' writers ask for.
void Umwandeln(const TImportQuellzeile& z) {
    static const TImportZieltyp typen[] = {{TImportZieltyp::Text, 50, {}},
                                           {TImportZieltyp::Ganzzahl, 0, ImportTypbereich(QStringLiteral("Long"))},
                                           {TImportZieltyp::Zahl, 0, TImportBereich{-100, 100, true}},
                                           {TImportZieltyp::Datum, 0, {}}};
    FuzzMerkmal(1, double(z.Zellen.size()));
    for (int k = 0; k < z.Zellen.size(); ++k) {
        const TImportZieltyp& t = typen[k % 4];
        const QString ziel = QStringLiteral("Spalte%1").arg(k);
        try {
            const QVariantMap w = ImportWerte(z, {{ziel, k}}, {{ziel, t}});
            FuzzMerkmal(2 + quint32(t.Art), w.value(ziel).toDouble());
        } catch (const EFehler&) {
            // A cell that does not fit its column is refused with its message; the rest of the row still is read.
            FuzzMerkmal(7 + quint32(t.Art));
        }
        // A text in a number column read as each way of writing numbers and by itself.
        if (t.Art == TImportZieltyp::Zahl && z.Zellen.at(k).typeId() == QMetaType::QString) {
            const QString text = z.Zellen.at(k).toString();
            FuzzMerkmal(20, double(ImportZahlBefund(text)));
            for (const QChar dezimal : {QChar(), QChar(QLatin1Char(',')), QChar(QLatin1Char('.'))}) {
                const TZahlLesung l = ImportZahlLesen(text, dezimal);
                FuzzMerkmal(21 + quint32(l.Ergebnis), l.Wert);
            }
        }
    }
}

TFuzzAusgang Lesen(const QByteArray& bytes, TImportQuellformat format) {
    return FuzzLauf([&] {
        TImportQuellOptionen o;
        o.Textbegrenzer = QLatin1Char('"');
        LiesImportquelle(bytes, format, o, [](const QStringList& s) { FuzzMerkmal(6, double(s.size())); }, Umwandeln);
    });
}

// An HTML page: its first table, and its next three where it has them, so a table inside another one's cell
// is read as a table of its own too.
TFuzzAusgang Html(const QByteArray& bytes) {
    return FuzzLauf([&] {
        TImportQuellOptionen o;
        LiesImportquelle(bytes, TImportQuellformat::Html, o, [](const QStringList& s) { FuzzMerkmal(6, double(s.size())); }, Umwandeln);
        const int tabellen = LiesHtmlTabelle(HtmlDateiText(bytes), 1, {});
        FuzzMerkmal(11, double(tabellen));
        for (o.Tabelle = 2; o.Tabelle <= qMin(tabellen, 4); ++o.Tabelle)
            LiesImportquelle(bytes, TImportQuellformat::Html, o, {}, Umwandeln);
    });
}

// The clipboard: its HTML up to the input's first NUL byte, the plain text after it (both UTF-8).
TFuzzAusgang Zwischenablage(const QByteArray& bytes) {
    return FuzzLauf([&] {
        const qsizetype nul = bytes.indexOf('\0');
        TImportZwischenablage inhalt;
        inhalt.Html = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
        inhalt.Text = nul < 0 ? QString() : QString::fromUtf8(bytes.mid(nul + 1));
        TImportQuellOptionen o;
        LiesZwischenablage(inhalt, o, [](const QStringList& s) { FuzzMerkmal(6, double(s.size())); }, Umwandeln);
    });
}

// A table with a companion file (a dBase table's memos, a Paradox table's blobs): the input up to the marker
// is the table, what follows it the companion file; without the marker there is none.
TFuzzAusgang MitBeidatei(const QByteArray& bytes, TImportQuellformat format) {
    return FuzzLauf([&] {
        static const QByteArray marke("\n#BEIDATEI#\n");
        const qsizetype m = bytes.indexOf(marke);
        const QByteArray tabelle = m < 0 ? bytes : bytes.left(m);
        const QByteArray beidatei = m < 0 ? QByteArray() : bytes.mid(m + marke.size());
        TImportQuellOptionen o;
        o.Beidatei = [&](const QString&) { return beidatei; };
        LiesImportquelle(tabelle, format, o, [](const QStringList& s) { FuzzMerkmal(6, double(s.size())); }, Umwandeln);
    });
}

// A sheet file: its first sheet, and its second where it has one.
TFuzzAusgang Blaetter(const QByteArray& bytes, TImportQuellformat format) {
    return FuzzLauf([&] {
        TImportQuellOptionen o;
        LiesImportquelle(bytes, format, o, [](const QStringList& s) { FuzzMerkmal(6, double(s.size())); }, Umwandeln);
        o.Tabelle = 2;
        try {
            LiesImportquelle(bytes, format, o, {}, Umwandeln);
        } catch (const EDatencheck& e) {
            FuzzMerkmal(12, double(e.Message().size()));
        }
    });
}

TFuzzAusgang Csv(const QByteArray& bytes) { return Lesen(bytes, TImportQuellformat::Csv); }
TFuzzAusgang DBase(const QByteArray& bytes) { return MitBeidatei(bytes, TImportQuellformat::DBase); }
TFuzzAusgang Paradox(const QByteArray& bytes) { return MitBeidatei(bytes, TImportQuellformat::Paradox); }
TFuzzAusgang Lotus(const QByteArray& bytes) { return Blaetter(bytes, TImportQuellformat::Lotus); }
TFuzzAusgang Quattro(const QByteArray& bytes) { return Blaetter(bytes, TImportQuellformat::Quattro); }
TFuzzAusgang Spss(const QByteArray& bytes) { return Lesen(bytes, TImportQuellformat::Spss); }
TFuzzAusgang Kalender(const QByteArray& bytes) { return Lesen(bytes, TImportQuellformat::Kalender); }
TFuzzAusgang Xml(const QByteArray& bytes) { return Lesen(bytes, TImportQuellformat::Xml); }
TFuzzAusgang Xls(const QByteArray& bytes) { return Lesen(bytes, TImportQuellformat::Xls); }
TFuzzAusgang Xlsx(const QByteArray& bytes) { return Lesen(bytes, TImportQuellformat::Xlsx); }

// A refusal names the line and field, or what is broken in the file.
constexpr const char* kMuster =
    "^(Zeile \\d+, Feld \\d+|Die XML-Datei ist in Zeile \\d+|Die Excel-Arbeitsmappe|Die Datei ist keine lesbare Excel-Arbeitsmappe|"
    "Das erste Tabellenblatt der Excel-Arbeitsmappe|Die Importdatei ist zu groß|Die Excel-Datei kann nicht|Die HTML-Seite enthält|"
    "Die Tabellen der HTML-Seite stehen zu tief|Die Zeichenkodierung „.*“ der HTML-Datei|Die Zwischenablage enthält keine|"
    "Die Datei ist keine lesbare|Die dBase-Tabelle|Ein Memo der|Die Importdatei hat mehr als|Die Importdatei ergibt mehr als|"
    "Das Lesen der Importdatei|Die Tabelle ist mit einem Kennwort|Die Datei enthält nur|Zur Paradox-Tabelle fehlt|Die Memodatei der Paradox-Tabelle|"
    "Die Kalenderdatei schachtelt)";

}  // namespace

const TFuzzZiel kFuzzImportCsv{"import_csv", Csv, kMuster};
const TFuzzZiel kFuzzImportXml{"import_xml", Xml, kMuster};
const TFuzzZiel kFuzzImportXls{"import_xls", Xls, kMuster};
const TFuzzZiel kFuzzImportXlsx{"import_xlsx", Xlsx, kMuster};
const TFuzzZiel kFuzzImportHtml{"import_html", Html, kMuster};
const TFuzzZiel kFuzzImportZwischenablage{"import_zwischenablage", Zwischenablage, kMuster};
const TFuzzZiel kFuzzImportDbase{"import_dbase", DBase, kMuster};
const TFuzzZiel kFuzzImportParadox{"import_paradox", Paradox, kMuster};
const TFuzzZiel kFuzzImportLotus{"import_lotus", Lotus, kMuster};
const TFuzzZiel kFuzzImportQuattro{"import_quattro", Quattro, kMuster};
const TFuzzZiel kFuzzImportSpss{"import_spss", Spss, kMuster};
const TFuzzZiel kFuzzImportKalender{"import_kalender", Kalender, kMuster};
