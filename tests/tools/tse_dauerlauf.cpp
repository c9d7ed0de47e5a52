// A till's TSE that records transactions until it is killed: the software TSE's crash test starts it, kills it
// (SIGKILL) at a random moment and starts the TSE again.
//
//   tse_dauerlauf <library> <TSE folder> <PIN>
//
// It starts the TSE as a till does (self-test, admin login, ERS, clock) and says "BEREIT", then starts and
// finishes transactions of the client "KASSE1" one after the other. Exit 2: the library or an entry is missing,
// 3: the start-up failed (the code on standard error).
#include "wormapi.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <dlfcn.h>

namespace {
template <class F>
F Eintrag(void* bibliothek, const char* name) {
    return reinterpret_cast<F>(dlsym(bibliothek, name));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 1;
    void* b = dlopen(argv[1], RTLD_NOW);
    if (!b)
        return 2;
#define RV_EINTRAG(name) const auto name = Eintrag<decltype(&::name)>(b, #name)
    RV_EINTRAG(worm_init);
    RV_EINTRAG(worm_tse_runSelfTest);
    RV_EINTRAG(worm_user_login);
    RV_EINTRAG(worm_tse_ers_enable);
    RV_EINTRAG(worm_transaction_openStore);
    RV_EINTRAG(worm_transaction_response_new);
    RV_EINTRAG(worm_transaction_start);
    RV_EINTRAG(worm_transaction_finish);
    RV_EINTRAG(worm_transaction_response_transactionNumber);
#undef RV_EINTRAG
    if (!worm_init || !worm_tse_runSelfTest || !worm_user_login || !worm_tse_ers_enable || !worm_transaction_openStore ||
        !worm_transaction_response_new || !worm_transaction_start || !worm_transaction_finish || !worm_transaction_response_transactionNumber)
        return 2;
    WormContext* k = nullptr;
    int rest = 0;
    const auto* pin = reinterpret_cast<const unsigned char*>(argv[3]);
    const int laenge = static_cast<int>(std::strlen(argv[3]));
    WormError code = worm_init(&k, argv[2]);
    if (code == 0)
        code = worm_tse_runSelfTest(k, "KASSE1");
    if (code == 0)
        code = worm_user_login(k, WORM_USER_ADMIN, pin, laenge, &rest);
    if (code == 0)
        code = worm_tse_ers_enable(k);
    if (code == 0)
        code = worm_transaction_openStore(k, static_cast<int64_t>(std::time(nullptr)));
    if (code != 0) {
        std::fprintf(stderr, "Start der TSE: %d\n", code);
        return 3;
    }
    std::printf("BEREIT\n");
    std::fflush(stdout);
    WormTransactionResponse* antwort = worm_transaction_response_new(k);
    static const char daten[] = "Beleg^1.00_0.00_0.00_0.00_0.00^1.00:Bar";
    for (;;) {
        if (worm_transaction_start(k, "KASSE1", nullptr, 0, "Bestellung-V1", antwort) != 0)
            return 4;
        const int64_t nummer = worm_transaction_response_transactionNumber(antwort);
        if (worm_transaction_finish(k, "KASSE1", nummer, reinterpret_cast<const unsigned char*>(daten), sizeof daten - 1,
                                    "Kassenbeleg-V1", antwort) != 0)
            return 4;
    }
}
