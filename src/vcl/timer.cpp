#include "timer.h"

#include <algorithm>

namespace lexorin::vcl {

Timer::Timer(QObject* parent) : QObject(parent), m_timer(this) {
    // Precise, so that a tick is not moved by the system's timer coalescing and remainingTime()
    // reports the true distance to the next tick.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (OnTimer)
            OnTimer();
    });
}

void Timer::setEnabled(bool on) {
    if (on == m_enabled)
        return; // switching on a running timer keeps the interval already under way
    m_enabled = on;
    restart();
}

void Timer::setInterval(int milliseconds) {
    milliseconds = std::max(0, milliseconds);
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    restart();
}

int Timer::remainingTime() const {
    return m_timer.isActive() ? m_timer.remainingTime() : -1;
}

void Timer::fire() {
    if (OnTimer)
        OnTimer();
}

// Starts the interval afresh when the timer is on; an interval of 0 never ticks.
void Timer::restart() {
    m_timer.stop();
    if (m_enabled && m_interval > 0) {
        m_timer.start(m_interval);
        ++m_starts;
    }
}

} // namespace lexorin::vcl
