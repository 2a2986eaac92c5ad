#include "long_work.h"

#include "vcl/event_guard.h"
#include "vcl/input_hold.h"
#include "vcl/timer.h"

#include <QCloseEvent>
#include <QMetaObject>
#include <QProgressDialog>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

namespace lexorin::forms {

namespace {

// The bar's steps: a thousandth of the work each, so that a file of any size fits an int.
constexpr int kSteps = 1000;

// The progress dialog. Escape and the dialog's close button cancel as «Отмена» does; a task that
// may not be cancelled cannot be closed either, so that the dialog stays while the work goes on.
class ProgressDialog final : public QProgressDialog {
public:
    explicit ProgressDialog(QWidget* parent) : QProgressDialog(parent) {
        setObjectName(QStringLiteral("longWorkProgress"));
        setWindowTitle(QStringLiteral("Lexorin"));
        setAutoClose(false);
        setAutoReset(false);
        setMinimumDuration(0);
        setMinimumWidth(360);
    }
    void setCancellable(bool cancellable) {
        m_cancellable = cancellable;
        if (cancellable)
            setCancelButtonText(QStringLiteral("Отмена"));
        else
            setCancelButton(nullptr);
    }

protected:
    // Escape asks for the cancel as the button does (QDialog's own would only hide the dialog).
    void reject() override {
        if (m_cancellable)
            emit canceled();
    }
    void closeEvent(QCloseEvent* e) override {
        if (m_cancellable)
            QProgressDialog::closeEvent(e);
        else
            e->ignore();
    }

private:
    bool m_cancellable = true;
};

} // namespace

// What a work reports through its reading, kept for the window's thread to read, and the cancel
// the window's thread asks for, which the reading is stopped with at its next report.
class LongWork::Watch final : public core::ReadWatch {
public:
    Watch(std::function<void()> hook, bool cancellable)
        : m_hook(std::move(hook)), m_cancellable(cancellable) {}

