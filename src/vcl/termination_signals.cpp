#include "termination_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace lexorin::vcl {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Shared with the signal handler, so plain values and lock-free atomics only. The pipe carries
// one byte per request: the signal's number.
int g_pipe[2] = {-1, -1};
std::atomic<bool> g_installed{false};
std::atomic<int> g_closing{0};
static_assert(std::atomic<int>::is_always_lock_free);

[[noreturn]] void endAtOnce(int signalNumber) {
    ::_exit(128 + signalNumber);
}

void onSignal(int signalNumber) {
    if (g_closing.load(std::memory_order_relaxed) > 0)
        endAtOnce(signalNumber);
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // The write end never blocks: should the pipe ever fill, one more request changes nothing.
    [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

bool TerminationSignals::install() {
    if (g_installed.load())
        return true;
    std::signal(SIGXFSZ, SIG_IGN);
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals)
        sigaction(signalNumber, &action, nullptr);
    g_installed = true;
    return true;
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (!g_installed.load())
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::deliver);
}

TerminationSignals::~TerminationSignals() = default;

// One request per activation: a nested event loop that OnTerminate runs (the error box of a
// failed close) is then handed the next one.
void TerminationSignals::deliver() {
    char byte = 0;
    if (::read(g_pipe[0], &byte, 1) != 1)
        return;
    if (ClosingScope::active())
        endAtOnce(static_cast<unsigned char>(byte));
    if (OnTerminate)
        OnTerminate();
}

ClosingScope::ClosingScope() noexcept {
    ++g_closing;
}

ClosingScope::~ClosingScope() {
    --g_closing;
}

bool ClosingScope::active() noexcept {
    return g_closing.load() > 0;
}

} // namespace lexorin::vcl
