#pragma once

#include "core/cards/list_change.h"
#include "core/cards/list_editing.h"

#include <QString>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace lexorin::forms {

class ListHistory;
class TForm1;

// The rows a step takes out of a list, or puts in, while it is made: `count` rows from `row` on.
struct RowShift {
    core::ListId list;
    int row;
    bool inserted;
    int count = 1;
};

// One step of the lists' history: a command, its undo and its redo. It keeps where the drill's
// changes stood when it was last made or undone, and follows its rows through those made since.
// An undo brings back the current rows the grids had before the command, a redo those they had
// when it was undone.
class Step {
public:
    virtual ~Step() = default;
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    const QString& text() const { return m_text; }
    std::size_t since() const { return m_since; }
    std::size_t firstMade() const { return m_firstMade; }

    void redo();
    void undo();

    // The drill has taken away since everything the undo (or the redo) of this step would act
    // on, so it would change nothing. Asked of the step next in line only (nothing made or undone
    // after it stands between), and it stays so: the drill's changes are never taken back.
    virtual bool undoVoid() const { return false; }
    virtual bool redoVoid() const { return false; }

    // A step follows its rows through the drill's changes as the lists stood when it last acted.
    // Another step undone or redone in between moves rows too; when the drill changed the list
    // while that step was in place, what the drill did can no longer be told apart in rows this
    // step knows (nor can the order a move back whose cards were learnt again leaves behind). The
    // step then has lost its rows there: rather than act on another card, it changes nothing and
    // leaves the history when it comes next.
    void forgetRows(core::ListId list) { m_lost[static_cast<std::size_t>(list)] = true; }
    bool lost() const {
        return (m_lost[0] && followsRows(core::ListId::ToLearn)) ||
               (m_lost[1] && followsRows(core::ListId::Learnt));
    }
    // The rows of a list that this step, dropped from the history while made, leaves in an order
    // that the steps before it cannot follow.
    virtual std::optional<core::ListId> rowsLostIfDropped() const { return std::nullopt; }

    // The rows the step takes out of a list or puts in while it is made, as the lists stood
    // when it was first made: the drill's changes noted since then are kept in the rows of the
    // lists as they are, with the step made or undone (ListHistory::takeOut, putIn).
    virtual std::optional<RowShift> shift() const { return std::nullopt; }

protected:
    Step(ListHistory& history, QString text);

    // The command (again: its redo after an undo) and its undo.
    virtual void makeChange(bool again) = 0;
    virtual void takeBack() = 0;
    // Whether the step finds rows of the list by following them (then it can lose them).
    virtual bool followsRows(core::ListId) const { return false; }
    // The list whose rows the step puts in another order while it is made, in a way the drill's
    // changes cannot be followed through: the steps on the other side of it lose their rows
    // there when the drill changed it meanwhile.
    virtual std::optional<core::ListId> reordersRows() const { return std::nullopt; }

    TForm1& form();
    const core::CardList& list(core::ListId id);
    // Makes a change on the lists, the one way every change is made; false when it did not fit.
    bool apply(core::ListChange& change);
    // Makes a change of kind C and gives it back as made (with what it took away).
    template <class C> C make(C change) {
        core::ListChange made = std::move(change);
        apply(made);
        return std::get<C>(std::move(made));
    }

    ListHistory& m_history;

private:
    using Rows = std::pair<int, int>;
    Rows currentRows();
    void setCurrentRows(Rows rows);

    QString m_text;
    std::array<bool, 2> m_lost{};
    std::size_t m_since;
    // Where the drill's changes stood when the step was first made.
    std::size_t m_firstMade;
    Rows m_before;
    Rows m_after;
    bool m_made = false;
};

// The steps of the commands, each made when the history takes it (see ListHistory).
std::unique_ptr<Step> addCardStep(ListHistory& h, std::string question, std::string answer,
                                  core::AddPlace place);
std::unique_ptr<Step> deleteRowStep(ListHistory& h, core::ListId list, int row);
std::unique_ptr<Step> clearStep(ListHistory& h, core::ListId list);
std::unique_ptr<Step> mixStep(ListHistory& h);
std::unique_ptr<Step> moveBackStep(ListHistory& h);
std::unique_ptr<Step> retireStep(ListHistory& h, int row);
std::unique_ptr<Step> cellStep(ListHistory& h, core::ListId list, core::Column column, int row,
                               QString before, QString after);
// The cards of `rows` (rows 1..), read from a file, appended to the to-learn list.
std::unique_ptr<Step> loadStep(ListHistory& h, core::CardList rows);

} // namespace lexorin::forms
