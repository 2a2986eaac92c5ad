/*
 * Keeps the accessible names and descriptions of the card area and its two halves in step with the
 * label lines. Each line's OnChange calls schedule. schedule queues one follow on the event loop,
 * and m_scheduled makes sure that several changes during one event give a single update. follow
 * compares each side's shown text with its half's description to tell what changed, then builds
 * the area's description from all that is shown and its name from what changed.
 */
#include "card_announcement.h"

#include "vcl/event_guard.h"

#include <QStringList>

namespace lexorin::forms {

namespace {
const QString kBetweenSides = QStringLiteral(". ");
} // namespace

CardAnnouncement::CardAnnouncement(QWidget* area, QWidget* questionHalf,
                                   const std::array<vcl::Label*, 5>& questionLines,
                                   QWidget* answerHalf,
                                   const std::array<vcl::Label*, 5>& answerLines)
    : QObject(area), m_area(area), m_questionHalf(questionHalf), m_answerHalf(answerHalf),
      m_questionLines(questionLines), m_answerLines(answerLines),
      m_restingName(area->accessibleName()) {
    for (const auto* lines : {&m_questionLines, &m_answerLines})
        for (vcl::Label* line : *lines)
            line->OnChange = [this] { schedule(); };
    // Brings the names and descriptions up to whatever the lines already show at construction.
    follow();
}

QString CardAnnouncement::shownText(const std::array<vcl::Label*, 5>& lines) {
    QStringList parts;
    for (const vcl::Label* line : lines)
        parts << line->caption();
    // simplified trims the text and turns each blank run into one blank; lines "a", "" and "b"
    // join as "a  b" and become "a b".
    return parts.join(QLatin1Char(' ')).simplified();
}

void CardAnnouncement::schedule() {
    // A follow already queued reads every line, so further changes need no second one.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before follow runs, so a line change from here on queues another run.
            m_scheduled = false;
            vcl::guarded(m_area->window(), [this] { follow(); });
        },
        Qt::QueuedConnection);
}

void CardAnnouncement::follow() {
    const QString question = shownText(m_questionLines);
    const QString answer = shownText(m_answerLines);
    // A half's description holds the text last set for it, so comparing with it tells which side
    // changed.
    const bool questionChanged = question != m_questionHalf->accessibleDescription();
    const bool answerChanged = answer != m_answerHalf->accessibleDescription();
    if (!questionChanged && !answerChanged)
        return;
    const auto side = [](const QWidget* half, const QString& text) {
        return QStringLiteral("%1: %2").arg(half->accessibleName(), text);
    };
    QStringList shown;
    QStringList told;
    if (!question.isEmpty()) {
        shown << side(m_questionHalf, question);
        if (questionChanged)
            told << shown.back();
    }
    // Example: the question stays and a new answer appears; told holds only the answer side, and
    // it alone becomes the area's name.
    if (!answer.isEmpty()) {
        shown << side(m_answerHalf, answer);
        if (answerChanged)
            told << shown.back();
    }
    // Qt tells a screen reader of every change of a name or a description.
    if (questionChanged)
        m_questionHalf->setAccessibleDescription(question);
    if (answerChanged)
        m_answerHalf->setAccessibleDescription(answer);
    m_area->setAccessibleDescription(shown.join(kBetweenSides));
    // A side taken away with nothing new shown leaves the name telling what is still on show.
    const QString name = !told.isEmpty()   ? told.join(kBetweenSides)
                         : shown.isEmpty() ? m_restingName
                                           : shown.join(kBetweenSides);
    // Setting the name only when it differs raises no accessibility event when nothing changed.
    if (name != m_area->accessibleName())
        m_area->setAccessibleName(name);
}

} // namespace lexorin::forms
