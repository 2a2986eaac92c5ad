// Finding a card on the list pages: each page's find bar above its grid, the keys that open it
// and find the next and the previous card, and the find itself, made by the core on the list the
// grid shows.
#include "tform1.h"

#include "find_bar.h"

#include "core/cards/card_search.h"

#include <QAction>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace lexorin::forms {

namespace {

vcl::StringGrid* gridOf(TForm1& f, core::ListId list) {
    return list == core::ListId::ToLearn ? f.StringGrid3 : f.StringGrid4;
}

FindBar* barOf(TForm1& f, core::ListId list) {
    return list == core::ListId::ToLearn ? f.FindBar3 : f.FindBar4;
}

// The to-learn page places its children itself: a bar shown or hidden takes its room or gives it
// back to the grid at once.
void placeChildren(TForm1& f, core::ListId list) {
    if (list == core::ListId::ToLearn)
        f.TabSheet3Layout->apply();
}

void openBar(TForm1& f, core::ListId list) {
    barOf(f, list)->open();
    placeChildren(f, list);
}

} // namespace

void TForm1::setupFindBars() {
    FindBar3 = new FindBar(TabSheet3);
    // Aligned children take their places in the order they were added, the grid the room left.
    TabSheet3Layout->addAligned(FindBar3, vcl::Align::Top);
    FindBar4 = new FindBar(TabSheet4);
    static_cast<QVBoxLayout*>(TabSheet4->layout())->insertWidget(0, FindBar4);

    struct Page {
        QWidget* page;
        vcl::MenuItem* item;
        FindBar* bar;
        core::ListId list;
    };
    for (const Page& p : {Page{TabSheet3, pu3find, FindBar3, core::ListId::ToLearn},
                          Page{TabSheet4, pu4find, FindBar4, core::ListId::Learnt}}) {
        p.bar->setObjectName(p.list == core::ListId::ToLearn ? QStringLiteral("FindBar3")
                                                             : QStringLiteral("FindBar4"));
        // The keys work anywhere while their page is shown, the page tabs too: Ctrl+F (shown by
        // the item, whose own key serves only in its open menu), and F3 and Shift+F3, which find
        // without the bar having the focus. They are the window's, enabled only with their page.
        p.item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
        p.item->setShortcutContext(Qt::WidgetShortcut);
        std::vector<QAction*> keys;
        const auto addKey = [&](const QKeySequence& key, std::function<void()> run) {
            auto* action = new QAction(p.page);
            action->setShortcut(key);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
            connect(action, &QAction::triggered, this,
                    [this, run = std::move(run)] { vcl::guarded(this, run); });
            keys.push_back(action);
        };
        addKey(QKeySequence(Qt::CTRL | Qt::Key_F), [item = p.item] { item->trigger(); });
        for (const auto& [key, step] :
             {std::pair{QKeySequence(Qt::Key_F3), FindBar::Step::Next},
              std::pair{QKeySequence(Qt::SHIFT | Qt::Key_F3), FindBar::Step::Previous}})
            addKey(key, [this, list = p.list, step = step] { FindCard(list, step); });
        const auto followPage = [this, page = p.page, keys] {
            for (QAction* action : keys)
                action->setEnabled(PageControl1->currentWidget() == page);
        };
        followPage();
        connect(PageControl1, &QTabWidget::currentChanged, this, followPage);
        p.bar->OnFind = [this, list = p.list](FindBar::Step step) {
            vcl::guarded(this, [&] { FindCard(list, step); });
        };
        p.bar->OnClose = [this, list = p.list] { vcl::guarded(this, [&] { CloseFind(list); }); };
    }
}

void TForm1::pu3findClick() {
    openBar(*this, core::ListId::ToLearn);
}

void TForm1::pu4findClick() {
    openBar(*this, core::ListId::Learnt);
}

// Typing finds from the current card on, so that the card stays while it still holds what has
// been typed; the next and the previous card are looked for from the card after or before it.
void TForm1::FindCard(core::ListId list, FindBar::Step step) {
    FindBar* bar = barOf(*this, list);
    vcl::StringGrid* grid = gridOf(*this, list);
    if (bar->isHidden())
        openBar(*this, list);
    const QByteArray text = bar->text().toUtf8();
    if (text.isEmpty()) {
        bar->showFound(true);
        return;
    }
    // An edit in place under way is the user's before the current row moves away from it.
    grid->finishEdit();
    const core::CardSearch search(std::string_view(text.constData(), text.size()));
    const int row = grid->row();
    const std::optional<core::CardMatch> match =
        step == FindBar::Step::Previous
            ? search.find(grid->list(), row - 1, core::SearchDirection::Backward)
            : search.find(grid->list(), step == FindBar::Step::Next ? row + 1 : row,
                          core::SearchDirection::Forward);
    bar->showFound(match.has_value());
    if (!match)
        return;
    grid->setRow(match->row);
    grid->setCol(static_cast<int>(match->column));
}

void TForm1::CloseFind(core::ListId list) {
    barOf(*this, list)->hide();
    placeChildren(*this, list);
    gridOf(*this, list)->setFocus(Qt::OtherFocusReason);
}

} // namespace lexorin::forms
