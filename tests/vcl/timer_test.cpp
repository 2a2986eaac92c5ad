// The timer: enabling, intervals, ticks by the clock and by hand.

#include "vcl/timer.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

class TimerTest : public QObject {
    Q_OBJECT

private slots:
    // Timer
    void timer_switchedOnAgain_keepsTheIntervalUnderWay();
    void timer_intervalChangedWhileRunning_restarts();
    void timer_intervalZero_doesNotTick();
    void timer_tick_runsOnTimer();
    void timer_firedByHand_runsOnTimerInAnyState_data();
    void timer_firedByHand_runsOnTimerInAnyState();
    void timer_started_countsOnlyFreshIntervals_data();
    void timer_started_countsOnlyFreshIntervals();
};

using namespace lexorin::vcl;

namespace {

// Busy-waits until the timer's remaining time has visibly dropped below its interval, so that a
// restart would be seen as a jump back up. Returns false if that never happens.
bool letTheClockAdvance(const Timer& timer) {
    // Five seconds of real time is the most the wait may take; a clock that has not moved by then
    // makes the calling test fail instead of hang.
    const QDeadlineTimer guard(5000);
    // Right after a start the remaining time reads the whole interval, for example 60000 for 60000
    // ms; the loop spins until it reads 59999 or less, which leaves callers a strict gap to
    // compare against.
    while (timer.remainingTime() >= timer.interval()) {
        if (guard.hasExpired())
            return false;
    }
    return true;
}

} // namespace

void TimerTest::timer_switchedOnAgain_keepsTheIntervalUnderWay() {
    Timer timer;
    timer.setInterval(60000);
    QCOMPARE(timer.remainingTime(), -1);
    timer.setEnabled(true);
    QVERIFY(timer.remainingTime() > 0);
    QVERIFY(letTheClockAdvance(timer));
    const int before = timer.remainingTime();
    timer.setEnabled(true);
    QVERIFY(timer.enabled());
    // A restart would have put the remaining time back at the whole 60000, above before, which
    // letTheClockAdvance made less than 60000.
    QVERIFY(timer.remainingTime() <= before);

    timer.setEnabled(false);
    QCOMPARE(timer.remainingTime(), -1);
    // Switched on from off, the interval starts afresh.
    timer.setEnabled(true);
    // before is below 60000, while a fresh start reads close to 60000, so a larger value shows
    // that the interval began again.
    QVERIFY(timer.remainingTime() > before);
}

void TimerTest::timer_intervalChangedWhileRunning_restarts() {
    Timer timer;
    timer.setInterval(60000);
    timer.setEnabled(true);
    QVERIFY(letTheClockAdvance(timer));
    timer.setInterval(120000);
    QCOMPARE(timer.interval(), 120000);
    // Carrying on the old countdown would leave less than 60000; more than 60000 can only come
    // from a 120000 ms interval started at this call.
    QVERIFY(timer.remainingTime() > 60000);

    // A stopped timer only takes the new interval.
    timer.setEnabled(false);
    // On a stopped timer the new interval is stored without starting anything, and the next start
    // uses it.
    timer.setInterval(30000);
    QCOMPARE(timer.remainingTime(), -1);
    timer.setEnabled(true);
    QVERIFY(timer.remainingTime() > 0 && timer.remainingTime() <= 30000);
}

void TimerTest::timer_intervalZero_doesNotTick() {
    Timer timer;
    timer.setEnabled(true);
    // Interval 0 leaves the timer switched on but not counting down; raising the interval
    // afterwards starts it without another setEnabled.
    timer.setInterval(0);
    QVERIFY(timer.enabled());
    QCOMPARE(timer.remainingTime(), -1);
    timer.setInterval(500);
    QVERIFY(timer.remainingTime() > 0 && timer.remainingTime() <= 500);
}

void TimerTest::timer_tick_runsOnTimer() {
    Timer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.setInterval(60000);
    timer.setEnabled(true);
    // The tick is driven through the QTimer that Timer keeps as a child object; the test fails
    // here if there is none or it is not running.
    auto* qtimer = timer.findChild<QTimer*>();
    QVERIFY(qtimer);
    QVERIFY(qtimer->isActive());
    // The tick the event loop would deliver when the interval has elapsed.
    QTimerEvent tick(qtimer->timerId());
    // QTimer treats a QTimerEvent carrying its own id as an elapsed interval, so sendEvent
    // delivers the tick at once instead of after 60 s.
    QCoreApplication::sendEvent(qtimer, &tick);
    QCOMPARE(ticks, 1);
}

void TimerTest::timer_firedByHand_runsOnTimerInAnyState_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("interval");
    QTest::newRow("off") << false << 1000;
    QTest::newRow("on") << true << 1000;
    // fire() is expected to call OnTimer whether the timer is off, running, or switched on with no
    // interval, and to leave the switch as it was.
    QTest::newRow("on, interval 0") << true << 0;
}

void TimerTest::timer_firedByHand_runsOnTimerInAnyState() {
    QFETCH(bool, enabled);
    QFETCH(int, interval);
    Timer timer;
    timer.setInterval(interval);
    timer.setEnabled(enabled);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.fire();
    timer.fire();
    QCOMPARE(ticks, 2);
    QCOMPARE(timer.enabled(), enabled);
}

void TimerTest::timer_started_countsOnlyFreshIntervals_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("starts");
    // on / off: switch; i<ms>: new interval; tick: a tick of a running timer; fire: a tick by hand.
    QTest::newRow("never switched on") << "i500" << 0;
    QTest::newRow("switched on") << "on" << 1;
    QTest::newRow("switched on again") << "on on on" << 1;
    QTest::newRow("off and on") << "on off on" << 2;
    QTest::newRow("new interval while on") << "on i2000" << 2;
    // 1000 is the interval the test starts from, so setting it again is no change and no restart.
    QTest::newRow("same interval while on") << "on i1000" << 1;
    QTest::newRow("new interval while off") << "i2000 on" << 1;
    // A start is counted only when a countdown begins; with interval 0 the switch goes on, but
    // nothing counts down.
    QTest::newRow("interval 0 never starts") << "i0 on i0" << 0;
    // Ticks, delivered or by hand, continue the running interval rather than starting a new one,
    // so the count stays at 1.
    QTest::newRow("ticks go on by themselves") << "on tick tick fire" << 1;
}

void TimerTest::timer_started_countsOnlyFreshIntervals() {
    QFETCH(QString, steps);
    QFETCH(int, starts);
    Timer timer;
    timer.setInterval(1000);
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step == "on" || step == "off") {
            timer.setEnabled(step == "on");
        } else if (step.startsWith('i')) {
            // The digits after the i become the interval, for example "i2000" gives 2000 ms.
            timer.setInterval(step.mid(1).toInt());
        } else if (step == "fire") {
            timer.fire();
        } else if (step == "tick") {
            auto* qtimer = timer.findChild<QTimer*>();
            QTimerEvent tick(qtimer->timerId());
            QCoreApplication::sendEvent(qtimer, &tick);
        }
    }
    QCOMPARE(timer.starts(), starts);
}

QTEST_MAIN(TimerTest)
#include "timer_test.moc"
