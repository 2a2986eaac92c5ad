#include "dialogs.h"

#include "font_color_dialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QStringList>

#include <stdexcept>
#include <string>

namespace lexorin::vcl {

namespace {

// Qt's filter syntax from a "Description|*.a;*.b|Other|*.c" list; a filter already in Qt's
// syntax ("Description (*.a *.b);;Other (*.c)") passes unchanged.
QString qtFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|')) || filter.contains(QLatin1String(";;")))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries.append(parts.at(i) + QLatin1String(" (") + patterns + QLatin1Char(')'));
    }
    return entries.join(QLatin1String(";;"));
}

} // namespace

std::optional<Font> QtDialogs::chooseFont(QWidget* parent, const Font& initial) {
    FontColorDialog dialog(parent);
    dialog.setCurrentFont(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.currentFont();
}

std::optional<QColor> QtDialogs::chooseColor(QWidget* parent, const QColor& initial) {
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtDialogs::chooseOpenFile(QWidget* parent, const QString& title,
                                                 const QString& dir, const QString& filter) {
    const QString chosen = QFileDialog::getOpenFileName(parent, title, dir, qtFilter(filter));
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtDialogs::chooseSaveFile(QWidget* parent, const QString& title,
                                                 const QString& dir, const QString& fileName,
                                                 const QString& filter,
                                                 const QString& defaultSuffix) {
    QFileDialog dialog(parent, title, dir, qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

void ScriptedDialogs::push(Answer answer, std::function<void()> whileOpen) {
    m_queue.emplace_back(std::move(answer), std::move(whileOpen));
}

ScriptedDialogs::Answer ScriptedDialogs::take(std::size_t expected, const char* dialog) {
    if (m_queue.empty())
        throw std::logic_error(std::string("ScriptedDialogs: no answer queued for the ") + dialog +
                               " dialog");
    if (m_queue.front().first.index() != expected)
        throw std::logic_error(std::string("ScriptedDialogs: the next answer is not for the ") +
                               dialog + " dialog");
    auto [answer, whileOpen] = std::move(m_queue.front());
    m_queue.pop_front();
    ++m_asked;
    if (whileOpen)
        whileOpen();
    return answer;
}

std::optional<Font> ScriptedDialogs::chooseFont(QWidget*, const Font&) {
    return std::get<std::optional<Font>>(take(0, "font"));
}

std::optional<QColor> ScriptedDialogs::chooseColor(QWidget*, const QColor&) {
    return std::get<std::optional<QColor>>(take(1, "colour"));
}

std::optional<QString> ScriptedDialogs::chooseOpenFile(QWidget*, const QString&, const QString&,
                                                       const QString&) {
    return std::get<std::optional<QString>>(take(2, "open"));
}

std::optional<QString> ScriptedDialogs::chooseSaveFile(QWidget*, const QString&, const QString&,
                                                       const QString&, const QString&,
                                                       const QString&) {
    return std::get<std::optional<QString>>(take(2, "save"));
}

DialogBackend& DialogComponent::backend() const {
    if (m_backend)
        return *m_backend;
    static QtDialogs qtDialogs;
    return qtDialogs;
}

bool FontDialog::Execute() {
    return run([this](DialogBackend& dialogs) {
        const std::optional<Font> chosen = dialogs.chooseFont(owner(), font);
        if (chosen)
            font = *chosen;
        return chosen.has_value();
    });
}

bool ColorDialog::Execute() {
    return run([this](DialogBackend& dialogs) {
        const std::optional<QColor> chosen = dialogs.chooseColor(owner(), color);
        if (chosen)
            color = *chosen;
        return chosen.has_value();
    });
}

bool OpenDialog::Execute() {
    return run([this](DialogBackend& dialogs) {
        const std::optional<QString> chosen =
            dialogs.chooseOpenFile(owner(), title, initialDir, filter);
        if (chosen)
            fileName = *chosen;
        return chosen.has_value();
    });
}

bool SaveDialog::Execute() {
    return run([this](DialogBackend& dialogs) {
        const std::optional<QString> chosen =
            dialogs.chooseSaveFile(owner(), title, initialDir, fileName, filter, defaultExt);
        if (chosen)
            fileName = *chosen;
        return chosen.has_value();
    });
}

} // namespace lexorin::vcl
