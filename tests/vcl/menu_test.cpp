
/*
 * Checks menu check marks and how popup menus open. Clicking or triggering a check item runs its
 * handler once and never changes the mark by itself, and Qt's own checkable flag stays off.
 * ProbedMenu reads the style option each item would be drawn with, which shows whether the mark
 * and the room for it appear. A PopupMenu attached to a widget answers a context-menu request by
 * running OnPopup while still hidden, and it then opens only if a visible item is left.
 */
#include "vcl/menu.h"

#include <QContextMenuEvent>
#include <QStyleOptionMenuItem>
#include <QTest>

class MenuTest : public QObject {
    Q_OBJECT

private slots:
    // Menus
    void menuItem_click_neverTogglesTheMarkByItself_data();
    void menuItem_click_neverTogglesTheMarkByItself();
    void menu_checkItems_showTheirMarks();
    void popupMenu_opened_runsOnPopupThenOpensWhenItHasItems_data();
    void popupMenu_opened_runsOnPopupThenOpensWhenItHasItems();
};

using namespace lexorin::vcl;

namespace {

// A menu whose style options, which decide how each item is drawn, can be read.
class ProbedMenu : public Menu {
public:
    // Calls the menu's protected initStyleOption and returns the option the item would be painted
    // with.
    QStyleOptionMenuItem optionOf(const QAction* action) const {
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        return option;
    }
};

} // namespace

// Both ways of activating the item, a mouse click in the open menu and a direct trigger, are run
// with and without a handler that flips the mark.
void MenuTest::menuItem_click_neverTogglesTheMarkByItself_data() {
    QTest::addColumn<bool>("handlerToggles");
    QTest::addColumn<bool>("throughTheMenu");
    QTest::newRow("handler toggles, clicked in the menu") << true << true;
    QTest::newRow("handler toggles, triggered") << true << false;
    QTest::newRow("no handler, clicked in the menu") << false << true;
    QTest::newRow("no handler, triggered") << false << false;
}

// A click runs the handler once and leaves the mark to it: the mark changes exactly as often as
// the handler changes it, never by the click itself.
void MenuTest::menuItem_click_neverTogglesTheMarkByItself() {
    QFETCH(bool, handlerToggles);
    QFETCH(bool, throughTheMenu);
    Menu menu;
    auto* item = new MenuItem(QStringLiteral("Показывать"), &menu);
    item->setCheckItem(true);
    // The item starts checked, so a flip by the handler shows up as false.
    item->setChecked(true);
    menu.addAction(item);
    QList<bool> marks;
    int handled = 0;
    // marks records the mark each time the item reports a change, so an empty list means the click
    // itself changed nothing.
    QObject::connect(item, &QAction::changed, [&] { marks << item->isChecked(); });
    QObject::connect(item, &QAction::triggered, [&] {
        ++handled;
        if (handlerToggles)
            item->setChecked(!item->isChecked());
    });
    if (throughTheMenu) {
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
    } else {
        item->trigger();
    }
    QCOMPARE(handled, 1);
    // With a toggling handler, true becomes false and marks is {false}. Without one, the mark
    // stays true and marks stays empty.
    QCOMPARE(item->isChecked(), !handlerToggles);
    QCOMPARE(marks, handlerToggles ? QList<bool>{false} : QList<bool>{});
    // Qt itself never takes the item for a checkable one.
    QVERIFY(!item->isCheckable());
}

void MenuTest::menu_checkItems_showTheirMarks() {
    ProbedMenu menu;
    auto* check = new MenuItem(QStringLiteral("check"), &menu);
    auto* plain = new MenuItem(QStringLiteral("plain"), &menu);
    menu.addAction(check);
    menu.addAction(plain);
    // Before setCheckItem the item draws no mark, and the menu keeps no room for marks beside its
    // other items.
    QCOMPARE(menu.optionOf(check).checkType, QStyleOptionMenuItem::NotCheckable);
    QVERIFY(!menu.optionOf(plain).menuHasCheckableItems);

    check->setCheckItem(true);
    QCOMPARE(menu.optionOf(check).checkType, QStyleOptionMenuItem::NonExclusive);
    QVERIFY(!menu.optionOf(check).checked);
    check->setChecked(true);
    QVERIFY(menu.optionOf(check).checked);
    // The other items keep room for the mark beside them but show none.
    QVERIFY(menu.optionOf(plain).menuHasCheckableItems);
    QCOMPARE(menu.optionOf(plain).checkType, QStyleOptionMenuItem::NotCheckable);
}

void MenuTest::popupMenu_opened_runsOnPopupThenOpensWhenItHasItems_data() {
    QTest::addColumn<QString>("items");
    QTest::addColumn<bool>("reveal");
    QTest::addColumn<bool>("opens");
    // The items column encodes the menu: empty for no item, "-" for a separator, or one item that
    // starts hidden or visible. Reveal makes OnPopup show the hidden item.
    QTest::newRow("no item") << "" << false << false;
    QTest::newRow("a separator only") << "-" << false << false;
    QTest::newRow("a hidden item") << "hidden" << false << false;
    QTest::newRow("a hidden item shown by OnPopup") << "hidden" << true << true;
    QTest::newRow("a visible item") << "visible" << false << true;
}

void MenuTest::popupMenu_opened_runsOnPopupThenOpensWhenItHasItems() {
    QFETCH(QString, items);
    QFETCH(bool, reveal);
    QFETCH(bool, opens);
    QWidget owner;
    owner.resize(200, 100);
    PopupMenu menu;
    menu.attachTo(&owner);
    MenuItem* item = nullptr;
    if (items == "-") {
        menu.addSeparator();
    } else if (!items.isEmpty()) {
        item = new MenuItem(QStringLiteral("item"), &menu);
        item->setVisible(items == "visible");
        menu.addAction(item);
    }
    int popups = 0;
    // Starts true, so the check below passes only if OnPopup actually ran and found the menu still
    // hidden.
    bool shownBefore = true;
    menu.OnPopup = [&] {
        ++popups;
        shownBefore = menu.isVisible();
        if (reveal)
            item->setVisible(true);
    };
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // A keyboard context-menu request sent straight to the owner and handled before sendEvent
    // returns, so the checks below see its outcome at once.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(20, 20),
                              owner.mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(&owner, &request);
    QCOMPARE(popups, 1);
    QVERIFY(!shownBefore);
    QCOMPARE(menu.isVisible(), opens);
    // Hides the menu, so a row that opened it leaves no popup open.
    menu.hide();
}

QTEST_MAIN(MenuTest)
#include "menu_test.moc"
