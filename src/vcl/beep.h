#pragma once

#include <functional>

namespace lexorin::vcl {

// The system's default beep. Tests install a handler that counts the beeps.
void beep();
using BeepHandler = std::function<void()>;
BeepHandler setBeepHandler(BeepHandler handler);

} // namespace lexorin::vcl
