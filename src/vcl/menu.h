#pragma once

#include <QAction>
#include <QMenu>
#include <QPoint>

#include <functional>

namespace lexorin::vcl {

// A menu item: a click runs its handlers and nothing else. A check item shows a check box whose
// mark only the program sets, never a click by itself, so that a handler that toggles the mark
// toggles it exactly once per click (Qt's own checkable actions toggle before their handlers
// run, which such a handler would then toggle back).
class MenuItem : public QAction {
public:
    explicit MenuItem(const QString& caption, QObject* parent = nullptr);

    // Whether the item shows a check box at all.
    bool isCheckItem() const noexcept { return m_checkItem; }
    void setCheckItem(bool on);
    // The check mark. These hide QAction's own, which do not apply to this item (Qt sees it as
    // not checkable): reach them through MenuItem.
    bool isChecked() const noexcept { return m_checked; }
    void setChecked(bool on);

private:
    void repaintMenus();
    bool m_checkItem = false;
    bool m_checked = false;
};

// A menu that shows the check marks of its MenuItems.
class Menu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

// The pop-up menu of a control: a right click on the control (or the keyboard's menu key while
// the control has the focus) runs OnPopup, then opens the menu when it has an item to show.
// OnPopup runs also when there is none, so that it does its work on every request.
class PopupMenu : public Menu {
public:
    using Menu::Menu;

    // Makes this the pop-up menu of owner (replacing owner's own context menu).
    void attachTo(QWidget* owner);
    // Runs OnPopup and opens the menu at globalPos when it has a visible item.
    void popupAt(const QPoint& globalPos);

    std::function<void()> OnPopup;
};

} // namespace lexorin::vcl
