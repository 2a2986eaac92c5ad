#include "event_guard.h"

#include <QMessageBox>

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
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Lexorin"), text, QMessageBox::Ok,
                    parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

ErrorSink setErrorSink(ErrorSink sink) {
    return std::exchange(installedSink(), std::move(sink));
}

} // namespace lexorin::vcl
