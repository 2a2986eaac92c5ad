#include "screen_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace lexorin::vcl {

namespace {
// The screen cursor lies at the bottom of Qt's stack of override cursors, the hourglasses on top
// of it.
bool g_screenCursorSet = false;
int g_hourglasses = 0;
} // namespace

void setScreenCursor(Qt::CursorShape shape) {
    if (shape == Qt::ArrowCursor) {
        if (g_screenCursorSet)
            QGuiApplication::restoreOverrideCursor();
        g_screenCursorSet = false;
    } else if (g_screenCursorSet) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        g_screenCursorSet = true;
    }
}

Qt::CursorShape screenCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

HourglassCursor::HourglassCursor() {
    ++g_hourglasses;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor() {
    QGuiApplication::restoreOverrideCursor();
    if (--g_hourglasses == 0)
        setScreenCursor(Qt::ArrowCursor);
}

} // namespace lexorin::vcl
