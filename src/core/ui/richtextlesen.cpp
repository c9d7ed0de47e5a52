#include "core/ui/richtextlesen.h"

#include "core/exceptions.h"
#include "core/prompts.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <cmath>

namespace {

[[noreturn]] void Verweigern(const QString& warum) { throw EFehler(QStringLiteral("Der formatierte Text ") + warum); }

// How deep the elements of an HTML text stay open inside each other. Elements that never enclose others
// (line breaks, pictures) or that the next of their kind closes (paragraphs, list items, cells) do not count.
int Verschachtelung(const QString& html) {
    static const QSet<QString> flach = {
        QStringLiteral("br"), QStringLiteral("img"), QStringLiteral("hr"),   QStringLiteral("meta"),
        QStringLiteral("link"), QStringLiteral("input"), QStringLiteral("col"), QStringLiteral("area"),
        QStringLiteral("base"), QStringLiteral("param"), QStringLiteral("wbr"), QStringLiteral("p"),
        QStringLiteral("li"), QStringLiteral("td"), QStringLiteral("th"), QStringLiteral("tr"),
        QStringLiteral("dt"), QStringLiteral("dd"), QStringLiteral("option")};
    const qsizetype n = html.size();
    int tiefe = 0, tiefste = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (html[i] != QLatin1Char('<') || i + 1 >= n)
            continue;
        if (html[i + 1] == QLatin1Char('!') || html[i + 1] == QLatin1Char('?')) {
            const bool kommentar = html.mid(i, 4) == QLatin1String("<!--");
            const qsizetype ende = kommentar ? html.indexOf(QLatin1String("-->"), i + 4) : html.indexOf(QLatin1Char('>'), i);
            if (ende < 0)
                break;
            i = ende;
            continue;
        }
        const bool schliessend = html[i + 1] == QLatin1Char('/');
        qsizetype a = i + (schliessend ? 2 : 1), e = a;
        while (e < n && html[e].isLetterOrNumber())
            ++e;
        if (e == a)
            continue;
        const qsizetype ende = html.indexOf(QLatin1Char('>'), e);
        if (ende < 0)
            break;
        const bool ohneInhalt = flach.contains(html.mid(a, e - a).toLower()) || html[ende - 1] == QLatin1Char('/');
        if (schliessend) {
            if (!ohneInhalt && tiefe > 0)
                --tiefe;
        } else if (!ohneInhalt) {
            tiefste = qMax(tiefste, ++tiefe);
        }
        i = ende;
    }
    return tiefste;
}

double Wert(const QVariant& v) {
    if (v.userType() == qMetaTypeId<QTextLength>())
        return v.value<QTextLength>().rawValue();
    return v.toDouble();
}

bool IstZahl(const QVariant& v) {
    switch (v.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return v.userType() == qMetaTypeId<QTextLength>();
    }
}

// Every size, length, spacing and count of every format, and the largest cell padding and border.
void PruefeMasse(const QTextDocument& doc, double& zellenrand) {
    zellenrand = 0;
    for (const QTextFormat& f : doc.allFormats()) {
        const QMap<int, QVariant> eigenschaften = f.properties();
        for (auto it = eigenschaften.cbegin(); it != eigenschaften.cend(); ++it) {
            if (it.key() == QTextFormat::ObjectIndex)  // the document's own numbering of its tables and lists
                continue;
            QList<double> werte;
            if (IstZahl(it.value()))
                werte << Wert(it.value());
            else if (it.value().userType() == qMetaTypeId<QList<QTextLength>>())
                for (const QTextLength& l : it.value().value<QList<QTextLength>>())
                    werte << l.rawValue();
            for (const double w : werte)
                if (!std::isfinite(w) || std::fabs(w) > kRichTextMaxMass)
                    Verweigern(QStringLiteral("enthält ein Maß von %L1; erlaubt sind höchstens %L2.")
                                   .arg(w, 0, 'g', 6)
                                   .arg(kRichTextMaxMass, 0, 'f', 0));
            switch (it.key()) {
            case QTextFormat::TableCellTopPadding:
            case QTextFormat::TableCellBottomPadding:
            case QTextFormat::TableCellTopBorder:
            case QTextFormat::TableCellBottomBorder:
                zellenrand = qMax(zellenrand, std::fabs(Wert(it.value())));
                break;
            default:
                break;
            }
        }
    }
}

