#pragma once

#include "mouse_events.h"

#include <QLabel>

#include <functional>

namespace lexorin::vcl {

// A label with click events. It shows its caption on one line without wrapping (text wider
// than the label is cut at its edges) on its parent's background. It consumes its mouse
// events whether or not handlers are set, so that a press on it never reaches the panel
// beneath (a right click still opens the context menu of the nearest ancestor that has one).
class Label : public QLabel {
public:
    explicit Label(const QString& caption = {}, QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption);

    MouseEvents events;
    // Runs after every change of the caption made through setCaption (not when it is set to the
    // caption it already has).
    std::function<void()> OnChange;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Ignored, so that the context menu of an ancestor opens.
    void contextMenuEvent(QContextMenuEvent* e) override;
};

} // namespace lexorin::vcl
