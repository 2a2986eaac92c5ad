/*
 * Turns a menu table into menus of the window. buildMenu walks the rows in order and tracks the
 * menu that the next item or separator goes into, while makeItem builds each item from its row.
 * Every object it makes is stored in the window member its row names, and every handler runs
 * through guarded. A row that has no menu to go into throws std::logic_error through misplaced.
 */
#include "menu_table.h"

#include "tform1.h"

#include <stdexcept>
#include <string>

namespace lexorin::forms {

namespace {

// A handler of the window run as one event: a failure ends it and shows the error box.
auto guarded(TForm1& form, Handler handler) {
    // The window is captured by reference and the member pointer by value, so each trigger calls
    // that handler on the same window.
    return [&form, handler] { vcl::guarded(&form, [&] { (form.*handler)(); }); };
}

vcl::MenuItem* makeItem(TForm1& form, const MenuRow& row, QObject* parent) {
    auto* item = new vcl::MenuItem(QString::fromUtf8(row.caption), parent);
    item->setObjectName(QString::fromLatin1(row.name));
    // The flags combine bitwise: for example, Hidden | Checked (10) gives an enabled, invisible
    // item that is marked checked but has no check box.
    item->setEnabled(!(row.flags & Disabled));
    item->setVisible(!(row.flags & Hidden));
    item->setCheckItem(row.flags & CheckItem);
    item->setChecked(row.flags & Checked);
    if (row.handler)
        QObject::connect(item, &QAction::triggered, &form, guarded(form, row.handler));
    // The item is stored in the window's member for its row, so the handlers can reach it by that
    // name.
    form.*row.item = item;
    return item;
}

[[noreturn]] void misplaced(const MenuTable& table, const MenuRow& row) {
    throw std::logic_error(std::string("menu ") + table.name + ": row " + row.name +
                           " has no menu to go into");
}

} // namespace

void buildMenu(TForm1& form, const MenuTable& table) {
    QMenu* current = nullptr;
    // Only a main-menu table has a bar, so sub-menu and bar rows in a pop-up table end in
    // misplaced.
    std::vector<QAction*>* bar = table.mainMenu ? &(form.*table.mainMenu).entries : nullptr;
    if (table.popup) {
        auto* popup = new vcl::PopupMenu(&form);
        popup->setObjectName(QString::fromLatin1(table.name));
        if (table.onPopup)
            popup->OnPopup = guarded(form, table.onPopup);
        form.*table.popup = popup;
        // In a pop-up table no sub-menu row can change current, so every item row goes into the
        // pop-up.
        current = popup;
    }
    for (const MenuRow& row : table.rows) {
        switch (row.kind) {
        case MenuRow::Kind::SubMenu: {
            if (!bar)
                misplaced(table, row);
            auto* menu = new vcl::Menu(QString::fromUtf8(row.caption), &form);
            menu->setObjectName(QString::fromLatin1(row.name));
            if (row.handler)
                QObject::connect(menu, &QMenu::aboutToShow, &form, guarded(form, row.handler));
            form.*row.menu = menu;
            bar->push_back(menu->menuAction());
            // Later item and separator rows go into this menu until the next sub-menu or bar row.
            current = menu;
            break;
        }
        case MenuRow::Kind::Item:
            if (!current)
                misplaced(table, row);
            current->addAction(makeItem(form, row, current));
            break;
        case MenuRow::Kind::BarItem:
            if (!bar)
                misplaced(table, row);
            bar->push_back(makeItem(form, row, &form));
            // An item or separator row that comes right after a bar row has no menu and throws.
            current = nullptr;
            break;
        case MenuRow::Kind::Separator:
            if (!current)
                misplaced(table, row);
            current->addSeparator()->setObjectName(QString::fromLatin1(row.name));
            break;
        }
    }
}

} // namespace lexorin::forms
