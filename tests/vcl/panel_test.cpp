// The panel: anchored children, and OnResize of panels and wrapping engines.

#include "vcl/panel.h"
#include "vcl/wrap_engine.h"

#include <QHBoxLayout>
#include <QTest>

#include <memory>

class PanelTest : public QObject {
    Q_OBJECT

private slots:
    // Panel anchoring
    void panel_resized_anchoredChildrenFollow_data();
    void panel_resized_anchoredChildrenFollow();
    void panel_shrunkThenGrown_stretchedChildRecovers();
    void panel_childMovedByCode_keepsItsNewDistances();
    void panel_resizedWhileHidden_anchorsWhenShown();
    void panel_keyboardFocus_frameInHighlightWhileFocused();

    // OnResize of Panel and WrapEngine
    void onResize_panelOrWrapEngine_seesTheNewSize_data();
    void onResize_panelOrWrapEngine_seesTheNewSize();
};

using namespace lexorin::vcl;

namespace {

// A 200 x 100 panel in a host window, with one child at (10, 10, 50, 20).
struct PanelWithChild {
    // Builds the parts but does not show the host, so each test can anchor or resize before or
    // after showing.
    PanelWithChild() {
        host.resize(400, 300);
        panel = new Panel(&host);
        panel->setGeometry(0, 0, 200, 100);
        child = new QWidget(panel);
        child->setGeometry(10, 10, 50, 20);
    }
    // Owns the panel, which owns the child, so both are deleted with the host.
    QWidget host;
    Panel* panel = nullptr;
    QWidget* child = nullptr;
};

} // namespace

// The expected geometries follow from the distances taken when the child is anchored: 140 to the
// right edge (200 - 10 - 50) and 70 to the bottom (100 - 10 - 20).
void PanelTest::panel_resized_anchoredChildrenFollow_data() {
    QTest::addColumn<unsigned>("anchors");
    QTest::addColumn<QSize>("newSize");
    QTest::addColumn<QRect>("expected");

    // The child starts at (10, 10, 50, 20) in a 200 x 100 panel.
    const QSize bigger(300, 150);
    QTest::newRow("left top") << unsigned(AnchorLeft | AnchorTop) << bigger
                              << QRect(10, 10, 50, 20);
    // At 300 wide the child keeps 140 to the right edge: x = 300 - 140 - 50 = 110.
    QTest::newRow("right") << unsigned(AnchorTop | AnchorRight) << bigger << QRect(110, 10, 50, 20);
    // Both sides are kept, so the width stretches: 300 - 10 - 140 = 150.
    QTest::newRow("left right") << unsigned(AnchorLeft | AnchorTop | AnchorRight) << bigger
                                << QRect(10, 10, 150, 20);
    // y = 150 - 70 - 20 = 60.
    QTest::newRow("bottom") << unsigned(AnchorLeft | AnchorBottom) << bigger
                            << QRect(10, 60, 50, 20);
    // height = 150 - 10 - 70 = 70.
    QTest::newRow("top bottom") << unsigned(AnchorLeft | AnchorTop | AnchorBottom) << bigger
                                << QRect(10, 10, 50, 70);
    QTest::newRow("right bottom") << unsigned(AnchorRight | AnchorBottom) << bigger
                                  << QRect(110, 60, 50, 20);
    QTest::newRow("all four") << unsigned(AnchorLeft | AnchorTop | AnchorRight | AnchorBottom)
                              << bigger << QRect(10, 10, 150, 70);
    // At 150 wide, x = 150 - 140 - 50 = -40, so a child can be pushed past the left edge.
    QTest::newRow("right, smaller")
        << unsigned(AnchorRight) << QSize(150, 100) << QRect(-40, 10, 50, 20);
    // 100 - 10 - 140 = -50, which comes out as a width of 0 rather than a negative one.
    QTest::newRow("left right, too small")
        << unsigned(AnchorLeft | AnchorRight) << QSize(100, 100) << QRect(10, 10, 0, 20);
    // With no anchors the child does not move, the same result as anchoring left and top.
    QTest::newRow("released") << 0u << bigger << QRect(10, 10, 50, 20);
}

void PanelTest::panel_resized_anchoredChildrenFollow() {
    QFETCH(unsigned, anchors);
    QFETCH(QSize, newSize);
    QFETCH(QRect, expected);

    PanelWithChild p;
    QWidget& host = p.host;
    Panel* panel = p.panel;
    QWidget* child = p.child;
    host.show();

    // The second call replaces this anchor, so rows without AnchorRight show that right was not
    // added to their anchors.
    panel->anchor(child, AnchorRight);
    panel->anchor(child, anchors); // anchoring again replaces the anchors
    panel->resize(newSize);
    QCOMPARE(child->geometry(), expected);
}

void PanelTest::panel_shrunkThenGrown_stretchedChildRecovers() {
    PanelWithChild p;
    QWidget& host = p.host;
    Panel* panel = p.panel;
    QWidget* child = p.child;
    host.show();

    // Shrinking to 40 wide gives 40 - 10 - 140 = -100, clamped to 0; growing back has to restore
    // the width of 50 from the kept distances, not from the clamped geometry.
    panel->anchor(child, AnchorLeft | AnchorRight);
    panel->resize(40, 100);
    QCOMPARE(child->width(), 0);
    panel->resize(200, 100);
    QCOMPARE(child->geometry(), QRect(10, 10, 50, 20));
}

