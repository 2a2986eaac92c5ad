#pragma once

#include "mouse_events.h"

#include <QColor>
#include <QFrame>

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
    // anchored left and right, it stretches.
    void anchor(QWidget* child, unsigned anchors);

    MouseEvents events;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Anchored {
        QWidget* child;
        unsigned anchors;
        int right;  // distance of the child's right edge to the panel's right edge
        int bottom; // distance of the child's bottom edge to the panel's bottom edge
    };
    std::vector<Anchored> m_anchored;
};

} // namespace lexorin::vcl
