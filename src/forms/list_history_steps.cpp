// The steps of the lists' history: each command, its undo and its redo, following its rows through
// the drill's own changes made since.
#include "list_history_steps.h"

#include "list_history.h"
#include "main_unit.h"
#include "tform1.h"

#include "core/cards/random_source.h"
#include "vcl/screen_cursor.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexorin::forms {

using core::ListChange;
using core::ListId;
namespace change = core::change;

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Row texts, kept to put a row back.
struct RowTexts {
    std::string cells[core::kColumnCount];

    static RowTexts of(const core::CardList& list, int row) {
        RowTexts t;
        for (int c = 0; c < core::kColumnCount; ++c)
            t.cells[c] = list.cell(c, row);
        return t;
    }
    core::RowCells views() const { return {cells[0], cells[1], cells[2], cells[3]}; }
};

// How many of the `count` to-learn rows that stood from `first` on at `since` are still there.
int blockLeft(const ListHistory& history, int first, int count, std::size_t since) {
    for (const int removed : history.removedSince(ListId::ToLearn, since)) {
        if (removed < first)
            --first;
        else if (removed < first + count)
            --count;
    }
    return count;
}

// ---- Adding a typed card

class AddCardStep final : public Step {
public:
    AddCardStep(ListHistory& h, std::string question, std::string answer, core::AddPlace place)
        : Step(h, QStringLiteral("добавление карточки")), m_question(std::move(question)),
          m_answer(std::move(answer)), m_place(place) {}

    void makeChange(bool again) override {
        if (!again || m_place == core::AddPlace::Top) {
            if (again && m_gone)
                return;
            m_row = make(change::AddCard{m_place, m_question, m_answer}).madeRow;
            const core::CardList& study = list(ListId::ToLearn);
            m_number = study.cell(core::Column::Number, study.rowCount() - 1);
        } else {
            if (m_gone)
                return;
            m_row = m_history.followPlace(ListId::ToLearn, m_row, since());
            const RowTexts t{{m_number, m_question, m_answer, {}}};
            make(change::InsertRow{ListId::ToLearn, m_row, t.views()});
        }
    }

    void takeBack() override {
        const int row = m_history.followRow(ListId::ToLearn, m_row, since());
        m_gone = row < 0;
        if (m_gone)
            return;
        m_row = row;
        if (m_place == core::AddPlace::End)
            make(change::DeleteRow{ListId::ToLearn, row});
        else
            make(change::RemoveCard{ListId::ToLearn, row});
    }

    // The typed card has been learnt since: there is no card left to take back.
    bool undoVoid() const override {
        return m_gone || m_history.followRow(ListId::ToLearn, m_row, since()) < 0;
    }
    bool redoVoid() const override { return m_gone; }
    bool followsRows(ListId list) const override { return list == ListId::ToLearn; }
    // A card at the end moves no other row; at the top, every card moves down one row, as if
    // the card were put in before row 1.
    std::optional<RowShift> shift() const override {
        if (m_place == core::AddPlace::Top)
            return RowShift{ListId::ToLearn, 1, true};
        return std::nullopt;
    }

private:
    std::string m_question, m_answer, m_number;
    core::AddPlace m_place;
    int m_row = 0;
    // The drill took the card away before the undo: neither the undo nor the redo has a card.
    bool m_gone = false;
};

// ---- Deleting a row

class DeleteRowStep final : public Step {
public:
    DeleteRowStep(ListHistory& h, ListId list, int row)
        : Step(h, QStringLiteral("удаление строки")), m_list(list), m_row(row), m_firstRow(row) {}

    void makeChange(bool again) override {
        if (again) {
            const int row = m_history.followRow(m_list, m_row, since());
            m_gone = row < 0;
            if (m_gone)
                return;
            m_row = row;
        }
        m_texts = RowTexts::of(list(m_list), m_row);
        make(change::DeleteRow{m_list, m_row});
        if (m_list == ListId::ToLearn)
            UpdateRemaining(form());
    }

    void takeBack() override {
        if (!m_gone) {
            m_row = m_history.followPlace(m_list, m_row, since());
            make(change::InsertRow{m_list, m_row, m_texts.views()});
            if (m_list == ListId::ToLearn)
                UpdateRemaining(form());
        }
    }

