#pragma once

#include "core/files/read_watch.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>

class QWidget;

namespace lexorin::vcl {
class InputHold;
class Timer;
} // namespace lexorin::vcl

namespace lexorin::forms {

// The window's work that may take long (a file read into a list, the lists taken up again at
// start-up), run off the window's thread one task at a time, in the order given. While a task is
// under way or waiting, the window takes no input (vcl::InputHold), so that no command acts
// before the task's result is in; it is drawn, moved and closed as ever. Once a task has taken
// kProgressDelay ms of the window's clock, a progress dialog says what is being done and how far
// it is, with «Отмена» for a task that may be cancelled.
//
// A task's work runs on a thread of its own and touches nothing that the window's thread uses:
// it builds what it gives (a list of its own), which the task's `done` takes over on the window's
// thread once that thread has ended.
class LongWork : public QObject {
public:
    // How a task's work ended: done, failed with an exception, or stopped by a cancel.
    enum class Ending { Finished, Failed, Cancelled };
    struct Task {
        // What the progress dialog says while the task is under way.
        QString text;
        bool cancellable = true;
        // Runs off the window's thread; the watch is to be handed to the reading, which tells
        // it how far it is and is stopped through it (core::ReadCancelled).
        std::function<void(core::ReadWatch& watch)> work;
        // Runs on the window's thread, through the window's event guard, once the work has
        // ended; `failure` is what a failed work threw.
        std::function<void(Ending ending, std::exception_ptr failure)> done;
    };

    static constexpr int kProgressDelay = 300;
    static constexpr int kProgressInterval = 100;

    // `now`: the window's clock, in milliseconds.
    LongWork(QWidget* window, std::function<std::int64_t()> now);
    // Stops as stop() does.
    ~LongWork() override;
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // The task runs after those given before it. A task without work is a step of the window's
    // own: its `done` runs in its turn (at once when nothing is under way).
    void queue(Task task);
    // Runs `step` on the window's thread once the tasks given so far are done (at once when there
    // are none); a cancel drops it with them.
    void then(std::function<void()> step);
    // A task is under way, waiting, or being done.
    bool busy() const noexcept { return m_current || !m_waiting.empty() || m_completing; }
    // Cancels the task under way when it may be cancelled, and drops the waiting tasks that may
    // be; their `done` says so (Cancelled).
    void cancel();
    // Waits for the task under way and those waiting, each done on this thread as it ends (the
    // tests, which then see the window as the user does once the work is over).
    void finish();
    // Lets the window go: cancels what may be cancelled, waits for the thread and runs no task's
    // `done` (the window is being destroyed).
    void stop();

    // Runs on the window's thread when the last task has been done.
    std::function<void()> OnIdle;
    // Runs on the window's thread when busy() has turned true or false.
    std::function<void()> OnBusyChange;
    // Runs on the work's thread at each report of how far a work is, before a cancel is looked
    // at (tests hold the work there). Set before any task is queued.
    std::function<void()> OnWorkProgress;

    // The progress dialog while it is shown, else null; the timer that shows it and keeps it up
    // to date.
    QProgressDialog* progressDialog() const { return m_dialog; }
    vcl::Timer* progressTimer() const { return m_timer; }

private:
    class Watch;
    struct Running;

    // Starts the next task with work, doing the steps before it; idle when there is none.
    void next();
    void start(Task task);
    // The work of the task under way has ended: its `done`, then the next task.
    void collect();
    void tick();
    void showDialog();
    void updateDialog();
    void endDialog();
    void setBusy(bool busy);

    QWidget* m_window;
    std::function<std::int64_t()> m_now;
    vcl::InputHold* m_hold;
    vcl::Timer* m_timer;
    QPointer<QProgressDialog> m_dialog;
    std::deque<Task> m_waiting;
    std::unique_ptr<Running> m_current;
    // When the task under way began, on the window's clock.
    std::int64_t m_since = 0;
    bool m_completing = false;
};

} // namespace lexorin::forms