// The frames (tables above all): how deep they nest, and what their margins, paddings, borders and rows
// add to the height at most.
double PruefeRahmen(const QTextDocument& doc, double zellenrand) {
    double hoehe = 0;
    struct Stand {
        QTextFrame* rahmen;
        int tiefe;
    };
    QList<Stand> offen{{doc.rootFrame(), 0}};
    while (!offen.isEmpty()) {
        const Stand s = offen.takeLast();
        const QTextFrameFormat f = s.rahmen->frameFormat();
        hoehe += std::fabs(f.topMargin()) + std::fabs(f.bottomMargin()) + 2 * std::fabs(f.padding()) +
                 2 * std::fabs(f.border());
        int tiefe = s.tiefe;
        if (const auto* tabelle = qobject_cast<QTextTable*>(s.rahmen)) {
            if (++tiefe > kRichTextMaxTabellentiefe)
                Verweigern(QStringLiteral("verschachtelt Tabellen tiefer als %1 Ebenen.").arg(kRichTextMaxTabellentiefe));
            const QTextTableFormat t = tabelle->format();
            hoehe += (tabelle->rows() + 1) *
                     (std::fabs(t.cellSpacing()) + 2 * std::fabs(t.cellPadding()) + 2 * std::fabs(t.border()) + 2 * zellenrand);
        }
        for (QTextFrame* kind : s.rahmen->childFrames())
            offen.append({kind, tiefe});
    }
    return hoehe;
}

// The points a block takes at most: each character on a line of its own, each line as high as the block's
// largest character or picture allows (twice the font size covers ascent, descent and leading).
double BlockHoehe(const QTextBlock& block, double grundgroesse) {
    double zeile = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        double groesse = f.fontPointSize();
        if (groesse <= 0 && f.hasProperty(QTextFormat::FontPixelSize))
            groesse = f.intProperty(QTextFormat::FontPixelSize);
        if (groesse <= 0)
            groesse = grundgroesse;
        zeile = qMax(zeile, 2 * groesse);
        if (f.isImageFormat()) {
            const double bild = f.toImageFormat().height();
            zeile = qMax(zeile, bild > 0 ? bild : double(kRichTextMaxBildseite));
        }
    }
    zeile = qMax(zeile, 2 * grundgroesse);
    const QTextBlockFormat b = block.blockFormat();
    const double hoehe = std::fabs(b.lineHeight());
    switch (b.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        zeile *= qMax(1.0, hoehe / 100);
        break;
    case QTextBlockFormat::FixedHeight:
    case QTextBlockFormat::MinimumHeight:
        zeile = qMax(zeile, hoehe);
        break;
    case QTextBlockFormat::LineDistanceHeight:
        zeile += hoehe;
        break;
    default:
        break;
    }
    return block.length() * zeile + std::fabs(b.topMargin()) + std::fabs(b.bottomMargin());
}

// A read document that is beyond the limits throws before anything lays it out.
void Pruefe(const QTextDocument& doc) {
    double zellenrand = 0;
    PruefeMasse(doc, zellenrand);
    double hoehe = PruefeRahmen(doc, zellenrand);
    const QFont grund = doc.defaultFont();
    const double grundgroesse = grund.pointSizeF() > 0 ? grund.pointSizeF() : qMax(1, grund.pixelSize());
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        hoehe += BlockHoehe(b, grundgroesse);
    if (hoehe > kRichTextMaxHoehe)
        Verweigern(QStringLiteral("könnte über %L1 m lang werden und wird nicht gelesen.")
                       .arg(kRichTextMaxHoehe / 72 * 0.0254, 0, 'f', 0));
}

void Fuellen(QTextDocument& doc, const QString& text, bool html) {
    if (html)
        doc.setHtml(text);
    else
        doc.setPlainText(text);
}