    bool undoVoid() const override { return m_gone; }
    // The row brought back by the undo has been learnt since.
    bool redoVoid() const override {
        return m_gone || m_history.followRow(m_list, m_row, since()) < 0;
    }
    bool followsRows(ListId list) const override { return list == m_list; }
    std::optional<RowShift> shift() const override { return RowShift{m_list, m_firstRow, false}; }

private:
    ListId m_list;
    int m_row;
    const int m_firstRow;
    RowTexts m_texts;
    bool m_gone = false;
};

// ---- Clearing a list: the cards are kept in the step, not copied

class ClearStep final : public Step {
public:
    ClearStep(ListHistory& h, ListId list)
        : Step(h, list == ListId::ToLearn ? QStringLiteral("очистку словаря «Выучить»")
                                          : QStringLiteral("очистку словаря «Выучено»")),
          m_list(list) {}

    void makeChange(bool again) override {
        // A redo clears the cards the undo brought back and still there; the cards the drill
        // put in since the clear stay, as the undo found them.
        const core::CardList& now = list(m_list);
        const int brought = again && m_list == ListId::ToLearn
                                ? blockLeft(m_history, 1, m_brought, since())
                                : m_brought;
        if (!again || brought >= now.rowCount() - 1) {
            m_kept = make(change::Clear{m_list, {}}).taken;
            if (!again)
                m_cleared = m_kept.rowCount() - 1;
        } else {
            core::CardList others = core::emptyLike(now);
            others.appendRows(now, 1 + brought, now.rowCount());
            const core::CardList was = make(change::Replace{m_list, std::move(others)}).rows;
            m_kept = core::emptyLike(was);
            m_kept.appendRows(was, 1, 1 + brought);
        }
        // Clearing the to-learn list stops the drill fully, from any page.
        if (m_list == ListId::ToLearn) {
            form().ActStopFull.Execute();
            UpdateRemaining(form());
        }
    }

    void takeBack() override {
        // The cards put in since (the drill's retirements) follow the cards brought back.
        const core::CardList& now = list(m_list);
        m_brought = m_kept.rowCount() - 1;
        m_kept.appendRows(now, 1, now.rowCount());
        make(change::Replace{m_list, std::move(m_kept)});
        m_kept = core::CardList();
        if (m_list == ListId::ToLearn)
            UpdateRemaining(form());
    }

    // The cards it takes out come first when its undo brings them back.
    std::optional<RowShift> shift() const override { return RowShift{m_list, 1, false, m_cleared}; }

private:
    ListId m_list;
    core::CardList m_kept;
    int m_brought = 0;
    int m_cleared = 0;
};

// ---- Shuffling: kept as the random source that makes it again

class MixStep final : public Step {
public:
    explicit MixStep(ListHistory& h) : Step(h, QStringLiteral("перемешивание")) {}

    // The shuffle is made again with the same draws while the list holds just the cards it found
    // and its undo put each of them straight back; otherwise the cards left go back into the
    // order the undo found them in, and cards put in after them since stay after them.
    void makeChange(bool again) override {
        TForm1& f = form();
        const vcl::HourglassCursor hourglass;
        if (again && !(m_cameFrom.empty() && list(ListId::ToLearn).rowCount() == m_rows &&
                       m_history.removedSince(ListId::ToLearn, since()).empty())) {
            if (m_cameFrom.empty()) {
                // The undo put each card straight back: each came from the row the shuffle had
                // taken it to.
                const std::vector<int> from = shuffleOrder();
                m_cameFrom.assign(from.size(), 0);
                for (std::size_t i = 0; i < from.size(); ++i)
                    m_cameFrom[static_cast<std::size_t>(from[i] - 1)] = static_cast<int>(i) + 1;
            }
            reorderBack();
            return;
        }
        // The first shuffle draws from the window's source, as the command always has; a redo
        // draws the same again.
        if (!again)
            m_source = f.random().clone();
        const std::unique_ptr<core::RandomSource> copy = again ? m_source->clone() : nullptr;
        core::RandomSource& random = again ? *copy : f.random();
        m_rows = list(ListId::ToLearn).rowCount();
        make(change::Mix{random.bulkState(), &random});
        m_cameFrom.clear();
        m_byDraws = true;
    }

