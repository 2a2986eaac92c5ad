/*
 * Routes each address through a handler held in one function-local static, falling back to
 * QDesktopServices::openUrl while that handler is empty.
 */
#include "shell_open.h"

#include <QDesktopServices>

#include <utility>

namespace lexorin::vcl {

namespace {
ShellOpenHandler& installedHandler() {
    static ShellOpenHandler handler;
    return handler;
}
} // namespace

bool shellOpen(const QUrl& url) {
    // The handler is copied first, so replacing it from inside the call leaves this call intact.
    if (const ShellOpenHandler handler = installedHandler())
        return handler(url);
    return QDesktopServices::openUrl(url);
}

ShellOpenHandler setShellOpenHandler(ShellOpenHandler handler) {
    return std::exchange(installedHandler(), std::move(handler));
}

} // namespace lexorin::vcl
