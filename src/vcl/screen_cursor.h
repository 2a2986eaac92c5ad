#pragma once

namespace lexorin::vcl {

// The hourglass as the application's screen cursor for as long as the scope lives: a long piece
// of work shows it, and the cursor comes back however the work ends, by an exception too.
// Scopes nest.
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

} // namespace lexorin::vcl
