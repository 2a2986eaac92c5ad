#pragma once

#include <QChar>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace lexorin::vcl {

// The keys that take back and make again an edit: Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo.
enum class EditHistoryKey { None, Undo, Redo };
EditHistoryKey editHistoryKey(const QKeyEvent& e);

// What a control that edits text (a memo, a line edit, a grid's cell editor) does with those
// keys. While it has an edit of its own to take back (or make again) the key is its own: it
// claims the key when Qt asks whether it wants it before the window's shortcuts
// (ShortcutOverride) and then undoes or redoes its text on the key press. Otherwise it lets the
// key go to the window's shortcuts, so that the window's own undo history has it. The question is
// answered afresh on every press, from the control's history as it is then; a read-only control
// has nothing of its own. True when `e` was one of these keys and has been dealt with.
struct OwnEditHistory {
    bool canUndo;
    bool canRedo;
    std::function<void()> undo;
    std::function<void()> redo;
};
bool routeEditHistoryKey(QEvent* e, const OwnEditHistory& own);

// The key preview of a window: OnKeyPress sees every character key pressed in the window before
// the control that has the keyboard focus, which still receives the key afterwards.
//
// The key is taken where the window system hands it to the window, before Qt passes it to the
// focused control and on up through that control's parents. So each key press is seen exactly
// once: whatever a handler does with the focus (a modal dialog that leaves it nowhere, or in
// another window, when it closes), the same key travelling on through the controls cannot reach
// OnKeyPress again. Keys sent straight to a control, bypassing the window, are not previewed, and
// neither are the keys that walk the window's menu bar (after Alt), which belong to the menus.
class KeyPreview : public QObject {
public:
    explicit KeyPreview(QWidget* window);

    std::function<void(QChar)> OnKeyPress;

    // The character of a key press: 13 for Enter and Return, otherwise the first character of
    // the key's text; null for a key without text (arrows, function keys, modifiers alone).
    static QChar character(const QKeyEvent& e);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Follows the window's platform window, which exists from the window's first showing on and
    // may be made anew.
    void attach();
    // The window's menu bar has the keyboard (the user walks the menus by keyboard).
    bool inMenuBar() const;
    QWidget* m_window;
    QPointer<QWindow> m_handle;
};

} // namespace lexorin::vcl
