/*
 * Qt tests for the vcl components: Timer, the mouse events of Panel and Label, Panel anchoring,
 * OnResize of Panel and WrapEngine, the error guard and beep hooks, and the dialogs answered by
 * ScriptedDialogs. Widgets are built on the stack or as children of a host widget, so Qt's parent
 * ownership frees them when the test returns. The error sink and beep handler are global hooks:
 * each test swaps its own in, takes the previous one the setter returns and puts it back.
 * Data-driven tests pair a _data method, which fills named columns row by row, with a test that
 * fetches one row per run. Timer ticks are produced by sending a QTimerEvent to the Timer's inner
 * QTimer instead of waiting out the interval.
 */
#include "vcl_tests.h"

#include "vcl/beep.h"
#include "vcl/dialogs.h"
#include "vcl/event_guard.h"
#include "vcl/label.h"
#include "vcl/panel.h"
#include "vcl/timer.h"
#include "vcl/wrap_engine.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>

#include <memory>
#include <stdexcept>

using namespace lexorin::vcl;

namespace {

// Busy-waits until the timer's remaining time has visibly dropped below its interval, so that a
// restart would be seen as a jump back up. Returns false if that never happens.
bool letTheClockAdvance(const Timer& timer) {
    // The 5000 ms deadline bounds the busy wait, so a clock that never moves fails the test
    // instead of hanging it.
    const QDeadlineTimer guard(5000);
    // remainingTime counts whole milliseconds, so the loop ends once at least a millisecond has
    // passed since the start; with interval 60000 it spins while 60000 is still reported.
    while (timer.remainingTime() >= timer.interval()) {
        if (guard.hasExpired())
            return false;
    }
    return true;
}

// A widget that records the context menu events that reach it.
class MenuHost : public QWidget {
public:
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override {
        ++menus;
        // Accepting the event keeps it from being passed on to the widget's parent.
        e->accept();
    }
};

// Counts the clicks and double clicks of one component and records every pressed button in order.
struct MouseLog {
    int clicks = 0;
    int doubleClicks = 0;
    QList<Qt::MouseButton> downs;

    // Replaces the three handlers. The lambdas capture this, so the handlers call into this log
    // for as long as it exists.
    void attach(MouseEvents& events) {
        events.OnClick = [this] { ++clicks; };
        events.OnDblClick = [this] { ++doubleClicks; };
        events.OnMouseDown = [this](Qt::MouseButton b) { downs.append(b); };
    }
};

} // namespace

// ---- Timer

void VclTests::timerSwitchingOnAgainKeepsTheIntervalUnderWay() {
    Timer timer;
    timer.setInterval(60000);
    // A timer with an interval but not yet switched on reports -1, as no count is running.
    QCOMPARE(timer.remainingTime(), -1);
    timer.setEnabled(true);
    QVERIFY(timer.remainingTime() > 0);
    QVERIFY(letTheClockAdvance(timer));
    const int before = timer.remainingTime();
    // Switching on a timer that is already running does not restart it, so the remaining time can
    // only have gone down.
    timer.setEnabled(true);
    QVERIFY(timer.enabled());
    QVERIFY(timer.remainingTime() <= before);

    timer.setEnabled(false);
    QCOMPARE(timer.remainingTime(), -1);
    // Switched on from off, the interval starts afresh.
    timer.setEnabled(true);
    // before is below 60000 after the clock advanced, so a larger value now shows the count
    // started again from the full interval.
    QVERIFY(timer.remainingTime() > before);
}

void VclTests::timerIntervalChangeRestartsARunningTimer() {
    Timer timer;
    timer.setInterval(60000);
    timer.setEnabled(true);
    QVERIFY(letTheClockAdvance(timer));
    timer.setInterval(120000);
    QCOMPARE(timer.interval(), 120000);
    // Only a restart with 120000 can leave more than 60000, which is the most the old interval
    // could still have left.
    QVERIFY(timer.remainingTime() > 60000);

    // A stopped timer only takes the new interval.
    timer.setEnabled(false);
    timer.setInterval(30000);
    // Changing the interval of a stopped timer does not start it.
    QCOMPARE(timer.remainingTime(), -1);
    timer.setEnabled(true);
    QVERIFY(timer.remainingTime() > 0 && timer.remainingTime() <= 30000);
}