bool HatLayout(const QTextDocument& doc) {
    return doc.findChild<QAbstractTextDocumentLayout*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

// What a blocked or missing picture shows: nothing. A null picture would make Qt load the file itself.
QImage KeinBild() {
    QImage bild(1, 1, QImage::Format_ARGB32);
    bild.fill(Qt::transparent);
    return bild;
}

// What can be told from the text alone.
void PruefeText(const QString& text, bool html) {
    if (text.size() > kRichTextMaxZeichen)
        Verweigern(QStringLiteral("ist mit %L1 Zeichen zu lang (höchstens %L2 Zeichen).").arg(text.size()).arg(kRichTextMaxZeichen));
    if (html && Verschachtelung(text) > kRichTextMaxVerschachtelung)
        Verweigern(QStringLiteral("verschachtelt Elemente tiefer als %1 Ebenen.").arg(kRichTextMaxVerschachtelung));
}

// The text read into a document of its own that has no layout yet, and checked there.
void PruefeAufProbe(const QString& text, bool html, const QFont& grundschrift) {
    TRichTextDokument probe;
    probe.setDefaultFont(grundschrift);
    Fuellen(probe, text, html);
    Pruefe(probe);
}

}  // namespace

QVariant SichereRichTextRessource(const QUrl& name) {
    const QString pfad = name.isLocalFile() ? name.toLocalFile() : name.scheme().isEmpty() ? name.path() : QString();
    const QFileInfo info(pfad);
    if (pfad.isEmpty() || !info.isFile() || info.size() > kRichTextMaxBilddatei)
        return KeinBild();
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return KeinBild();
    // A file may grow or lie about its size (files under /proc): never more is read than the limit.
    QByteArray daten = datei.read(kRichTextMaxBilddatei + 1);
    if (daten.size() > kRichTextMaxBilddatei)
        return KeinBild();
    QBuffer puffer(&daten);
    QImageReader leser(&puffer);
    const QSize groesse = leser.size();
    if (!groesse.isValid() || groesse.width() > kRichTextMaxBildseite || groesse.height() > kRichTextMaxBildseite)
        return KeinBild();
    const QImage bild = leser.read();
    return bild.isNull() ? KeinBild() : bild;
}

QVariant TRichTextDokument::loadResource(int type, const QUrl& name) {
    // Qt decodes a data URL from the text itself, which the limits have bounded.
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return QTextDocument::loadResource(type, name);
    return SichereRichTextRessource(name);
}

void LeseRichText(TRichTextDokument& doc, const QString& text, bool html) {
    const bool alsHtml = html || Qt::mightBeRichText(text);
    PruefeText(text, alsHtml);
    // A document with a layout lays out what it reads at once: the text is checked on a copy first.
    if (HatLayout(doc)) {
        PruefeAufProbe(text, alsHtml, doc.defaultFont());
        Fuellen(doc, text, alsHtml);
        return;
    }
    Fuellen(doc, text, alsHtml);
    try {
        Pruefe(doc);
    } catch (...) {
        doc.clear();
        throw;
    }
}

QString RichTextKlartext(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    TRichTextDokument doc;
    LeseRichText(doc, text, true);
    return doc.toPlainText();
}

void SichererRichTextFeld(QTextEdit* edit) {
    QTextDocument* bisher = edit->document();
    if (dynamic_cast<TRichTextDokument*>(bisher))
        return;
    auto* doc = new TRichTextDokument(edit);
    doc->setDefaultFont(bisher->defaultFont());
    doc->setDocumentMargin(bisher->documentMargin());
    doc->setDefaultTextOption(bisher->defaultTextOption());
    doc->setDefaultStyleSheet(bisher->defaultStyleSheet());
    doc->setIndentWidth(bisher->indentWidth());
    edit->setDocument(doc);
}

void ZeigeRichText(QTextEdit* edit, const QString& text) {
    SichererRichTextFeld(edit);
    const bool html = Qt::mightBeRichText(text);
    try {
        PruefeText(text, html);
        PruefeAufProbe(text, html, edit->document()->defaultFont());
    } catch (const EFehler& e) {
        // The source stays editable; plain text is laid out line by line and cannot run away.
        edit->setPlainText(text.left(kRichTextMaxZeichen));
        ShowMessage(e.Message());
        return;
    }
    if (html)
        edit->setHtml(text);
    else
        edit->setPlainText(text);
}
