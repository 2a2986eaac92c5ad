#pragma once

#include <Qt>

namespace lexorin::vcl {

// The application-wide screen cursor: one shape over every window of the program until it is
// set again; the default (Qt::ArrowCursor) leaves each control its own cursor.
void setScreenCursor(Qt::CursorShape shape);
Qt::CursorShape screenCursor();

// The hourglass as the application's screen cursor for as long as the scope lives: a long piece
// of work shows it, and the cursor comes back however the work ends, by an exception too.
// Scopes nest. When the outermost one ends the screen cursor is the default again, whatever it
// was before the work began.
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

} // namespace lexorin::vcl
