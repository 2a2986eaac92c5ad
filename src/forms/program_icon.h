#pragma once

#include <QIcon>

namespace lexorin::forms {

// The program's icon, drawn as a scalable image and compiled into the program: two cards of a
// deck, a question on the one in front.
QIcon programIcon();

} // namespace lexorin::forms
