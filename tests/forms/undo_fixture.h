#pragma once

// What the undo tests share: a window over two small lists, and the state a step may change.
#include "form_fixture.h"

#include <QtTest>

#include <functional>

namespace lexorin::test {

// Everything a step may change: both lists whole, their current rows and the two counts.
struct Snapshot {
    QStringList toLearn, learnt;
    int toLearnRow = 0;
    int learntRow = 0;
    QString left, learntCount;
    bool operator==(const Snapshot&) const = default;
};

// The count of cards left is counted again by every undo and redo, also where the command
// itself leaves it to the next page change: states are compared as counted.
inline Snapshot snapshot(lexorin::forms::TForm1& f) {
    lexorin::forms::UpdateRemaining(f);
    return {rowsOf(*f.StringGrid3), rowsOf(*f.StringGrid4), f.StringGrid3->row(),
            f.StringGrid4->row(),   f.Lbl44->caption(),     f.Lbl33->caption()};
}

inline QString describe(const Snapshot& s) {
    return s.toLearn.join(' ') + " / " + s.learnt.join(' ') +
           QStringLiteral(" rows %1,%2 left %3 learnt %4")
               .arg(s.toLearnRow)
               .arg(s.learntRow)
               .arg(s.left, s.learntCount);
}

#define COMPARE_STATE(actual, expected)                                                            \
    QVERIFY2((actual) == (expected),                                                               \
             qPrintable(describe(actual) + QStringLiteral("\n  expected ") + describe(expected)))

using Command = std::function<void(FormFixture&, lexorin::forms::TForm1&)>;

// Four cards to learn with counters, two learnt (one numbered by hand, one counted); row 3
// current in the to-learn grid, row 2 in the learnt one.
inline lexorin::forms::TForm1& startWithLists(FormFixture& fx) {
    fx.writeCards("learnt", 2);
    lexorin::forms::TForm1& f = fx.startWithCards(4);
    f.StringGrid3->setCell(3, 1, QStringLiteral("2"));
    f.StringGrid3->setCell(3, 3, QStringLiteral("1"));
    f.StringGrid3->setRow(3);
    // A learnt number and counter of the user's own, which the learnt list must keep.
    f.StringGrid4->setCell(0, 1, QStringLiteral("x1"));
    f.StringGrid4->setCell(3, 2, QStringLiteral("5"));
    f.StringGrid4->setRow(2);
    return f;
}

inline void edit(lexorin::vcl::StringGrid& grid, int column, int row, const QString& text) {
    grid.model()->setData(grid.model()->index(row, column), text, Qt::EditRole);
}

// The window shown and active with the to-learn page up, as the user types cards.
inline void showListPage(lexorin::forms::TForm1& f) {
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.PageControl1->setCurrentWidget(f.TabSheet3);
}

} // namespace lexorin::test
