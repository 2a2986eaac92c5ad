#pragma once

#include <QChar>
#include <QColor>
#include <QPlainTextEdit>
#include <QString>

#include <functional>

namespace lexorin::vcl {

// A memo: a multi-line plain text box that wraps words at its width. OnKeyPress sees each
// character key before the memo does, and may replace the character: setting it to a null
// QChar swallows the key, so the memo never receives it. Enter and Return come as character 13.
// Tab moves the focus on, as in a dialog, instead of typing a tab. Ctrl+Z, Ctrl+Y and
// Ctrl+Shift+Z edit the memo's text while it has an edit of its own to take back or make again,
// and otherwise go to the window's shortcuts (routeEditHistoryKey).
class Memo : public QPlainTextEdit {
public:
    explicit Memo(QWidget* parent = nullptr);

    // The text with each line break as CR LF, which is how the memo holds line breaks whatever
    // was typed or pasted (CR LF, a CR or an LF alone).
    QString text() const;
    void setText(const QString& text);

    QColor color() const;
    void setColor(const QColor& color);

    std::function<void(QChar& key)> OnKeyPress;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace lexorin::vcl