    void takeBack() override {
        const vcl::HourglassCursor hourglass;
        if (!m_byDraws) {
            reorderBack();
            return;
        }
        // Where each card came from, for the rows the shuffle had.
        std::vector<int> from = shuffleOrder();
        const auto cards = static_cast<std::size_t>(list(ListId::ToLearn).rowCount() - 1);
        if (from.size() == cards && m_history.removedSince(ListId::ToLearn, since()).empty()) {
            // Every card is still there: each goes straight back to the row it came from.
            make(change::Permute{1, std::move(from), true});
            m_cameFrom.clear();
            return;
        }
        m_cameFrom = std::move(from);
        reorderBack();
    }

    bool followsRows(ListId list) const override { return list == ListId::ToLearn; }
    std::optional<ListId> reordersRows() const override { return ListId::ToLearn; }

private:
    // For each card row after the shuffle, the row its card had before it.
    std::vector<int> shuffleOrder() const {
        if (!m_source || m_rows < 1)
            return {};
        const std::unique_ptr<core::RandomSource> copy = m_source->clone();
        std::vector<int> from = core::mixOrder(m_rows, *copy);
        from.erase(from.begin());
        return from;
    }

    // The cards left put back into the order they had before the last make or undo: m_cameFrom
    // gives, for each card row then, the row its card had before; the rows the drill removed
    // since are left out.
    void reorderBack() {
        std::vector<int> cameFrom = std::move(m_cameFrom);
        for (const int removed : m_history.removedSince(ListId::ToLearn, since()))
            if (removed > 0 && removed <= static_cast<int>(cameFrom.size()))
                cameFrom.erase(cameFrom.begin() + (removed - 1));
        m_cameFrom.clear();
        m_byDraws = false;
        // Rows put in after them since (a move back made again, a load) stay where they are.
        const int rows = list(ListId::ToLearn).rowCount() - 1;
        if (static_cast<int>(cameFrom.size()) > rows)
            return;
        std::vector<int> order(static_cast<std::size_t>(rows));
        for (std::size_t r = 0; r < order.size(); ++r)
            order[r] = static_cast<int>(r) + 1;
        std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(cameFrom.size()),
                  [&](int a, int b) {
                      return cameFrom[static_cast<std::size_t>(a - 1)] <
                             cameFrom[static_cast<std::size_t>(b - 1)];
                  });
        // Row 1 + k takes the card of row order[k]: the card came from there, before this.
        m_cameFrom = order;
        make(change::Permute{1, std::move(order), false});
    }

    std::unique_ptr<core::RandomSource> m_source;
    int m_rows = 0;
    // Made by its draws (an undo works the order out from them again), or put in order by hand.
    bool m_byDraws = false;
    std::vector<int> m_cameFrom;
};

// ---- Moving the learnt cards back: their cards are in the to-learn list then, so the step keeps
// only what the learnt list had besides them: its header and the numbers and counters that are
// not the plain ones (a row's own index, no counter).

class MoveBackStep final : public Step {
public:
    explicit MoveBackStep(ListHistory& h)
        : Step(h, QStringLiteral("перемещение из «Выучено» в «Выучить»")) {}

    void makeChange(bool again) override {
        const vcl::HourglassCursor hourglass;
        // The steps after it knew the to-learn list with the cards it moved first; made again
        // over cards learnt again or retired since, it moves others.
        if (again &&
            (std::exchange(m_reordered, false) || list(ListId::Learnt).rowCount() - 1 != m_moved))
            m_history.forgetRowsAfter(*this, ListId::ToLearn);
        m_first = list(ListId::ToLearn).rowCount();
        const core::CardList moved = make(change::MoveBack{}).taken;
        m_moved = moved.rowCount() - 1;
        m_header = RowTexts::of(moved, 0);
        m_unlike.clear();
        for (int row = 1; row <= m_moved; ++row) {
            std::string number = moved.cell(core::Column::Number, row);
            std::string counter = moved.cell(core::Column::Counter, row);
            if (number != std::to_string(row) || !counter.empty())
                m_unlike.push_back({row, std::move(number), std::move(counter)});
        }
        // As the command itself, the redo leaves the count to the next page change.
    }

