/*
 * A QPlainTextEdit made to act as a memo. text() reports CR LF line breaks, and the colour is the
 * Base palette role, the background the text is drawn on. event() hands the undo and redo keys to
 * routeEditHistoryKey using the document's own history. keyPressEvent lets OnKeyPress see each
 * character first.
 */
#include "memo.h"

#include "key_preview.h"

#include <QKeyEvent>

namespace lexorin::vcl {

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
}

QString Memo::text() const {
    QString text = toPlainText();
    // toPlainText separates lines with '\n', so "a\nb" comes out as "a\r\nb".
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void Memo::setText(const QString& text) {
    setPlainText(text);
}

QColor Memo::color() const {
    return palette().color(QPalette::Base);
}

void Memo::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

bool Memo::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        const bool editable = !isReadOnly();
        // A read-only memo reports both flags false, so the keys always go to the window's
        // shortcuts.
        if (routeEditHistoryKey(e, {editable && document()->isUndoAvailable(),
                                    editable && document()->isRedoAvailable(), [this] { undo(); },
                                    [this] { redo(); }}))
            return true;
    }
    return QPlainTextEdit::event(e);
}

void Memo::keyPressEvent(QKeyEvent* e) {
    QChar key = KeyPreview::character(*e);
    if (!key.isNull() && OnKeyPress) {
        OnKeyPress(key);
        // The key is passed by reference. Only a handler that set it to null stops the event here.
        if (key.isNull()) {
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

} // namespace lexorin::vcl
