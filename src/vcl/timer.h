#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace lexorin::vcl {

// A timer with the semantics the program relies on: switching on a timer that is already on
// does not restart its interval; changing the interval of a running timer restarts it; ticks
// arrive as events between handlers (also inside a modal dialog's loop). Tests call fire().
class Timer : public QObject {
public:
    explicit Timer(QObject* parent = nullptr);

    bool enabled() const noexcept { return m_enabled; }
    void setEnabled(bool on);
    int interval() const noexcept { return m_interval; }
    void setInterval(int milliseconds);

    // What a tick runs. The owner wraps it in its event guard.
    std::function<void()> OnTimer;

    // Runs one tick now, as if the interval had elapsed. Works whether or not the timer is on
    // and does not touch the interval under way.
    void fire();

    // Milliseconds until the next tick; -1 when the timer does not tick (off, or interval 0).
    int remainingTime() const;

    // How many intervals were started afresh: by switching the timer on, or by a new interval
    // while it is on. The intervals a running timer goes on to after its ticks do not count, so
    // that this tells whether an interval under way was kept or begun again.
    int starts() const noexcept { return m_starts; }

private:
    void restart();
    QTimer m_timer;
    bool m_enabled = false;
    int m_interval = 1000;
    int m_starts = 0;
};

} // namespace lexorin::vcl
