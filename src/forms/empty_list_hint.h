#pragma once

#include <QLabel>
#include <QString>

#include <functional>

namespace lexorin::vcl {
class StringGrid;
}

namespace lexorin::forms {

// The hint a first start shows in the question half while the to-learn list has no card: how to
// load a dictionary and where cards are typed. It is drawn in the half's face and colour (at a
// size that lets it fit the half), lets the mouse through to the half, holds no text of the drill
// (so nothing copies it) and is hidden from the moment the list has a card. A card still on show
// when the list has just lost its last one (learnt at its last showing, or the cards taken back
// from under it) keeps the hint away until the display is emptied: the hint is never drawn over
// a card.
class EmptyListHint : public QLabel {
    Q_OBJECT
public:
    // `questionLine` and `answerLine`: the first line of each side of the card on show.
    EmptyListHint(QWidget* half, vcl::StringGrid& list, const QLabel& questionLine,
                  const QLabel& answerLine);

    // The hint's words.
    static QString hintText();
    // While this says so (the lists are being read at start-up, a file is being loaded), an
    // empty list is no sign that there is nothing to learn: the hint stays away.
    std::function<bool()> Waiting;
    // Shown while the list has no card and no side of a card is on show (and nothing is being
    // waited for), hidden otherwise. To be run whenever any may have changed: the list's number
    // of rows, the display emptied, the waiting begun or ended.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
    vcl::StringGrid& m_list;
    const QLabel& m_questionLine;
    const QLabel& m_answerLine;
};

} // namespace lexorin::forms
