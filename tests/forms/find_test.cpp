// Finding a card on the list pages as the user does it: Ctrl+F opens the page's find bar, typing
// and the keys and buttons go from card to card, a text no card holds is said so, Escape gives
// the grid back, and what the user then does to the grid's current row (Delete, the pop-up
// menu, editing in place) is done to the card found.
#include "form_fixture.h"
#include "forms/list_history.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QUndoStack>
#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

// The cards of both lists, by row.
const std::vector<std::pair<QString, QString>> kCards = {
    {"кот", "cat"},           // 1
    {"собака", "dog"},        // 2
    {"Дом", "house"},         // 3
    {"мышь", "mouse"},        // 4
    {"домик", "small house"}, // 5
    {"сад", "garden"},        // 6
};

struct Page {
    QWidget* sheet;
    vcl::StringGrid* grid;
    forms::FindBar* bar;
    core::ListId list;
};

Page pageOf(forms::TForm1& f, bool learnt) {
    return learnt ? Page{f.TabSheet4, f.StringGrid4, f.FindBar4, core::ListId::Learnt}
                  : Page{f.TabSheet3, f.StringGrid3, f.FindBar3, core::ListId::ToLearn};
}

// A shown and active window whose two lists hold kCards, on the page asked for with the focus
// in its grid at the first card.
Page startOnPage(FormFixture& fx, bool learnt) {
    forms::TForm1& f = fx.startActive(0);
    fx.setCards(kCards);
    vcl::StringGrid* learntGrid = f.StringGrid4;
    learntGrid->setRowCount(1 + static_cast<int>(kCards.size()));
    for (int i = 0; i < static_cast<int>(kCards.size()); ++i) {
        learntGrid->setCell(0, i + 1, QString::number(i + 1));
        learntGrid->setCell(1, i + 1, kCards[static_cast<std::size_t>(i)].first);
        learntGrid->setCell(2, i + 1, kCards[static_cast<std::size_t>(i)].second);
    }
    const Page page = pageOf(f, learnt);
    f.PageControl1->setCurrentWidget(page.sheet);
    page.grid->setRow(1);
    page.grid->setFocus();
    return page;
}

// The grid's current cell as "row:column".
QString current(const vcl::StringGrid* grid) {
    return QStringLiteral("%1:%2").arg(grid->row()).arg(grid->col());
}

bool tinted(const forms::FindBar* bar) {
    return bar->field()->palette().color(QPalette::Base) == QColor(0xFF, 0x80, 0x80);
}

// Types a text into a control key by key, as a keyboard of any layout does (QTest's own typing
// knows Latin letters only).
void type(QWidget* control, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Sends one of the keys or clicks a test names to where the user would: the field, the grid or
// the bar's buttons.
void press(const Page& page, const QString& key) {
    QLineEdit* field = page.bar->field();
    if (key == "Enter")
        QTest::keyClick(field, Qt::Key_Return);
    else if (key == "Shift+Enter")
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    else if (key == "F3")
        QTest::keyClick(field, Qt::Key_F3);
    else if (key == "Shift+F3")
        QTest::keyClick(field, Qt::Key_F3, Qt::ShiftModifier);
    else if (key == "gridF3")
        QTest::keyClick(page.grid, Qt::Key_F3);
    else if (key == "gridShift+F3")
        QTest::keyClick(page.grid, Qt::Key_F3, Qt::ShiftModifier);
    else if (key == "next")
        QTest::mouseClick(page.bar->nextButton(), Qt::LeftButton);
    else if (key == "previous")
        QTest::mouseClick(page.bar->previousButton(), Qt::LeftButton);
    else if (key == "Backspace")
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        type(field, key.mid(1)); // "+text": typed
}

} // namespace

