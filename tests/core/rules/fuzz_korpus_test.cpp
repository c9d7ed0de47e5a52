#include "ziele/korpus_test.h"

// Import files over the fuzz target: its seeds, and every input that once broke the line reader.
TEST(RegelnFuzzKorpus, ImportFilesAreReadOrRefusedWithTheirMessage) { SpieleKorpusAb(kFuzzImport); }
