/*
 * Applies a page's tables to the window: each row's names and descriptions are set from UTF-8, and
 * Tab order is chained.
 */
#include "accessible_design.h"

namespace lexorin::forms {

void applyAccessibleNames(TForm1& f, std::span<const AccessibleRow> rows) {
    for (const AccessibleRow& row : rows) {
        QWidget* w = row.control(f);
        w->setAccessibleName(QString::fromUtf8(row.name));
        if (row.description)
            w->setAccessibleDescription(QString::fromUtf8(row.description));
    }
}

void applyTabOrder(TForm1& f, std::span<const ControlOf> stops) {
    // Chaining each neighbouring pair makes Tab follow the table's order; fewer than two stops set
    // nothing.
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1](f), stops[i](f));
}

} // namespace lexorin::forms
