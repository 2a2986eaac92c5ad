/*
 * Keeps the single Tab stop of an option group on its checked button, or on the first button when
 * none is checked. It does this by setting or clearing TabFocus in each button's focus policy,
 * once now and again on every toggle.
 */
#include "option_group.h"

#include <QPointer>

#include <vector>

namespace lexorin::vcl {

void tabStopAtChosenOption(std::initializer_list<QAbstractButton*> options) {
    // The lambda holds guarded pointers, so a deleted option is skipped rather than touched. Each
    // placement reads the checked states again.
    const std::vector<QPointer<QAbstractButton>> group(options.begin(), options.end());
    const auto place = [group] {
        QAbstractButton* stop = nullptr;
        for (QAbstractButton* option : group)
            if (option && !stop && option->isChecked())
                stop = option;
        if (!stop)
            stop = group.front();
        for (QAbstractButton* option : group) {
            if (!option)
                continue;
            const int policy = option->focusPolicy();
            option->setFocusPolicy(
                Qt::FocusPolicy(option == stop ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
        }
    };
    place();
    for (QAbstractButton* option : options)
        QObject::connect(option, &QAbstractButton::toggled, option, place);
}

} // namespace lexorin::vcl
