#pragma once

#include <QObject>
#include <QTabWidget>

namespace lexorin::vcl {

// The keys that turn the pages of a page control, from wherever the keyboard is in its window:
// Ctrl+Tab and Ctrl+PgDn show the next page, Ctrl+Shift+Tab and Ctrl+PgUp the previous one. The
// steps wrap around, from the last page to the first and back, as the page control's own Ctrl+Tab
// and the tabs of desktop programs do; a disabled page is passed over. A page is shown as a click
// on its tab shows it (the page control's current page changes); the keyboard stays on the
// control that had it, or, when that was on the page left, goes to the page shown.
class PageKeys : public QObject {
public:
    explicit PageKeys(QTabWidget* pages);

    // The index `by` (1 or -1) enabled pages on from `current`, wrapping around; `current` when
    // no other page is enabled.
    static int step(const QTabWidget& pages, int current, int by);

private:
    void turn(int by);
    QTabWidget* m_pages;
};

} // namespace lexorin::vcl
