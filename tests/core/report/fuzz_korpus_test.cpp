#include "ziele/korpus_test.h"

// The report engine's readers over the fuzz targets' seeds and the inputs that once crashed, hung or
// exhausted them.
TEST(FuzzKorpus, TemplatesAreReadAndLaidOutOrRefusedWithTheirMessage) { SpieleKorpusAb(kFuzzReportvorlage); }
TEST(FuzzKorpus, ExpressionsAreEvaluatedOrRefusedWithTheirMessage) { SpieleKorpusAb(kFuzzReportausdruck); }
TEST(FuzzKorpus, FormatsAreApplied) { SpieleKorpusAb(kFuzzReportformat); }
TEST(FuzzKorpus, FormattedTextsAreReadLaidOutAndDrawnOrRefusedWithTheirMessage) { SpieleKorpusAb(kFuzzRichText); }