    void takeBack() override {
        const vcl::HourglassCursor hourglass;
        // Which of the moved cards the drill has taken away since (retired or removed): left
        // holds the learnt rows of those still there.
        std::vector<int> left(static_cast<std::size_t>(m_moved));
        for (int i = 0; i < m_moved; ++i)
            left[static_cast<std::size_t>(i)] = 1 + i;
        int first = m_first;
        for (const int removed : m_history.removedSince(ListId::ToLearn, since())) {
            if (removed < first)
                --first;
            else if (removed - first < static_cast<int>(left.size()))
                left.erase(left.begin() + (removed - first));
        }
        // The cards learnt again since come back after the others, not at their rows; made
        // again, the move back brings them to the to-learn list in that other order.
        m_reordered = static_cast<int>(left.size()) < m_moved;
        if (m_reordered)
            m_history.forgetRowsBefore(*this, ListId::Learnt);
        {
            core::CardList restored;
            for (int c = 0; c < core::kColumnCount; ++c)
                restored.setCell(c, 0, m_header.cells[c]);
            const core::CardList& study = list(ListId::ToLearn);
            const core::CardList& learnt = list(ListId::Learnt);
            restored.appendRows(study, first, study.rowCount());
            restored.renumberRows(1, restored.rowCount());
            // Rows after a card that left keep the numbers they had.
            auto unlike = m_unlike.begin();
            for (std::size_t k = 0; k < left.size(); ++k) {
                const int row = static_cast<int>(k) + 1;
                const int was = left[k];
                while (unlike != m_unlike.end() && unlike->row < was)
                    ++unlike;
                if (unlike != m_unlike.end() && unlike->row == was) {
                    restored.setCell(core::Column::Number, row, unlike->number);
                    restored.setCell(core::Column::Counter, row, unlike->counter);
                } else if (was != row) {
                    restored.setCell(core::Column::Number, row, std::to_string(was));
                }
            }
            // The cards retired since stay, after the cards brought back.
            restored.appendRows(learnt, 1, learnt.rowCount());
            make(change::Replace{ListId::Learnt, std::move(restored)});
        }
        make(change::Truncate{ListId::ToLearn, first, {}});
    }

    // Every card moved back has been learnt again since (the learnt list has it already).
    bool undoVoid() const override {
        return m_moved > 0 && blockLeft(m_history, m_first, m_moved, since()) == 0;
    }
    bool followsRows(ListId) const override { return true; }
    // Let go of then, it leaves the cards it moved where the drill put them.
    std::optional<ListId> rowsLostIfDropped() const override {
        if (m_moved == 0)
            return std::nullopt;
        return ListId::Learnt;
    }

private:
    struct Unlike {
        int row;
        std::string number, counter;
    };
    RowTexts m_header;
    std::vector<Unlike> m_unlike;
    int m_first = 0;
    int m_moved = 0;
    bool m_reordered = false;
};

// ---- Retiring the card on display (the middle button)

class RetireStep final : public Step {
public:
    RetireStep(ListHistory& h, int row)
        : Step(h, QStringLiteral("перенос карточки в «Выучено»")), m_row(row), m_firstRow(row) {}

    void makeChange(bool again) override {
        TForm1& f = form();
        if (again) {
            m_row = m_history.followRow(ListId::ToLearn, m_row, since());
            m_gone = m_row < 0;
        }
        if (!m_gone) {
            m_texts = RowTexts::of(list(ListId::ToLearn), m_row);
            if (!again) {
                m_learntRow = list(ListId::Learnt).rowCount();
                RetireRow(f, m_row);
            } else {
                // Made again, the card goes back to the learnt row it had, among the cards
                // retired since.
                m_learntRow = std::min(m_history.followPlace(ListId::Learnt, m_learntRow, since()),
                                       list(ListId::Learnt).rowCount());
                make(change::Retire{m_row, m_learntRow});
            }
        }
    }

    void takeBack() override {
        TForm1& f = form();
        const int learntRow = m_history.followRow(ListId::Learnt, m_learntRow, since());
        if (!m_gone && learntRow > 0) {
            m_row = m_history.followPlace(ListId::ToLearn, m_row, since());
            make(change::ReturnCard{learntRow, m_row, m_texts.views()});
            UpdateRemaining(f);
        } else {
            m_gone = true;
        }
    }

    bool undoVoid() const override {
        return m_gone || m_history.followRow(ListId::Learnt, m_learntRow, since()) <= 0;
    }
    bool followsRows(ListId) const override { return true; }
    std::optional<RowShift> shift() const override {
        return RowShift{ListId::ToLearn, m_firstRow, false};
    }
    // The card the undo brought back has been learnt by the drill since: it is in the learnt
    // list already.
    bool redoVoid() const override {
        return m_gone || m_history.followRow(ListId::ToLearn, m_row, since()) < 0;
    }

private:
    int m_row;
    const int m_firstRow;
    int m_learntRow = 0;
    RowTexts m_texts;
    bool m_gone = false;
};

