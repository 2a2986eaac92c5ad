// The keyboard reaches the whole window: the keys that turn the pages, Tab through each page's
// controls, F10 into the menu bar as Alt, and the drill page's controls that once only the mouse
// reached (the card area, the mode switch), with the drill page's own keys still working on them.
// Keys go to the shown, active window as the window system gives them.
#include "form_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenuBar>
#include <QTabBar>
#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

void press(forms::TForm1& f, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(f.windowHandle(), key, modifiers);
}

QTabBar* pageTabs(const forms::TForm1& f) {
    return f.PageControl1->tabBar();
}

// Every control the keyboard may be on, under the name the design gives it ("tabs": the page
// tabs).
QMap<QString, QWidget*> controls(const forms::TForm1& f) {
    return {{"tabs", pageTabs(f)},
            {"Panel1", f.Panel1},
            {"CheckBox2", f.CheckBox2},
            {"StringGrid3", f.StringGrid3},
            {"Splitter1", f.Splitter1},
            {"Mm1", f.Mm1},
            {"Mm2", f.Mm2},
            {"RadioButton4", f.RadioButton4},
            {"RadioButton5", f.RadioButton5},
            {"StringGrid4", f.StringGrid4},
            {"Edit1", f.Edit1},
            {"Edit2", f.Edit2},
            {"Edit3", f.Edit3},
            {"Edit4", f.Edit4},
            {"RadioButton1", f.RadioButton1},
            {"RadioButton2", f.RadioButton2},
            {"RadioButton3", f.RadioButton3},
            {"CheckBox1", f.CheckBox1},
            {"Button1", f.Button1},
            {"Button2", f.Button2}};
}

QString nameOf(const forms::TForm1& f, const QWidget* w) {
    if (!w)
        return QStringLiteral("(none)");
    const QString name = controls(f).key(const_cast<QWidget*>(w));
    return name.isEmpty()
               ? QStringLiteral("%1 %2").arg(w->metaObject()->className(), w->objectName())
               : name;
}

QString focusName(const forms::TForm1& f) {
    return nameOf(f, QApplication::focusWidget());
}

// The page shown, as the page change shows it: the page's own menu on the menu bar.
const forms::MainMenu& mainMenuOf(const forms::TForm1& f, int page) {
    const forms::MainMenu* menus[] = {&f.MainMenu1, &f.MainMenu3, &f.MainMenu4, &f.MainMenu2};
    return *menus[page];
}

// A window with two cards on the given page, the keyboard on the named control.
forms::TForm1& windowAt(FormFixture& fx, int page, const QString& focus) {
    forms::TForm1& f = fx.startActive(2);
    f.PageControl1->setCurrentIndex(page);
    QWidget* target = controls(f).value(focus);
    if (target) {
        target->setFocus(Qt::TabFocusReason);
        if (!target->hasFocus())
            qWarning("%s did not take the focus", qPrintable(focus));
    }
    return f;
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void pageKeys_fromAnyControl_turnPagesAroundTheEnds_data();
    void pageKeys_fromAnyControl_turnPagesAroundTheEnds();
    void tab_eachPage_walksItsControlsInOrderAndBack_data();
    void tab_eachPage_walksItsControlsInOrderAndBack();
    void arrows_inGroupOfOptions_reachEveryOption_data();
    void arrows_inGroupOfOptions_reachEveryOption();
    void arrows_onSplitter_moveBoundaryWithinLimits();
    void f10_fromAnyControl_entersMenuBarAndLeavesAsAlt_data();
    void f10_fromAnyControl_entersMenuBarAndLeavesAsAlt();
    void f10_inOpenMenu_closesMenusAndGivesKeyboardBack();
    void space_onDrillPage_switchesModeOnceAndKeepsKeyboard_data();
    void space_onDrillPage_switchesModeOnceAndKeepsKeyboard();
    void drillKeys_onModeSwitch_stillTheDrillPagesKeys_data();
    void drillKeys_onModeSwitch_stillTheDrillPagesKeys();
    void delete_onCardArea_retiresCardAsMiddleButton_data();
    void delete_onCardArea_retiresCardAsMiddleButton();
    void menuKey_onCardArea_opensItsMenuAndPauses();
};

