#include "screen_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace lexorin::vcl {

HourglassCursor::HourglassCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace lexorin::vcl