class FindTest : public QObject {
    Q_OBJECT
private slots:
    void ctrlF_onEitherPage_opensTheBarAboveTheGrid_data();
    void ctrlF_onEitherPage_opensTheBarAboveTheGrid();
    void ctrlF_withTheFocusOnThePageTabs_opensTheShownPagesBar_data();
    void ctrlF_withTheFocusOnThePageTabs_opensTheShownPagesBar();
    void keys_goFromCardToCard_data();
    void keys_goFromCardToCard();
    void notFound_tintsTheFieldSaysSoAndKeepsTheRow_data();
    void notFound_tintsTheFieldSaysSoAndKeepsTheRow();
    void closing_givesTheFocusBackToTheGrid_data();
    void closing_givesTheFocusBackToTheGrid();
    void foundCard_deleteAndThePopupMenuActOnIt_data();
    void foundCard_deleteAndThePopupMenuActOnIt();
    void foundCard_editingInPlaceActsOnIt_data();
    void foundCard_editingInPlaceActsOnIt();
    void listChanged_theFindSeesTheListAsItIsNow();
    void undoKeys_inTheField_ownEditFirstThenTheLists();
};

void FindTest::ctrlF_onEitherPage_opensTheBarAboveTheGrid_data() {
    QTest::addColumn<bool>("learnt");
    QTest::newRow("to-learn page") << false;
    QTest::newRow("learnt page") << true;
}

void FindTest::ctrlF_onEitherPage_opensTheBarAboveTheGrid() {
    QFETCH(bool, learnt);
    FormFixture fx;
    const Page page = startOnPage(fx, learnt);
    forms::TForm1& f = *fx.form;
    const QRect gridBefore = page.grid->geometry();
    const QRect panelBefore = f.Panel6->geometry();
    QVERIFY(page.bar->isHidden());
    QTest::keyClick(page.grid, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(page.bar->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), page.bar->field());
    QCOMPARE(page.bar->field()->placeholderText(), QStringLiteral("Найти"));
    QVERIFY(!page.bar->saysNotFound());
    // Above the grid, which gives up that much of its height and nothing else.
    QTRY_VERIFY(page.bar->geometry().bottom() < page.grid->geometry().top());
    QCOMPARE(page.grid->geometry().bottom(), gridBefore.bottom());
    QCOMPARE(page.grid->width(), gridBefore.width());
    QCOMPARE(f.Panel6->geometry(), panelBefore);
    // The other page's bar stays closed; Ctrl+F again keeps the bar, its text selected.
    QVERIFY(pageOf(f, !learnt).bar->isHidden());
    type(page.bar->field(), QStringLiteral("сад"));
    QTest::keyClick(page.bar->field(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(page.bar->isVisible());
    QCOMPARE(page.bar->field()->selectedText(), QStringLiteral("сад"));
    QCOMPARE(fx.errors, QStringList());
}

// The page tabs, where Ctrl+Tab leaves the keyboard, are no part of a page: Ctrl+F and F3 there
// still act on the list page shown, and on the other pages on no list.
void FindTest::ctrlF_withTheFocusOnThePageTabs_opensTheShownPagesBar_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("opened"); // 3, 4, or 0 for none
    QTest::newRow("to-learn page") << 1 << 3;
    QTest::newRow("learnt page") << 2 << 4;
    QTest::newRow("drill page") << 0 << 0;
    QTest::newRow("settings page") << 3 << 0;
}

void FindTest::ctrlF_withTheFocusOnThePageTabs_opensTheShownPagesBar() {
    QFETCH(int, page);
    QFETCH(int, opened);
    FormFixture fx;
    startOnPage(fx, false);
    forms::TForm1& f = *fx.form;
    f.PageControl1->setCurrentIndex(page);
    QWidget* tabs = f.PageControl1->tabBar();
    tabs->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), tabs);
    QTest::keyClick(tabs, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(f.FindBar3->isVisible(), opened == 3);
    QCOMPARE(f.FindBar4->isVisible(), opened == 4);
    if (opened != 0) {
        const Page shown = pageOf(f, opened == 4);
        QTRY_COMPARE(QApplication::focusWidget(), shown.bar->field());
        type(shown.bar->field(), QStringLiteral("сад"));
        QCOMPARE(shown.grid->row(), 6);
    }
    QCOMPARE(fx.errors, QStringList());
}

