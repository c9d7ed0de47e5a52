#include "core/rules/tabellenexport_office.h"

#include "core/exceptions.h"
#include "core/rules/utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QXmlStreamWriter>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <zip.h>

namespace {

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// A4 landscape with margins of 2 cm, in twentieths of a point: lists are wide.
constexpr int kSeiteBreit = 16838, kSeiteHoch = 11906, kRand = 1134;

[[noreturn]] void Schreibfehler(const QString& datei, const QString& fehler) {
    throw EDatencheck(QStringLiteral("Die Exportdatei %1 konnte nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(datei), fehler));
}

// XML cannot hold control characters other than tab and line breaks; they become "?".
QString OhneSteuerzeichen(const QString& t, bool& ersetzt) {
    QString r = t;
    for (QChar& c : r)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) {
            c = QLatin1Char('?');
            ersetzt = true;
        }
    return r;
}

class TDokument {
public:
    explicit TDokument(QIODevice& ziel) : x(&ziel) {}

    void Anfang(int spalten) {
        x.writeStartDocument(QStringLiteral("1.0"), true);
        x.writeNamespace(kW, QStringLiteral("w"));
        x.writeStartElement(kW, QStringLiteral("document"));
        x.writeStartElement(kW, QStringLiteral("body"));
        x.writeStartElement(kW, QStringLiteral("tbl"));
        x.writeStartElement(kW, QStringLiteral("tblPr"));
        Leer(QStringLiteral("tblW"), {{QStringLiteral("w"), QStringLiteral("0")}, {QStringLiteral("type"), QStringLiteral("auto")}});
        x.writeStartElement(kW, QStringLiteral("tblBorders"));
        for (const char* seite : {"top", "left", "bottom", "right", "insideH", "insideV"})
            Leer(QString::fromLatin1(seite), {{QStringLiteral("val"), QStringLiteral("single")},
                                              {QStringLiteral("sz"), QStringLiteral("4")},
                                              {QStringLiteral("space"), QStringLiteral("0")},
                                              {QStringLiteral("color"), QStringLiteral("auto")}});
        x.writeEndElement();
        x.writeEndElement();
        x.writeStartElement(kW, QStringLiteral("tblGrid"));
        const int breite = spalten > 0 ? (kSeiteBreit - 2 * kRand) / spalten : 0;
        for (int i = 0; i < spalten; ++i)
            Leer(QStringLiteral("gridCol"), {{QStringLiteral("w"), QString::number(breite)}});
        x.writeEndElement();
    }

    void Zeile(const QStringList& zellen, const QList<bool>& rechts, bool titel) {
        x.writeStartElement(kW, QStringLiteral("tr"));
        if (titel) {
            // Repeated at the top of every page.
            x.writeStartElement(kW, QStringLiteral("trPr"));
            Leer(QStringLiteral("tblHeader"));
            x.writeEndElement();
        }
        for (int i = 0; i < zellen.size(); ++i) {
            x.writeStartElement(kW, QStringLiteral("tc"));
            x.writeStartElement(kW, QStringLiteral("p"));
            if (rechts.value(i)) {
                x.writeStartElement(kW, QStringLiteral("pPr"));
                Leer(QStringLiteral("jc"), {{QStringLiteral("val"), QStringLiteral("right")}});
                x.writeEndElement();
            }
            if (!zellen.at(i).isEmpty())
                Lauf(zellen.at(i), titel);
            x.writeEndElement();
            x.writeEndElement();
        }
        x.writeEndElement();
    }

    void Ende() {
        x.writeEndElement();  // tbl
        // Word wants a paragraph after a table that ends the document.
        Leer(QStringLiteral("p"));
        x.writeStartElement(kW, QStringLiteral("sectPr"));
        Leer(QStringLiteral("pgSz"), {{QStringLiteral("w"), QString::number(kSeiteBreit)},
                                      {QStringLiteral("h"), QString::number(kSeiteHoch)},
                                      {QStringLiteral("orient"), QStringLiteral("landscape")}});
        const QString rand = QString::number(kRand);
        Leer(QStringLiteral("pgMar"), {{QStringLiteral("top"), rand},
                                       {QStringLiteral("right"), rand},
                                       {QStringLiteral("bottom"), rand},
                                       {QStringLiteral("left"), rand},
                                       {QStringLiteral("header"), QStringLiteral("709")},
                                       {QStringLiteral("footer"), QStringLiteral("709")},
                                       {QStringLiteral("gutter"), QStringLiteral("0")}});
        x.writeEndElement();
        x.writeEndElement();  // body
        x.writeEndElement();  // document
        x.writeEndDocument();
    }

    bool Fehler() const { return x.hasError(); }

private:
    void Leer(const QString& name, const QList<QPair<QString, QString>>& attribute = {}) {
        x.writeEmptyElement(kW, name);
        for (const auto& [n, v] : attribute)
            x.writeAttribute(kW, n, v);
    }

    // One run: its lines separated by breaks, its tabs as Word's tabs.
    void Lauf(const QString& text, bool fett) {
        x.writeStartElement(kW, QStringLiteral("r"));
        if (fett) {
            x.writeStartElement(kW, QStringLiteral("rPr"));
            Leer(QStringLiteral("b"));
            x.writeEndElement();
        }
        static const QRegularExpression trenner(QStringLiteral("(\\r\\n|\\r|\\n|\\t)"));
        qsizetype von = 0;
        auto stueck = [&](qsizetype bis) {
            if (bis <= von)
                return;
            x.writeStartElement(kW, QStringLiteral("t"));
            x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(text.mid(von, bis - von));
            x.writeEndElement();
        };
        for (auto it = trenner.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            stueck(m.capturedStart());
            Leer(m.captured() == QLatin1String("\t") ? QStringLiteral("tab") : QStringLiteral("br"));
            von = m.capturedEnd();
        }
        stueck(text.size());
        x.writeEndElement();
    }

    QXmlStreamWriter x;
};

const char* const kInhaltstypen =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";
const char* const kBeziehungen =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";

}  // namespace

QString UnveraendertLesbar(const QString& text) { return FormelschutzEntfernt(text) != text ? QLatin1Char('\'') + text : text; }

TExportErgebnis SchreibeWordDokument(const QList<TExportSpalte>& spalten, const TExportQuelle& q, const TExportOptionen& o) {
    TExportErgebnis e;
    // The document's text goes to a file of its own, so a long list is never held in memory; the archive
    // packs it when it is closed.
    QTemporaryFile text(o.Datei + QStringLiteral(".XXXXXX"));
    QTemporaryFile archiv(o.Datei + QStringLiteral(".XXXXXX"));
    if (!text.open())
        Schreibfehler(o.Datei, text.errorString());
    if (!archiv.open())
        Schreibfehler(o.Datei, archiv.errorString());
    archiv.close();

    QList<bool> rechts;
    for (const TExportSpalte& s : spalten)
        rechts << (s.Art == TSpaltenart::Ganzzahl || s.Art == TSpaltenart::Zahl || s.Art == TSpaltenart::Betrag);
    TDokument d(text);
    d.Anfang(int(spalten.size()));
    if (o.Titelzeile) {
        QStringList titel;
        bool ersetzt = false;
        for (const TExportSpalte& s : spalten)
            titel << UnveraendertLesbar(OhneSteuerzeichen(s.Titel, ersetzt));
        d.Zeile(titel, {}, true);
    }
    const int n = q.Zeilen();
    for (int z = 0; z < n; ++z) {
        QStringList zellen;
        bool ersetzt = false;
        for (const TExportSpalte& s : spalten) {
            const QString wert = OhneSteuerzeichen(ExportWert(q.Wert(z, s.Feld), s, o), ersetzt);
            zellen << (rechts.at(zellen.size()) ? wert : UnveraendertLesbar(wert));
        }
        d.Zeile(zellen, rechts, false);
        if (ersetzt)
            ++e.Ersetzt;
        ++e.Zeilen;
    }
    d.Ende();
    if (d.Fehler() || !text.flush())
        Schreibfehler(o.Datei, text.errorString());

    int fehler = 0;
    const QByteArray archivPfad = QFile::encodeName(archiv.fileName());
    zip_t* z = zip_open(archivPfad.constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, fehler);
        const QString grund = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        Schreibfehler(o.Datei, grund);
    }
    auto teil = [&](const char* name, zip_source_t* quelle) {
        if (!quelle || zip_file_add(z, name, quelle, ZIP_FL_ENC_UTF_8) < 0) {
            if (quelle)
                zip_source_free(quelle);
            const QString grund = QString::fromUtf8(zip_strerror(z));
            zip_discard(z);
            Schreibfehler(o.Datei, grund);
        }
    };
    // The content types come first, as Office expects of a package.
    teil("[Content_Types].xml", zip_source_buffer(z, kInhaltstypen, std::strlen(kInhaltstypen), 0));
    teil("_rels/.rels", zip_source_buffer(z, kBeziehungen, std::strlen(kBeziehungen), 0));
    teil("word/document.xml", zip_source_file(z, QFile::encodeName(text.fileName()).constData(), 0, -1));
    if (zip_close(z) != 0) {
        const QString grund = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        Schreibfehler(o.Datei, grund);
    }
    // rename() replaces the target in one step: a reader sees the old or the new document, never a part.
    if (std::rename(archivPfad.constData(), QFile::encodeName(o.Datei).constData()) != 0)
        Schreibfehler(o.Datei, SystemErrorText(errno));
    archiv.setAutoRemove(false);
    return e;
}
