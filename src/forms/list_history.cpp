// The undo history of the list commands: the stack of steps, the drill's own changes noted for
// the steps to follow their rows through, and the steps the drill has made void let go.
#include "list_history.h"

#include "list_changes.h"
#include "list_history_steps.h"
#include "main_unit.h"
#include "tform1.h"

#include <QUndoCommand>

#include <algorithm>
#include <string>
#include <utility>

namespace lexorin::forms {

using core::ListChange;
using core::ListId;

// The stack's command for a step. The stack owns its commands and cannot give one up, so a step
// leaves it by the stack being made again without it: the steps go over to new entries, and
// nothing is made or undone meanwhile.
class ListHistory::Entry final : public QUndoCommand {
public:
    Entry(ListHistory& history, std::unique_ptr<Step> step)
        : m_history(history), m_step(std::move(step)) {
        setText(m_step->text());
    }
    Step& step() const { return *m_step; }
    std::unique_ptr<Step> release() { return std::move(m_step); }

    void redo() override { act(&Step::redo); }
    void undo() override { act(&Step::undo); }

private:
    void act(void (Step::*what)()) {
        if (m_history.m_rebuilding)
            return;
        const bool outer = !m_history.m_acting;
        m_history.m_acting = true;
        struct Done {
            ListHistory& history;
            bool outer;
            ~Done() {
                if (outer)
                    history.m_acting = false;
            }
        } done{m_history, outer};
        ((*m_step).*what)();
    }

