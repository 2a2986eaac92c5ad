#pragma once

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
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    virtual std::optional<QString> chooseOpenFile(QWidget* parent, const QString& title,
                                                  const QString& dir, const QString& filter) = 0;
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title,
                                                  const QString& dir, const QString& fileName,
                                                  const QString& filter,
                                                  const QString& defaultSuffix) = 0;
};

// Qt's own dialogs.
class QtDialogs final : public DialogBackend {
public:
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QString> chooseOpenFile(QWidget* parent, const QString& title, const QString& dir,
                                          const QString& filter) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title, const QString& dir,
                                          const QString& fileName, const QString& filter,
                                          const QString& defaultSuffix) override;
};

// Scripted answers for tests. Each answer is a value (confirmed) or nullopt (cancelled), and may
// carry an action run while the dialog is "open" (to fire timer ticks behind it). Asking with an
// empty queue fails the test loudly (throws std::logic_error).
class ScriptedDialogs final : public DialogBackend {
public:
    using Answer = std::variant<std::optional<QFont>, std::optional<QColor>, std::optional<QString>>;
    void push(Answer answer, std::function<void()> whileOpen = {});
    int asked() const noexcept { return m_asked; }
    bool empty() const noexcept { return m_queue.empty(); }

    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QString> chooseOpenFile(QWidget* parent, const QString& title, const QString& dir,
                                          const QString& filter) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title, const QString& dir,
                                          const QString& fileName, const QString& filter,
                                          const QString& defaultSuffix) override;

private:
    Answer take();
    std::deque<std::pair<Answer, std::function<void()>>> m_queue;
    int m_asked = 0;
};

// The dialog components. Execute() runs OnShow, shows the dialog through the backend, runs
// OnClose (whether confirmed or cancelled) and returns whether the user confirmed.
class DialogComponent {
public:
    explicit DialogComponent(QWidget* owner) : m_owner(owner) {}
    void setBackend(DialogBackend* backend) { m_backend = backend; }
    std::function<void()> OnShow;
    std::function<void()> OnClose;

protected:
    template <class F> bool run(F&& ask) {
        if (OnShow)
            OnShow();
        const bool ok = ask(*m_backend);
        if (OnClose)
            OnClose();
        return ok;
    }
    QWidget* owner() const { return m_owner; }

private:
    QWidget* m_owner;
    DialogBackend* m_backend = nullptr;
};

class FontDialog : public DialogComponent {
public:
    using DialogComponent::DialogComponent;
    QFont font;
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