void VclTests::timerIntervalZeroDoesNotTick() {
    Timer timer;
    timer.setEnabled(true);
    // Interval 0 keeps the timer switched on but stops the count, so remainingTime is -1 while
    // enabled() stays true.
    timer.setInterval(0);
    QVERIFY(timer.enabled());
    QCOMPARE(timer.remainingTime(), -1);
    // A nonzero interval given to a timer that is still switched on starts it again without
    // another setEnabled.
    timer.setInterval(500);
    QVERIFY(timer.remainingTime() > 0 && timer.remainingTime() <= 500);
}

void VclTests::timerTickRunsOnTimer() {
    Timer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.setInterval(60000);
    timer.setEnabled(true);
    // The test relies on Timer keeping a QTimer as a child; the tick is sent to that object.
    auto* qtimer = timer.findChild<QTimer*>();
    QVERIFY(qtimer);
    QVERIFY(qtimer->isActive());
    // The tick the event loop would deliver when the interval has elapsed.
    QTimerEvent tick(qtimer->timerId());
    // sendEvent delivers the event at once, so the handler has run by the next line.
    QCoreApplication::sendEvent(qtimer, &tick);
    QCOMPARE(ticks, 1);
}

void VclTests::timerFireRunsOnTimerInAnyState_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("interval");
    QTest::newRow("off") << false << 1000;
    QTest::newRow("on") << true << 1000;
    QTest::newRow("on, interval 0") << true << 0;
}

// fire runs OnTimer whether the timer is on, off or at interval 0, and leaves enabled as it was.
void VclTests::timerFireRunsOnTimerInAnyState() {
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

void VclTests::timerStartsCountOnlyFreshIntervals_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("starts");
    // on / off: switch; i<ms>: new interval; tick: a tick of a running timer; fire: a tick by hand.
    QTest::newRow("never switched on") << "i500" << 0;
    QTest::newRow("switched on") << "on" << 1;
    // Switching on a running timer is not a new start, so three "on" count as one.
    QTest::newRow("switched on again") << "on on on" << 1;
    QTest::newRow("off and on") << "on off on" << 2;
    QTest::newRow("new interval while on") << "on i2000" << 2;
    // The interval is already 1000 before the steps run, so setting 1000 again does not restart.
    QTest::newRow("same interval while on") << "on i1000" << 1;
    QTest::newRow("new interval while off") << "i2000 on" << 1;
    // Interval 0 never counts, even while the timer is switched on.
    QTest::newRow("interval 0 never starts") << "i0 on i0" << 0;
    // Ticks and fire do not begin a fresh interval, so the count stays at the one start made by
    // "on".
    QTest::newRow("ticks go on by themselves") << "on tick tick fire" << 1;
}

void VclTests::timerStartsCountOnlyFreshIntervals() {
    QFETCH(QString, steps);
    QFETCH(int, starts);
    Timer timer;
    timer.setInterval(1000);
    // Steps are separated by single spaces; a word matching none of the branches is ignored.
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step == "on" || step == "off") {
            timer.setEnabled(step == "on");
        } else if (step.startsWith('i')) {
            // The text after 'i' is the interval in milliseconds, so "i2000" sets 2000.
            timer.setInterval(step.mid(1).toInt());
        } else if (step == "fire") {
            timer.fire();
        } else if (step == "tick") {
            // The rows place "tick" only after "on", when the inner QTimer exists and has a timer
            // id.
            auto* qtimer = timer.findChild<QTimer*>();
            QTimerEvent tick(qtimer->timerId());
            QCoreApplication::sendEvent(qtimer, &tick);
        }
    }
    QCOMPARE(timer.starts(), starts);
}

