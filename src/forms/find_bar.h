#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace lexorin::forms {

// The find bar of a list page, above its grid: a field with the placeholder «Найти», buttons for
// the previous and the next card and one that closes the bar, and a note that says when no card
// holds the text. It finds nothing itself: typing, Enter (Shift+Enter for the previous card) and
// its buttons ask OnFind; Escape in it and its close button ask OnClose.
class FindBar : public QWidget {
public:
    // What is asked for: the text was typed (a card from the current one on), the next card, or
    // the previous one.
    enum class Step { Typed, Next, Previous };

    explicit FindBar(QWidget* parent = nullptr);

    QLineEdit* field() const noexcept { return m_field; }
    QToolButton* previousButton() const noexcept { return m_previous; }
    QToolButton* nextButton() const noexcept { return m_next; }
    QToolButton* closeButton() const noexcept { return m_close; }
    QLabel* note() const noexcept { return m_note; }
    QString text() const { return m_field->text(); }

    // Shows the bar, the focus in the field with its text selected, as a find bar opens afresh:
    // no note.
    void open();
    // Shows what the last find came to: when no card holds the text the field turns red and
    // the note says «Не найдено».
    void showFound(bool found);
    bool saysNotFound() const noexcept { return m_notFound; }

    std::function<void(Step)> OnFind;
    std::function<void()> OnClose;

private:
    void ask(Step step);

    QLineEdit* m_field;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_note;
    QToolButton* m_close;
    bool m_notFound = false;
};

} // namespace lexorin::forms