void FindTest::keys_goFromCardToCard_data() {
    QTest::addColumn<bool>("learnt");
    QTest::addColumn<int>("startRow");
    // What the user types ("+text") and presses, and the grid's current cell after each.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("cells");
    for (const bool learnt : {false, true}) {
        const char* page = learnt ? "learnt" : "to-learn";
        QTest::addRow("%s: typing finds from the current card, capitals or not", page)
            << learnt << 1 << "+ДОМ Enter F3 Shift+F3 Shift+Enter"
            << "3:1 5:1 3:1 5:1 3:1";
        QTest::addRow("%s: typing keeps the card that still holds the text", page)
            << learnt << 1 << "+до +м +ик Backspace"
            << "3:1 3:1 5:1 5:1";
        QTest::addRow("%s: the answer side, round the end", page)
            << learnt << 4 << "+HOUSE next next previous previous"
            << "5:2 3:2 5:2 3:2 5:2";
        QTest::addRow("%s: F3 and Shift+F3 from the grid", page)
            << learnt << 6 << "+кот gridF3 gridShift+F3"
            << "1:1 1:1 1:1";
        QTest::addRow("%s: the only card holding it stays", page)
            << learnt << 2 << "+garden F3 Shift+F3"
            << "6:2 6:2 6:2";
        QTest::addRow("%s: from the header row", page) << learnt << 0 << "+a Shift+F3"
                                                       << "1:2 6:2";
    }
}

void FindTest::keys_goFromCardToCard() {
    QFETCH(bool, learnt);
    QFETCH(int, startRow);
    QFETCH(QString, keys);
    QFETCH(QString, cells);
    FormFixture fx;
    const Page page = startOnPage(fx, learnt);
    page.grid->setRow(startRow);
    fx.form->FindCard(page.list, forms::FindBar::Step::Typed); // opens the bar, finds nothing
    QVERIFY(page.bar->isVisible());
    QStringList seen;
    for (const QString& key : keys.split(' ')) {
        press(page, key);
        seen << current(page.grid);
        QVERIFY2(!page.bar->saysNotFound(), qPrintable(key));
    }
    QCOMPARE(seen.join(' '), cells);
    // The card found is shown: its row lies among the grid's visible rows.
    QVERIFY(
        page.grid->visualRect(page.grid->currentIndex()).intersects(page.grid->viewport()->rect()));
    QCOMPARE(fx.errors, QStringList());
}

void FindTest::notFound_tintsTheFieldSaysSoAndKeepsTheRow_data() {
    QTest::addColumn<bool>("learnt");
    QTest::addColumn<QString>("keys");
    QTest::newRow("to-learn, typed") << false << "+жираф";
    QTest::newRow("to-learn, typed on past a card") << false << "+домище";
    QTest::newRow("to-learn, F3") << false << "+жираф F3";
    QTest::newRow("learnt, Shift+F3") << true << "+zebra Shift+F3";
    QTest::newRow("learnt, the button") << true << "+zebra next";
}

void FindTest::notFound_tintsTheFieldSaysSoAndKeepsTheRow() {
    QFETCH(bool, learnt);
    QFETCH(QString, keys);
    FormFixture fx;
    const Page page = startOnPage(fx, learnt);
    page.grid->setRow(2);
    page.grid->setCol(2);
    QTest::keyClick(page.grid, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!tinted(page.bar));
    QVERIFY(page.bar->note()->isHidden());
    for (const QString& key : keys.split(' '))
        press(page, key);
    QVERIFY(page.bar->saysNotFound());
    QVERIFY(tinted(page.bar));
    QVERIFY(page.bar->note()->isVisible());
    QCOMPARE(page.bar->note()->text(), QStringLiteral("Не найдено"));
    // "домище": "доми" found card 5 on the way; the row stays where the last find left it.
    QCOMPARE(current(page.grid), keys.startsWith("+домище") ? QStringLiteral("5:1") : "2:2");
    // A text that some card holds again clears it.
    page.bar->field()->clear();
    press(page, "+сад");
    QVERIFY(!tinted(page.bar));
    QVERIFY(page.bar->note()->isHidden());
    QCOMPARE(current(page.grid), QStringLiteral("6:1"));
    QCOMPARE(fx.errors, QStringList());
}