void KeyboardTest::pageKeys_fromAnyControl_turnPagesAroundTheEnds_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Key {
        const char* name;
        int key;
        int modifiers;
        int by;
    };
    const Key keys[] = {{"Ctrl+Tab", Qt::Key_Tab, ctrl, 1},
                        {"Ctrl+PgDn", Qt::Key_PageDown, ctrl, 1},
                        {"Ctrl+Shift+Tab", Qt::Key_Tab, ctrlShift, -1},
                        {"Ctrl+Shift+Backtab", Qt::Key_Backtab, ctrlShift, -1},
                        {"Ctrl+PgUp", Qt::Key_PageUp, ctrl, -1}};
    // From each page, with the keyboard on the page tabs and on a control of the page that has
    // keys of its own for Tab or the page keys (a grid, a memo, a value with its arrows).
    const std::pair<int, const char*> places[] = {
        {0, "tabs"},        {0, "CheckBox2"}, {1, "StringGrid3"}, {1, "Mm1"},
        {2, "StringGrid4"}, {3, "Edit1"},     {3, "tabs"}};
    for (const Key& k : keys)
        for (const auto& [page, focus] : places)
            QTest::addRow("%s from page %d, on %s", k.name, page, focus)
                << page << QString::fromLatin1(focus) << k.key << k.modifiers
                << (page + k.by + 4) % 4;
}

// The pages turn around the ends, from the last page to the first and back; the keyboard stays
// where it was, or moves on to the page shown.
void KeyboardTest::pageKeys_fromAnyControl_turnPagesAroundTheEnds() {
    QFETCH(int, from);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, to);
    FormFixture fx;
    forms::TForm1& f = windowAt(fx, from, focus);
    QCOMPARE(focusName(f), focus);
    press(f, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.PageControl1->currentIndex(), to);
    QCOMPARE(f.menuBar()->actions(),
             QList<QAction*>(mainMenuOf(f, to).entries.begin(), mainMenuOf(f, to).entries.end()));
    QWidget* now = QApplication::focusWidget();
    QVERIFY2(now == pageTabs(f) || f.PageControl1->currentWidget()->isAncestorOf(now),
             qPrintable(focusName(f)));
    QCOMPARE(fx.errors, QStringList());
}

void KeyboardTest::tab_eachPage_walksItsControlsInOrderAndBack_data() {
    QTest::addColumn<int>("page");
    // An option chosen before the walk, as the settings read at the start choose it.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("order");
    // A group of options is one stop, at its chosen option; the arrows choose among them.
    QTest::newRow("drill page") << 0 << "" << QStringList{"Panel1", "CheckBox2"};
    QTest::newRow("to-learn page, adding at the end")
        << 1 << "" << QStringList{"StringGrid3", "Splitter1", "Mm1", "Mm2", "RadioButton5"};
    QTest::newRow("to-learn page, adding at the top")
        << 1 << "RadioButton4"
        << QStringList{"StringGrid3", "Splitter1", "Mm1", "Mm2", "RadioButton4"};
    QTest::newRow("learnt page") << 2 << "" << QStringList{"StringGrid4"};
    for (const char* option : {"RadioButton1", "RadioButton2", "RadioButton3"})
        QTest::addRow("settings page, %s chosen", option)
            << 3 << QString::fromLatin1(option)
            << QStringList{"Edit1",     "Edit2",   "Edit3",  "Edit4", QString::fromLatin1(option),
                           "CheckBox1", "Button1", "Button2"};
}

