#include "ziele/korpus_test.h"

// Formulas over the fuzz target: its seeds, and every input that once broke the evaluation.
TEST(BelegregelnFuzzKorpus, FormulasAreCalculatedOrRefusedWithTheFormulaMessage) { SpieleKorpusAb(kFuzzFormel); }