void FindTest::closing_givesTheFocusBackToTheGrid_data() {
    QTest::addColumn<bool>("learnt");
    QTest::addColumn<bool>("button");
    QTest::newRow("to-learn, Escape") << false << false;
    QTest::newRow("to-learn, close button") << false << true;
    QTest::newRow("learnt, Escape") << true << false;
    QTest::newRow("learnt, close button") << true << true;
}

void FindTest::closing_givesTheFocusBackToTheGrid() {
    QFETCH(bool, learnt);
    QFETCH(bool, button);
    FormFixture fx;
    const Page page = startOnPage(fx, learnt);
    const QRect gridBefore = page.grid->geometry();
    QTest::keyClick(page.grid, Qt::Key_F, Qt::ControlModifier);
    press(page, "+мышь");
    QCOMPARE(current(page.grid), QStringLiteral("4:1"));
    if (button)
        QTest::mouseClick(page.bar->closeButton(), Qt::LeftButton);
    else
        QTest::keyClick(page.bar->field(), Qt::Key_Escape);
    QVERIFY(page.bar->isHidden());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.grid));
    QCOMPARE(current(page.grid), QStringLiteral("4:1"));
    // The grid has its whole height back.
    QTRY_COMPARE(page.grid->geometry(), gridBefore);
    QCOMPARE(fx.errors, QStringList());
}

void FindTest::foundCard_deleteAndThePopupMenuActOnIt_data() {
    QTest::addColumn<bool>("popupMenu");
    QTest::newRow("Delete key") << false;
    QTest::newRow("pop-up menu from the keyboard") << true;
}

