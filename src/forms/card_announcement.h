#pragma once

#include "vcl/label.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <array>

namespace lexorin::forms {

// Tells a screen reader the card on show as it changes. Each half of the card area keeps its
// accessible name (its side: "Вопрос", "Ответ") and has the text its lines show as its
// description. The card area, the control the keyboard reaches, is named after what was shown
// last, the side with its text ("Вопрос: дом", then "Ответ: house"; both, question first, when
// they came together), so that a screen reader on it says each side as it appears; its
// description is the whole card on show. A side taken away with nothing new shown leaves it
// named after what is still on show; with no card on show it has the name it had at the start.
// Each change of a name or a description is an accessibility event of its own (Qt's).
//
// The lines of a side change one by one, and a new card may clear one side before it shows the
// other: the texts follow the lines once the event that changed them is done, so that one
// showing is one announcement, never a half-filled side.
class CardAnnouncement : public QObject {
public:
    CardAnnouncement(QWidget* area, QWidget* questionHalf,
                     const std::array<vcl::Label*, 5>& questionLines, QWidget* answerHalf,
                     const std::array<vcl::Label*, 5>& answerLines);

    // The text a side's lines show, as one line (blank runs, line ends among them, as one blank).
    static QString shownText(const std::array<vcl::Label*, 5>& lines);

    // Brings the names and descriptions up to the lines as they are now.
    void follow();

private:
    void schedule();

    QWidget* m_area;
    QWidget* m_questionHalf;
    QWidget* m_answerHalf;
    std::array<vcl::Label*, 5> m_questionLines;
    std::array<vcl::Label*, 5> m_answerLines;
    QString m_restingName;
    bool m_scheduled = false;
};

} // namespace lexorin::forms
