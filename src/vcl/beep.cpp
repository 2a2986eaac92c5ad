#include "beep.h"

#include <QApplication>

#include <utility>

namespace lexorin::vcl {

namespace {
BeepHandler& installedHandler() {
    static BeepHandler handler;
    return handler;
}
} // namespace

void beep() {
    // A copy, so that a handler may replace itself while it runs.
    if (const BeepHandler handler = installedHandler()) {
        handler();
        return;
    }
    QApplication::beep();
}

BeepHandler setBeepHandler(BeepHandler handler) {
    return std::exchange(installedHandler(), std::move(handler));
}

} // namespace lexorin::vcl
