/*
 * Keeps an integer position clamped to [min, max], shows it in the read-only edit and runs
 * OnChange. Two arrow buttons and the edit's Up and Down keys all lead to the same stepping.
 */
#include "up_down.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lexorin::vcl {

UpDown::UpDown(QLineEdit* associate, QWidget* parent) : QWidget(parent), m_edit(associate) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    m_up = up;
    m_down = down;
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setAutoRepeat(true);
        // Without focus the buttons leave it on the edit, so the arrow keys keep reaching the
        // filter after a click.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, [this] { stepUp(); });
    connect(down, &QToolButton::clicked, this, [this] { stepDown(); });
    m_edit->setReadOnly(true);
    m_edit->installEventFilter(this);
}

void UpDown::setRange(int min, int max) {
    m_min = min;
    m_max = max;
    // Clamps quietly: range 60..80 turns position 50 into 60 without updating the edit or running
    // OnChange.
    m_position = std::clamp(m_position, m_min, m_max);
}

void UpDown::setPosition(int position) {
    // With max 100, position 98 and step 5, a step up gives 103, clamped to 100. A further step
    // then returns here unchanged.
    position = std::clamp(position, m_min, m_max);
    if (position == m_position)
        return;
    m_position = position;
    showPosition();
    if (OnChange)
        OnChange();
}

void UpDown::showPosition() {
    m_edit->setText(QString::number(m_position));
}

bool UpDown::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_edit && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up) {
            stepUp();
            // Returning true consumes the key, so the edit never sees it.
            return true;
        }
        if (key == Qt::Key_Down) {
            stepDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace lexorin::vcl