// From the page tabs, Tab visits every control of the page in order and comes back to the tabs;
// Shift+Tab walks the same way backwards. No key of the walk acts on the window.
void KeyboardTest::tab_eachPage_walksItsControlsInOrderAndBack() {
    QFETCH(int, page);
    QFETCH(QString, chosen);
    QFETCH(QStringList, order);
    FormFixture fx;
    forms::TForm1& f = windowAt(fx, page, "tabs");
    if (!chosen.isEmpty())
        qobject_cast<QAbstractButton*>(controls(f).value(chosen))->setChecked(true);
    const QStringList rowsBefore = test::rowsOf(*f.StringGrid3);
    const bool automatic = f.CheckBox2->isChecked();
    QStringList forward;
    for (int i = 0; i <= order.size(); ++i) {
        press(f, Qt::Key_Tab);
        forward << focusName(f);
    }
    QCOMPARE(forward, order + QStringList{"tabs"});
    QStringList backward;
    for (int i = 0; i <= order.size(); ++i) {
        press(f, Qt::Key_Backtab, Qt::ShiftModifier);
        backward << focusName(f);
    }
    QStringList reversed(order.rbegin(), order.rend());
    QCOMPARE(backward, reversed + QStringList{"tabs"});
    QCOMPARE(f.PageControl1->currentIndex(), page);
    QCOMPARE(test::rowsOf(*f.StringGrid3), rowsBefore);
    QCOMPARE(f.CheckBox2->isChecked(), automatic);
    QVERIFY(!f.Running);
}

void KeyboardTest::arrows_inGroupOfOptions_reachEveryOption_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QStringList>("up");
    QTest::newRow("where cards are added") << 1 << "RadioButton5" << QStringList{"RadioButton4"};
    QTest::newRow("which side comes first")
        << 3 << "RadioButton3" << QStringList{"RadioButton2", "RadioButton1"};
}

// From the group's stop the arrows reach each option of the group and choose it, as a click does
// (the setting it stands for follows).
void KeyboardTest::arrows_inGroupOfOptions_reachEveryOption() {
    QFETCH(int, page);
    QFETCH(QString, stop);
    QFETCH(QStringList, up);
    FormFixture fx;
    forms::TForm1& f = windowAt(fx, page, "tabs");
    qobject_cast<QAbstractButton*>(controls(f).value(stop))->setChecked(true);
    while (focusName(f) != stop && focusName(f) != "Button2")
        press(f, Qt::Key_Tab);
    QCOMPARE(focusName(f), stop);
    for (const QString& option : up) {
        press(f, Qt::Key_Up);
        QCOMPARE(focusName(f), option);
        QVERIFY(qobject_cast<QAbstractButton*>(controls(f).value(option))->isChecked());
    }
    press(f, Qt::Key_Down);
    QCOMPARE(focusName(f), up.size() > 1 ? up[up.size() - 2] : stop);
    const core::TSettingsRec chosen = forms::CollectSettings(f);
    QVERIFY(page == 1 ? chosen.AddAtEnd && !chosen.AddAtTop
                      : chosen.AnswerFirst && !chosen.QuestionFirst && !chosen.RandomFirst);
}

// The bar between the to-learn list and the entry panel moves by the arrows a step at a time, as
// a drag moves it: the panel grows with Up and shrinks with Down, never below its least height
// and never leaving the list less than that; the list ends where the bar begins.
void KeyboardTest::arrows_onSplitter_moveBoundaryWithinLimits() {
    FormFixture fx;
    forms::TForm1& f = windowAt(fx, 1, "Splitter1");
    const int step = vcl::Splitter::kKeyStep;
    const int least = f.Splitter1->minSize();
    const int start = f.Panel6->height();
    const int most = f.TabSheet3->contentsRect().height() - f.Splitter1->height() - least;
    QVERIFY(start - step >= least && start + step <= most);
    const auto placed = [&] {
        return f.StringGrid3->geometry().bottom() + 1 == f.Splitter1->y() &&
               f.Splitter1->geometry().bottom() + 1 == f.Panel6->y();
    };
    press(f, Qt::Key_Up);
    QCOMPARE(f.Panel6->height(), start + step);
    QVERIFY(placed());
    press(f, Qt::Key_Down);
    press(f, Qt::Key_Down);
    QCOMPARE(f.Panel6->height(), start - step);
    QVERIFY(placed());
    for (int i = 0; i < 100; ++i)
        press(f, Qt::Key_Down);
    QCOMPARE(f.Panel6->height(), least);
    for (int i = 0; i < 200; ++i)
        press(f, Qt::Key_Up);
    QCOMPARE(f.Panel6->height(), most);
    QVERIFY(placed());
    QCOMPARE(focusName(f), QStringLiteral("Splitter1"));
    QCOMPARE(f.PageControl1->currentIndex(), 1);
}

