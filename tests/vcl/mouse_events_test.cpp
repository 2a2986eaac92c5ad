// Mouse events of the components, and what labels do with them and with their looks.

#include "vcl/label.h"
#include "vcl/panel.h"
#include "vcl/wrap_engine.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <QWindow>

#include <memory>

class MouseEventsTest : public QObject {
    Q_OBJECT

private slots:
    // Mouse events of Panel and Label
    void components_mouseEvents_reachTheirHandlers_data();
    void components_mouseEvents_reachTheirHandlers();
    void label_noHandlers_consumesMouseEvents();
    void label_contextMenu_reachesAnAncestor();
    void label_longerText_doesNotGrow();
    void label_inAColouredParent_showsItsParentsColour();
};

using namespace lexorin::vcl;

namespace {

// A widget that records the context menu events that reach it.
class MenuHost : public QWidget {
public:
    // Counts every context menu event that reaches the host, whether it is sent straight to it or
    // passed up from a child that did not accept it.
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override {
        ++menus;
        // Accepting marks the event as handled, so Qt does not pass it further up.
        e->accept();
    }
};

// Records what a component's MouseEvents report: the number of OnClick and OnDblClick calls, and
// the button of each OnMouseDown in the order they arrived.
struct MouseLog {
    int clicks = 0;
    int doubleClicks = 0;
    QList<Qt::MouseButton> downs;

    // Overwrites the three handlers on the given events; the lambdas keep a pointer to this log,
    // so the log has to outlive any event delivered to that component.
    void attach(MouseEvents& events) {
        events.OnClick = [this] { ++clicks; };
        events.OnDblClick = [this] { ++doubleClicks; };
        events.OnMouseDown = [this](Qt::MouseButton b) { downs.append(b); };
    }
};

} // namespace

// Six gestures, each run once on the panel and once on the label, with the clicks, double clicks
// and pressed buttons expected for each.
void MouseEventsTest::components_mouseEvents_reachTheirHandlers_data() {
    QTest::addColumn<bool>("onLabel");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("doubleClicks");
    QTest::addColumn<QList<Qt::MouseButton>>("downs");

    using L = QList<Qt::MouseButton>;
    for (const bool onLabel : {false, true}) {
        const char* on = onLabel ? "label" : "panel";
        QTest::addRow("%s: left click", on) << onLabel << "click" << 1 << 0 << L{Qt::LeftButton};
        // A double click brings two left presses; the first press and release count as one click,
        // the second press as the double click, and the release that ends it adds no click.
        QTest::addRow("%s: double click", on)
            << onLabel << "double" << 1 << 1 << L{Qt::LeftButton, Qt::LeftButton};
        // Only the left button clicks: middle and right presses are logged as downs but count no
        // click.
        QTest::addRow("%s: middle click", on)
            << onLabel << "middle" << 0 << 0 << L{Qt::MiddleButton};
        QTest::addRow("%s: right click", on) << onLabel << "right" << 0 << 0 << L{Qt::RightButton};
        // Pressing inside and releasing outside logs the press only, and no click is counted.
        QTest::addRow("%s: released outside", on)
            << onLabel << "outside" << 0 << 0 << L{Qt::LeftButton};
        // A click after a double click counts again, giving 2 clicks, 1 double click and three
        // left presses in all.
        QTest::addRow("%s: click after double click", on)
            << onLabel << "double+click" << 2 << 1
            << L{Qt::LeftButton, Qt::LeftButton, Qt::LeftButton};
    }
}

