#include "empty_list_hint.h"

#include "vcl/string_grid.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

namespace lexorin::forms {

namespace {
// Room kept free around the hint: the indicators stand in the half's top corners.
constexpr int kSideMargin = 8;
constexpr int kTopMargin = 44;
constexpr int kBottomMargin = 8;
// The hint shrinks from the half's own size in steps until it fits, but no further than this.
constexpr double kSmallestPoints = 7.0;
constexpr double kShrinkStep = 0.9;
} // namespace

EmptyListHint::EmptyListHint(QWidget* half, vcl::StringGrid& list, const QLabel& questionLine,
                             const QLabel& answerLine)
    : QLabel(hintText(), half), m_list(list), m_questionLine(questionLine),
      m_answerLine(answerLine) {
    setObjectName(QStringLiteral("EmptyListHint"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Clicks, double clicks and the pop-up menu belong to the half beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    half->installEventFilter(this);
    fit();
    follow();
}

QString EmptyListHint::hintText() {
    return QStringLiteral(
        "Нажмите Enter, чтобы загрузить словарь, или введите карточки на странице \"Выучить\".");
}

bool EmptyListHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        fit();
    return QLabel::eventFilter(watched, event);
}

void EmptyListHint::follow() {
    setVisible(m_list.rowCount() <= 1 && m_questionLine.text().isEmpty() &&
               m_answerLine.text().isEmpty() && !(Waiting && Waiting()));
}

// The half's face and style at the largest size, up to the half's own, at which the wrapped
// hint fits the room left by the indicators.
void EmptyListHint::fit() {
    const QWidget* half = parentWidget();
    const QRect room = half->rect().adjusted(kSideMargin, kTopMargin, -kSideMargin, -kBottomMargin);
    setGeometry(room);
    QFont font = half->font();
    double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    while (true) {
        font.setPointSizeF(points);
        const QRect needed = QFontMetrics(font).boundingRect(
            QRect(0, 0, std::max(1, room.width()), 1 << 20), Qt::TextWordWrap, hintText());
        if ((needed.height() <= room.height() && needed.width() <= room.width()) ||
            points * kShrinkStep < kSmallestPoints)
            break;
        points *= kShrinkStep;
    }
    setFont(font);
}

} // namespace lexorin::forms
