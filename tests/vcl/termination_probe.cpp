// A process for the termination tests: what a request does to it can only be seen from outside.
// Usage: vcl_termination_probe <scenario> <signal number>. Exit status 0 means the request
// reached OnTerminate; 2 means it was lost; 3 means the process survived a request that had to
// end it.
#include "vcl/termination_signals.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <cstring>

using lexorin::vcl::ClosingScope;
using lexorin::vcl::TerminationSignals;

namespace {
// Long enough never to pass while a request is being handled; the test waits for the process.
constexpr int kGiveUpMs = 20000;
} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 || !TerminationSignals::install())
        return 10;
    const char* scenario = argv[1];
    const int signalNumber = std::atoi(argv[2]);
    QCoreApplication app(argc, argv);
    TerminationSignals requests;
    QTimer::singleShot(kGiveUpMs, &app, [] { QCoreApplication::exit(2); });

    if (std::strcmp(scenario, "no-close") == 0) {
        requests.OnTerminate = [] { QCoreApplication::exit(0); };
        std::raise(signalNumber);
    } else if (std::strcmp(scenario, "during-close") == 0) {
        const ClosingScope closing;
        std::raise(signalNumber);
        return 3;
    } else if (std::strcmp(scenario, "nested-close") == 0) {
        const ClosingScope outer;
        { const ClosingScope inner; }
        std::raise(signalNumber);
        return 3;
    } else if (std::strcmp(scenario, "after-close") == 0) {
        { const ClosingScope closing; }
        requests.OnTerminate = [] { QCoreApplication::exit(0); };
        std::raise(signalNumber);
    } else if (std::strcmp(scenario, "queued-into-close") == 0) {
        // Two requests wait; the first starts a close whose nested event loop (an error box)
        // is handed the second.
        requests.OnTerminate = [] {
            const ClosingScope closing;
            QEventLoop box;
            box.exec();
            QCoreApplication::exit(3);
        };
        std::raise(signalNumber);
        std::raise(signalNumber);
    } else {
        return 11;
    }
    return QCoreApplication::exec();
}
