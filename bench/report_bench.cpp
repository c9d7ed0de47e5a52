// A 500-position document with groups and sums, laid out and written as PDF; the cost per page is the
// counter "pro_Seite" (seconds per page, shown inverted as a rate). The floor draws the same pages (the
// same bands, texts, formatted amounts, sums and page numbers) with plain QPainter calls into a PDF.
#include "core/report/report.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The dataset and field names have to match the pipeline name and the columns of Positions. The
// amount is computed from Menge * PreisU in the detail band but summed from the Betrag column, so
// the data must keep both equal. twoPass is needed for "pageNofM", as the page total is known only
// after a full layout. The floor repeats the band heights as numbers, so a change here has to be
// made there too.
const char* kDocument = R"(<report name="rp_bench" dataset="pl_pos" twoPass="true">
  <page paper="A4" marginLeft="15" marginTop="6.35" marginRight="10" marginBottom="6.35"/>
  <group name="grp_gruppe" field="Gruppe" keepTogether="false"/>
  <band kind="pageHeader" height="30">
    <label name="lbl_titel" left="0" top="0" width="100" height="8" text="Lieferschein Nr. 4711" size="14" bold="true"/>
    <system name="sys_datum" left="140" top="0" width="45" height="6" value="printDate" align="right"/>
    <qrcode name="im_kopftextqrcode" left="160" top="8" width="20" height="20" text="Kopftext des Lieferscheins"/>
    <line name="ln_kopf" left="0" top="28" width="185" height="0" pen="0.3"/>
  </band>
  <band kind="groupHeader" group="grp_gruppe" height="8">
    <field name="db_gruppe" left="0" top="1" width="100" height="6" field="Gruppe" bold="true"/>
  </band>
  <band kind="detail" height="5">
    <field name="db_artikel" left="0" top="0" width="25" height="5" field="Artikel"/>
    <field name="fe_name_ar" left="27" top="0" width="80" height="5" field="Name_AR"/>
    <field name="db_menge" left="110" top="0" width="20" height="5" field="Menge" format=",0.00;-,0.00" align="right"/>
    <field name="db_preis" left="132" top="0" width="25" height="5" field="PreisU" format=",0.00;-,0.00" align="right"/>
    <expression name="ex_betrag" left="160" top="0" width="25" height="5" text="Menge * PreisU" format=",0.00;-,0.00" align="right"/>
  </band>
  <band kind="groupFooter" group="grp_gruppe" height="7">
    <label name="lbl_zwischensumme" left="110" top="1" width="45" height="5" text="Zwischensumme"/>
    <sum name="sum_gruppe" left="160" top="1" width="25" height="5" field="Betrag" reset="grp_gruppe" format=",0.00;-,0.00" align="right"/>
  </band>
  <band kind="summary" height="12">
    <label name="lbl_gesamtbetrag" left="110" top="2" width="45" height="6" text="Gesamtbetrag" bold="true"/>
    <sum name="sum_gesamt" left="160" top="2" width="25" height="6" field="Betrag" format=",0.00;-,0.00" align="right" bold="true"/>
  </band>
  <band kind="pageFooter" height="10">
    <system name="sys_seite" left="0" top="2" width="60" height="6" value="pageNofM"/>
  </band>
</report>)";

// Rows come ordered by group, 40 to a group, since a group ends where the value of Gruppe changes;
// 500 rows give 13 groups, the last with 20. Row 41 has quantity 7 and price 3.99, so Betrag is
// 27.93. The floor reads the columns by index, which fixes their order.
std::shared_ptr<TMemoryPipeline> Positions(int n) {
    auto p = std::make_shared<TMemoryPipeline>(QStringList{"Gruppe", "Artikel", "Name_AR", "Menge", "PreisU", "Betrag"});
    for (int i = 0; i < n; ++i) {
        const double menge = 1 + i % 7, preis = 0.99 + (i % 13) * 1.5;
        p->AddRow({QStringLiteral("Warengruppe %1").arg(i / 40), QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')),
                   QStringLiteral("Artikelbezeichnung Nummer %1").arg(i), menge, preis, menge * preis});
    }
    return p;
}

// Template and data are made once before the loop, so each iteration measures the layout and the
// writing of the PDF, but neither the parsing nor the building of rows.
void BM_Document500ToPdf(benchmark::State& state) {
    // Removes the directory and the PDF in it when the benchmark returns; each iteration writes to
    // the same file name.
    QTemporaryDir dir;
    TReport rp(QStringLiteral("rp_bench"));
    rp.SetTemplate(ParseReportTemplate(QByteArray(kDocument), QStringLiteral("bench.rtm")));
    rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions(500));
    rp.DeviceType = TReportDevice::PdfFile;
    rp.TextFileName = dir.path() + QStringLiteral("/bench.pdf");
    int pages = 0;
    for (auto _ : state) {
        const auto doc = rp.Prepare();
        WriteReportPdf(*doc, rp.TextFileName);
        pages += int(doc->pages.size());
    }
    state.counters["Seiten"] = double(pages) / double(state.iterations());
    // Rate and inversion together give elapsed time divided by pages: 0.5 s for 50 pages shows as
    // 0.01 s per page.
    state.counters["pro_Seite"] = benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Document500ToPdf)->Unit(benchmark::kMillisecond);

// The same layout without the PDF; the difference to the benchmark above shows roughly what the
// writing costs.
void BM_Document500LayoutOnly(benchmark::State& state) {
    TReport rp(QStringLiteral("rp_bench"));
    rp.SetTemplate(ParseReportTemplate(QByteArray(kDocument), QStringLiteral("bench.rtm")));
    rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions(500));
    int pages = 0;
    for (auto _ : state)
        pages += int(rp.Prepare()->pages.size());
    state.counters["pro_Seite"] = benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Document500LayoutOnly)->Unit(benchmark::kMillisecond);

