#include "list_changes.h"

#include "vcl/string_grid.h"

namespace lexorin::forms {

ListChanges::ListChanges(vcl::StringGrid& toLearn, vcl::StringGrid& learnt)
    : m_toLearn(toLearn), m_learnt(learnt) {}

const core::CardList& ListChanges::list(core::ListId id) const {
    return (id == core::ListId::Learnt ? m_learnt : m_toLearn).list();
}

bool ListChanges::apply(core::ListChange& change) {
    const core::ListEffects effects = core::effectsOf(change, m_toLearn.list(), m_learnt.list());
    bool made = false;
    // Each grid is told around the change what it does to its rows; the change itself is made
    // on both lists at once.
    m_toLearn.change(effects.toLearn, [&](core::CardList& toLearn) {
        m_learnt.change(effects.learnt, [&](core::CardList& learnt) {
            made = core::applyChange(toLearn, learnt, change);
        });
    });
    if (made)
        for (const Watcher& watcher : m_watchers)
            watcher(change);
    return made;
}

} // namespace lexorin::forms
