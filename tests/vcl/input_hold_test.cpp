// The hold of a window's input while work runs elsewhere: what the user does in the window
// (clicks, keys, shortcuts) does nothing while it is held and acts again once it is
// let go, and everything else (a close request, a key preview that does not see held keys,
// another window) goes on as ever.

#include "vcl/input_hold.h"
#include "vcl/key_preview.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

class InputHoldTest : public QObject {
    Q_OBJECT

private slots:
    void inputHold_held_inputHeldBackOtherEventsServed_data();
    void inputHold_held_inputHeldBackOtherEventsServed();
    void inputHold_released_focusStayedWhereItWas();
};

using namespace lexorin::vcl;

namespace {

// A window with the controls a command can be reached through, each counting what reached it.
struct HeldWindow {
    HeldWindow() {
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Кнопка"), &window);
        edit = new QLineEdit(&window);
        layout->addWidget(button);
        layout->addWidget(edit);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        shortcut = new QAction(&window);
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        shortcut->setShortcutContext(Qt::WindowShortcut);
        window.addAction(shortcut);
        QObject::connect(shortcut, &QAction::triggered, [this] { ++shortcuts; });
        auto* preview = new KeyPreview(&window);
        preview->OnKeyPress = [this](QChar) { ++previewed; };
        // Made after the key preview, the hold still sees the keys first.
        hold = new InputHold(&window);
        window.resize(240, 160);
    }
    bool show() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    QPoint centreOf(const QWidget* control) const {
        return control->mapTo(&window, control->rect().center());
    }

    QWidget window;
    QPushButton* button = nullptr;
    QLineEdit* edit = nullptr;
    QAction* shortcut = nullptr;
    InputHold* hold = nullptr;
    int clicks = 0;
    int shortcuts = 0;
    int previewed = 0;
};

// One thing the user does, and what it does when it acts.
struct Doing {
    const char* name;
    std::function<void(HeldWindow&)> prepare; // before the hold
    std::function<void(HeldWindow&)> act;
    std::function<int(const HeldWindow&)> effect; // grows when the doing acts
};

const Doing kDoings[] = {
    {"a click on a button", [](HeldWindow&) {},
     [](HeldWindow& w) {
         QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, w.centreOf(w.button));
     },
     [](const HeldWindow& w) { return w.clicks; }},
    {"a key typed into the edit that has the focus", [](HeldWindow& w) { w.edit->setFocus(); },
     [](HeldWindow& w) { QTest::keyClick(w.window.windowHandle(), Qt::Key_X); },
     [](const HeldWindow& w) { return static_cast<int>(w.edit->text().size()); }},
    {"a key the window's preview sees", [](HeldWindow& w) { w.edit->setFocus(); },
     [](HeldWindow& w) { QTest::keyClick(w.window.windowHandle(), Qt::Key_Return); },
     [](const HeldWindow& w) { return w.previewed; }},
    {"the window's shortcut", [](HeldWindow& w) { w.edit->setFocus(); },
     [](HeldWindow& w) {
         QTest::keyClick(w.window.windowHandle(), Qt::Key_S, Qt::ControlModifier);
     },
     [](const HeldWindow& w) { return w.shortcuts; }},
};

} // namespace

void InputHoldTest::inputHold_held_inputHeldBackOtherEventsServed_data() {
    QTest::addColumn<int>("doing");
    for (int i = 0; i < static_cast<int>(std::size(kDoings)); ++i)
        QTest::newRow(kDoings[i].name) << i;
}

void InputHoldTest::inputHold_held_inputHeldBackOtherEventsServed() {
    QFETCH(int, doing);
    const Doing& d = kDoings[doing];
    HeldWindow w;
    QVERIFY(w.show());
    d.prepare(w);
    const int before = d.effect(w);

    w.hold->setHeld(true);
    d.act(w);
    QCOMPARE(d.effect(w), before);
    // Another window takes its input as ever.
    QLineEdit other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QTest::keyClicks(&other, QStringLiteral("ok"));
    QCOMPARE(other.text(), QStringLiteral("ok"));
    other.close();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));

    w.hold->setHeld(false);
    d.act(w);
    QVERIFY(d.effect(w) > before);

    // A close request is served while held.
    w.hold->setHeld(true);
    QVERIFY(w.window.close());
    QVERIFY(!w.window.isVisible());
}

// The keyboard focus stays where it was: the edit being typed into goes on once the hold ends.
void InputHoldTest::inputHold_released_focusStayedWhereItWas() {
    HeldWindow w;
    QVERIFY(w.show());
    w.edit->setFocus();
    QTest::keyClick(w.window.windowHandle(), Qt::Key_A);
    w.hold->setHeld(true);
    QTest::keyClick(w.window.windowHandle(), Qt::Key_B);
    QVERIFY(w.edit->hasFocus());
    w.hold->setHeld(false);
    QTest::keyClick(w.window.windowHandle(), Qt::Key_C);
    QCOMPARE(w.edit->text(), QStringLiteral("ac"));
}

QTEST_MAIN(InputHoldTest)
#include "input_hold_test.moc"
