// How the window holds at small sizes and with large lists: the number columns as wide as their
// numbers need, the settings page reachable at the window's minimum size, and the drill page's
// hint while the to-learn list is empty.
#include "form_fixture.h"

#include "core/state/layout_rules.h"
#include "forms/design.h"
#include "forms/empty_list_hint.h"

#include <QScrollArea>
#include <QStyleOptionViewItem>
#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

// The width Qt's item delegate asks for to show the cell whole, plus the grid line.
int delegateWidth(const vcl::StringGrid& grid, int row) {
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.font = grid.font();
    option.fontMetrics = QFontMetrics(grid.font());
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = grid.cell(0, row);
    const QModelIndex index = grid.model()->index(row, 0);
    return grid.itemDelegate()->sizeHint(option, index).width() + (grid.showGrid() ? 1 : 0);
}

} // namespace

class LookTest : public QObject {
    Q_OBJECT
private slots:
    void numberColumn_widestNumberShownWhole_data();
    void numberColumn_widestNumberShownWhole();
    void settingsPage_minimumSize_everyControlReachable();
    void settingsPage_wideEnough_doesNotScroll();
    void emptyListHint_shownWhileTheListIsEmpty();
};

void LookTest::numberColumn_widestNumberShownWhole_data() {
    QTest::addColumn<bool>("designFont");
    QTest::addColumn<int>("digits");
    for (const bool design : {true, false})
        for (int digits = 1; digits <= 7; ++digits)
            QTest::addRow("%s, %d digits", design ? "design font" : "14 points", digits)
                << design << digits;
}

// With numbers of 1 to 7 digits in the design's list font and in a 14-point one, both lists'
// number columns show their last number whole, are never narrower than 28, and take what they
// need beyond 28 from the question and answer columns, which keep their difference.
void LookTest::numberColumn_widestNumberShownWhole() {
    QFETCH(bool, designFont);
    QFETCH(int, digits);
    int last = 1;
    for (int d = 1; d < digits; ++d)
        last *= 10;
    FormFixture fx;
    fx.writeCards("study", last);
    fx.writeCards("learnt", last);
    forms::TForm1& f = fx.start();
    f.resize(800, 500);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    struct Page {
        QWidget* sheet;
        vcl::StringGrid* grid;
        int answerExcess; // the answer column's width beyond the question column's
    };
    for (const Page& page :
         {Page{f.TabSheet3, f.StringGrid3, 29}, Page{f.TabSheet4, f.StringGrid4, 3}}) {
        vcl::StringGrid& grid = *page.grid;
        const QFont font = designFont ? forms::designFont(QStringLiteral("MS Sans Serif"), 15)
                                      : QFont(QStringLiteral("DejaVu Sans"), 14);
        forms::SetGridFont(grid, font);
        f.PageControl1->setCurrentWidget(page.sheet);
        QCOMPARE(grid.rowCount(), last + 1);
        QCOMPARE(grid.cell(0, last), QString::number(last));
        const int number = grid.colWidth(0);
        QVERIFY(number >= core::kNumberColumnWidth);
        QVERIFY2(number >= delegateWidth(grid, last),
                 qPrintable(QStringLiteral("%1 < %2").arg(number).arg(delegateWidth(grid, last))));
        QVERIFY(number >= delegateWidth(grid, 0)); // the header's sign
        if (designFont && digits <= 2)
            QCOMPARE(number, core::kNumberColumnWidth);
        const int question = grid.colWidth(1);
        const int answer = grid.colWidth(2);
        QCOMPARE(answer - question, page.answerExcess);
        // The excess is taken from the other two columns (integer halves: within a pixel).
        const core::ColumnWidths design = page.grid == f.StringGrid3
                                              ? core::toLearnLayout(grid.width()).columns
                                              : core::learntColumns(grid.width());
        const int taken = design[1] + design[2] - question - answer;
        QVERIFY2(std::abs(taken - (number - core::kNumberColumnWidth)) <= 1,
                 qPrintable(QStringLiteral("took %1 for %2").arg(taken).arg(number)));
    }
    // A list that shrinks gives the width back.
    f.StringGrid3->setRowCount(std::min(last + 1, 10));
    if (designFont)
        QCOMPARE(f.StringGrid3->colWidth(0), core::kNumberColumnWidth);
    else
        QVERIFY(f.StringGrid3->colWidth(0) <=
                std::max(core::kNumberColumnWidth,
                         delegateWidth(*f.StringGrid3, f.StringGrid3->rowCount() - 1) + 1));
}

