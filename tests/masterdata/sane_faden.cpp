// A SANE library for the camera tests whose backend reads in a thread of its own the way SANE's sanei_thread
// backends do: sane_start starts a reader thread with asynchronous cancellation that writes the frame into a
// pipe, and the sane_read that hands over the frame's last bytes cancels and joins it at once.
//   "faden:0"  after its last write the reader spends 200 ms in a closing step that must not be cancelled (in
//              a real backend: free() of its buffer, which holds the allocator's lock)
//   "faden:1"  the reader stays after its last write until it is cancelled
// faden_abgebrochen() counts the readers cancelled inside their closing step. The reader holds nothing a
// forced unwind would have to clean up: C++ frames with cleanups cannot be cancelled asynchronously.
#include <sane/sane.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <cstring>

namespace {

constexpr int kPixel = 16;
constexpr int kZeilen = 4;
constexpr int kBytes = kPixel * kZeilen;

std::atomic<int> g_abgebrochen{0};
std::atomic<bool> g_imAbschluss{false};

SANE_Device g_geraete[2] = {{"faden:0", "Faden", "Abschluss", "virtual device"},
                            {"faden:1", "Faden", "Bleibt", "virtual device"}};
const SANE_Device* g_liste[3] = {&g_geraete[0], &g_geraete[1], nullptr};

struct Quelle {
    bool bleibt = false;
    bool liest = false;
    bool ende = false;
    int pipeLesen = -1;
    int pipeSchreiben = -1;
    int gelesen = 0;
    pthread_t leser{};
};

void* Leser(void* arg) {
    auto* q = static_cast<Quelle*>(arg);
    int alt;
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &alt);
    pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, &alt);
    unsigned char bild[kBytes];
    for (int i = 0; i < kBytes; ++i)
        bild[i] = static_cast<unsigned char>(i * 4);
    // The closing step begins before the last byte is written: a frontend that takes the frame's last byte
    // while this thread still runs always cancels it inside that step.
    bool geschrieben = true;
    for (int n = 0; n < kBytes && geschrieben;) {
        if (n == kBytes - 1 && !q->bleibt)
            g_imAbschluss = true;
        const ssize_t w = write(q->pipeSchreiben, bild + n, n < kBytes - 1 ? kBytes - 1 - n : 1);
        geschrieben = w > 0;
        n += geschrieben ? static_cast<int>(w) : 0;
    }
    while (q->bleibt)
        pause();
    timespec jetzt, bis;
    clock_gettime(CLOCK_MONOTONIC, &bis);
    bis.tv_nsec += geschrieben ? 200000000L : 0;
    do
        clock_gettime(CLOCK_MONOTONIC, &jetzt);
    while (jetzt.tv_sec < bis.tv_sec + bis.tv_nsec / 1000000000L ||
           (jetzt.tv_sec == bis.tv_sec + bis.tv_nsec / 1000000000L && jetzt.tv_nsec < bis.tv_nsec % 1000000000L));
    g_imAbschluss = false;
    return nullptr;
}

void Beenden(Quelle* q) {
    if (q->pipeLesen >= 0)
        close(q->pipeLesen);
    q->pipeLesen = -1;
    if (q->liest) {
        if (g_imAbschluss.load())
            ++g_abgebrochen;
        pthread_cancel(q->leser);
        pthread_join(q->leser, nullptr);
    }
    q->liest = false;
    if (q->pipeSchreiben >= 0)
        close(q->pipeSchreiben);
    q->pipeSchreiben = -1;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int faden_abgebrochen() { return g_abgebrochen.load(); }

SANE_Status sane_init(SANE_Int* version, SANE_Auth_Callback) {
    if (version)
        *version = SANE_VERSION_CODE(1, 0, 0);
    return SANE_STATUS_GOOD;
}
void sane_exit() {}
SANE_Status sane_get_devices(const SANE_Device*** liste, SANE_Bool) {
    *liste = g_liste;
    return SANE_STATUS_GOOD;
}
SANE_Status sane_open(SANE_String_Const name, SANE_Handle* h) {
    if (std::strcmp(name, "faden:0") != 0 && std::strcmp(name, "faden:1") != 0)
        return SANE_STATUS_INVAL;
    auto* q = new Quelle;
    q->bleibt = std::strcmp(name, "faden:1") == 0;
    *h = q;
    return SANE_STATUS_GOOD;
}
void sane_close(SANE_Handle h) {
    auto* q = static_cast<Quelle*>(h);
    Beenden(q);
    delete q;
}
const SANE_Option_Descriptor* sane_get_option_descriptor(SANE_Handle, SANE_Int) { return nullptr; }
SANE_Status sane_control_option(SANE_Handle, SANE_Int, SANE_Action, void*, SANE_Int*) { return SANE_STATUS_INVAL; }
SANE_Status sane_get_parameters(SANE_Handle, SANE_Parameters* p) {
    p->format = SANE_FRAME_GRAY;
    p->last_frame = SANE_TRUE;
    p->bytes_per_line = kPixel;
    p->pixels_per_line = kPixel;
    p->lines = kZeilen;
    p->depth = 8;
    return SANE_STATUS_GOOD;
}
SANE_Status sane_start(SANE_Handle h) {
    auto* q = static_cast<Quelle*>(h);
    int fd[2];
    if (pipe(fd) != 0)
        return SANE_STATUS_IO_ERROR;
    q->pipeLesen = fd[0];
    q->pipeSchreiben = fd[1];
    q->gelesen = 0;
    q->ende = false;
    if (pthread_create(&q->leser, nullptr, Leser, q) != 0)
        return SANE_STATUS_NO_MEM;
    q->liest = true;
    return SANE_STATUS_GOOD;
}
SANE_Status sane_read(SANE_Handle h, SANE_Byte* daten, SANE_Int laenge, SANE_Int* gelesen) {
    auto* q = static_cast<Quelle*>(h);
    *gelesen = 0;
    if (q->ende)
        return SANE_STATUS_EOF;
    if (q->pipeLesen < 0)
        return SANE_STATUS_INVAL;
    const ssize_t n = read(q->pipeLesen, daten, static_cast<size_t>(laenge));
    if (n < 0)
        return SANE_STATUS_IO_ERROR;
    q->gelesen += static_cast<int>(n);
    if (n == 0 || q->gelesen >= kBytes) {
        Beenden(q);
        q->ende = true;
        if (n == 0)
            return SANE_STATUS_EOF;
    }
    *gelesen = static_cast<SANE_Int>(n);
    return SANE_STATUS_GOOD;
}
void sane_cancel(SANE_Handle h) { Beenden(static_cast<Quelle*>(h)); }
SANE_String_Const sane_strstatus(SANE_Status s) { return s == SANE_STATUS_GOOD ? "Success" : "Error"; }

} // extern "C"
