#pragma once

#include "font.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QFileDialog;

namespace lexorin::vcl {

// One file type of a file dialog: the text the user sees, and the patterns of the files it
// shows, separated by ';' ("*.txt;*.text").
struct FileType {
    QString text;
    QString patterns;

    bool operator==(const FileType&) const = default;
};

// The file types of a filter written as "text|patterns|text|patterns|...", in order. The texts
// are kept exactly, runs of blanks included; a text without patterns after it is dropped.
QList<FileType> fileTypes(const QString& filter);

// The name filter Qt's file dialog takes for a file type: its text as it is, then its patterns
// in parentheses, separated by blanks. "*.*" stands for every file, with or without an
// extension, and becomes Qt's "*" (for which "*.*" would leave out names without a dot).
QString qtNameFilter(const FileType& type);

// Gives Qt's file dialog, about to open over parent, a size that shows the file list's columns
// and fits the parent's screen, and makes the list's size, type and date columns as wide as
// their texts once the folder is read.
void showColumnsWhole(QFileDialog& dialog, const QWidget* parent);
// The extension a file dialog with the default extension defaultExt gives a name typed without
// one while `type` is shown: the type's own when its first pattern names one ("*.kvtml" gives
// "kvtml"), otherwise defaultExt ("*.*"); none when defaultExt is empty.
QString defaultSuffixFor(const FileType& type, const QString& defaultExt);

// What a file dialog is asked to show.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString dir;         // the folder it opens in
    QString fileName;    // the name it offers there, without a folder; may be empty
    QString filter;      // "text|patterns|...", see fileTypes()
    int filterIndex = 1; // the file type it offers, counted from 1
    QString defaultExt;  // given to a name typed without an extension when the type shown has
                         // no extension of its own (see defaultSuffixFor); empty: none
};

// What the user chose in a file dialog: the file with its folder, and the file type shown.
struct FileDialogChoice {
    QString fileName;
    int filterIndex = 1;
};

// How the four dialogs of the main window are actually shown. The real backend opens Qt's
// modal dialogs; tests install a ScriptedDialogs that answers from a queue.
class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    virtual std::optional<Font> chooseFont(QWidget* parent, const Font& initial) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    virtual std::optional<FileDialogChoice> chooseFile(QWidget* parent,
                                                       const FileDialogRequest& request) = 0;
};

// Qt's own dialogs. The font dialog is Qt's with the text colour added (FontColorDialog). The
// file dialogs are Qt's (not the desktop's), so that they speak the program's language through
// Qt's translations and show each file type by its own text; they have the platform's default
// title, can be resized, and take a typed name as it is: the open dialog accepts a file that
// does not exist, the save dialog asks before replacing one.
class QtDialogs final : public DialogBackend {
public:
    std::optional<Font> chooseFont(QWidget* parent, const Font& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<FileDialogChoice> chooseFile(QWidget* parent,
                                               const FileDialogRequest& request) override;
};

// Scripted answers for tests. Each answer is a value (confirmed) or nullopt (cancelled), and may
// carry an action run while the dialog is "open" (to fire timer ticks behind it). Answers are
// taken in the order pushed: a font answer for the font dialog, a colour for the colour dialog,
// a file name (keeping the file type offered) or a whole FileDialogChoice for a file dialog.
// Asking with an empty queue, or meeting an answer of the wrong kind, fails the test loudly
// (throws std::logic_error and leaves the queue as it was). Every file dialog request is kept.
class ScriptedDialogs final : public DialogBackend {
public:
    using Answer = std::variant<std::optional<Font>, std::optional<QColor>, std::optional<QString>,
                                std::optional<FileDialogChoice>>;
    void push(Answer answer, std::function<void()> whileOpen = {});
    int asked() const noexcept { return m_asked; }
    bool empty() const noexcept { return m_queue.empty(); }
    // The file dialogs shown so far, oldest first.
    const std::vector<FileDialogRequest>& fileRequests() const noexcept { return m_fileRequests; }

    std::optional<Font> chooseFont(QWidget* parent, const Font& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<FileDialogChoice> chooseFile(QWidget* parent,
                                               const FileDialogRequest& request) override;

private:
    // The next answer, which must hold one of the alternatives `expected`; runs its whileOpen
    // action.
    Answer take(std::initializer_list<std::size_t> expected, const char* dialog);
    std::deque<std::pair<Answer, std::function<void()>>> m_queue;
    std::vector<FileDialogRequest> m_fileRequests;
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

// The open and save dialogs. The dialog opens in initialDir, or in the current folder when that
// is empty; a fileName that holds a folder opens the dialog in that folder instead, offering the
// name there. A confirmed choice sets fileName (with its folder) and filterIndex, which the next
// Execute offers again; a cancelled one changes neither.
class FileDialog : public DialogComponent {
public:
    using DialogComponent::DialogComponent;
    QString initialDir, filter, fileName, defaultExt;
    int filterIndex = 1;

protected:
    bool execute(FileDialogRequest::Kind kind);
};

class OpenDialog : public FileDialog {
public:
    using FileDialog::FileDialog;
    bool Execute() { return execute(FileDialogRequest::Kind::Open); }
};

class SaveDialog : public FileDialog {
public:
    using FileDialog::FileDialog;
    bool Execute() { return execute(FileDialogRequest::Kind::Save); }
};

} // namespace lexorin::vcl
