#pragma once

#include <QUrl>

#include <functional>

namespace lexorin::vcl {

// Hands an address to the desktop (the browser for http, the mail program for mailto), never
// through a shell or a command line made from text. Returns whether the desktop took it. Tests
// install a handler that records the addresses instead.
bool shellOpen(const QUrl& url);
using ShellOpenHandler = std::function<bool(const QUrl&)>;
// Installs a handler (an empty one restores the desktop); returns the previous handler.
ShellOpenHandler setShellOpenHandler(ShellOpenHandler handler);

} // namespace lexorin::vcl