void KeyboardTest::f10_fromAnyControl_entersMenuBarAndLeavesAsAlt_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    const std::pair<int, const char*> places[] = {
        {0, "tabs"}, {0, "Panel1"},      {0, "CheckBox2"}, {1, "StringGrid3"},
        {1, "Mm2"},  {2, "StringGrid4"}, {3, "Edit2"},     {3, "Button1"}};
    for (const auto& [page, focus] : places) {
        QTest::addRow("F10 on %s", focus) << int(Qt::Key_F10) << page << QString::fromLatin1(focus);
        QTest::addRow("Alt on %s", focus) << int(Qt::Key_Alt) << page << QString::fromLatin1(focus);
    }
}

// The key enters the menu bar with its first entry current and no menu open; pressed again it
// leaves the menu bar, and the keyboard is back on the control that had it. Enter in between
// opens the page's first menu.
void KeyboardTest::f10_fromAnyControl_entersMenuBarAndLeavesAsAlt() {
    QFETCH(int, key);
    QFETCH(int, page);
    QFETCH(QString, focus);
    FormFixture fx;
    forms::TForm1& f = windowAt(fx, page, focus);
    QMenuBar* bar = f.menuBar();
    QAction* file = mainMenuOf(f, page).entries.front();

    press(f, Qt::Key(key));
    QTRY_VERIFY(bar->hasFocus());
    QCOMPARE(bar->activeAction(), file);
    QVERIFY(!QApplication::activePopupWidget());
    press(f, Qt::Key(key));
    QTRY_COMPARE(focusName(f), focus);
    QCOMPARE(bar->activeAction(), nullptr);

    press(f, Qt::Key(key));
    QTRY_VERIFY(bar->hasFocus());
    press(f, Qt::Key_Return);
    QTRY_COMPARE(QApplication::activePopupWidget(), file->menu());
    file->menu()->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(fx.errors, QStringList());
    QVERIFY(!f.Running);
}

// F10 with a menu of the menu bar open closes it and leaves the menu bar.
void KeyboardTest::f10_inOpenMenu_closesMenusAndGivesKeyboardBack() {
    FormFixture fx;
    forms::TForm1& f = windowAt(fx, 1, "StringGrid3");
    QMenuBar* bar = f.menuBar();
    press(f, Qt::Key_F10);
    QTRY_VERIFY(bar->hasFocus());
    press(f, Qt::Key_Right);
    press(f, Qt::Key_Return);
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(f.N21));
    QTest::keyClick(f.N21, Qt::Key_F10);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(focusName(f), QStringLiteral("StringGrid3"));
    QCOMPARE(bar->activeAction(), nullptr);
    // The keys are the page's again: Delete removes the grid's current card.
    f.StringGrid3->setRow(1);
    press(f, Qt::Key_Delete);
    QCOMPARE(f.StringGrid3->rowCount(), 2);
}

void KeyboardTest::space_onDrillPage_switchesModeOnceAndKeepsKeyboard_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("after");
    QTest::newRow("on the mode switch") << "CheckBox2"
                                        << "CheckBox2";
    QTest::newRow("on the card area") << "Panel1"
                                      << "Panel1";
    // Elsewhere the key takes the keyboard to the page control, as it always did.
    QTest::newRow("on the page tabs") << "tabs"
                                      << "tabs";
}

// Each Space switches the mode exactly once (the switch's own handling with it: the tooltip, the
// manual-mode label) and leaves the keyboard on the drill page's control that had it.
void KeyboardTest::space_onDrillPage_switchesModeOnceAndKeepsKeyboard() {
    QFETCH(QString, focus);
    QFETCH(QString, after);
    FormFixture fx;
    forms::TForm1& f = windowAt(fx, 0, focus);
    QVERIFY(f.CheckBox2->isChecked());
    press(f, Qt::Key_Space);
    QVERIFY(!f.CheckBox2->isChecked());
    QCOMPARE(f.CheckBox2->toolTip(), QStringLiteral("Режим автоматической работы выключен."));
    QVERIFY(!f.lblauto->isHidden());
    QCOMPARE(focusName(f), after);
    press(f, Qt::Key_Space);
    QVERIFY(f.CheckBox2->isChecked());
    QCOMPARE(f.CheckBox2->toolTip(), QStringLiteral("Режим автоматической работы включен."));
    QVERIFY(f.lblauto->isHidden());
    QCOMPARE(focusName(f), after);
}