// Moving the child in code updates the distances the panel keeps; 50 from the right in a 300-wide
// panel gives x = 300 - 50 - 50 = 200.
void PanelTest::panel_childMovedByCode_keepsItsNewDistances() {
    PanelWithChild p;
    QWidget& host = p.host;
    Panel* panel = p.panel;
    QWidget* child = p.child;
    host.show();

    panel->anchor(child, AnchorRight);
    child->move(100, 10); // now 50 from the right edge
    panel->resize(300, 100);
    QCOMPARE(child->geometry(), QRect(200, 10, 50, 20));

    // A child destroyed while anchored is forgotten.
    delete child;
    // This resize must not touch the deleted child; the test passes by running through without a
    // crash.
    panel->resize(250, 100);
}

// Anchoring and resizing before the host is ever shown still gives the same geometry as the
// right-bottom row once the host is shown.
void PanelTest::panel_resizedWhileHidden_anchorsWhenShown() {
    PanelWithChild p;
    QWidget& host = p.host;
    Panel* panel = p.panel;
    QWidget* child = p.child;
    panel->anchor(child, AnchorRight | AnchorBottom);
    panel->resize(300, 150);
    host.show();
    QCOMPARE(child->geometry(), QRect(110, 60, 50, 20));
}

// ---- OnResize of Panel and WrapEngine

void PanelTest::onResize_panelOrWrapEngine_seesTheNewSize_data() {
    // Each component is grown and shrunk from its starting 250 x 150.
    QTest::addColumn<bool>("engine");
    QTest::addColumn<QSize>("newSize");
    QTest::newRow("panel grown") << false << QSize(500, 300);
    QTest::newRow("panel shrunk") << false << QSize(120, 80);
    QTest::newRow("engine grown") << true << QSize(500, 300);
    QTest::newRow("engine shrunk") << true << QSize(120, 80);
}

// The handler is set only after the window is exposed, so resizes caused by showing are not
// recorded; one resize must then call it exactly once, with the new size already in place.
void PanelTest::onResize_panelOrWrapEngine_seesTheNewSize() {
    QFETCH(bool, engine);
    QFETCH(QSize, newSize);
    QWidget host;
    host.resize(600, 400);
    QWidget* component = nullptr;
    // Points at the OnResize member of whichever component is made, so one handler assignment
    // serves both cases.
    std::function<void()>* onResize = nullptr;
    // Stays null for the panel; the handler reads line counts only when it is set.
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
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QList<QSize> seen;
    QList<int> lines;
    *onResize = [&] {
        seen << component->size();
        if (wrap)
            lines << wrap->lineCount();
    };
    component->resize(newSize);
    QCOMPARE(seen, QList<QSize>{newSize});
    // The lines read in the handler are those of the new width.
    if (wrap)
        QCOMPARE(lines.value(0),
                 int(lexorin::vcl::wrapText(wrap->text(), wrap->font(), wrap->wrapWidth()).size()));
    // Moving without resizing is not a resize.
    component->move(5, 5);
    QCOMPARE(seen.size(), 1);
}

// A panel the keyboard reaches shows the focus on its frame, in the highlight colour, and only
// while it has it; its contents and a child are drawn as always.
void PanelTest::panel_keyboardFocus_frameInHighlightWhileFocused() {
    PanelWithChild w;
    w.panel->setBevel(Bevel::Lowered, 2);
    w.panel->setColor(Qt::black);
    w.panel->setFocusPolicy(Qt::TabFocus);
    w.child->setFocusPolicy(Qt::StrongFocus);
    w.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    // The child takes focus first, so the panel starts unfocused and its frame shows its designed
    // colour.
    w.child->setFocus(Qt::TabFocusReason);
    const QColor highlight = w.panel->palette().color(QPalette::Highlight);
    // grab() can return an image scaled by the device pixel ratio, so widget coordinates are
    // scaled to image pixels before reading.
    const auto pixel = [&](QPoint at) {
        const QImage image = w.panel->grab().toImage();
        return image.pixelColor(at.x() * image.width() / w.panel->width(),
                                at.y() * image.height() / w.panel->height());
    };
    // On the top edge, inside the 2-pixel lowered bevel.
    const QPoint onFrame(100, 0);
    // The rightmost column, also on the frame.
    const QPoint onRightEdge(w.panel->width() - 1, 50);
    const QPoint inside(100, 50);
    const QColor designed = pixel(onFrame);
    // Without this difference, the highlight checks below would prove nothing.
    QVERIFY(designed != highlight);
    w.panel->setFocus(Qt::TabFocusReason);
    QVERIFY(w.panel->hasFocus());
    QCOMPARE(pixel(onFrame), highlight);
    QCOMPARE(pixel(onRightEdge), highlight);
    // The black fill stays as it was while the panel has focus.
    QCOMPARE(pixel(inside), QColor(Qt::black));
    w.child->setFocus(Qt::TabFocusReason);
    QCOMPARE(pixel(onFrame), designed);
}

QTEST_MAIN(PanelTest)
#include "panel_test.moc"