void FindTest::foundCard_deleteAndThePopupMenuActOnIt() {
    QFETCH(bool, popupMenu);
    FormFixture fx;
    const Page page = startOnPage(fx, false);
    forms::TForm1& f = *fx.form;
    QTest::keyClick(page.grid, Qt::Key_F, Qt::ControlModifier);
    press(page, "+МЫШ");
    QTest::keyClick(page.bar->field(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.grid));
    if (popupMenu) {
        // The menu key asks for the pop-up menu over the current cell.
        const QRect cell = page.grid->visualRect(page.grid->currentIndex());
        QContextMenuEvent request(QContextMenuEvent::Keyboard, cell.center(),
                                  page.grid->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(page.grid->viewport(), &request);
        QVERIFY(f.pu3del->isEnabled());
        f.pu3del->trigger();
        f.PopupMenu3->hide();
    } else {
        QTest::keyClick(page.grid, Qt::Key_Delete);
    }
    QCOMPARE(page.grid->rowCount(), 6);
    QStringList questions;
    for (int row = 1; row < page.grid->rowCount(); ++row)
        questions << page.grid->cell(1, row);
    QCOMPARE(questions.join(' '), QStringLiteral("кот собака Дом домик сад"));
    QCOMPARE(fx.errors, QStringList());
}

void FindTest::foundCard_editingInPlaceActsOnIt_data() {
    QTest::addColumn<bool>("learnt");
    QTest::newRow("to-learn") << false;
    QTest::newRow("learnt") << true;
}

void FindTest::foundCard_editingInPlaceActsOnIt() {
    QFETCH(bool, learnt);
    FormFixture fx;
    const Page page = startOnPage(fx, learnt);
    QTest::keyClick(page.grid, Qt::Key_F, Qt::ControlModifier);
    press(page, "+small");
    QTest::keyClick(page.bar->field(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.grid));
    // F2 edits the current cell: the answer of the card found.
    QTest::keyClick(page.grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    qobject_cast<QLineEdit*>(editor)->selectAll();
    type(editor, QStringLiteral("cottage"));
    QTest::keyClick(editor, Qt::Key_Return); // the delegate commits once back in the event loop
    QTRY_COMPARE(page.grid->cell(2, 5), QStringLiteral("cottage"));
    QCOMPARE(page.grid->cell(1, 5), QStringLiteral("домик"));
    QCOMPARE(page.grid->cell(2, 3), QStringLiteral("house"));
    QCOMPARE(fx.errors, QStringList());
}

// The find reads the list as it is at each press: after a delete, an added card, a shuffle and
// an undo.
void FindTest::listChanged_theFindSeesTheListAsItIsNow() {
    FormFixture fx;
    const Page page = startOnPage(fx, false);
    forms::TForm1& f = *fx.form;
    QTest::keyClick(page.grid, Qt::Key_F, Qt::ControlModifier);
    press(page, "+дом");
    QCOMPARE(current(page.grid), QStringLiteral("3:1"));
    f.Mn3DelClick(); // "Дом" goes; "домик" moves up to row 4
    press(page, "F3");
    QCOMPARE(current(page.grid), QStringLiteral("4:1"));
    press(page, "F3");
    QCOMPARE(current(page.grid), QStringLiteral("4:1")); // the only one left
    // A card added at the end is found next.
    f.RadioButton5->setChecked(true);
    f.Mm1->setPlainText(QStringLiteral("ДОМИЩЕ"));
    f.Mm2->setPlainText(QStringLiteral("big house"));
    f.ActAddLine.Execute();
    page.grid->setRow(4);
    press(page, "F3");
    QCOMPARE(current(page.grid), QStringLiteral("6:1"));
    // Shuffled: whatever card is found holds the text.
    f.Mn3MixClick();
    for (int i = 0; i < 3; ++i) {
        press(page, "F3");
        QVERIFY(page.grid->cell(1, page.grid->row()).toLower().contains(QStringLiteral("дом")));
    }
    // The delete taken back (after the shuffle and the card added): "Дом" is found again.
    QUndoStack& stack = f.history().stack();
    stack.undo();
    stack.undo();
    stack.undo();
    page.bar->field()->clear();
    press(page, "+Дом");
    press(page, "F3");
    press(page, "F3");
    QStringList found;
    for (int i = 0; i < 2; ++i) {
        press(page, "F3");
        found << page.grid->cell(1, page.grid->row());
    }
    found.sort();
    QCOMPARE(found.join(' '), QStringLiteral("Дом домик"));
    QCOMPARE(fx.errors, QStringList());
}

// Ctrl+Z in the field takes back what was typed there, and once it has nothing of its own the
// lists' last step, as in the memos and the cell editors.
void FindTest::undoKeys_inTheField_ownEditFirstThenTheLists() {
    FormFixture fx;
    const Page page = startOnPage(fx, false);
    forms::TForm1& f = *fx.form;
    page.grid->setRow(2);
    f.Mn3DelClick();
    QCOMPARE(page.grid->rowCount(), 6);
    QTest::keyClick(page.grid, Qt::Key_F, Qt::ControlModifier);
    press(page, "+кот");
    QTest::keyClick(page.bar->field(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.bar->text(), QString());
    QCOMPARE(page.grid->rowCount(), 6);
    QTest::keyClick(page.bar->field(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.grid->rowCount(), 7);
    QCOMPARE(page.grid->cell(1, 2), QStringLiteral("собака"));
    QCOMPARE(fx.errors, QStringList());
}

QTEST_MAIN(FindTest)
#include "find_test.moc"