// ---- A cell edited in place

class CellStep final : public Step {
public:
    CellStep(ListHistory& h, ListId list, core::Column column, int row, QString before,
             QString after)
        : Step(h, QStringLiteral("изменение ячейки")), m_list(list), m_column(column), m_row(row),
          m_before(std::move(before)), m_after(std::move(after)) {}

    // Each puts back the text the other found: a step beneath may have changed the cell since
    // (a move back taken back renumbers its rows).
    void makeChange(bool) override { m_before = put(m_after); }
    void takeBack() override { m_after = put(m_before); }
    // The row of the cell has been learnt since.
    bool undoVoid() const override { return m_history.followRow(m_list, m_row, since()) < 0; }
    bool redoVoid() const override { return undoVoid(); }
    bool followsRows(ListId list) const override { return list == m_list; }

private:
    // Sets the cell and gives back the text it had (the text given, when the row is gone).
    QString put(const QString& text) {
        const int row = m_history.followRow(m_list, m_row, since());
        if (row < 0)
            return text;
        m_row = row;
        const std::string had = list(m_list).cell(m_column, row);
        const std::string bytes = utf8(text);
        make(change::SetCell{m_list, m_column, row, bytes});
        return QString::fromStdString(had);
    }

    ListId m_list;
    core::Column m_column;
    int m_row;
    QString m_before, m_after;
};

// ---- A load: the rows it appended are kept in the step while it is undone

class LoadStep final : public Step {
public:
    LoadStep(ListHistory& h, core::CardList rows)
        : Step(h, QStringLiteral("загрузку словаря")), m_kept(std::move(rows)) {}

    void makeChange(bool again) override {
        const vcl::HourglassCursor hourglass;
        m_first = list(ListId::ToLearn).rowCount();
        m_count = m_kept.rowCount() - 1;
        if (!again) {
            m_firstRow = m_first;
            m_loaded = m_count;
        }
        // Cards read from a file are numbered where they land; a redo brings back the rows the
        // undo took, as they were.
        make(change::Append{std::move(m_kept), 1, !again});
        m_kept = core::CardList();
        if (again)
            UpdateRemaining(form());
    }

    void takeBack() override {
        const vcl::HourglassCursor hourglass;
        m_first = m_history.followPlace(ListId::ToLearn, m_first, since());
        m_kept = make(change::Truncate{ListId::ToLearn, m_first, {}}).taken;
        UpdateRemaining(form());
    }

    // Every card it loaded has been learnt since.
    bool undoVoid() const override { return blockLeft(m_history, m_first, m_count, since()) == 0; }
    bool followsRows(ListId list) const override { return list == ListId::ToLearn; }
    std::optional<RowShift> shift() const override {
        return RowShift{ListId::ToLearn, m_firstRow, true, m_loaded};
    }

private:
    int m_firstRow = 0;
    int m_loaded = 0;
    int m_first = 0;
    int m_count = 0;
    core::CardList m_kept;
};

} // namespace

std::unique_ptr<Step> addCardStep(ListHistory& h, std::string question, std::string answer,
                                  core::AddPlace place) {
    return std::make_unique<AddCardStep>(h, std::move(question), std::move(answer), place);
}

std::unique_ptr<Step> deleteRowStep(ListHistory& h, ListId list, int row) {
    return std::make_unique<DeleteRowStep>(h, list, row);
}

std::unique_ptr<Step> clearStep(ListHistory& h, ListId list) {
    return std::make_unique<ClearStep>(h, list);
}

std::unique_ptr<Step> mixStep(ListHistory& h) {
    return std::make_unique<MixStep>(h);
}

std::unique_ptr<Step> moveBackStep(ListHistory& h) {
    return std::make_unique<MoveBackStep>(h);
}

std::unique_ptr<Step> retireStep(ListHistory& h, int row) {
    return std::make_unique<RetireStep>(h, row);
}

std::unique_ptr<Step> cellStep(ListHistory& h, ListId list, core::Column column, int row,
                               QString before, QString after) {
    return std::make_unique<CellStep>(h, list, column, row, std::move(before), std::move(after));
}

std::unique_ptr<Step> loadStep(ListHistory& h, core::CardList rows) {
    return std::make_unique<LoadStep>(h, std::move(rows));
}

} // namespace lexorin::forms
