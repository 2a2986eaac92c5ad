#include "event_guard.h"

#include <QMessageBox>

#include <cstdio>
#include <utility>

namespace lexorin::vcl {

namespace {
ErrorSink& installedSink() {
    static ErrorSink sink;
    return sink;
}
} // namespace

void showErrorBox(QWidget* parent, const QString& text) {
    if (const ErrorSink sink = installedSink()) {
        sink(text);
        return;
    }
    // The text also goes to the standard error stream, where it stays when nobody can see the
    // box: a session that is ending, a copy started by a script or a service manager.
    std::fprintf(stderr, "Lexorin: %s\n", qUtf8Printable(text));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Lexorin"), text, QMessageBox::Ok,
                    parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

ErrorSink setErrorSink(ErrorSink sink) {
    return std::exchange(installedSink(), std::move(sink));
}

} // namespace lexorin::vcl