// ---- Mouse events

void VclTests::mouseEvents_data() {
    QTest::addColumn<bool>("onLabel");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("doubleClicks");
    QTest::addColumn<QList<Qt::MouseButton>>("downs");

    using L = QList<Qt::MouseButton>;
    // Every gesture runs once on the panel and once on the label lying over it; in the label rows
    // parentLog checks that the panel beneath gets nothing.
    for (const bool onLabel : {false, true}) {
        const char* on = onLabel ? "label" : "panel";
        // A left click gives one click and one left press.
        QTest::addRow("%s: left click", on) << onLabel << "click" << 1 << 0 << L{Qt::LeftButton};
        // A double click counts one click for its first press and one double click for its second,
        // while both presses appear in downs.
        QTest::addRow("%s: double click", on)
            << onLabel << "double" << 1 << 1 << L{Qt::LeftButton, Qt::LeftButton};
        // Middle and right presses are recorded as downs but never count as clicks.
        QTest::addRow("%s: middle click", on)
            << onLabel << "middle" << 0 << 0 << L{Qt::MiddleButton};
        QTest::addRow("%s: right click", on) << onLabel << "right" << 0 << 0 << L{Qt::RightButton};
        // A left press released outside the component is a down without a click.
        QTest::addRow("%s: released outside", on)
            << onLabel << "outside" << 0 << 0 << L{Qt::LeftButton};
        // The third press comes after the double click and counts as a click of its own, giving 2
        // clicks, 1 double click and 3 downs.
        QTest::addRow("%s: click after double click", on)
            << onLabel << "double+click" << 2 << 1
            << L{Qt::LeftButton, Qt::LeftButton, Qt::LeftButton};
    }
}