// At the window's minimum size the settings page scrolls: every control can be scrolled into the
// visible area whole, and no caption lies under its edit.
void LookTest::settingsPage_minimumSize_everyControlReachable() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.resize(f.minimumSize());
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    QTRY_COMPARE(f.size(), f.minimumSize());
    auto* scroller = f.TabSheet2->findChild<QScrollArea*>();
    QVERIFY(scroller);
    QVERIFY(scroller->widget() == f.Panel2);
    QVERIFY(scroller->viewport()->width() < f.Panel2->width() ||
            scroller->viewport()->height() < f.Panel2->height());

    QList<QWidget*> controls = {f.Edit1,        f.Edit2,        f.Edit3,        f.Edit4,
                                f.UpDown1,      f.UpDown2,      f.UpDown3,      f.UpDown4,
                                f.RadioButton1, f.RadioButton2, f.RadioButton3, f.CheckBox1,
                                f.StaticText5,  f.Button1,      f.Button2,      f.Lbl11,
                                f.Lbl22,        f.Lbl33,        f.Lbl44};
    for (vcl::Label* caption : f.Panel3->findChildren<vcl::Label*>())
        controls << caption;
    for (QWidget* control : controls) {
        scroller->ensureWidgetVisible(control, 0, 0);
        const QRect shown(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
        QVERIFY2(scroller->viewport()->rect().contains(shown),
                 qPrintable(control->objectName() + QStringLiteral(" / ") +
                            control->metaObject()->className()));
    }
    // Each numeric caption ends left of its edit.
    for (QLineEdit* edit : {f.Edit1, f.Edit2, f.Edit3, f.Edit4})
        for (vcl::Label* caption : f.Panel3->findChildren<vcl::Label*>())
            if (caption->geometry().intersects(
                    QRect(0, edit->y(), f.Panel3->width(), edit->height())))
                QVERIFY2(caption->geometry().right() < edit->x(), qPrintable(caption->caption()));
}

// From the design size up, the page does not scroll, and the columns are those of the page
// control's width.
void LookTest::settingsPage_wideEnough_doesNotScroll() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    f.resize(1000, 600);
    QTRY_COMPARE(f.width(), 1000);
    auto* scroller = f.TabSheet2->findChild<QScrollArea*>();
    QTRY_COMPARE(f.Panel2->size(), scroller->viewport()->size());
    const core::SettingsColumns columns = core::settingsColumns(f.PageControl1->width());
    QCOMPARE(f.Panel3->width(), columns.width);
    QCOMPARE(f.Panel4->x(), columns.rightLeft);
}

// The hint lies in the question half in that half's face and colour while the to-learn list is
// empty, lets clicks through to the half, and goes with the first card.
void LookTest::emptyListHint_shownWhileTheListIsEmpty() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    auto* hint = f.Pn1->findChild<forms::EmptyListHint*>();
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    QVERIFY(hint->text().contains(QStringLiteral("Enter")));
    QVERIFY(hint->text().contains(QStringLiteral("\"Выучить\"")));
    QCOMPARE(hint->font().family(), f.Pn1->font().family());
    QVERIFY(hint->font().pointSizeF() <= QFontInfo(f.Pn1->font()).pointSizeF());
    QCOMPARE(hint->palette().color(QPalette::WindowText), forms::fontColor(f.Pn1));
    QVERIFY(f.Pn1->rect().contains(hint->geometry()));
    // The hint fits where it is drawn.
    const QRect needed =
        QFontMetrics(hint->font())
            .boundingRect(QRect(0, 0, hint->width(), 1 << 20), Qt::TextWordWrap, hint->text());
    QVERIFY(needed.height() <= hint->height());
    // A click on it is a click on the half.
    QVERIFY(f.Pn1->childAt(hint->geometry().center()) != hint);
    // It is no line of the card.
    for (vcl::Label* line : f.questionLines())
        QVERIFY(!line->caption().contains(QStringLiteral("Enter")));

    fx.writeCards("one.txt", 1);
    f.OpenFiles({fx.path("one.txt")});
    f.finishWork();
    QVERIFY(!hint->isVisible());
    f.StringGrid3->setRowCount(1);
    QVERIFY(hint->isVisible());
    fx.setCards({{"q", "a"}});
    QVERIFY(!hint->isVisible());
}

QTEST_MAIN(LookTest)
#include "look_test.moc"
