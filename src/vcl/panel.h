#pragma once

#include "mouse_events.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

namespace lexorin::vcl {

enum class Bevel { None, Lowered, Raised };

// Edges a child keeps its distance to when its panel is resized.
enum Anchor : unsigned { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

// A panel: a coloured, optionally bevelled container whose children are placed by position
// (or by a layout set on it), with click, double-click and mouse-down events and anchoring of
// children to its edges.
class Panel : public QFrame {
public:
    explicit Panel(QWidget* parent = nullptr);

    QColor color() const;
    void setColor(const QColor& color);
    void setBevel(Bevel outer, int width);

    // Keeps child at its current distances to the given edges when the panel is resized;
    // anchored left and right, it stretches (likewise top and bottom). Anchoring the same child
    // again replaces its anchors; 0 releases it. A child moved by other code keeps the distances
    // it has at the panel's next resize. Without AnchorRight (AnchorBottom) a child keeps its x
    // (y) position.
    void anchor(QWidget* child, unsigned anchors);

    MouseEvents events;
    // Runs after every change of the panel's size, once its anchored children have followed.
    std::function<void()> OnResize;

protected:
    // A panel that takes the keyboard focus shows that it has it: its frame is drawn in the
    // highlight colour while it has the focus, and as designed otherwise.
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Anchored {
        QPointer<QWidget> child;
        unsigned anchors;
        int right;    // distance of the child's right edge to the panel's right edge
        int bottom;   // distance of the child's bottom edge to the panel's bottom edge
        QRect placed; // the child's geometry when the distances were taken or last applied
    };
    void takeDistances(Anchored& a, QSize panelSize) const;
    std::vector<Anchored> m_anchored;
    QSize m_appliedSize; // the panel size the anchored geometries correspond to
};

} // namespace lexorin::vcl
