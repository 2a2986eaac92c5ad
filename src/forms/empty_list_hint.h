#pragma once

#include <QLabel>
#include <QString>

namespace lexorin::vcl {
class StringGrid;
}

namespace lexorin::forms {

// The hint a first start shows in the question half while the to-learn list has no card: how to
// load a dictionary and where cards are typed. It is drawn in the half's face and colour (at a
// size that lets it fit the half), lets the mouse through to the half, holds no text of the drill
// (so nothing copies it) and is hidden from the moment the list has a card.
class EmptyListHint : public QLabel {
    Q_OBJECT
public:
    EmptyListHint(QWidget* half, vcl::StringGrid& list);

    // The hint's words.
    static QString hintText();
    // Shown while the list has no card, hidden otherwise.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
    vcl::StringGrid& m_list;
};

} // namespace lexorin::forms