void VclTests::mouseEvents() {
    QFETCH(bool, onLabel);
    QFETCH(QString, gesture);
    QFETCH(int, clicks);
    QFETCH(int, doubleClicks);
    QFETCH(QList<Qt::MouseButton>, downs);

    QWidget host;
    host.resize(300, 200);
    auto* outer = new Panel(&host);
    outer->setGeometry(0, 0, 200, 100);
    auto* label = new Label(QStringLiteral("caption"), outer);
    label->setGeometry(10, 10, 80, 20);
    host.show();

    MouseLog log, parentLog;
    QWidget* target = outer;
    if (onLabel) {
        log.attach(label->events);
        // In the panel rows parentLog is never attached, so its checks at the end hold trivially
        // there.
        parentLog.attach(outer->events);
        target = label;
    } else {
        log.attach(outer->events);
    }

    // Through the window, as the windowing system delivers them, so that Qt itself turns the
    // second press of a double click into a double-click event and opens context menus.
    QWindow* window = host.windowHandle();
    QVERIFY(window);
    // QTest positions on a QWindow are in window coordinates, so points are mapped to the host.
    // For the label at (10, 10) in the panel at (0, 0), inside is (15, 15) and outside is (95,
    // 15), still within the panel; for the panel outside is (205, 5).
    const QPoint inside = target->mapTo(&host, QPoint(5, 5));
    const QPoint outside = target->mapTo(&host, QPoint(target->width() + 5, 5));
    if (gesture == "click") {
        QTest::mouseClick(window, Qt::LeftButton, {}, inside);
    } else if (gesture == "double") {
        QTest::mouseDClick(window, Qt::LeftButton, {}, inside);
    } else if (gesture == "double+click") {
        QTest::mouseDClick(window, Qt::LeftButton, {}, inside);
        // The 1000 ms delay keeps Qt from pairing this press with the double click before it.
        QTest::mouseClick(window, Qt::LeftButton, {}, inside, 1000);
    } else if (gesture == "middle") {
        QTest::mouseClick(window, Qt::MiddleButton, {}, inside);
    } else if (gesture == "right") {
        QTest::mouseClick(window, Qt::RightButton, {}, inside);
    } else if (gesture == "outside") {
        QTest::mousePress(window, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(window, Qt::LeftButton, {}, outside);
    }

    QCOMPARE(log.clicks, clicks);
    QCOMPARE(log.doubleClicks, doubleClicks);
    QCOMPARE(log.downs, downs);
    // What the label took never reaches the panel beneath.
    QCOMPARE(parentLog.clicks, 0);
    QCOMPARE(parentLog.doubleClicks, 0);
    QVERIFY(parentLog.downs.isEmpty());
}

// No handlers are attached to the label, yet the panel sees nothing: the label takes mouse events
// even when its own events are empty.
void VclTests::labelConsumesMouseEventsWithoutHandlers() {
    Panel outer;
    outer.resize(200, 100);
    auto* label = new Label(QStringLiteral("caption"), &outer);
    label->setGeometry(10, 10, 80, 20);
    outer.show();
    MouseLog parentLog;
    parentLog.attach(outer.events);

    // Sent straight to the label widget rather than through the window, so the events do not pass
    // through the window first.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(label, Qt::RightButton, {}, QPoint(5, 5));

    QCOMPARE(parentLog.clicks, 0);
    QCOMPARE(parentLog.doubleClicks, 0);
    QVERIFY(parentLog.downs.isEmpty());
}

void VclTests::labelLetsContextMenuReachAnAncestor() {
    MenuHost host;
    host.resize(300, 200);
    auto* panel = new Panel(&host);
    panel->setGeometry(10, 10, 200, 100);
    auto* label = new Label(QStringLiteral("caption"), panel);
    label->setGeometry(10, 10, 80, 20);
    host.show();

    // Sent to the label directly, the event passes through the panel to the host, which counts it.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                           label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(label, &menu);
    QCOMPARE(host.menus, 1);

    // A right click on the label, as the windowing system delivers it, opens the host's menu.
    QTest::mouseClick(host.windowHandle(), Qt::RightButton, {}, label->mapTo(&host, QPoint(5, 5)));
    QCOMPARE(host.menus, 2);
}

void VclTests::labelDoesNotGrowWithItsText() {
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    // A single line of 500 characters, far wider than the 100-pixel host.
    auto* label = new Label(QString(500, QLatin1Char('x')), &host);
    layout->addWidget(label);
    host.resize(100, 40);
    host.show();
    // Without the label's restraint the window could not be narrower than its text.
    QVERIFY(layout->minimumSize().width() < 50);
    QVERIFY(label->width() <= 100);
    // No word wrap, so the narrow minimum does not come from wrapping the text.
    QVERIFY(!label->wordWrap());
}

void VclTests::labelShowsItsParentsColour() {
    Panel panel;
    // No bevel, so no border is painted over the pixel sampled below.
    panel.setBevel(Bevel::None, 0);
    panel.setColor(QColor(200, 30, 40));
    QCOMPARE(panel.color(), QColor(200, 30, 40));
    panel.resize(200, 60);
    auto* label = new Label(QStringLiteral("x"), &panel);
    label->setGeometry(0, 0, 200, 60);
    // grab renders the panel and its children to a pixmap, so the panel does not have to be shown.
    const QImage image = panel.grab().toImage();
    // A spot of the label away from its short caption shows the panel's colour.
    QCOMPARE(QColor(image.pixel(190, 50)), QColor(200, 30, 40));
}

// ---- Panel anchoring

void VclTests::panelAnchoring_data() {
    // Anchors are combined flags, carried as unsigned so one column holds any mix.
    QTest::addColumn<unsigned>("anchors");
    QTest::addColumn<QSize>("newSize");
    QTest::addColumn<QRect>("expected");

    // The child starts at (10, 10, 50, 20) in a 200 x 100 panel.
    const QSize bigger(300, 150);
    QTest::newRow("left top") << unsigned(AnchorLeft | AnchorTop) << bigger
                              << QRect(10, 10, 50, 20);
    // The child's right edge is 200 - 60 = 140 from the panel's right; at width 300 that gives x =
    // 300 - 140 - 50 = 110.
    QTest::newRow("right") << unsigned(AnchorTop | AnchorRight) << bigger << QRect(110, 10, 50, 20);
    // Both sides anchored: the width grows with the panel, 50 + 100 = 150.
    QTest::newRow("left right") << unsigned(AnchorLeft | AnchorTop | AnchorRight) << bigger
                                << QRect(10, 10, 150, 20);
    // The child's bottom is 100 - 30 = 70 from the panel's bottom; at height 150, y = 150 - 70 -
    // 20 = 60.
    QTest::newRow("bottom") << unsigned(AnchorLeft | AnchorBottom) << bigger
                            << QRect(10, 60, 50, 20);
    // Top and bottom anchored: the height grows by 50, to 70.
    QTest::newRow("top bottom") << unsigned(AnchorLeft | AnchorTop | AnchorBottom) << bigger
                                << QRect(10, 10, 50, 70);
    QTest::newRow("right bottom") << unsigned(AnchorRight | AnchorBottom) << bigger
                                  << QRect(110, 60, 50, 20);
    QTest::newRow("all four") << unsigned(AnchorLeft | AnchorTop | AnchorRight | AnchorBottom)
                              << bigger << QRect(10, 10, 150, 70);
    // Shrinking to 150 moves the child past the left edge: 150 - 140 - 50 = -40.
    QTest::newRow("right, smaller")
        << unsigned(AnchorRight) << QSize(150, 100) << QRect(-40, 10, 50, 20);
    // 50 + (100 - 200) would be -50, so the width stops at 0.
    QTest::newRow("left right, too small")
        << unsigned(AnchorLeft | AnchorRight) << QSize(100, 100) << QRect(10, 10, 0, 20);
    // Anchors 0 replace the earlier AnchorRight, so the child stays where it was.
    QTest::newRow("released") << 0u << bigger << QRect(10, 10, 50, 20);
}

void VclTests::panelAnchoring() {
    QFETCH(unsigned, anchors);
    QFETCH(QSize, newSize);
    QFETCH(QRect, expected);

    QWidget host;
    host.resize(400, 300);
    auto* panel = new Panel(&host);
    panel->setGeometry(0, 0, 200, 100);
    auto* child = new QWidget(panel);
    child->setGeometry(10, 10, 50, 20);
    host.show();

    panel->anchor(child, AnchorRight);
    // Had the anchors been added to the earlier AnchorRight, the "left top" row would still move
    // the child to x = 110.
    panel->anchor(child, anchors); // anchoring again replaces the anchors
    panel->resize(newSize);
    QCOMPARE(child->geometry(), expected);
}

void VclTests::panelStretchedChildRecoversAfterShrinking() {
    QWidget host;
    host.resize(400, 300);
    auto* panel = new Panel(&host);
    panel->setGeometry(0, 0, 200, 100);
    auto* child = new QWidget(panel);
    child->setGeometry(10, 10, 50, 20);
    host.show();

    panel->anchor(child, AnchorLeft | AnchorRight);
    panel->resize(40, 100);
    // 50 + (40 - 200) = -110, so the width stops at 0.
    QCOMPARE(child->width(), 0);
    panel->resize(200, 100);
    // Back at 200 the child is 50 wide again, so its width comes from the distances taken at
    // anchoring, not from the clamped 0.
    QCOMPARE(child->geometry(), QRect(10, 10, 50, 20));
}

void VclTests::panelChildMovedByCodeKeepsItsNewDistances() {
    QWidget host;
    host.resize(400, 300);
    auto* panel = new Panel(&host);
    panel->setGeometry(0, 0, 200, 100);
    auto* child = new QWidget(panel);
    child->setGeometry(10, 10, 50, 20);
    host.show();

    panel->anchor(child, AnchorRight);
    // The child's right edge is now 200 - 150 = 50 from the panel's right, and the new distance is
    // the one kept.
    child->move(100, 10); // now 50 from the right edge
    panel->resize(300, 100);
    // 300 - 50 - 50 = 200.
    QCOMPARE(child->geometry(), QRect(200, 10, 50, 20));

    // A child destroyed while anchored is forgotten.
    delete child;
    // The panel must no longer touch the deleted child; the test passes as long as this resize
    // runs without a crash.
    panel->resize(250, 100);
}

void VclTests::panelAnchoringAppliesWhenShownAfterAHiddenResize() {
    QWidget host;
    host.resize(400, 300);
    auto* panel = new Panel(&host);
    panel->setGeometry(0, 0, 200, 100);
    auto* child = new QWidget(panel);
    child->setGeometry(10, 10, 50, 20);
    panel->anchor(child, AnchorRight | AnchorBottom);
    // The resize happens before anything is shown.
    panel->resize(300, 150);
    host.show();
    // The anchors still apply by the time the host is shown: x = 300 - 140 - 50 = 110 and y = 150
    // - 70 - 20 = 60.
    QCOMPARE(child->geometry(), QRect(110, 60, 50, 20));
}

// ---- OnResize of Panel and WrapEngine

void VclTests::onResizeSeesTheNewSize_data() {
    QTest::addColumn<bool>("engine");
    QTest::addColumn<QSize>("newSize");
    QTest::newRow("panel grown") << false << QSize(500, 300);
    QTest::newRow("panel shrunk") << false << QSize(120, 80);
    QTest::newRow("engine grown") << true << QSize(500, 300);
    QTest::newRow("engine shrunk") << true << QSize(120, 80);
}

void VclTests::onResizeSeesTheNewSize() {
    QFETCH(bool, engine);
    QFETCH(QSize, newSize);
    QWidget host;
    host.resize(600, 400);
    QWidget* component = nullptr;
    // A pointer to the member std::function, so one assignment below installs the handler on
    // whichever component was built.
    std::function<void()>* onResize = nullptr;
    WrapEngine* wrap = nullptr;
    if (engine) {
        wrap = new WrapEngine(&host);
        wrap->setText(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa"));
        component = wrap;
        onResize = &wrap->OnResize;
    } else {
        auto* panel = new Panel(&host);
        component = panel;
        onResize = &panel->OnResize;
    }
    component->setGeometry(0, 0, 250, 150);
    host.show();
    // The host is exposed before the handler is installed, so resizes made while setting up are
    // not recorded.
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QList<QSize> seen;
    QList<int> lines;
    *onResize = [&] {
        seen << component->size();
        if (wrap)
            lines << wrap->lineCount();
    };
    component->resize(newSize);
    // Exactly one call, and the component's size already holds the new value when the handler
    // runs.
    QCOMPARE(seen, QList<QSize>{newSize});
    // The lines read in the handler are those of the new width.
    if (wrap)
        QCOMPARE(lines.value(0),
                 int(lexorin::vcl::wrapText(wrap->text(), wrap->font(), wrap->wrapWidth()).size()));
    // Moving without resizing is not a resize.
    component->move(5, 5);
    // Still one entry after the move, since a move without a resize does not call OnResize.
    QCOMPARE(seen.size(), 1);
}

// ---- Error guard and beep

void VclTests::guardedReportsFailures_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("reported");
    // failure selects what the guarded callable does: 0 returns normally, 1 throws a
    // std::exception, 2 throws an int.
    QTest::newRow("no failure") << 0 << true << QStringList{};
    // The test expects the std::exception's non-ASCII message to reach the sink unchanged.
    QTest::newRow("std::exception") << 1 << false << QStringList{QStringLiteral("Файл не найден")};
    QTest::newRow("anything else") << 2 << false << QStringList{QStringLiteral("Unknown error")};
}

void VclTests::guardedReportsFailures() {
    QFETCH(int, failure);
    QFETCH(bool, result);
    QFETCH(QStringList, reported);

    QStringList texts;
    // setErrorSink returns the sink it replaces; it is put back below so later tests report where
    // they did before.
    const ErrorSink previous = setErrorSink([&](const QString& text) { texts.append(text); });
    bool ranToTheEnd = false;
    // guarded returns true only when the callable ran to its end; on a throw the rest of the
    // callable is skipped and the failure goes to the sink.
    const bool ok = guarded(nullptr, [&] {
        if (failure == 1)
            throw std::runtime_error("Файл не найден");
        if (failure == 2)
            throw 42;
        ranToTheEnd = true;
    });
    setErrorSink(previous);

    QCOMPARE(ok, result);
    QCOMPARE(ranToTheEnd, failure == 0);
    QCOMPARE(texts, reported);
}

void VclTests::silentlySwallowsFailures() {
    int reports = 0;
    const ErrorSink previous = setErrorSink([&](const QString&) { ++reports; });
    // silently returns false on a throw and true otherwise, and in neither case calls the error
    // sink.
    const bool failed = silently([] { throw std::runtime_error("ignored"); });
    const bool passed = silently([] {});
    setErrorSink(previous);

    QVERIFY(!failed);
    QVERIFY(passed);
    QCOMPARE(reports, 0);
}

void VclTests::errorSinkAndBeepHandlerReturnThePreviousOne() {
    int first = 0, second = 0;
    const ErrorSink original = setErrorSink([&](const QString&) { ++first; });
    ErrorSink previous = setErrorSink([&](const QString&) { ++second; });
    showErrorBox(nullptr, QStringLiteral("to the second sink"));
    // The sink returned by the second setErrorSink is the first one, and it still works when
    // called directly.
    previous(QStringLiteral("to the first sink"));
    setErrorSink(original);
    QCOMPARE(first, 1);
    QCOMPARE(second, 1);

    int beeps = 0, otherBeeps = 0;
    const BeepHandler originalBeep = setBeepHandler([&] { ++beeps; });
    beep();
    beep();
    const BeepHandler previousBeep = setBeepHandler([&] { ++otherBeeps; });
    beep();
    // beeps reaches 3: two beep calls before the swap, plus this direct call of the handler the
    // swap returned.
    previousBeep();
    setBeepHandler(originalBeep);
    QCOMPARE(beeps, 3);
    QCOMPARE(otherBeeps, 1);
}

// ---- Dialogs

void VclTests::scriptedDialogsAnswerInOrder() {
    ScriptedDialogs script;
    const QFont chosenFont(QStringLiteral("DejaVu Serif"), 17);
    script.push(std::optional<QFont>(chosenFont));
    script.push(std::optional<QColor>(QColor(Qt::darkGreen)));
    script.push(std::optional<QString>(QStringLiteral("/home/user/слова.txt")));
    // An empty optional is the answer of a cancelled dialog.
    script.push(std::optional<QString>()); // the save dialog is cancelled

    FontDialog font(nullptr);
    ColorDialog color(nullptr);
    OpenDialog open(nullptr);
    SaveDialog save(nullptr);
    for (DialogComponent* d : std::initializer_list<DialogComponent*>{&font, &color, &open, &save})
        d->setBackend(&script);
    // Set beforehand so the test can show that a cancelled save leaves fileName unchanged.
    save.fileName = QStringLiteral("before.txt");

    // Each Execute takes the answer at the front of the script, so the dialogs must run in the
    // order the answers were pushed.
    QVERIFY(font.Execute());
    QCOMPARE(font.font.qfont, chosenFont);
    QVERIFY(color.Execute());
    QCOMPARE(color.color, QColor(Qt::darkGreen));
    QVERIFY(open.Execute());
    QCOMPARE(open.fileName, QStringLiteral("/home/user/слова.txt"));
    QVERIFY(!save.Execute());
    QCOMPARE(save.fileName, QStringLiteral("before.txt"));
    // asked counts the requests that got an answer: all four here.
    QCOMPARE(script.asked(), 4);
    QVERIFY(script.empty());
}

void VclTests::scriptedDialogsFailLoudly() {
    ScriptedDialogs script;
    FontDialog font(nullptr);
    font.setBackend(&script);
    // With nothing scripted, Execute throws std::logic_error instead of opening a real dialog.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, font.Execute());

    // An answer of the wrong kind is neither used nor dropped.
    script.push(std::optional<QColor>(QColor(Qt::red)));
    // The front answer is a colour while the font dialog needs a font: Execute throws and the
    // answer stays at the front.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, font.Execute());
    QCOMPARE(script.asked(), 0);
    QVERIFY(!script.empty());
    OpenDialog open(nullptr);
    open.setBackend(&script);
    // An open dialog needs a string, so the colour at the front fails it too.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, open.Execute());

    ColorDialog color(nullptr);
    color.setBackend(&script);
    // The colour answer left by the failed requests is the one the colour dialog now receives.
    QVERIFY(color.Execute());
    QCOMPARE(color.color, QColor(Qt::red));
}

void VclTests::dialogExecuteBracketsTheDialog_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("confirm");
    for (const char* dialog : {"font", "color", "open", "save"}) {
        QTest::addRow("%s, confirmed", dialog) << QString::fromLatin1(dialog) << true;
        QTest::addRow("%s, cancelled", dialog) << QString::fromLatin1(dialog) << false;
    }
}

