// The undo history of the list commands: one step per command, each following its rows through
// the drill's own changes made since.
#include "list_history.h"

#include "main_unit.h"
#include "tform1.h"

#include "core/random_source.h"
#include "vcl/screen_cursor.h"

#include <QUndoCommand>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace lexorin::forms {

namespace {

using core::ListChange;
using core::ListId;
using Kind = core::ListChange::Kind;

vcl::StringGrid& gridOf(TForm1& f, ListId list) {
    return list == ListId::Learnt ? *f.StringGrid4 : *f.StringGrid3;
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// A cell given a new text.
ListChange cellChange(ListId list, int column, int row, std::string_view text) {
    ListChange change;
    change.kind = Kind::SetCell;
    change.list = list;
    change.column = column;
    change.row = row;
    change.texts[0] = text;
    return change;
}

// An empty list with the header texts of `like`.
core::CardList emptyLike(const core::CardList& like) {
    core::CardList fresh;
    for (int c = 0; c < core::kColumnCount; ++c)
        fresh.setCell(c, 0, like.cell(c, 0));
    return fresh;
}

// A step: what it changes, and where the drill's changes stood when it was last made or undone.
// An undo brings back the current rows the grids had before the command, a redo those they had
// when it was undone.
class Step : public QUndoCommand {
public:
    Step(ListHistory& history, const QString& text)
        : m_history(history), m_since(history.mark()), m_before(currentRows()) {
        setText(text);
    }
    std::size_t since() const { return m_since; }

    void redo() final {
        makeChange(m_made);
        // The command itself counts the cards as its own rules say; an undo or a redo always
        // leaves the count right.
        if (m_made) {
            setCurrentRows(m_after);
            UpdateRemaining(form());
        }
        m_made = true;
        m_since = m_history.mark();
    }
    void undo() final {
        m_after = currentRows();
        takeBack();
        setCurrentRows(m_before);
        UpdateRemaining(form());
        m_since = m_history.mark();
    }

protected:
    // The command (again: its redo after an undo) and its undo.
    virtual void makeChange(bool again) = 0;
    virtual void takeBack() = 0;

    TForm1& form() { return m_history.form(); }
    vcl::StringGrid& grid(ListId list) { return gridOf(form(), list); }
    void report(const ListChange& change) { m_history.changed(change); }
    // The whole list was replaced.
    void reportReplaced(ListId list) {
        ListChange change;
        change.kind = Kind::Replace;
        change.list = list;
        report(change);
    }

    ListHistory& m_history;

private:
    using Rows = std::pair<int, int>;
    Rows currentRows() { return {form().StringGrid3->row(), form().StringGrid4->row()}; }
    void setCurrentRows(Rows rows) {
        form().StringGrid3->setRow(std::min(rows.first, form().StringGrid3->rowCount() - 1));
        form().StringGrid4->setRow(std::min(rows.second, form().StringGrid4->rowCount() - 1));
    }

    std::size_t m_since;
    Rows m_before;
    Rows m_after;
    bool m_made = false;
};

// Row texts, kept to put a row back.
struct RowTexts {
    std::string cells[core::kColumnCount];

    static RowTexts of(const core::CardList& list, int row) {
        RowTexts t;
        for (int c = 0; c < core::kColumnCount; ++c)
            t.cells[c] = list.cell(c, row);
        return t;
    }
    ListChange insertAt(ListId list, int row) const {
        ListChange change;
        change.kind = Kind::InsertRow;
        change.list = list;
        change.row = row;
        for (int c = 0; c < core::kColumnCount; ++c)
            change.texts[static_cast<std::size_t>(c)] = cells[c];
        return change;
    }
};

void insertRow(vcl::StringGrid& grid, int row, const RowTexts& t) {
    grid.modify([&](core::CardList& list) {
        list.insertRow(row, t.cells[0], t.cells[1], t.cells[2], t.cells[3]);
    });
}

// ---- Adding a typed card

class AddCardStep final : public Step {
public:
    AddCardStep(ListHistory& h, std::string question, std::string answer, core::AddPlace place)
        : Step(h, QStringLiteral("добавление карточки")), m_question(std::move(question)),
          m_answer(std::move(answer)), m_place(place) {}

    void makeChange(bool again) override {
        vcl::StringGrid& study = grid(ListId::ToLearn);
        if (!again || m_place == core::AddPlace::Top) {
            if (again && m_gone)
                return;
            ListChange change;
            change.kind = Kind::AddCard;
            change.place = m_place;
            change.texts[1] = m_question;
            change.texts[2] = m_answer;
            int row = 0;
            study.modify([&](core::CardList& list) {
                row = core::addCard(list, m_question, m_answer, m_place);
            });
            m_row = row;
            m_number = study.list().cell(core::Column::Number, study.rowCount() - 1);
            report(change);
        } else {
            if (m_gone)
                return;
            m_row = m_history.followPlace(ListId::ToLearn, m_row, since());
            const RowTexts t{{m_number, m_question, m_answer, {}}};
            insertRow(study, m_row, t);
            report(t.insertAt(ListId::ToLearn, m_row));
        }
    }

    void takeBack() override {
        const int row = m_history.followRow(ListId::ToLearn, m_row, since());
        m_gone = row < 0;
        if (!m_gone) {
            m_row = row;
            ListChange change;
            change.list = ListId::ToLearn;
            change.row = row;
            if (m_place == core::AddPlace::End) {
                change.kind = Kind::DeleteRow;
                grid(ListId::ToLearn).deleteRow(row);
            } else {
                change.kind = Kind::RemoveCard;
                grid(ListId::ToLearn).modify([&](core::CardList& list) {
                    list.rotateCardsUp(row);
                    list.setRowCount(list.rowCount() - 1);
                });
            }
            report(change);
        }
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
        : Step(h, QStringLiteral("удаление строки")), m_list(list), m_row(row) {}

    void makeChange(bool again) override {
        if (again) {
            const int row = m_history.followRow(m_list, m_row, since());
            m_gone = row < 0;
            if (m_gone)
                return;
            m_row = row;
        }
        vcl::StringGrid& g = grid(m_list);
        m_texts = RowTexts::of(g.list(), m_row);
        g.deleteRow(m_row);
        ListChange change;
        change.kind = Kind::DeleteRow;
        change.list = m_list;
        change.row = m_row;
        report(change);
        if (m_list == ListId::ToLearn)
            UpdateRemaining(form());
    }

    void takeBack() override {
        if (!m_gone) {
            m_row = m_history.followPlace(m_list, m_row, since());
            insertRow(grid(m_list), m_row, m_texts);
            report(m_texts.insertAt(m_list, m_row));
            if (m_list == ListId::ToLearn)
                UpdateRemaining(form());
        }
    }

private:
    ListId m_list;
    int m_row;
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

    void makeChange(bool) override {
        grid(m_list).modify([&](core::CardList& list) {
            m_kept = emptyLike(list);
            std::swap(list, m_kept);
        });
        ListChange change;
        change.kind = Kind::Clear;
        change.list = m_list;
        report(change);
        // Clearing the to-learn list stops the drill fully, from any page.
        if (m_list == ListId::ToLearn) {
            form().ActStopFull.Execute();
            UpdateRemaining(form());
        }
    }

    void takeBack() override {
        // The cards put in since (the drill's retirements) follow the cards brought back.
        grid(m_list).modify([&](core::CardList& list) {
            std::swap(list, m_kept);
            list.appendRows(m_kept, 1, m_kept.rowCount());
            m_kept = core::CardList();
        });
        reportReplaced(m_list);
        if (m_list == ListId::ToLearn)
            UpdateRemaining(form());
    }

private:
    ListId m_list;
    core::CardList m_kept;
};

// ---- Shuffling: kept as the random source that makes it again

class MixStep final : public Step {
public:
    explicit MixStep(ListHistory& h) : Step(h, QStringLiteral("перемешивание")) {}

    void makeChange(bool again) override {
        TForm1& f = form();
        const vcl::HourglassCursor hourglass;
        // The first shuffle draws from the window's source, as the command always has; a redo
        // draws the same again.
        if (!again)
            m_source = f.random().clone();
        const std::unique_ptr<core::RandomSource> copy = again ? m_source->clone() : nullptr;
        core::RandomSource& random = again ? *copy : f.random();
        ListChange change;
        change.kind = Kind::Mix;
        if (const auto state = random.bulkState())
            change.bulk = *state;
        else
            change.kind = Kind::Replace;
        f.StringGrid3->modify([&](core::CardList& list) {
            m_rows = list.rowCount();
            if (!again) {
                core::mixCards(list, random);
                return;
            }
            // The same exchanges worked out on the rows' numbers first, then the cards put
            // where they lead in one pass: far less going to and fro in memory.
            const std::vector<int> from = core::mixOrder(m_rows, random);
            if (from.size() > 1)
                list.permuteCards(1, std::span(from).subspan(1));
        });
        report(change);
    }

    void takeBack() override {
        const vcl::HourglassCursor hourglass;
        // Where each card came from, for the rows the shuffle had, then without the rows the
        // drill removed since; the cards left go back into the order they had among themselves.
        std::vector<int> from;
        if (m_source) {
            const std::unique_ptr<core::RandomSource> copy = m_source->clone();
            from = core::mixOrder(m_rows, *copy);
        }
        const std::vector<int> removedRows = m_history.removedSince(ListId::ToLearn, since());
        for (const int removed : removedRows)
            if (removed > 0 && removed < static_cast<int>(from.size()))
                from.erase(from.begin() + removed);
        form().StringGrid3->modify([&](core::CardList& list) {
            const auto cards = static_cast<std::size_t>(list.rowCount() - 1);
            if (from.size() != cards + 1)
                return;
            if (removedRows.empty()) {
                // Every card is still there: each goes straight back to the row it came from.
                list.unpermuteCards(1, std::span(from).subspan(1));
                return;
            }
            // Ranks of the original rows of the cards left, in their original order.
            std::vector<int> rowOfOriginal(static_cast<std::size_t>(m_rows), 0);
            for (std::size_t r = 1; r < from.size(); ++r)
                rowOfOriginal[static_cast<std::size_t>(from[r])] = static_cast<int>(r);
            std::vector<int> order;
            order.reserve(cards);
            for (const int row : rowOfOriginal)
                if (row > 0)
                    order.push_back(row);
            list.permuteCards(1, order);
        });
        reportReplaced(ListId::ToLearn);
    }

private:
    std::unique_ptr<core::RandomSource> m_source;
    int m_rows = 0;
};

// ---- Moving the learnt cards back: their cards are in the to-learn list then, so the step keeps
// only what the learnt list had besides them: its header and the numbers and counters that are
// not the plain ones (a row's own index, no counter).

class MoveBackStep final : public Step {
public:
    explicit MoveBackStep(ListHistory& h)
        : Step(h, QStringLiteral("перемещение из «Выучено» в «Выучить»")) {}

    void makeChange(bool) override {
        TForm1& f = form();
        const vcl::HourglassCursor hourglass;
        m_first = f.StringGrid3->rowCount();
        core::CardList moved;
        f.StringGrid4->modify([&](core::CardList& learnt) {
            moved = emptyLike(learnt);
            std::swap(learnt, moved);
            f.StringGrid3->modify([&](core::CardList& study) { study.appendCards(moved); });
        });
        m_moved = moved.rowCount() - 1;
        m_header = RowTexts::of(moved, 0);
        m_unlike.clear();
        for (int row = 1; row <= m_moved; ++row) {
            std::string number = moved.cell(core::Column::Number, row);
            std::string counter = moved.cell(core::Column::Counter, row);
            if (number != std::to_string(row) || !counter.empty())
                m_unlike.push_back({row, std::move(number), std::move(counter)});
        }
        ListChange change;
        change.kind = Kind::MoveBack;
        report(change);
        // As the command itself, the redo leaves the count to the next page change.
    }

    void takeBack() override {
        TForm1& f = form();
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
        f.StringGrid4->modify([&](core::CardList& learnt) {
            core::CardList restored;
            for (int c = 0; c < core::kColumnCount; ++c)
                restored.setCell(c, 0, m_header.cells[c]);
            const core::CardList& study = f.StringGrid3->list();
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
            std::swap(learnt, restored);
        });
        f.StringGrid3->setRowCount(first);
        reportReplaced(ListId::Learnt);
        ListChange truncate;
        truncate.kind = Kind::Truncate;
        truncate.list = ListId::ToLearn;
        truncate.row = first;
        report(truncate);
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
};

// ---- Retiring the card on display (the middle button)

class RetireStep final : public Step {
public:
    RetireStep(ListHistory& h, int row)
        : Step(h, QStringLiteral("перенос карточки в «Выучено»")), m_row(row) {}

    void makeChange(bool again) override {
        TForm1& f = form();
        if (again) {
            m_row = m_history.followRow(ListId::ToLearn, m_row, since());
            m_gone = m_row < 0;
        }
        if (!m_gone) {
            m_texts = RowTexts::of(f.StringGrid3->list(), m_row);
            m_learntRow = f.StringGrid4->rowCount();
            RetireRow(f, m_row);
            ListChange change;
            change.kind = Kind::Retire;
            change.row = m_row;
            report(change);
        }
    }

    void takeBack() override {
        TForm1& f = form();
        const int learntRow = m_history.followRow(ListId::Learnt, m_learntRow, since());
        if (!m_gone && learntRow > 0) {
            f.StringGrid4->deleteRow(learntRow);
            ListChange removed;
            removed.kind = Kind::DeleteRow;
            removed.list = ListId::Learnt;
            removed.row = learntRow;
            report(removed);
            m_row = m_history.followPlace(ListId::ToLearn, m_row, since());
            insertRow(*f.StringGrid3, m_row, m_texts);
            report(m_texts.insertAt(ListId::ToLearn, m_row));
            f.Lbl33->setCaption(QString::number(f.Lbl33->caption().toInt() - 1));
            f.Lbl333->setCaption(f.Lbl33->caption());
            UpdateRemaining(f);
        } else {
            m_gone = true;
        }
    }

private:
    int m_row;
    int m_learntRow = 0;
    RowTexts m_texts;
    bool m_gone = false;
};

// ---- A cell edited in place

class CellStep final : public Step {
public:
    CellStep(ListHistory& h, ListId list, int column, int row, QString before, QString after)
        : Step(h, QStringLiteral("изменение ячейки")), m_list(list), m_column(column), m_row(row),
          m_before(std::move(before)), m_after(std::move(after)) {}

    void makeChange(bool again) override {
        if (again)
            put(m_after);
    }
    void takeBack() override { put(m_before); }

private:
    void put(const QString& text) {
        const int row = m_history.followRow(m_list, m_row, since());
        if (row < 0)
            return;
        m_row = row;
        grid(m_list).setCell(m_column, row, text);
        const std::string bytes = utf8(text);
        report(cellChange(m_list, m_column, row, bytes));
    }

    ListId m_list;
    int m_column;
    int m_row;
    QString m_before, m_after;
};

// ---- A load: the rows it appended are kept in the step while it is undone

class LoadStep final : public Step {
public:
    LoadStep(ListHistory& h, int first)
        : Step(h, QStringLiteral("загрузку словаря")), m_first(first) {}

    void makeChange(bool again) override {
        if (again) {
            vcl::StringGrid& study = grid(ListId::ToLearn);
            m_first = study.rowCount();
            study.modify(
                [&](core::CardList& list) { list.appendRows(m_kept, 1, m_kept.rowCount()); });
            m_kept = core::CardList();
            reportReplaced(ListId::ToLearn);
            UpdateRemaining(form());
        }
    }

    void takeBack() override {
        const vcl::HourglassCursor hourglass;
        vcl::StringGrid& study = grid(ListId::ToLearn);
        m_first = m_history.followPlace(ListId::ToLearn, m_first, since());
        m_kept = core::CardList();
        m_kept.appendRows(study.list(), m_first, study.rowCount());
        study.setRowCount(m_first);
        ListChange truncate;
        truncate.kind = Kind::Truncate;
        truncate.list = ListId::ToLearn;
        truncate.row = m_first;
        report(truncate);
        UpdateRemaining(form());
    }

private:
    int m_first;
    core::CardList m_kept;
};

} // namespace

ListHistory::ListHistory(TForm1& form) : m_form(form) {
    m_stack.setUndoLimit(kSteps);
}

ListHistory::~ListHistory() = default;

// The stack makes the step before it takes it: a step whose making throws stays ours, and is
// deleted with the exception on its way.
void ListHistory::push(std::unique_ptr<QUndoCommand> step) {
    m_stack.push(step.get());
    step.release();
}

void ListHistory::addCard(const QString& question, const QString& answer, core::AddPlace place) {
    push(std::make_unique<AddCardStep>(*this, utf8(question), utf8(answer), place));
}

void ListHistory::deleteRow(ListId list, int row) {
    if (row < 1 || row >= gridOf(m_form, list).rowCount())
        return;
    push(std::make_unique<DeleteRowStep>(*this, list, row));
}

void ListHistory::clear(ListId list) {
    push(std::make_unique<ClearStep>(*this, list));
}

void ListHistory::mix() {
    push(std::make_unique<MixStep>(*this));
}

void ListHistory::moveBack() {
    push(std::make_unique<MoveBackStep>(*this));
}

void ListHistory::retire() {
    if (m_form.CurRow < 1 || m_form.CurRow >= m_form.StringGrid3->rowCount())
        return;
    push(std::make_unique<RetireStep>(*this, m_form.CurRow));
}

void ListHistory::cellEdited(ListId list, int column, int row, const QString& before,
                             const QString& after) {
    if (before == after)
        return;
    const std::string bytes = utf8(after);
    changed(cellChange(list, column, row, bytes));
    push(std::make_unique<CellStep>(*this, list, column, row, before, after));
}

void ListHistory::loaded(int firstRow) {
    if (m_form.StringGrid3->rowCount() <= firstRow)
        return;
    ListChange change;
    change.kind = Kind::Replace;
    change.list = ListId::ToLearn;
    changed(change);
    push(std::make_unique<LoadStep>(*this, firstRow));
}

void ListHistory::noteDeleted(ListId list, int row) {
    m_drift.push_back({list, row});
    trimDrift();
}

void ListHistory::noteAppended(ListId list) {
    m_drift.push_back({list, -1});
    trimDrift();
}

void ListHistory::changed(const ListChange& change) const {
    if (OnChange)
        OnChange(change);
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
        if (const auto* step = dynamic_cast<const Step*>(m_stack.command(i)))
            oldest = std::min(oldest, step->since());
    const std::size_t drop = oldest - m_firstMark;
    if (drop == 0)
        return;
    m_drift.erase(m_drift.begin(), m_drift.begin() + static_cast<std::ptrdiff_t>(drop));
    m_firstMark = oldest;
}

} // namespace lexorin::forms
