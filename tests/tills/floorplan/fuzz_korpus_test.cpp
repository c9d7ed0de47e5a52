#include "ziele/korpus_test.h"

#include "support/testsupport.h"

// The online-order hub's messages over their fuzz target: the seeds, and every input that once broke the reader.
TEST(TischplanFuzzKorpus, HubMessagesAreReadOrRefusedWithTheirMessage) {
    TempProgramFolder ordner;
    SpieleKorpusAb(kFuzzOnlineBestellung);
}

// The phones' print jobs as the print-job server reads and checks them.
TEST(TischplanFuzzKorpus, PrintJobsAreReadOrRefusedWithTheirMessage) {
    TempProgramFolder ordner;
    SpieleKorpusAb(kFuzzDruckauftrag);
}
