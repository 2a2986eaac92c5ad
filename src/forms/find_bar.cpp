/*
 * Builds the find bar's row of controls and sends its keys and buttons on to OnFind and OnClose;
 * the bar searches nothing itself. FindField knows nothing of the bar: it gets two callbacks that
 * turn Enter, Shift+Enter and plain Escape into a step or a close. Every edit the user types asks
 * Step::Typed, since textEdited fires only for user edits and not for setText. showFound keeps the
 * field's colour, the note and saysNotFound in step, and open resets all three before showing the
 * bar.
 */
#include "find_bar.h"

#include "vcl/key_preview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>

namespace lexorin::forms {

namespace {

// The field's background while no card holds its text, and the note's colour.
const QColor kNotFoundBackground(0xFF, 0x80, 0x80);
const QColor kNotFoundNote(0xA0, 0x00, 0x00);

// The field's own keys: Enter finds the next card, Shift+Enter the previous one, Escape closes
// the bar. Everything else edits the text; the undo and redo keys take back its own edits, and
// reach the lists' history when it has none (as in the memos and the cell editors).
class FindField : public QLineEdit {
public:
    FindField(QWidget* parent, std::function<void(FindBar::Step)> find, std::function<void()> close)
        : QLineEdit(parent), m_find(std::move(find)), m_close(std::move(close)) {}

protected:
    // Handled in event(), which sees key events before keyPressEvent does; when the helper takes
    // the event, QLineEdit never gets it.
    bool event(QEvent* e) override {
        if (vcl::routeEditHistoryKey(
                e, {isUndoAvailable(), isRedoAvailable(), [this] { undo(); }, [this] { redo(); }}))
            return true;
        return QLineEdit::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int key = e->key();
        // Both the main and the keypad Enter count; only Shift is tested, so Ctrl+Enter also finds
        // the next card.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            e->accept();
            m_find(e->modifiers() & Qt::ShiftModifier ? FindBar::Step::Previous
                                                      : FindBar::Step::Next);
            return;
        }
        // Escape with any modifier held is left to QLineEdit.
        if (key == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            e->accept();
            m_close();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }

private:
    std::function<void(FindBar::Step)> m_find;
    std::function<void()> m_close;
};

// An auto-raised tool button with its text, accessible name and tip; the caller places it in the
// layout.
QToolButton* button(QWidget* parent, const QString& text, const QString& name, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setAccessibleName(name);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FindBar"));
    // The close callback looks up OnClose when it is called, so OnClose may be set after the bar
    // is built.
    m_field = new FindField(
        this, [this](Step step) { ask(step); },
        [this] {
            if (OnClose)
                OnClose();
        });
    m_field->setPlaceholderText(QStringLiteral("Найти"));
    m_field->setAccessibleName(QStringLiteral("Найти карточку"));
    m_field->setAccessibleDescription(QStringLiteral(
        "Вопрос или ответ без учёта регистра. Enter или F3 — следующая карточка, Shift+F3 — "
        "предыдущая, Esc — закрыть."));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(200);
    m_previous = button(this, QStringLiteral("▲"), QStringLiteral("Предыдущая карточка"),
                        QStringLiteral("Найти предыдущую (Shift+F3)"));
    m_next = button(this, QStringLiteral("▼"), QStringLiteral("Следующая карточка"),
                    QStringLiteral("Найти следующую (F3)"));
    m_note = new QLabel(QStringLiteral("Не найдено"), this);
    QPalette notePalette = m_note->palette();
    notePalette.setColor(QPalette::WindowText, kNotFoundNote);
    m_note->setPalette(notePalette);
    m_note->hide();
    m_close = button(this, QStringLiteral("✕"), QStringLiteral("Закрыть поиск"),
                     QStringLiteral("Закрыть (Esc)"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(m_field, 2);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_note);
    // The stretch keeps the close button at the right end while the field takes the spare width.
    row->addStretch(1);
    row->addWidget(m_close);
    setTabOrder(m_field, m_previous);
    setTabOrder(m_previous, m_next);
    setTabOrder(m_next, m_close);
    // Only the height is set, to the layout's hint, so the bar is one row tall whatever width it
    // gets.
    resize(width(), sizeHint().height());

    connect(m_field, &QLineEdit::textEdited, this, [this] { ask(Step::Typed); });
    connect(m_previous, &QToolButton::clicked, this, [this] { ask(Step::Previous); });
    connect(m_next, &QToolButton::clicked, this, [this] { ask(Step::Next); });
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (OnClose)
            OnClose();
    });
    // The bar starts hidden; open() is what shows it.
    hide();
}

void FindBar::open() {
    // Reset first, so a bar reopened after a failed find starts without the red field or the note.
    showFound(true);
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::showFound(bool found) {
    m_notFound = !found;
    if (found) {
        // Back to the palette the field inherits.
        m_field->setPalette(QPalette());
    } else {
        QPalette p = m_field->palette();
        p.setColor(QPalette::Base, kNotFoundBackground);
        m_field->setPalette(p);
    }
    m_note->setVisible(!found);
}

// With no OnFind set, typing and the find buttons do nothing.
void FindBar::ask(Step step) {
    if (OnFind)
        OnFind(step);
}

} // namespace lexorin::forms