    void read(std::uint64_t done, std::uint64_t total) override {
        m_done.store(done, std::memory_order_relaxed);
        m_total.store(total, std::memory_order_relaxed);
        if (m_hook)
            m_hook();
        if (m_cancellable && m_cancelled.load(std::memory_order_relaxed))
            throw core::ReadCancelled();
    }
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    // How far the work is, in thousandths; -1 while nothing says.
    int steps() const {
        const std::uint64_t total = m_total.load(std::memory_order_relaxed);
        if (total == 0)
            return -1;
        const std::uint64_t done = std::min(m_done.load(std::memory_order_relaxed), total);
        return static_cast<int>(done * kSteps / total);
    }

private:
    const std::function<void()> m_hook;
    const bool m_cancellable;
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<std::uint64_t> m_total{0};
    std::atomic<bool> m_cancelled{false};
};

// The task under way: its thread writes `ending` and `failure` before it ends, and the window's
// thread reads them only after joining it.
struct LongWork::Running {
    Task task;
    std::unique_ptr<Watch> watch;
    std::atomic<bool> ended{false};
    Ending ending = Ending::Finished;
    std::exception_ptr failure;
    std::thread thread;
};

LongWork::LongWork(QWidget* window, std::function<std::int64_t()> now)
    : QObject(window), m_window(window), m_now(std::move(now)) {
    m_hold = new vcl::InputHold(window);
    m_timer = new vcl::Timer(this);
    m_timer->setObjectName(QStringLiteral("longWorkProgressTimer"));
    m_timer->setInterval(kProgressInterval);
    m_timer->OnTimer = [this] { vcl::guarded(m_window, [this] { tick(); }); };
}

LongWork::~LongWork() {
    stop();
}

void LongWork::queue(Task task) {
    if (!task.work && !busy()) {
        if (task.done)
            vcl::guarded(m_window, [&] { task.done(Ending::Finished, nullptr); });
        return;
    }
    m_waiting.push_back(std::move(task));
    setBusy(true);
    if (!m_current && !m_completing)
        next();
}

void LongWork::then(std::function<void()> step) {
    Task task;
    task.done = [step = std::move(step)](Ending ending, std::exception_ptr) {
        if (ending == Ending::Finished)
            step();
    };
    queue(std::move(task));
}

void LongWork::next() {
    while (!m_waiting.empty()) {
        Task task = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (task.work) {
            start(std::move(task));
            return;
        }
        m_completing = true;
        if (task.done)
            vcl::guarded(m_window, [&] { task.done(Ending::Finished, nullptr); });
        m_completing = false;
    }
    setBusy(false);
    if (OnIdle)
        vcl::guarded(m_window, [this] { OnIdle(); });
}

void LongWork::start(Task task) {
    m_current = std::make_unique<Running>();
    m_current->task = std::move(task);
    m_current->watch = std::make_unique<Watch>(OnWorkProgress, m_current->task.cancellable);
    if (!m_dialog)
        m_since = m_now();
    else
        updateDialog();
    Running* run = m_current.get();
    run->thread = std::thread([this, run] {
        try {
            run->task.work(*run->watch);
        } catch (const core::ReadCancelled&) {
            run->ending = Ending::Cancelled;
        } catch (...) {
            run->ending = Ending::Failed;
            run->failure = std::current_exception();
        }
        run->ended.store(true, std::memory_order_release);
        // The window's thread takes it up from its event loop; the object outlives the thread
        // (its destructor joins it), so the call cannot outlive the object.
        QMetaObject::invokeMethod(
            this, [this] { collect(); }, Qt::QueuedConnection);
    });
}

void LongWork::collect() {
    if (!m_current || !m_current->ended.load(std::memory_order_acquire) || m_completing)
        return;
    if (m_current->thread.joinable())
        m_current->thread.join();
    const std::unique_ptr<Running> run = std::move(m_current);
    // A work that ended on its own although a cancel was asked for still counts as cancelled:
    // the user asked that nothing of it be kept.
    const Ending ending = run->watch->cancelled() ? Ending::Cancelled : run->ending;
    m_completing = true;
    if (run->task.done)
        vcl::guarded(m_window, [&] { run->task.done(ending, run->failure); });
    m_completing = false;
    next();
}

void LongWork::cancel() {
    if (m_current && m_current->task.cancellable)
        m_current->watch->cancel();
    std::deque<Task> kept;
    std::deque<Task> dropped;
    for (Task& task : m_waiting)
        (task.cancellable ? dropped : kept).push_back(std::move(task));
    m_waiting = std::move(kept);
    for (Task& task : dropped) {
        if (task.done)
            vcl::guarded(m_window, [&] { task.done(Ending::Cancelled, nullptr); });
    }
    if (m_dialog && (!m_current || m_current->task.cancellable))
        m_dialog->setLabelText(QStringLiteral("Загрузка отменяется…"));
}

void LongWork::finish() {
    if (m_completing)
        return;
    while (m_current) {
        if (m_current->thread.joinable())
            m_current->thread.join();
        collect();
    }
}

void LongWork::stop() {
    if (m_current) {
        m_current->watch->cancel();
        if (m_current->thread.joinable())
            m_current->thread.join();
        m_current.reset();
    }
    m_waiting.clear();
    if (m_timer)
        m_timer->setEnabled(false);
}

void LongWork::setBusy(bool busy) {
    const bool changed = m_hold->held() != busy;
    m_hold->setHeld(busy);
    m_timer->setEnabled(busy);
    if (!busy)
        endDialog();
    if (changed && OnBusyChange)
        vcl::guarded(m_window, [this] { OnBusyChange(); });
}

void LongWork::tick() {
    if (!m_current)
        return;
    if (!m_dialog && m_now() - m_since >= kProgressDelay)
        showDialog();
    if (m_dialog)
        updateDialog();
}

void LongWork::showDialog() {
    auto* dialog = new ProgressDialog(m_window);
    m_dialog = dialog;
    connect(dialog, &QProgressDialog::canceled, this,
            [this] { vcl::guarded(m_window, [this] { cancel(); }); });
    updateDialog();
    dialog->show();
}

void LongWork::updateDialog() {
    if (!m_dialog || !m_current)
        return;
    auto* dialog = static_cast<ProgressDialog*>(m_dialog.data());
    const Task& task = m_current->task;
    if (m_current->watch->cancelled())
        return;
    if (dialog->labelText() != task.text) {
        dialog->setLabelText(task.text);
        dialog->setCancellable(task.cancellable);
    }
    const int steps = m_current->watch->steps();
    if (steps < 0) {
        // Nothing says how far it is: the bar only shows that the work goes on.
        dialog->setRange(0, 0);
    } else {
        dialog->setRange(0, kSteps);
        dialog->setValue(steps);
    }
}

void LongWork::endDialog() {
    if (!m_dialog)
        return;
    m_dialog->hide();
    m_dialog->deleteLater();
    m_dialog = nullptr;
}

} // namespace lexorin::forms
