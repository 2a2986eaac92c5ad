#pragma once

#include "core/list_change.h"
#include "core/list_editing.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace lexorin::forms {

class ListHistory;
class TForm1;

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

    void redo();
    void undo();

    // The drill has taken away since everything the undo (or the redo) of this step would act
    // on, so it would change nothing. Asked of the step next in line only (nothing made or undone
    // after it stands between), and it stays so: the drill's changes are never taken back.
    virtual bool undoVoid() const { return false; }
    virtual bool redoVoid() const { return false; }

    // A later step put the rows of `list` in an order this step cannot follow (a move back whose
    // cards the drill has learnt again since): a step that would change a card there by its row
    // changes nothing and leaves the history, rather than change another card.
    virtual void forgetRows(core::ListId) {}
    // The rows of a list that this step, dropped from the history while made, leaves in an order
    // that the steps before it cannot follow.
    virtual std::optional<core::ListId> rowsLostIfDropped() const { return std::nullopt; }

protected:
    Step(ListHistory& history, QString text);

    // The command (again: its redo after an undo) and its undo.
    virtual void makeChange(bool again) = 0;
    virtual void takeBack() = 0;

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
    std::size_t m_since;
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
