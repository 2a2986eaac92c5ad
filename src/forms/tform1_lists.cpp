// Card entry on the to-learn page and the editing commands of both lists. The row work is done
// on the core lists, each command telling its grid once.
#include "tform1.h"

#include "grid_func.h"
#include "main_unit.h"

#include "core/card_entry.h"
#include "core/list_editing.h"
#include "vcl/screen_cursor.h"

#include <QSignalBlocker>

#include <string>

namespace lexorin::forms {

namespace {

constexpr char16_t kEnter = 13;

std::string utf8(const QString& text) {
    return text.toStdString();
}

bool isBlank(const vcl::Memo* memo) {
    return core::isBlankEntry(utf8(memo->text()));
}

// Enter in one memo: the key never reaches it. With the other memo blank, that memo is emptied
// and takes the focus; with both filled, the card is added and the other memo takes the focus;
// with only this one blank nothing happens.
void enterIn(TForm1& f, vcl::Memo* here, vcl::Memo* other, QChar& key) {
    if (key.unicode() != kEnter)
        return;
    key = QChar();
    if (isBlank(other)) {
        other->setFocus();
        other->clear();
    } else if (!isBlank(here)) {
        f.ActAddLine.Execute();
        other->setFocus();
    }
}

} // namespace

void TForm1::Mm1KeyPress(QChar& key) {
    enterIn(*this, Mm1, Mm2, key);
}

void TForm1::Mm2KeyPress(QChar& key) {
    enterIn(*this, Mm2, Mm1, key);
}

// Adds the card typed in the memos, cleaned of line breaks and trimmed, at the top of the list
// or at its end as the add options say; with neither selected (a damaged settings record) at
// the end. A side that cleaning leaves empty adds nothing: an empty question would end the list
// in a dictionary file.
void TForm1::ActAddLineExecute() {
    const std::string question = core::cardEntryText(utf8(Mm1->text()));
    const std::string answer = core::cardEntryText(utf8(Mm2->text()));
    if (question.empty() || answer.empty())
        return;
    const bool hadCards = StringGrid3->rowCount() > 1;
    const core::AddPlace place =
        RadioButton4->isChecked() ? core::AddPlace::Top : core::AddPlace::End;
    int row = 0;
    StringGrid3->modify(
        [&](core::CardList& list) { row = core::addCard(list, question, answer, place); });
    listChanged({.kind = core::ListChange::Kind::AddCard,
                 .place = place,
                 .texts = {std::string_view(), question, answer}});
    if (place == core::AddPlace::End) {
        StringGrid3->setRow(row);
        StringGrid3->setCol(0);
    } else if (hadCards) {
        StringGrid3->setTopRow(0);
        StringGrid3->setRow(1);
        StringGrid3->setCol(0);
    }
    Mm1->clear();
    Mm2->clear();
}

// Deletes the current row only, even when a range is selected; the header row stays.
void TForm1::Mn3DelClick() {
    const int row = StringGrid3->row();
    DeleteCard(*StringGrid3, row);
    listChanged({.kind = core::ListChange::Kind::DeleteRow, .row = row});
    UpdateRemaining(*this);
}

// Empties the to-learn list and stops the drill fully, from any page.
void TForm1::Mn3ClearClick() {
    StringGrid3->modify([](core::CardList& list) { list.setRowCount(1); });
    listChanged({.kind = core::ListChange::Kind::Clear});
    ActStopFull.Execute();
    UpdateRemaining(*this);
}

// Empties the learnt list; the drill and the counts are not touched.
void TForm1::Mn4ClearClick() {
    StringGrid4->modify([](core::CardList& list) { list.setRowCount(1); });
    listChanged({.kind = core::ListChange::Kind::Clear, .list = core::ListId::Learnt});
}

// Shuffles the to-learn list's questions and answers; numbers, counters, the current cell and
// the scroll position stay.
void TForm1::Mn3MixClick() {
    const vcl::HourglassCursor hourglass;
    const auto before = random().bulkState();
    StringGrid3->modify([this](core::CardList& list) { core::mixCards(list, random()); });
    listMixed(before);
}

// Moves every learnt card back to the end of the to-learn list and shows that list at its last
// row. The page is set directly, without the page-change handling: the command lays out the
// page and puts its menu up itself.
void TForm1::Mn3MoveClick() {
    {
        const vcl::HourglassCursor hourglass;
        StringGrid4->modify([this](core::CardList& learnt) {
            StringGrid3->modify(
                [&](core::CardList& toLearn) { core::moveAllCards(learnt, toLearn); });
        });
        listChanged({.kind = core::ListChange::Kind::MoveBack});
    }
    {
        const QSignalBlocker direct(PageControl1);
        PageControl1->setCurrentWidget(TabSheet3);
    }
    ActResize3.Execute();
    PageControl1->setFocus();
    StringGrid3->setRow(StringGrid3->rowCount() - 1);
    ActFitMenu.Execute();
}

} // namespace lexorin::forms
