#pragma once

#include "font.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace lexorin::vcl {

// How the four dialogs of the main window are actually shown. The real backend opens Qt's
// modal dialogs; tests install a ScriptedDialogs that answers from a queue.
class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    virtual std::optional<Font> chooseFont(QWidget* parent, const Font& initial) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    virtual std::optional<QString> chooseOpenFile(QWidget* parent, const QString& title,
                                                  const QString& dir, const QString& filter) = 0;
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title,
                                                  const QString& dir, const QString& fileName,
                                                  const QString& filter,
                                                  const QString& defaultSuffix) = 0;
};

// Qt's own dialogs; the font dialog is Qt's with the text colour added (FontColorDialog).
class QtDialogs final : public DialogBackend {
public:
    std::optional<Font> chooseFont(QWidget* parent, const Font& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QString> chooseOpenFile(QWidget* parent, const QString& title, const QString& dir,
                                          const QString& filter) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title, const QString& dir,
                                          const QString& fileName, const QString& filter,
                                          const QString& defaultSuffix) override;
};

// Scripted answers for tests. Each answer is a value (confirmed) or nullopt (cancelled), and may
// carry an action run while the dialog is "open" (to fire timer ticks behind it). Answers are
// taken in the order pushed: a font answer for the font dialog, a colour for the colour dialog,
// a string for the open and save dialogs. Asking with an empty queue, or meeting an answer of
// the wrong kind, fails the test loudly (throws std::logic_error and leaves the queue as it was).
class ScriptedDialogs final : public DialogBackend {
public:
    using Answer = std::variant<std::optional<Font>, std::optional<QColor>, std::optional<QString>>;
    void push(Answer answer, std::function<void()> whileOpen = {});
    int asked() const noexcept { return m_asked; }
    bool empty() const noexcept { return m_queue.empty(); }

    std::optional<Font> chooseFont(QWidget* parent, const Font& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QString> chooseOpenFile(QWidget* parent, const QString& title, const QString& dir,
                                          const QString& filter) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title, const QString& dir,
                                          const QString& fileName, const QString& filter,
                                          const QString& defaultSuffix) override;

private:
    // The next answer, which must hold alternative `expected`; runs its whileOpen action.
    Answer take(std::size_t expected, const char* dialog);
    std::deque<std::pair<Answer, std::function<void()>>> m_queue;
    int m_asked = 0;
};

// The dialog components. Execute() runs OnShow, shows the dialog through the backend, runs
// OnClose (whether confirmed or cancelled) and returns whether the user confirmed. Without a
// backend set (or after setBackend(nullptr)) the dialogs are Qt's own, through one QtDialogs
// shared by the process. A backend set here must outlive the component's use of it.
class DialogComponent {
public:
    explicit DialogComponent(QWidget* owner) : m_owner(owner) {}
    virtual ~DialogComponent() = default;
    void setBackend(DialogBackend* backend) { m_backend = backend; }
    DialogBackend& backend() const;
    std::function<void()> OnShow;
    std::function<void()> OnClose;

protected:
    template <class F> bool run(F&& ask) {
        if (OnShow)
            OnShow();
        const bool ok = ask(backend());
        if (OnClose)
            OnClose();
        return ok;
    }
    QWidget* owner() const { return m_owner; }

private:
    QWidget* m_owner;
    DialogBackend* m_backend = nullptr;
};

// The font dialog edits a whole font: face, size, style, effects, colour (Font).
class FontDialog : public DialogComponent {
public:
    using DialogComponent::DialogComponent;
    Font font;
    bool Execute();
};

class ColorDialog : public DialogComponent {
public:
    using DialogComponent::DialogComponent;
    QColor color;
    bool Execute();
};

class OpenDialog : public DialogComponent {
public:
    using DialogComponent::DialogComponent;
    QString title, initialDir, filter, fileName;
    bool Execute();
};

class SaveDialog : public DialogComponent {
public:
    using DialogComponent::DialogComponent;
    QString title, initialDir, filter, fileName, defaultExt;
    bool Execute();
};

} // namespace lexorin::vcl
