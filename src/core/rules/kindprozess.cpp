#include "core/rules/kindprozess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Present only in builds with a sanitizer (the fuzz targets); null otherwise.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

qint64 JetztMs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The handlers the child inherits (a checking build's crash reports and its record of the input) belong to
// the parent: in the child a crash is only the end of the child. What the library (or a checker watching it)
// says on a broken file is the parent's refusal, not output.
[[noreturn]] void Kind(const std::function<void(int)>& kind, int fd, int sekunden) {
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(nullptr);
    for (int signal : {SIGALRM, SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE, SIGPIPE})
        ::signal(signal, SIG_DFL);
    ::alarm(unsigned(sekunden) + 1);
    const int still = ::open("/dev/null", O_WRONLY);
    if (still >= 0) {
        ::dup2(still, STDOUT_FILENO);
        ::dup2(still, STDERR_FILENO);
    }
    kind(fd);
    ::_exit(0);
}

// The watch of the thread that reads (the user-interface thread's, by the import window).
thread_local TKindWaechter t_waechter;

}  // namespace

TKindWache::TKindWache(TKindWaechter waechter) : m_vorher(std::move(t_waechter)) { t_waechter = std::move(waechter); }
TKindWache::~TKindWache() { t_waechter = std::move(m_vorher); }

void KindSchreiben(int fd, const QByteArray& daten) {
    const char* p = daten.constData();
    qsizetype rest = daten.size();
    while (rest > 0) {
        const ssize_t n = ::write(fd, p, size_t(rest));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(3);
        p += n;
        rest -= n;
    }
}

TKindEnde LiesAusKindprozess(const std::function<void(int)>& kind, int sekunden, qint64 maxBytes,
                             const std::function<bool(QByteArrayView)>& empfang) {
    int rohr[2];
    if (::pipe2(rohr, O_CLOEXEC) != 0)
        return TKindEnde::Abgestuerzt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(rohr[0]);
        ::close(rohr[1]);
        return TKindEnde::Abgestuerzt;
    }
    if (pid == 0) {
        ::close(rohr[0]);
        Kind(kind, rohr[1], sekunden);
    }
    ::close(rohr[1]);
    TKindEnde ende = TKindEnde::Fertig;
    qint64 gelesen = 0;
    const qint64 anfang = JetztMs();
    const qint64 schluss = anfang + qint64(sekunden) * 1000;
    static thread_local char puffer[65536];
    // The watch is asked at least every tenth of a second, also while the child hands over a stream of data.
    const TKindWaechter waechter = t_waechter;
    qint64 gefragt = anfang;
    for (;;) {
        const qint64 jetzt = JetztMs();
        const qint64 rest = schluss - jetzt;
        if (rest <= 0) {
            ende = TKindEnde::Zeit;
            break;
        }
        if (waechter && jetzt - gefragt >= 100) {
            gefragt = jetzt;
            if (!waechter(jetzt - anfang, gelesen)) {
                ende = TKindEnde::Gestoppt;
                break;
            }
        }
        pollfd p{rohr[0], POLLIN, 0};
        const int bereit = ::poll(&p, 1, int(qMin<qint64>(rest, waechter ? 100 : 1000)));
        if (bereit < 0 && errno == EINTR)
            continue;
        if (bereit == 0)
            continue;
        const ssize_t n = ::read(rohr[0], puffer, sizeof puffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        gelesen += n;
        if (gelesen > maxBytes) {
            ende = TKindEnde::ZuViel;
            break;
        }
        if (!empfang(QByteArrayView(puffer, n))) {
            ende = TKindEnde::Abgebrochen;
            break;
        }
    }
    ::close(rohr[0]);
    if (ende != TKindEnde::Fertig)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (ende == TKindEnde::Fertig && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
        ende = WIFSIGNALED(status) && (WTERMSIG(status) == SIGALRM || WTERMSIG(status) == SIGXCPU) ? TKindEnde::Zeit : TKindEnde::Abgestuerzt;
    return ende;
}
