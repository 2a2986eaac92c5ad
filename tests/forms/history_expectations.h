#pragma once

// What the user expects of undo and redo, kept beside the window's history as a plain model:
// each step is remembered with the lists before and after it. Undoing a step that finds the lists
// as it left them gives back the lists from before it, exactly; redoing it right after such an
// undo gives back the lists the undo found. Once the drill has changed the lists in between (its
// counts, its retirements, its blank cards removed), the cards that the drill never took away
// must be in the lists they were in and in the order they had there, and no card may come out of
// an undo or a redo that was neither in the lists it found nor in the lists expected.
#include "form_fixture.h"

#include <QHash>
#include <QSet>
#include <QUndoStack>

#include <array>
#include <optional>
#include <vector>

namespace lexorin::test {

// Both lists of the window: every row as rowsOf gives it, and each card's question and answer,
// which tell the cards apart (a sequence gives every typed card texts of its own; cards read
// from files can share theirs, and a card met more than once is left out of the order held).
struct HistoryState {
    std::array<QStringList, 2> rows;
    std::array<QStringList, 2> cards;

    static HistoryState of(const forms::TForm1& f) {
        HistoryState s;
        const vcl::StringGrid* grids[] = {f.StringGrid3, f.StringGrid4};
        for (std::size_t i = 0; i < 2; ++i) {
            s.rows[i] = rowsOf(*grids[i]);
            for (int row = 1; row < grids[i]->rowCount(); ++row)
                s.cards[i] << grids[i]->cell(1, row) + QChar(0x1F) + grids[i]->cell(2, row);
        }
        return s;
    }
};

// What a command was, for the history: the drill's changes are not steps.
enum class HistoryCommand { Undo, Redo, Drill, Other };

class HistoryExpectations {
public:
    void start(const QUndoStack& stack, const HistoryState& state) {
        m_index = stack.index();
        m_count = stack.count();
        m_steps.assign(static_cast<std::size_t>(m_count), std::nullopt);
        m_current = state;
    }

    // Follows one command of the window; what it broke of the expectations, or nothing. A change
    // of the history that the model cannot follow (a step the drill made void left the history,
    // the oldest steps went) starts the model again from the steps it cannot know.
    QString follow(const QUndoStack& stack, const HistoryState& now, HistoryCommand command) {
        const HistoryState before = std::exchange(m_current, now);
        const int index = stack.index();
        const int count = stack.count();
        QString fault;
        // Whether the history's change is the one the command makes: one step undone, redone
        // or added.
        bool followed = index == m_index && count == m_count;
        if (command == HistoryCommand::Drill) {
            if (before.rows != now.rows) {
                // Counted, not only looked up: two cards of the same texts (two files that
                // give the same card) are one card fewer when the drill retires either.
                QHash<QString, int> left;
                for (const QString& card : now.cards[0])
                    ++left[card];
                for (const QString& card : before.cards[0])
                    if (--left[card] < 0)
                        m_takenByDrill.insert(card);
            }
        } else if (command == HistoryCommand::Undo && index == m_index - 1 && count == m_count) {
            followed = true;
            if (std::optional<Step>& step = m_steps[static_cast<std::size_t>(index)]) {
                step->undoneOnUnchanged = before.rows == step->after.rows;
                fault = expect("undo", before, now, step->before, step->undoneOnUnchanged);
                step->after = before;
                step->before = now;
            }
        } else if (command == HistoryCommand::Redo && index == m_index + 1 && count == m_count) {
            followed = true;
            if (std::optional<Step>& step = m_steps[static_cast<std::size_t>(m_index)]) {
                fault = expect("redo", before, now, step->after,
                               step->undoneOnUnchanged && before.rows == step->before.rows);
                step->before = before;
                step->after = now;
            }
        } else if (command == HistoryCommand::Other && index == m_index + 1 && count == index) {
            followed = true;
            m_steps.resize(static_cast<std::size_t>(m_index));
            m_steps.push_back(Step{before, now});
        } else if (command == HistoryCommand::Other && followed && before.rows != now.rows) {
            fault = QStringLiteral("the lists changed without a step to take it back");
        }
        if (!followed)
            m_steps.assign(static_cast<std::size_t>(count), std::nullopt);
        m_index = index;
        m_count = count;
        return fault;
    }

