#pragma once

#include "core/cards/card_list.h"
#include "core/cards/list_change.h"
#include "core/cards/list_editing.h"

#include <QString>
#include <QUndoStack>

#include <cstddef>
#include <memory>
#include <vector>

namespace lexorin::forms {

class TForm1;
class Step;
struct RowShift;

// The undo history of the user's commands on the two card lists: one step per command, each
// recording only what reverses it (a cleared list is kept, not copied; a shuffle is kept as the
// random source that makes it again), for the run only.
//
// The drill changes the lists too (it removes blank cards and retires learnt ones) and those
// changes are not steps. The history watches every change of the lists (ListChanges); those
// that no step made are the drill's, noted as they happen, and a step undone or redone later
// first follows its rows through them: a card brought back goes back to where it stood among the
// cards still there, and a card the drill has taken away since is left where the drill put it.
// A step that the drill has left nothing to act on (a typed card learnt since, say) leaves the
// history, so that the items never offer a step that would do nothing.
class ListHistory {
public:
    static constexpr int kSteps = 100;

    explicit ListHistory(TForm1& form);
    ~ListHistory();
    ListHistory(const ListHistory&) = delete;
    ListHistory& operator=(const ListHistory&) = delete;

    QUndoStack& stack() { return m_stack; }
    // The undo and the redo of the items and keys.
    void undo();
    void redo();
    // An edit in place still open in either grid is taken as a step of its own.
    void finishEdits();

    // ---- The commands, each made and kept as a step
    void addCard(const QString& question, const QString& answer, core::AddPlace place);
    void deleteRow(core::ListId list, int row);
    void clear(core::ListId list);
    void mix();
    void moveBack();
    // The card at the drill's current row to the learnt list (the middle button).
    void retire();
    // A cell edited in place in a grid, with its texts before and after the edit.
    void cellEdited(core::ListId list, int column, int row, const QString& before,
                    const QString& after);
    // The cards read from a file (rows 1.. of `rows`) appended to the to-learn list.
    void load(core::CardList rows);

    // Every change of the lists, told after it was made: those no step is making are the
    // drill's own, which the steps follow their rows through.
    void watch(const core::ListChange& change);

    // ---- For the steps
    // Where the drill's changes stand now; a step keeps it to follow its rows later.
    std::size_t mark() const { return m_firstMark + m_drift.size(); }
    // Row `row` of `list` as it was at `since`, followed through the drill's changes: its index
    // now, or -1 when the drill has removed it.
    int followRow(core::ListId list, int row, std::size_t since) const;
    // The place before row `row` as it was at `since`, followed the same way (never removed).
    int followPlace(core::ListId list, int row, std::size_t since) const;
    // The steps before `step`, or after it, can no longer follow the rows of `list`
    // (Step::forgetRows).
    void forgetRowsBefore(const Step& step, core::ListId list);
    void forgetRowsAfter(const Step& step, core::ListId list);
    // The drill's changes noted since `since`, kept in the rows of the lists with the step's row
    // shift in place, told in the rows of the lists without it (takeOut), or back (putIn). True
    // when a change of one of the step's own rows had to be noted as none: the steps on the
    // other side of it, which knew that row, cannot follow theirs across it any longer.
    bool takeOut(const RowShift& shift, std::size_t since);
    bool putIn(const RowShift& shift, std::size_t since);
    // The drill's removals in `list` since `since`, each as the row index it had then.
    std::vector<int> removedSince(core::ListId list, std::size_t since) const;
    TForm1& form() { return m_form; }

private:
    class Entry;
    struct Drift {
        core::ListId list;
        int row; // the row removed, or -1 for a row appended at the end, or kNoChange
    };
    static constexpr int kNoChange = -2;
    // The notes told in rows with the block of a step's rows there (into) or not (see takeOut).
    bool retell(const RowShift& shift, std::size_t since, bool into);
    void noteDeleted(core::ListId list, int row);
    void noteAppended(core::ListId list);
    void trimDrift();
    // Makes the step and, once it has been made, hands it to the stack.
    void push(std::unique_ptr<Step> step);
    Entry& entryAt(int index) const;
    // Lets go of the steps next in line for an undo or a redo that the drill has made void.
    void dropVoidSteps();

    TForm1& m_form;
    QUndoStack m_stack;
    std::vector<Drift> m_drift;
    std::size_t m_firstMark = 0;
    // A step is being made or undone; the stack is being made again without a step.
    bool m_acting = false;
    bool m_rebuilding = false;
};

} // namespace lexorin::forms