void KeyboardTest::drillKeys_onModeSwitch_stillTheDrillPagesKeys_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("mode switch") << "CheckBox2";
    QTest::newRow("card area") << "Panel1";
}

// Enter starts and pauses the drill, 3 pauses, and in manual mode 1 and 2 show the sides, with
// the keyboard on either control of the drill page; none of them switches the mode.
void KeyboardTest::drillKeys_onModeSwitch_stillTheDrillPagesKeys() {
    QFETCH(QString, focus);
    FormFixture fx;
    forms::TForm1& f = windowAt(fx, 0, focus);
    fx.random.values = {0, 1, 0};
    press(f, Qt::Key_Return);
    QVERIFY(f.Running);
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    press(f, Qt::Key_3);
    QVERIFY(f.Paused);
    press(f, Qt::Key_Return);
    QVERIFY(f.Running);
    press(f, Qt::Key_Return);
    QVERIFY(!f.Running);
    QVERIFY(f.CheckBox2->isChecked());
    f.CheckBox2->setChecked(false);
    // The answer of the card on show, then a new card's question alone.
    press(f, Qt::Key_2);
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q2"));
    QCOMPARE(f.Lb1->caption(), QStringLiteral("a2"));
    press(f, Qt::Key_1);
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    QCOMPARE(f.Lb1->caption(), QString());
    QVERIFY(!f.CheckBox2->isChecked());
    QCOMPARE(focusName(f), focus);
}

void KeyboardTest::delete_onCardArea_retiresCardAsMiddleButton_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("retires");
    QTest::newRow("on the card area") << "Panel1" << true;
    QTest::newRow("on the mode switch") << "CheckBox2" << false;
    QTest::newRow("on the page tabs") << "tabs" << false;
}

// Delete on the card area is the middle button's retirement of the card on show, an undoable
// step like it; elsewhere on the drill page it does nothing.
void KeyboardTest::delete_onCardArea_retiresCardAsMiddleButton() {
    QFETCH(QString, focus);
    QFETCH(bool, retires);
    FormFixture fx;
    forms::TForm1& f = windowAt(fx, 0, focus);
    f.CheckBox2->setChecked(false);
    f.Pn1Click();
    QCOMPARE(f.Lb0->caption(), QStringLiteral("q1"));
    press(f, Qt::Key_Delete);
    QCOMPARE(f.StringGrid4->rowCount(), retires ? 2 : 1);
    QCOMPARE(f.StringGrid3->rowCount(), retires ? 2 : 3);
    QCOMPARE(f.Lb0->caption(), retires ? QString() : QStringLiteral("q1"));
    QCOMPARE(f.Lbl33->caption(), retires ? QStringLiteral("1") : QStringLiteral("0"));
    if (retires) {
        QVERIFY(f.MnUndo->isEnabled());
        f.MnUndoClick();
        QCOMPARE(f.StringGrid3->rowCount(), 3);
        QCOMPARE(f.StringGrid4->rowCount(), 1);
    }
}

// The menu key on the card area opens its pop-up menu, which pauses a running drill first. (The
// window system turns the key into the request for a context menu of the control with the
// focus; it is sent here as it comes.)
void KeyboardTest::menuKey_onCardArea_opensItsMenuAndPauses() {
    FormFixture fx;
    forms::TForm1& f = windowAt(fx, 0, "Panel1");
    press(f, Qt::Key_Return);
    QVERIFY(f.Running);
    QWidget* focus = QApplication::focusWidget();
    const QPoint at = focus->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at));
    QCoreApplication::sendEvent(focus, &request);
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(f.PU01));
    QVERIFY(f.Paused);
    QVERIFY(!f.Running);
    f.PU01->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
