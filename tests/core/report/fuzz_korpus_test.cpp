#include "ziele/korpus_test.h"

// The report engine's readers over the fuzz targets' seeds and the inputs that once crashed, hung or
// exhausted them.
TEST(ReportFuzzKorpus, TemplatesAreReadAndLaidOutOrRefusedWithTheirMessage) { SpieleKorpusAb(kFuzzReportvorlage); }
TEST(ReportFuzzKorpus, ExpressionsAreEvaluatedOrRefusedWithTheirMessage) { SpieleKorpusAb(kFuzzReportausdruck); }
TEST(ReportFuzzKorpus, FormatsAreApplied) { SpieleKorpusAb(kFuzzReportformat); }
TEST(ReportFuzzKorpus, FormattedTextsAreReadLaidOutAndDrawnOrRefusedWithTheirMessage) { SpieleKorpusAb(kFuzzRichText); }
