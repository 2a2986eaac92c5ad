#include "event_guard.h"

#include <QFile>
#include <QMessageBox>

#include <cerrno>

#include <cstdio>
#include <utility>

namespace lexorin::vcl {

namespace {
ErrorSink& installedSink() {
    static ErrorSink sink;
    return sink;
}

// Both boxes: the text, the title "Lexorin", the icon and an OK button.
void showBox(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    if (const ErrorSink sink = installedSink()) {
        sink(text);
        return;
    }
    // The text also goes to the standard error stream, where it stays when nobody can see the
    // box: a session that is ending, a copy started by a script or a service manager.
    std::fprintf(stderr, "Lexorin: %s\n", qUtf8Printable(text));
    QMessageBox box(icon, QStringLiteral("Lexorin"), text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

void showErrorBox(QWidget* parent, const QString& text) {
    showBox(parent, text, QMessageBox::Critical);
}

void showInformationBox(QWidget* parent, const QString& text) {
    showBox(parent, text, QMessageBox::Information);
}

QString fileErrorReason(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("нет такого файла");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа");
    case EISDIR:
        return QStringLiteral("это папка");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("диск заполнен");
    case EFBIG:
        return QStringLiteral("файл слишком велик");
    case EROFS:
        return QStringLiteral("файловая система только для чтения");
    default:
        return QStringLiteral("ошибка ввода-вывода (код %1)").arg(errnoValue);
    }
}

QString fileErrorMessage(const core::FileError& error) {
    const bool reading = error.operation() == core::FileOperation::Read;
    const QString what = reading ? QStringLiteral("Не удалось прочитать файл")
                                 : QStringLiteral("Не удалось записать файл");
    const QString reason = fileErrorReason(error.code());
    if (error.path().empty())
        return QStringLiteral("%1: %2.").arg(what, reason);
    return QStringLiteral("%1 «%2»: %3.")
        .arg(what, QFile::decodeName(error.path().c_str()), reason);
}

ErrorSink setErrorSink(ErrorSink sink) {
    return std::exchange(installedSink(), std::move(sink));
}

} // namespace lexorin::vcl
