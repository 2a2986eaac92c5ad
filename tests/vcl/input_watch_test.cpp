
/*
 * Checks that an InputWatch on a shown window calls OnInput for the user's input (keys, buttons,
 * the wheel, dropped files, resizing, moving) and not for pointer moves or repaints. Each
 * Happening pairs a lambda that produces one event on the window with the expected verdict. The
 * data function adds one row per table index, and the test function looks the entry up by that
 * index. The window must be shown and exposed before a happening runs, and the counter is zeroed
 * only after that, so only the happening itself is counted.
 */
#include "vcl/input_watch.h"

#include <QMimeData>
#include <QTest>
#include <QWidget>

#include <functional>

class InputWatchTest : public QObject {
    Q_OBJECT

private slots:
    // Input watch
    void inputWatch_userInput_reportedOtherEventsNot_data();
    void inputWatch_userInput_reportedOtherEventsNot();
};

using namespace lexorin::vcl;

namespace {

// One thing that can happen to a shown window, and whether it is the user's input.
struct Happening {
    const char* name;
    std::function<void(QWidget&)> make;
    bool input;
};

// Sends to the window's platform window and returns once the event is handled, so temporaries
// passed in still exist while they are used.
void send(QWidget& w, QEvent&& e) {
    QCoreApplication::sendEvent(w.windowHandle(), &e);
}

// A point well inside the 200 by 100 window the test shows, used for every event that carries a
// position.
const QPoint kInside(20, 20);

const Happening kHappenings[] = {
    // A press alone counts: the command it starts may open a modal window that takes the release.
    {"key pressed", [](QWidget& w) { QTest::keyPress(w.windowHandle(), Qt::Key_Return); }, true},
    {"key let go", [](QWidget& w) { QTest::keyRelease(w.windowHandle(), Qt::Key_Return); }, true},
    {"button pressed",
     [](QWidget& w) { QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, kInside); }, true},
    {"button let go",
     [](QWidget& w) { QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, kInside); }, true},
    {"wheel turned",
     [](QWidget& w) {
         send(w, QWheelEvent(kInside, w.mapToGlobal(kInside), {}, {0, 120}, Qt::NoButton, {},
                             Qt::NoScrollPhase, false));
     },
     true},
    {"files dropped",
     [](QWidget& w) {
         // The MIME data lives on this lambda's stack; that is enough because the synchronous send
         // finishes before it goes out of scope.
         QMimeData data;
         data.setText(QStringLiteral("file:///tmp/a.txt"));
         send(w, QDropEvent(kInside, Qt::CopyAction, &data, Qt::LeftButton, {}));
     },
     true},
    {"window resized", [](QWidget& w) { w.resize(w.width() + 10, w.height()); }, true},
    {"window moved", [](QWidget& w) { w.move(w.x() + 10, w.y()); }, true},
    // The pointer passing over the window, and the window's own repainting, are no commands.
    {"pointer moved", [](QWidget& w) { QTest::mouseMove(w.windowHandle(), kInside); }, false},
    {"repainted", [](QWidget& w) { w.repaint(); }, false},
};

} // namespace

// One row per table entry, named after the happening, carrying only its index into kHappenings.
void InputWatchTest::inputWatch_userInput_reportedOtherEventsNot_data() {
    QTest::addColumn<int>("happening");
    for (int i = 0; i < static_cast<int>(std::size(kHappenings)); ++i)
        QTest::newRow(kHappenings[i].name) << i;
}

void InputWatchTest::inputWatch_userInput_reportedOtherEventsNot() {
    QFETCH(int, happening);
    QWidget window;
    window.resize(200, 100);
    auto* watch = new InputWatch(&window);
    int reported = 0;
    watch->OnInput = [&] { ++reported; };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Anything reported while the window was being shown is discarded, so only the happening below
    // counts.
    reported = 0;

    kHappenings[happening].make(window);
    // Only whether any report came is compared, so several reports for one happening still pass.
    QCOMPARE(reported > 0, kHappenings[happening].input);
}

QTEST_MAIN(InputWatchTest)
#include "input_watch_test.moc"
