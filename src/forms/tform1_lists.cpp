// Card entry on the to-learn page and the editing commands of both lists. The row work is done
// on the core lists, each command telling its grid once.
#include "tform1.h"

#include "grid_func.h"
#include "main_unit.h"

#include "list_changes.h"
#include "list_history.h"

#include "core/cards/card_entry.h"
#include "core/cards/list_change.h"
#include "core/cards/list_editing.h"

#include <QSignalBlocker>
#include <QUndoStack>

#include <initializer_list>
#include <utility>

#include <string>

namespace lexorin::forms {

namespace {

constexpr char16_t kEnter = 13;

std::string utf8(const QString& text) {
    return text.toStdString();
}

bool isBlank(const vcl::Memo* memo) {
    return core::isBlankEntry(utf8(memo->text()));
}

// Enter in one memo: the key never reaches it. With the other memo blank, that memo is emptied
// and takes the focus; with both filled, the card is added and the other memo takes the focus;
// with only this one blank nothing happens.
void enterIn(TForm1& f, vcl::Memo* here, vcl::Memo* other, QChar& key) {
    if (key.unicode() != kEnter)
        return;
    key = QChar();
    if (isBlank(other)) {
        other->setFocus();
        other->clear();
    } else if (!isBlank(here)) {
        f.ActAddLine.Execute();
        other->setFocus();
    }
}

} // namespace

void TForm1::Mm1KeyPress(QChar& key) {
    enterIn(*this, Mm1, Mm2, key);
}

void TForm1::Mm2KeyPress(QChar& key) {
    enterIn(*this, Mm2, Mm1, key);
}

// Adds the card typed in the memos, cleaned of line breaks and trimmed, at the top of the list
// or at its end as the add options say; with neither selected (a damaged settings record) at
// the end. A side that cleaning leaves empty adds nothing: an empty question would end the list
// in a dictionary file.
void TForm1::ActAddLineExecute() {
    const std::string question = core::cardEntryText(utf8(Mm1->text()));
    const std::string answer = core::cardEntryText(utf8(Mm2->text()));
    if (question.empty() || answer.empty())
        return;
    const bool hadCards = StringGrid3->rowCount() > 1;
    const core::AddPlace place =
        RadioButton4->isChecked() ? core::AddPlace::Top : core::AddPlace::End;
    history().addCard(QString::fromStdString(question), QString::fromStdString(answer), place);
    if (place == core::AddPlace::End) {
        StringGrid3->setRow(StringGrid3->rowCount() - 1);
        StringGrid3->setCol(0);
    } else if (hadCards) {
        StringGrid3->setTopRow(0);
        StringGrid3->setRow(1);
        StringGrid3->setCol(0);
    }
    Mm1->clear();
    Mm2->clear();
}

// Deletes the current row only, even when a range is selected; the header row stays.
void TForm1::Mn3DelClick() {
    history().deleteRow(core::ListId::ToLearn, StringGrid3->row());
    UpdateRemaining(*this);
}

// Empties the to-learn list and stops the drill fully, from any page.
void TForm1::Mn3ClearClick() {
    history().clear(core::ListId::ToLearn);
}

// Empties the learnt list; the drill and the counts are not touched.
void TForm1::Mn4ClearClick() {
    history().clear(core::ListId::Learnt);
}

// Shuffles the to-learn list's questions and answers; numbers, counters, the current cell and
// the scroll position stay.
void TForm1::Mn3MixClick() {
    history().mix();
}

// Moves every learnt card back to the end of the to-learn list and shows that list at its last
// row. The page is set directly, without the page-change handling: the command lays out the
// page and puts its menu up itself.
void TForm1::Mn3MoveClick() {
    history().moveBack();
    {
        const QSignalBlocker direct(PageControl1);
        PageControl1->setCurrentWidget(TabSheet3);
    }
    ActResize3.Execute();
    PageControl1->setFocus();
    StringGrid3->setRow(StringGrid3->rowCount() - 1);
    ActFitMenu.Execute();
}

// The items act on the lists' history whatever has the focus; the keys reach them only when the
// focused text has nothing of its own to take back or make again (vcl::routeEditHistoryKey).
void TForm1::MnUndoClick() {
    history().undo();
}

void TForm1::MnRedoClick() {
    history().redo();
}

void TForm1::setupHistory() {
    // The counts and the history watch the lists before the journal: whatever they do in turn
    // reaches the journal after the change that led to it.
    m_changes = std::make_unique<ListChanges>(*StringGrid3, *StringGrid4);
    m_history = std::make_unique<ListHistory>(*this);
    m_changes->watch([this](const core::ListChange& change) { CountChange(*this, change); });
    m_changes->watch([this](const core::ListChange& change) { m_history->watch(change); });
    m_changes->watch([this](const core::ListChange& change) { listChanged(change); });
    QUndoStack& stack = m_history->stack();
    MnUndo = stack.createUndoAction(this, QStringLiteral("Отменить"));
    MnUndo->setObjectName(QStringLiteral("MnUndo"));
    MnUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    MnRedo = stack.createRedoAction(this, QStringLiteral("Повторить"));
    MnRedo->setObjectName(QStringLiteral("MnRedo"));
    MnRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The items step through the guard. Their keys are the window's: a text being edited keeps
    // them while it has an edit of its own to take back or make again.
    for (auto [action, handler] :
         {std::pair{MnUndo, &TForm1::MnUndoClick}, std::pair{MnRedo, &TForm1::MnRedoClick}}) {
        QObject::disconnect(action, &QAction::triggered, &stack, nullptr);
        connect(action, &QAction::triggered, this,
                [this, handler = handler] { vcl::guarded(this, [&] { (this->*handler)(); }); });
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    for (QMenu* menu : std::initializer_list<QMenu*>{N6, N10, N34, PopupMenu3, PopupMenu4}) {
        // An edit in place under way becomes a step as the menu opens, so that the items name
        // the steps they would take.
        connect(menu, &QMenu::aboutToShow, this,
                [this] { vcl::guarded(this, [this] { history().finishEdits(); }); });
        QAction* first = menu->actions().value(0);
        menu->insertAction(first, MnUndo);
        menu->insertAction(first, MnRedo);
        menu->insertSeparator(first);
    }
    StringGrid3->OnCellEdited = [this](int column, int row, const QString& before,
                                       const QString& after) {
        history().cellEdited(core::ListId::ToLearn, column, row, before, after);
    };
    StringGrid4->OnCellEdited = [this](int column, int row, const QString& before,
                                       const QString& after) {
        history().cellEdited(core::ListId::Learnt, column, row, before, after);
    };
}

} // namespace lexorin::forms
