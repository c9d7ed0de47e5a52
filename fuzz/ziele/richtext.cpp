#include "ziele/fuzzziele.h"

#include "core/report/report.h"
#include "core/ui/richtextlesen.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextEdit>

namespace {

// A report of one stretching rich-text element over the field "Text", as documents print descriptions.
TReport& Bericht() {
    static TReport report(QStringLiteral("rp_fuzz"));
    if (!report.Loaded()) {
        TReportTemplate t;
        t.name = QStringLiteral("rp_fuzz");
        t.main.dataset = QStringLiteral("pl_fuzz");
        TBandDef band;
        band.kind = TBandKind::Detail;
        band.height = 10;
        band.stretch = true;
        TElementDef e;
        e.kind = TElementKind::RichText;
        e.name = QStringLiteral("rt_text");
        e.width = 80;
        e.height = 5;
        e.field = QStringLiteral("Text");
        e.stretch = true;
        band.elements << e;
        t.main.bands << band;
        report.SetTemplate(t);
    }
    return report;
}

// What Qt made of a text, for the fuzzer: the kinds and magnitudes of the formats, the structure and the
// size of the layout (see FuzzMerkmal).
void Merkmale(const QString& text) {
    if (!gFuzzMerkmal)
        return;
    TRichTextDokument doc;
    try {
        LeseRichText(doc, text, true);
    } catch (const EFehler&) {
        FuzzMerkmal(1);
        return;
    }
    for (const QTextFormat& f : doc.allFormats()) {
        const QMap<int, QVariant> eigenschaften = f.properties();
        for (auto it = eigenschaften.cbegin(); it != eigenschaften.cend(); ++it) {
            bool zahl = false;
            const double wert = it.value().toDouble(&zahl);
            FuzzMerkmal(100 + quint32(it.key()), zahl ? wert : 0);
        }
    }
    FuzzMerkmal(2, doc.blockCount());
    FuzzMerkmal(3, doc.rootFrame()->childFrames().size());
    doc.setTextWidth(300);
    FuzzMerkmal(4, doc.size().height());
    FuzzMerkmal(5, doc.size().width());
}

// The text read by every road the program reads formatted texts on: printed by a report (laid out, drawn,
// searched), shown in a formatted text field, and cut to its plain text (whether a description prints).
TFuzzAusgang RichText(const QByteArray& bytes) {
    TFuzzMeldungen meldungen;
    const QString text = QString::fromUtf8(bytes);
    Merkmale(text);
    QStringList verweigert;
    const auto schritt = [&](auto&& f) {
        const TFuzzAusgang a = FuzzLauf(f);
        if (!a.angenommen)
            verweigert << a.meldung;
    };
    schritt([&] {
        TReport& report = Bericht();
        auto zeilen = std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("Text")});
        zeilen->AddRow({text});
        report.SetDataPipeline(QStringLiteral("pl_fuzz"), zeilen);
        const std::optional<TReportDocument> doc = report.Prepare();
        if (doc && !doc->pages.isEmpty()) {
            RenderReportPageImage(doc->pages.first(), 20);
            doc->Texts(0);
        }
    });
    schritt([&] {
        static QTextEdit* feld = new QTextEdit;
        feld->resize(400, 200);
        ZeigeRichText(feld, text);
        feld->document()->documentLayout()->documentSize();
    });
    schritt([&] { RichTextKlartext(text); });
    verweigert << meldungen.texte;
    TFuzzAusgang a;
    a.angenommen = verweigert.isEmpty();
    if (!a.angenommen)
        a.meldung = verweigert.first();
    // Every refusal must be worded as the program words it: one that is not stands for all.
    const QRegularExpression muster(QString::fromUtf8(kFuzzRichText.meldungsmuster));
    for (const QString& m : verweigert)
        if (!muster.match(m).hasMatch())
            a.meldung = m;
    return a;
}

}  // namespace

const TFuzzZiel kFuzzRichText{"richtext", RichText, "^(Der Report \"rp_fuzz\" wird nicht ausgegeben: )?Der formatierte Text "};
