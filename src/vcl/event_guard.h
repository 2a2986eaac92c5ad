#pragma once

#include "core/files/file_error.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

namespace lexorin::vcl {

// The application-level error box: the failure's text, the title "Lexorin", an error icon and
// an OK button; the text is also written to the standard error stream. Tests replace the box
// with a sink that records the texts.
void showErrorBox(QWidget* parent, const QString& text);
using ErrorSink = std::function<void(const QString&)>;
// Installs a sink (an empty one restores the real box); returns the previous sink.
ErrorSink setErrorSink(ErrorSink sink);
// The same box with an information icon, for a notice that is no failure; the installed sink
// records its text as it records the errors'.
void showInformationBox(QWidget* parent, const QString& text);

// The user's sentence for a failed file operation: what failed (reading or writing), the file's
// full path and why, in Russian ("Не удалось прочитать файл «/home/u/a.txt»: нет такого файла.").
QString fileErrorMessage(const core::FileError& error);
// Why a file operation failed, in Russian words; "ошибка ввода-вывода (код N)" for the rest.
QString fileErrorReason(int errnoValue);

// Runs one event's handler. An exception ends that event and shows the error box; nothing
// crosses into Qt. Returns false when the handler failed.
template <class F> bool guarded(QWidget* parent, F&& handler) noexcept {
    try {
        handler();
        return true;
    } catch (const core::FileError& e) {
        showErrorBox(parent, fileErrorMessage(e));
    } catch (const std::exception& e) {
        showErrorBox(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        showErrorBox(parent, QStringLiteral("Unknown error"));
    }
    return false;
}

// Runs a step whose failure is ignored silently (the guarded start-up and shutdown steps).
template <class F> bool silently(F&& step) noexcept {
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace lexorin::vcl
