/*
 * Shows check boxes on MenuItems without making them Qt-checkable actions. MenuItem keeps its own
 * flags and, when one changes, sends ActionChanged to each object showing it.
 * Menu::initStyleOption then copies those flags into the style option it draws with. PopupMenu
 * links a widget's custom context-menu request to popupAt, which runs OnPopup before deciding
 * whether to open.
 */
#include "menu.h"

#include <QAbstractScrollArea>
#include <QActionEvent>
#include <QCoreApplication>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace lexorin::vcl {

MenuItem::MenuItem(const QString& caption, QObject* parent) : QAction(caption, parent) {}

void MenuItem::setCheckItem(bool on) {
    // Setting the same value again sends no repaint and no changed signal.
    if (on == m_checkItem)
        return;
    m_checkItem = on;
    repaintMenus();
}

void MenuItem::setChecked(bool on) {
    if (on == m_checked)
        return;
    m_checked = on;
    repaintMenus();
}

// The menus showing the item lay it out and paint it again, as for any change of an action.
void MenuItem::repaintMenus() {
    const QList<QObject*> shownIn = associatedObjects();
    for (QObject* menu : shownIn) {
        // A fresh event for each menu, delivered synchronously with sendEvent, so each menu
        // updates the item before the loop moves on.
        QActionEvent changed(QEvent::ActionChanged, this);
        QCoreApplication::sendEvent(menu, &changed);
    }
    // Observers of the action hear the change as they would for a change QAction makes itself.
    emit changed();
}

void Menu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    const QList<QAction*> items = actions();
    const auto isCheckItem = [](const QAction* a) {
        const auto* item = dynamic_cast<const MenuItem*>(a);
        return item && item->isCheckItem();
    };
    // When any item is a check item, the whole menu reserves the check column, so all the captions
    // line up.
    if (std::any_of(items.begin(), items.end(), isCheckItem))
        option->menuHasCheckableItems = true;
    if (isCheckItem(action)) {
        option->checkType = QStyleOptionMenuItem::NonExclusive;
        option->checked = static_cast<const MenuItem*>(action)->isChecked();
    }
}

void PopupMenu::attachTo(QWidget* owner) {
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area (a grid) gives the position in its viewport's coordinates.
    auto* area = qobject_cast<QAbstractScrollArea*>(owner);
    // For a grid, mapping from the viewport rather than from the frame puts the menu under the
    // pointer.
    QWidget* origin = area ? area->viewport() : owner;
    connect(owner, &QWidget::customContextMenuRequested, this,
            [this, origin](const QPoint& pos) { popupAt(origin->mapToGlobal(pos)); });
}

void PopupMenu::popupAt(const QPoint& globalPos) {
    if (OnPopup)
        OnPopup();
    const QList<QAction*> items = actions();
    // Visibility is checked after OnPopup, so OnPopup can show or hide items. A menu with only
    // separators or hidden items does not open.
    const bool anyShown = std::any_of(items.begin(), items.end(), [](const QAction* a) {
        return a->isVisible() && !a->isSeparator();
    });
    if (anyShown)
        popup(globalPos);
}

} // namespace lexorin::vcl
