#include "list_change.h"

#include "random_source.h"

#include <string>

namespace lexorin::core {

bool retireCard(CardList& toLearn, CardList& learnt, int row) {
    if (row < 1 || row >= toLearn.rowCount())
        return false;
    const int at = learnt.rowCount();
    learnt.appendRow(std::to_string(at), toLearn.cell(Column::Question, row),
                     toLearn.cell(Column::Answer, row));
    toLearn.deleteRow(row);
    return true;
}

void applyChange(CardList& toLearn, CardList& learnt, const ListChange& change) {
    CardList& list = listOf(toLearn, learnt, change.list);
    const auto& texts = change.texts;
    switch (change.kind) {
    case ListChange::Kind::SetCell:
        list.setCell(change.column, change.row, texts[0]);
        break;
    case ListChange::Kind::AddCard:
        addCard(toLearn, texts[1], texts[2], change.place);
        break;
    case ListChange::Kind::DeleteRow:
        if (change.row > 0)
            list.deleteRow(change.row);
        break;
    case ListChange::Kind::InsertRow:
        list.insertRow(change.row, texts[0], texts[1], texts[2], texts[3]);
        break;
    case ListChange::Kind::RemoveCard:
        if (change.row > 0 && change.row < list.rowCount()) {
            list.rotateCardsUp(change.row);
            list.setRowCount(list.rowCount() - 1);
        }
        break;
    case ListChange::Kind::Truncate:
        if (change.row >= 1 && change.row < list.rowCount())
            list.setRowCount(change.row);
        break;
    case ListChange::Kind::Clear:
        list.setRowCount(1);
        break;
    case ListChange::Kind::Mix: {
        BulkRandom random(change.bulk);
        mixCards(toLearn, random);
        break;
    }
    case ListChange::Kind::MoveBack:
        moveAllCards(learnt, toLearn);
        break;
    case ListChange::Kind::Retire:
        retireCard(toLearn, learnt, change.row);
        break;
    case ListChange::Kind::Replace:
        break;
    }
}

} // namespace lexorin::core
