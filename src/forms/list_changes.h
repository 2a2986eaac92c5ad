#pragma once

#include "core/cards/list_change.h"

#include <functional>
#include <vector>

namespace lexorin::vcl {
class StringGrid;
}

namespace lexorin::forms {

// The one road by which the two card lists change. The lists are those the grids show; a change
// is made on them here, each grid told what it is, and then everyone who watches the lists (the
// counts, the undo history, the crash journal) is told of it. Nothing else changes a list once
// the window has started.
class ListChanges {
public:
    ListChanges(vcl::StringGrid& toLearn, vcl::StringGrid& learnt);

    // Makes the change. False, with nothing changed and nobody told, when it does not fit the
    // lists as they are. After it, the change holds what it took away (see core::ListChange).
    bool apply(core::ListChange& change);
    bool apply(core::ListChange&& change) { return apply(change); }

    // Told after every change, in the order they began watching.
    using Watcher = std::function<void(const core::ListChange&)>;
    void watch(Watcher watcher) { m_watchers.push_back(std::move(watcher)); }

    const core::CardList& list(core::ListId id) const;

private:
    vcl::StringGrid& m_toLearn;
    vcl::StringGrid& m_learnt;
    std::vector<Watcher> m_watchers;
};

} // namespace lexorin::forms