    ListHistory& m_history;
    std::unique_ptr<Step> m_step;
};

Step::Step(ListHistory& history, QString text)
    : m_history(history), m_text(std::move(text)), m_since(history.mark()), m_firstMade(m_since),
      m_before(currentRows()) {}

void Step::redo() {
    if (lost())
        return;
    const std::size_t undoneAt = m_since;
    makeChange(m_made);
    if (m_made) {
        // The drill's changes since the step was first made are told in the rows of the lists
        // with it again, as the steps after it knew them.
        if (const std::optional<RowShift> rows = shift())
            if (m_history.putIn(*rows, m_firstMade))
                m_history.forgetRowsBefore(*this, rows->list);
        // What the drill changed while it was undone cannot be told in the rows the steps after
        // it knew.
        if (const std::optional<ListId> list = reordersRows())
            if (!m_history.removedSince(*list, undoneAt).empty())
                m_history.forgetRowsAfter(*this, *list);
    }
    // The command itself counts the cards as its own rules say; an undo or a redo always leaves
    // the count right.
    if (m_made) {
        setCurrentRows(m_after);
        UpdateRemaining(form());
    }
    m_made = true;
    m_since = m_history.mark();
}

void Step::undo() {
    if (lost())
        return;
    m_after = currentRows();
    const std::size_t madeAt = m_since;
    takeBack();
    // The drill's changes since the step was first made are told in the rows of the lists
    // without it, as the steps before it knew them.
    if (const std::optional<RowShift> rows = shift())
        if (m_history.takeOut(*rows, m_firstMade))
            m_history.forgetRowsAfter(*this, rows->list);
    if (const std::optional<ListId> list = reordersRows())
        if (!m_history.removedSince(*list, madeAt).empty())
            m_history.forgetRowsBefore(*this, *list);
    setCurrentRows(m_before);
    UpdateRemaining(form());
    m_since = m_history.mark();
}

TForm1& Step::form() {
    return m_history.form();
}

const core::CardList& Step::list(ListId id) {
    return form().changes().list(id);
}

bool Step::apply(ListChange& change) {
    return form().changes().apply(change);
}

Step::Rows Step::currentRows() {
    return {form().StringGrid3->row(), form().StringGrid4->row()};
}

void Step::setCurrentRows(Rows rows) {
    form().StringGrid3->setRow(std::min(rows.first, form().StringGrid3->rowCount() - 1));
    form().StringGrid4->setRow(std::min(rows.second, form().StringGrid4->rowCount() - 1));
}

ListHistory::ListHistory(TForm1& form) : m_form(form) {
    m_stack.setUndoLimit(kSteps);
}

// An edit in place still open when the window goes is left unrecorded: the grids outlive the
// history by a little, and their editors close as they go.
ListHistory::~ListHistory() {
    m_form.StringGrid3->OnCellEdited = nullptr;
    m_form.StringGrid4->OnCellEdited = nullptr;
}

// The stack makes the step before it takes it: a step whose making throws stays ours, and is
// deleted with the exception on its way.
void ListHistory::push(std::unique_ptr<Step> step) {
    auto entry = std::make_unique<Entry>(*this, std::move(step));
    m_stack.push(entry.get());
    entry.release();
}

// An edit in place still open is the user's latest change: it becomes a step of its own before
// any other step is made, undone or redone, which also keeps the editor from closing (and making
// its step) while another step is under way.
void ListHistory::finishEdits() {
    m_form.StringGrid3->finishEdit();
    m_form.StringGrid4->finishEdit();
}

void ListHistory::undo() {
    finishEdits();
    m_stack.undo();
    dropVoidSteps();
}

void ListHistory::redo() {
    finishEdits();
    m_stack.redo();
    dropVoidSteps();
}

void ListHistory::addCard(const QString& question, const QString& answer, core::AddPlace place) {
    finishEdits();
    push(addCardStep(*this, question.toStdString(), answer.toStdString(), place));
}

void ListHistory::deleteRow(ListId list, int row) {
    finishEdits();
    const vcl::StringGrid& grid =
        list == ListId::Learnt ? *m_form.StringGrid4 : *m_form.StringGrid3;
    if (row < 1 || row >= grid.rowCount())
        return;
    push(deleteRowStep(*this, list, row));
}

void ListHistory::clear(ListId list) {
    finishEdits();
    push(clearStep(*this, list));
}

void ListHistory::mix() {
    finishEdits();
    push(mixStep(*this));
}

void ListHistory::moveBack() {
    finishEdits();
    push(moveBackStep(*this));
}

void ListHistory::retire() {
    finishEdits();
    if (m_form.CurRow < 1 || m_form.CurRow >= m_form.StringGrid3->rowCount())
        return;
    push(retireStep(*this, m_form.CurRow));
}

void ListHistory::cellEdited(ListId list, int column, int row, const QString& before,
                             const QString& after) {
    if (before == after || column < 0 || column >= core::kColumnCount)
        return;
    push(cellStep(*this, list, static_cast<core::Column>(column), row, before, after));
}

void ListHistory::load(core::CardList rows) {
    if (rows.rowCount() <= 1)
        return;
    finishEdits();
    push(loadStep(*this, std::move(rows)));
}

void ListHistory::noteDeleted(ListId list, int row) {
    m_drift.push_back({list, row});
    trimDrift();
    dropVoidSteps();
}

void ListHistory::noteAppended(ListId list) {
    m_drift.push_back({list, -1});
    trimDrift();
}

void ListHistory::watch(const ListChange& change) {
    if (m_acting)
        return;
    if (const auto* deleted = std::get_if<core::change::DeleteRow>(&change)) {
        noteDeleted(deleted->list, deleted->row);
    } else if (const auto* retired = std::get_if<core::change::Retire>(&change)) {
        // The learnt row first: a step made void by the retirement is let go with both noted.
        noteAppended(ListId::Learnt);
        noteDeleted(ListId::ToLearn, retired->row);
    }
}

void ListHistory::forgetRowsBefore(const Step& step, ListId list) {
    for (int i = 0; i < m_stack.count() && &entryAt(i).step() != &step; ++i)
        entryAt(i).step().forgetRows(list);
}

void ListHistory::forgetRowsAfter(const Step& step, ListId list) {
    for (int i = m_stack.count() - 1; i >= 0 && &entryAt(i).step() != &step; --i)
        entryAt(i).step().forgetRows(list);
}

bool ListHistory::takeOut(const RowShift& shift, std::size_t since) {
    return retell(shift, since, !shift.inserted);
}

bool ListHistory::putIn(const RowShift& shift, std::size_t since) {
    return retell(shift, since, shift.inserted);
}

// The notes since `since`, kept in rows where the step's rows are not, told in rows where they
// are (`into`), or the other way round. Rows the step's block adds move the rows after it down
// by the block's size; rows it takes away move them up, and a removal of one of those rows is
// a change the other rows never had (the drill's taking of a card the step put in, or of a card
// it takes out made again): it is noted as no change, and the block is one row smaller.
bool ListHistory::retell(const RowShift& shift, std::size_t since, bool into) {
    int at = shift.row;
    int count = shift.count;
    bool lost = false;
    for (std::size_t i = since > m_firstMark ? since - m_firstMark : 0; i < m_drift.size(); ++i) {
        Drift& d = m_drift[i];
        if (d.list != shift.list || d.row < 0)
            continue;
        if (d.row < at) {
            --at;
        } else if (into) {
            d.row += count;
        } else if (d.row < at + count) {
            d.row = kNoChange;
            --count;
            lost = true;
        } else {
            d.row -= count;
        }
    }
    return lost;
}

int ListHistory::followRow(ListId list, int row, std::size_t since) const {
    for (std::size_t i = since > m_firstMark ? since - m_firstMark : 0; i < m_drift.size(); ++i) {
        const Drift& d = m_drift[i];
        if (d.list != list || d.row < 0)
            continue;
        if (d.row < row)
            --row;
        else if (d.row == row)
            return -1;
    }
    return row;
}

int ListHistory::followPlace(ListId list, int row, std::size_t since) const {
    for (std::size_t i = since > m_firstMark ? since - m_firstMark : 0; i < m_drift.size(); ++i) {
        const Drift& d = m_drift[i];
        if (d.list == list && d.row >= 0 && d.row < row)
            --row;
    }
    return row;
}

std::vector<int> ListHistory::removedSince(ListId list, std::size_t since) const {
    std::vector<int> rows;
    for (std::size_t i = since > m_firstMark ? since - m_firstMark : 0; i < m_drift.size(); ++i)
        if (m_drift[i].list == list && m_drift[i].row >= 0)
            rows.push_back(m_drift[i].row);
    return rows;
}

// The drill's changes are kept only as far back as the oldest step needs them.
void ListHistory::trimDrift() {
    constexpr std::size_t kTrimFrom = 4096;
    if (m_drift.size() < kTrimFrom)
        return;
    std::size_t oldest = mark();
    for (int i = 0; i < m_stack.count(); ++i)
        oldest = std::min({oldest, entryAt(i).step().since(), entryAt(i).step().firstMade()});
    const std::size_t drop = oldest - m_firstMark;
    if (drop == 0)
        return;
    m_drift.erase(m_drift.begin(), m_drift.begin() + static_cast<std::ptrdiff_t>(drop));
    m_firstMark = oldest;
}

ListHistory::Entry& ListHistory::entryAt(int index) const {
    // Every command on the stack is an entry; the stack hands them out as const only.
    return *static_cast<Entry*>(const_cast<QUndoCommand*>(m_stack.command(index)));
}

// Why void steps are dropped rather than shown disabled: the items always name the step next in
// line, and a disabled item at the top would bar every real step beneath it for good, since the
// drill never gives its cards back. A void step changes nothing when undone or redone, so going
// past it leaves the lists just as taking it would; the steps beneath stay reachable, and the
// items name the next step that still does something.
void ListHistory::dropVoidSteps() {
    if (m_acting || m_rebuilding)
        return;
    for (;;) {
        const int index = m_stack.index();
        int drop = -1;
        if (index > 0 && (entryAt(index - 1).step().lost() || entryAt(index - 1).step().undoVoid()))
            drop = index - 1;
        else if (index < m_stack.count() &&
                 (entryAt(index).step().lost() || entryAt(index).step().redoVoid()))
            drop = index;
        if (drop < 0)
            return;
        // A step let go while made leaves its changes in place for the steps before it, and one
        // let go while undone never comes back under the steps after it: neither can follow their
        // rows across it any longer.
        const Step& dropped = entryAt(drop).step();
        if (drop < index) {
            if (const std::optional<ListId> lost = dropped.rowsLostIfDropped())
                forgetRowsBefore(dropped, *lost);
            if (const std::optional<RowShift> rows = dropped.shift())
                forgetRowsBefore(dropped, rows->list);
        } else if (const std::optional<RowShift> rows = dropped.shift()) {
            forgetRowsAfter(dropped, rows->list);
        }
        std::vector<std::unique_ptr<Step>> kept;
        kept.reserve(static_cast<std::size_t>(m_stack.count()));
        for (int i = 0; i < m_stack.count(); ++i)
            if (i != drop)
                kept.push_back(entryAt(i).release());
        m_rebuilding = true;
        m_stack.clear();
        for (std::unique_ptr<Step>& step : kept)
            m_stack.push(new Entry(*this, std::move(step)));
        m_stack.setIndex(drop < index ? index - 1 : index);
        m_rebuilding = false;
    }
}

} // namespace lexorin::forms