void VclTests::dialogExecuteBracketsTheDialog() {
    QFETCH(QString, dialog);
    QFETCH(bool, confirm);

    QStringList steps;
    ScriptedDialogs script;
    const auto whileOpen = [&] { steps.append(QStringLiteral("open")); };
    std::unique_ptr<DialogComponent> component;
    std::function<bool()> execute;
    if (dialog == "font") {
        // The second argument is run by the script while the dialog is open, so its "open" step
        // lands between OnShow and OnClose.
        script.push(confirm ? std::optional<QFont>(QFont()) : std::nullopt, whileOpen);
        auto d = std::make_unique<FontDialog>(nullptr);
        // The concrete dialog's pointer is captured before the move; the unique_ptr takes over the
        // object, which stays where it is, so the pointer remains valid.
        execute = [p = d.get()] { return p->Execute(); };
        component = std::move(d);
    } else if (dialog == "color") {
        script.push(confirm ? std::optional<QColor>(Qt::blue) : std::nullopt, whileOpen);
        auto d = std::make_unique<ColorDialog>(nullptr);
        execute = [p = d.get()] { return p->Execute(); };
        component = std::move(d);
    } else if (dialog == "open") {
        script.push(confirm ? std::optional<QString>(QStringLiteral("a.txt")) : std::nullopt,
                    whileOpen);
        auto d = std::make_unique<OpenDialog>(nullptr);
        execute = [p = d.get()] { return p->Execute(); };
        component = std::move(d);
    } else {
        script.push(confirm ? std::optional<QString>(QStringLiteral("b.txt")) : std::nullopt,
                    whileOpen);
        auto d = std::make_unique<SaveDialog>(nullptr);
        execute = [p = d.get()] { return p->Execute(); };
        component = std::move(d);
    }
    component->setBackend(&script);
    component->OnShow = [&] { steps.append(QStringLiteral("show")); };
    component->OnClose = [&] { steps.append(QStringLiteral("close")); };

    QCOMPARE(execute(), confirm);
    // The same show, open, close order whether the dialog was confirmed or cancelled.
    QCOMPARE(steps, (QStringList{QStringLiteral("show"), QStringLiteral("open"),
                                 QStringLiteral("close")}));
}