    // How many undos and redos were checked on the lists their step left, and after other
    // changes.
    int unchangedChecks = 0;
    int changedChecks = 0;

private:
    // The lists before the step was last made (or redone) and after it, and whether its last undo
    // found the lists as the step had left them.
    struct Step {
        HistoryState before, after;
        bool undoneOnUnchanged = false;
    };

    // unchanged: the lists are exactly as the step's last making left them (for an undo), or as
    // its last undo left them after it had found them so (for a redo). Otherwise the drill's
    // changes, or steps beneath undone and redone across them, came in between, and only the
    // cards themselves are held to the lists expected.
    QString expect(const char* what, const HistoryState& before, const HistoryState& now,
                   const HistoryState& expected, bool unchanged) {
        if (unchanged) {
            ++unchangedChecks;
            if (now.rows == expected.rows)
                return {};
            return QStringLiteral("%1 of unchanged lists: %2 / %3, expected %4 / %5")
                .arg(QString::fromLatin1(what), now.rows[0].join(' '), now.rows[1].join(' '),
                     expected.rows[0].join(' '), expected.rows[1].join(' '));
        }
        ++changedChecks;
        QString fault = cardsKnown(before, now, expected);
        if (fault.isEmpty())
            fault = orderKept(now, expected);
        if (fault.isEmpty())
            return {};
        return QStringLiteral("%1 after other changes: %2; %3 / %4, expected from %5 / %6")
            .arg(QString::fromLatin1(what), fault, now.rows[0].join(' '), now.rows[1].join(' '),
                 expected.rows[0].join(' '), expected.rows[1].join(' '));
    }

    static QString shown(const QString& card) {
        return QString(card).replace(QChar(0x1F), QLatin1Char('|'));
    }

    // No card comes out of an undo or a redo that was neither in the lists it found nor in the
    // lists expected.
    static QString cardsKnown(const HistoryState& before, const HistoryState& now,
                              const HistoryState& expected) {
        QSet<QString> known;
        for (const HistoryState* s : {&before, &expected})
            for (const QStringList& cards : s->cards)
                known.unite(QSet<QString>(cards.begin(), cards.end()));
        for (const QStringList& cards : now.cards)
            for (const QString& card : cards)
                if (!known.contains(card))
                    return QStringLiteral("card %1 out of nowhere").arg(shown(card));
        return {};
    }

    // The cards that are once in each state and were never taken away by the drill are in the
    // same list in both, in the same order.
    QString orderKept(const HistoryState& now, const HistoryState& expected) const {
        const QHash<QString, int> inNow = places(now);
        const QHash<QString, int> inExpected = places(expected);
        for (std::size_t list = 0; list < 2; ++list) {
            QStringList seen, wanted;
            for (const QString& card : now.cards[list])
                if (comparable(card, inNow, inExpected))
                    seen << card;
            for (const QString& card : expected.cards[list])
                if (comparable(card, inNow, inExpected))
                    wanted << card;
            if (seen != wanted)
                return QStringLiteral("cards %1 in %2, expected %3")
                    .arg(shown(seen.join(' ')), list == 0 ? "to learn" : "learnt",
                         shown(wanted.join(' ')));
        }
        return {};
    }

    bool comparable(const QString& card, const QHash<QString, int>& a,
                    const QHash<QString, int>& b) const {
        return a.value(card) == 1 && b.value(card) == 1 && !m_takenByDrill.contains(card);
    }

    static QHash<QString, int> places(const HistoryState& s) {
        QHash<QString, int> counts;
        for (const QStringList& cards : s.cards)
            for (const QString& card : cards)
                ++counts[card];
        return counts;
    }

    std::vector<std::optional<Step>> m_steps;
    int m_index = 0;
    int m_count = 0;
    QSet<QString> m_takenByDrill;
    HistoryState m_current;
};

} // namespace lexorin::test