// The same pages drawn by hand: bands in millimetres as in the template, the QR code of the header as a
// picture made once (its encoding is not the drawing), amounts formatted as ",0.00".
void BM_Floor_QPainterPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const auto rows = Positions(500);
    const QLocale de(QLocale::German, QLocale::Germany);
    QImage qr(21, 21, QImage::Format_Mono);
    qr.fill(0);
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter pdf(dir.path() + QStringLiteral("/floor.pdf"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // No margins in the writer, so coordinates count from the paper's edge and the template's
        // margins are added by hand: 15 in the text helper, 6.35 in the starting y.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(254);  // 10 dots per millimetre
        QPainter p(&pdf);
        // Millimetres to dots at the resolution set above, cutting off fractions: 6.35 becomes 63.
        auto mm = [](double v) { return int(v * 10); };
        // The left position counts from the template's margin, as in its bands, but the top is
        // measured on the page, so callers pass y plus the offset within the band.
        auto text = [&](double l, double t, double w, double h, const QString& s, int align = Qt::AlignLeft) {
            p.drawText(QRect(mm(15 + l), mm(t), mm(w), mm(h)), align | Qt::AlignVCenter, s);
        };
        auto betrag = [&](double v) { return de.toString(v, 'f', 2); };
        // 280.65 mm, where the page footer begins. A band that would reach below it moves to a new
        // page: at y = 276 a detail row of 5 would end at 281 and no longer fits.
        const double unten = 297 - 6.35 - 10;
        int seite = 0;
        double y = 0;
        const int seiten = 1 + 500 * 5 / 230;  // as the two-pass engine knows them before it draws
        // Writes the footer of the page being left, then starts the next one and draws its header,
        // leaving y at 36.35 below it.
        auto neueSeite = [&] {
            // The writer provides the first page itself, so only later calls have a footer to
            // write and a page to add.
            if (seite > 0) {
                text(0, unten + 2, 60, 6, QStringLiteral("Seite %1 von %2").arg(seite).arg(seiten));
                pdf.newPage();
            }
            ++seite;
            y = 6.35;
            QFont f = p.font();
            f.setPointSize(14);
            f.setBold(true);
            p.setFont(f);
            text(0, y, 100, 8, QStringLiteral("Lieferschein Nr. 4711"));
            // Puts the font back, as the rows drawn after the header use whatever the painter
            // holds.
            f.setPointSize(10);
            f.setBold(false);
            p.setFont(f);
            text(140, y, 45, 6, QStringLiteral("14.12.2026"), Qt::AlignRight);
            // 175 is the left margin of 15 plus the template's 160.
            p.drawImage(QRect(mm(175), mm(y + 8), mm(20), mm(20)), qr);
            p.drawLine(mm(15), mm(y + 28), mm(200), mm(y + 28));
            y += 30;
        };
        // Needed before the first row, as it sets y and draws the first header.
        neueSeite();
        double gruppe = 0, gesamt = 0;
        QString aktuelle;
        for (int i = 0; i < rows->RowCount(); ++i) {
            const QString g = rows->Value(i, 0).toString();
            // On a change of group the old subtotal is drawn first, then the new header, and only
            // then is the sum reset. For the first row aktuelle is still empty, so no subtotal
            // appears.
            if (g != aktuelle) {
                if (!aktuelle.isEmpty()) {
                    if (y + 7 > unten)
                        neueSeite();
                    text(110, y + 1, 45, 5, QStringLiteral("Zwischensumme"));
                    text(160, y + 1, 25, 5, betrag(gruppe), Qt::AlignRight);
                    y += 7;
                }
                // Checked apart from the subtotal, since the two bands may fall on different
                // pages.
                if (y + 8 > unten)
                    neueSeite();
                text(0, y + 1, 100, 6, g);
                y += 8;
                aktuelle = g;
                gruppe = 0;
            }
            if (y + 5 > unten)
                neueSeite();
            const double menge = rows->Value(i, 3).toDouble();
            const double preis = rows->Value(i, 4).toDouble();
            text(0, y, 25, 5, rows->Value(i, 1).toString());
            text(27, y, 80, 5, rows->Value(i, 2).toString());
            text(110, y, 20, 5, betrag(menge), Qt::AlignRight);
            text(132, y, 25, 5, betrag(preis), Qt::AlignRight);
            text(160, y, 25, 5, betrag(menge * preis), Qt::AlignRight);
            // Sums the unrounded products; rounding happens only in the printed text.
            gruppe += menge * preis;
            gesamt += menge * preis;
            y += 5;
        }
        // No further row follows to trigger the subtotal of the last group, so it is drawn after
        // the loop.
        text(110, y + 1, 45, 5, QStringLiteral("Zwischensumme"));
        text(160, y + 1, 25, 5, betrag(gruppe), Qt::AlignRight);
        y += 7;
        if (y + 12 > unten)
            neueSeite();
        text(110, y + 2, 45, 6, QStringLiteral("Gesamtbetrag"));
        text(160, y + 2, 25, 6, betrag(gesamt), Qt::AlignRight);
        // The last page is not left through neueSeite, so its footer is written here.
        text(0, unten + 2, 60, 6, QStringLiteral("Seite %1 von %2").arg(seite).arg(seiten));
        // Finishes the PDF within the iteration, so that the cost of completing the file is
        // measured as well.
        p.end();
        pages += seite;
    }
    state.counters["Seiten"] = double(pages) / double(state.iterations());
    state.counters["pro_Seite"] = benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Floor_QPainterPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first.
    // "offscreen" lets the benchmark run without a display; a value already set in the environment
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
