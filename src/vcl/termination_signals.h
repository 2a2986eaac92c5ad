#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace lexorin::vcl {

// The process's termination requests (SIGTERM, SIGINT, SIGHUP) as events of the main thread.
//
// install() runs first thing in main, before anything is read: from then on a request neither
// kills the process nor gets lost. It waits until a TerminationSignals object, once the event
// loop runs, hands it to OnTerminate, which closes the main window the ordinary way.
//
// While a ClosingScope exists the program is already on its way out (the shutdown sequence, or
// an error box after a failed list write). A request then ends the process at once, from the
// signal handler itself, with the status 128 + the signal's number: nothing is written and no
// other code runs, so that a close that cannot finish never keeps the process alive against a
// logout or a service manager. The same holds for a request that arrived earlier and is taken
// from the queue while a close is under way.
class TerminationSignals : public QObject {
public:
    // Catches the termination signals and ignores SIGXFSZ, so that a write beyond the file size
    // limit fails with an error (reported like any failed write) instead of killing the process.
    // Safe to call more than once; false when the signals could not be caught.
    static bool install();

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Runs on the event loop for each request that arrives while no close is under way.
    std::function<void()> OnTerminate;

private:
    void deliver();
    QSocketNotifier* m_notifier = nullptr;
};

// Marks a close under way for as long as it exists; scopes nest.
class ClosingScope {
public:
    ClosingScope() noexcept;
    ~ClosingScope();
    ClosingScope(const ClosingScope&) = delete;
    ClosingScope& operator=(const ClosingScope&) = delete;

    // Whether a close is under way.
    static bool active() noexcept;
};

} // namespace lexorin::vcl
