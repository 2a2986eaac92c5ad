#pragma once

#include "vcl/menu.h"

#include <QAction>

#include <span>
#include <vector>

namespace lexorin::forms {

class TForm1;
struct TForm1Design;

// A main menu: the top-level entries shown in the window's menu bar while its page is active.
struct MainMenu {
    std::vector<QAction*> entries;
};

using Handler = void (TForm1::*)();
using ItemMember = vcl::MenuItem* TForm1Design::*;
using MenuMember = vcl::Menu* TForm1Design::*;
using PopupMember = vcl::PopupMenu* TForm1Design::*;
using MainMenuMember = MainMenu TForm1Design::*;

// How an item is when the window is created.
enum MenuFlag : unsigned {
    Disabled = 1,
    Hidden = 2,
    CheckItem = 4, // shows a check box whose mark only its handler sets
    Checked = 8,
};

// One row of a menu table. The rows of a table are in menu order, as the design lists them: a
// sub-menu row opens a menu on the menu bar and the item rows after it go into that menu, up to
// the next sub-menu or bar row; a bar row is a command on the menu bar itself. In a pop-up menu
// every item row goes into the pop-up.
struct MenuRow {
    enum class Kind { SubMenu, Item, BarItem, Separator };
    Kind kind;
    const char* name;          // the component's name, also its object name
    const char* caption = "";  // UTF-8; "&" marks the accelerator
    ItemMember item = nullptr; // Item, BarItem
    MenuMember menu = nullptr; // SubMenu
    // OnClick of an item; for a sub-menu its enabling handler, run each time it opens.
    Handler handler = nullptr;
    unsigned flags = 0;
};

constexpr MenuRow subMenu(MenuMember menu, const char* name, const char* caption,
                          Handler onOpen = nullptr) {
    return {MenuRow::Kind::SubMenu, name, caption, nullptr, menu, onOpen, 0};
}
constexpr MenuRow item(ItemMember item, const char* name, const char* caption, Handler onClick,
                       unsigned flags = 0) {
    return {MenuRow::Kind::Item, name, caption, item, nullptr, onClick, flags};
}
constexpr MenuRow barItem(ItemMember item, const char* name, const char* caption, Handler onClick,
                          unsigned flags = 0) {
    return {MenuRow::Kind::BarItem, name, caption, item, nullptr, onClick, flags};
}
constexpr MenuRow separator(const char* name) {
    return {MenuRow::Kind::Separator, name};
}

// A menu of the window as a table: either a main menu or a pop-up menu with its OnPopup.
struct MenuTable {
    const char* name;
    std::span<const MenuRow> rows;
    MainMenuMember mainMenu = nullptr;
    PopupMember popup = nullptr;
    Handler onPopup = nullptr;
};

// Makes the menu of a table and its items, stores each in its member of the window, and binds
// every handler through the window's event guard: items to their clicks, sub-menus to their
// opening, the pop-up to its OnPopup.
void buildMenu(TForm1& form, const MenuTable& table);

} // namespace lexorin::forms