void MouseEventsTest::components_mouseEvents_reachTheirHandlers() {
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
    // The panel is the target unless the row is for the label; in that case the panel gets its own
    // log, which has to stay empty.
    QWidget* target = outer;
    if (onLabel) {
        log.attach(label->events);
        parentLog.attach(outer->events);
        target = label;
    } else {
        log.attach(outer->events);
    }

    // Through the window, as the windowing system delivers them, so that Qt itself turns the
    // second press of a double click into a double-click event and opens context menus.
    QWindow* window = host.windowHandle();
    QVERIFY(window);
    // For the label at (10, 10) inside a panel at (0, 0) this gives (15, 15) in the host; for the
    // panel it gives (5, 5), which lies outside the label, so the panel itself is hit.
    const QPoint inside = target->mapTo(&host, QPoint(5, 5));
    // Five pixels past the right edge: (95, 15) on the panel when the label is the target, and
    // (205, 5) on the bare host when the panel is.
    const QPoint outside = target->mapTo(&host, QPoint(target->width() + 5, 5));
    if (gesture == "click") {
        QTest::mouseClick(window, Qt::LeftButton, {}, inside);
    } else if (gesture == "double") {
        QTest::mouseDClick(window, Qt::LeftButton, {}, inside);
    } else if (gesture == "double+click") {
        QTest::mouseDClick(window, Qt::LeftButton, {}, inside);
        // The 1000 ms delay before this click keeps Qt from pairing it with the click before into
        // another double click.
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

// Events here go straight to the label widget, not through the window, and no handlers are set on
// the label; its parent panel must still see none of them.
void MouseEventsTest::label_noHandlers_consumesMouseEvents() {
    Panel outer;
    outer.resize(200, 100);
    auto* label = new Label(QStringLiteral("caption"), &outer);
    label->setGeometry(10, 10, 80, 20);
    outer.show();
    MouseLog parentLog;
    parentLog.attach(outer.events);

    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(label, Qt::RightButton, {}, QPoint(5, 5));

    QCOMPARE(parentLog.clicks, 0);
    QCOMPARE(parentLog.doubleClicks, 0);
    QVERIFY(parentLog.downs.isEmpty());
}

// The label keeps mouse presses from its parent but lets context menu events go on to its
// ancestors: both a sent event and a right click through the window have to reach the host.
void MouseEventsTest::label_contextMenu_reachesAnAncestor() {
    MenuHost host;
    host.resize(300, 200);
    auto* panel = new Panel(&host);
    panel->setGeometry(10, 10, 200, 100);
    auto* label = new Label(QStringLiteral("caption"), panel);
    label->setGeometry(10, 10, 80, 20);
    host.show();

    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                           label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(label, &menu);
    QCOMPARE(host.menus, 1);

    // A right click on the label, as the windowing system delivers it, opens the host's menu.
    QTest::mouseClick(host.windowHandle(), Qt::RightButton, {}, label->mapTo(&host, QPoint(5, 5)));
    // This second count comes from the context menu event that Qt makes out of the right click
    // delivered to the window.
    QCOMPARE(host.menus, 2);
}

// A 500-character caption in a layout: the layout's minimum width stays under 50 and the label
// fits the 100-pixel window, without word wrap being what makes it fit.
void MouseEventsTest::label_longerText_doesNotGrow() {
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    auto* label = new Label(QString(500, QLatin1Char('x')), &host);
    layout->addWidget(label);
    host.resize(100, 40);
    host.show();
    // Without the label's restraint the window could not be narrower than its text.
    QVERIFY(layout->minimumSize().width() < 50);
    QVERIFY(label->width() <= 100);
    QVERIFY(!label->wordWrap());
}

// The panel is grabbed without being shown; a pixel far from the label's one-letter caption has to
// be exactly the panel's colour, not some other background of the label.
void MouseEventsTest::label_inAColouredParent_showsItsParentsColour() {
    Panel panel;
    // No bevel, so no frame colour can reach the sampled pixel.
    panel.setBevel(Bevel::None, 0);
    panel.setColor(QColor(200, 30, 40));
    QCOMPARE(panel.color(), QColor(200, 30, 40));
    panel.resize(200, 60);
    auto* label = new Label(QStringLiteral("x"), &panel);
    label->setGeometry(0, 0, 200, 60);
    const QImage image = panel.grab().toImage();
    // A spot of the label away from its short caption shows the panel's colour.
    QCOMPARE(QColor(image.pixel(190, 50)), QColor(200, 30, 40));
}

QTEST_MAIN(MouseEventsTest)
#include "mouse_events_test.moc"
