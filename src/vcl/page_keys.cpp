/*
 * Binds four window-wide shortcuts on a page control that step its current page forward or back,
 * wrapping around and skipping disabled tabs.
 */
#include "page_keys.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>

namespace lexorin::vcl {

PageKeys::PageKeys(QTabWidget* pages) : QObject(pages), m_pages(pages) {
    const auto bind = [this](QKeyCombination key, int by) {
        auto* shortcut = new QShortcut(QKeySequence(key), m_pages);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, by] { turn(by); });
    };
    bind(Qt::CTRL | Qt::Key_Tab, 1);
    bind(Qt::CTRL | Qt::Key_PageDown, 1);
    // Shift+Tab comes as Backtab; the shortcut map matches either spelling.
    bind(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1);
    bind(Qt::CTRL | Qt::Key_PageUp, -1);
}

int PageKeys::step(const QTabWidget& pages, int current, int by) {
    const int count = pages.count();
    int page = current;
    // At most count-1 steps visit each other page once. The double modulo keeps a backward step in
    // range: with 4 pages, from 0 by -1 gives ((0-1)%4+4)%4 = 3. With one page or none the loop
    // never runs and current is returned.
    for (int pass = 1; pass < count; ++pass) {
        page = ((page + by) % count + count) % count;
        if (pages.isTabEnabled(page))
            return page;
    }
    return current;
}

void PageKeys::turn(int by) {
    m_pages->setCurrentIndex(step(*m_pages, m_pages->currentIndex(), by));
    if (!QApplication::focusWidget())
        m_pages->tabBar()->setFocus(Qt::TabFocusReason);
}

} // namespace lexorin::vcl
