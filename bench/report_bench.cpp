// A 500-position document with groups and sums, laid out and written as PDF; the cost per page is the
// counter "pro_Seite" (seconds per page, shown inverted as a rate).
#include "core/report/report.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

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

std::shared_ptr<TMemoryPipeline> Positions(int n) {
    auto p = std::make_shared<TMemoryPipeline>(QStringList{"Gruppe", "Artikel", "Name_AR", "Menge", "PreisU", "Betrag"});
    for (int i = 0; i < n; ++i) {
        const double menge = 1 + i % 7, preis = 0.99 + (i % 13) * 1.5;
        p->AddRow({QStringLiteral("Warengruppe %1").arg(i / 40), QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')),
                   QStringLiteral("Artikelbezeichnung Nummer %1").arg(i), menge, preis, menge * preis});
    }
    return p;
}

void BM_Document500ToPdf(benchmark::State& state) {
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
    state.counters["pro_Seite"] = benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Document500ToPdf)->Unit(benchmark::kMillisecond);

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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
