// The journal's change records: each kind of list change as a few bytes, and back. The codes
// are the journal's own and stay as they are, whatever the order of the kinds in the code.
#include "core/journal/journal_format.h"

#include "core/journal/journal_payload.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace lexorin::core {

namespace {

using journal_detail::appendText;
using journal_detail::appendVarint;
using journal_detail::listIdOf;
using journal_detail::PayloadReader;

// Turns each kind of list change into a short byte record and back. Encoding first maps a
// ListChange to a Fields value through the ToFields visitor, then lays those fields out in one
// fixed order. Decoding reads the same order into a Fields value, checking every range as it goes.
// toChange then rebuilds the change and refuses field combinations the writer never makes. A
// change with no Fields (Permute, Append, Replace, or a Mix without generator state) gets no
// record, so its list has to travel as a snapshot instead. Decoded texts are views into the
// payload, and JournalReplayer::applyChange applies them at once.
enum class Code : std::uint8_t {
    SetCell = 0,
    AddCard = 1,
    DeleteRow = 2,
    InsertRow = 3,
    RemoveCard = 4,
    Truncate = 5,
    Clear = 6,
    Mix = 7,
    MoveBack = 8,
    Retire = 9,
    ReturnCard = 10,
    RetireAt = 11,
};
// One past the highest code. The decoder rejects any code byte at or above this number before
// casting it to Code.
constexpr std::uint8_t kCodeCount = 12;

// The fields of a record, as they are laid out.
struct Fields {
    Code code = Code::SetCell;
    ListId list = ListId::ToLearn;
    int row = 0;
    int learntRow = 0; // ReturnCard and RetireAt only
    Column column = Column::Number;
    AddPlace place = AddPlace::End;
    // The generator state, four words written raw at eight bytes each; only Mix carries it.
    std::array<std::uint64_t, 4> bulk{};
    // These are views that own nothing: when encoding they point into the change, and when
    // decoding into the payload.
    std::array<std::string_view, kColumnCount> texts{};
    // How many of the texts are written, from 0 to 4. The decoder rejects any count above the size
    // of the texts array.
    std::size_t textCount = 0;
};

// Each kind's fields, or none for a kind that travels as a snapshot.
struct ToFields {
    std::optional<Fields> operator()(const change::SetCell& c) const {
        Fields f{.code = Code::SetCell, .list = c.list, .row = c.row, .column = c.column};
        f.texts[0] = c.text;
        f.textCount = 1;
        return f;
    }
    std::optional<Fields> operator()(const change::AddCard& c) const {
        // The question and answer keep the places they always had, after an unused first text.
        Fields f{.code = Code::AddCard, .place = c.place};
        f.texts[1] = c.question;
        f.texts[2] = c.answer;
        f.textCount = 3;
        return f;
    }
    std::optional<Fields> operator()(const change::DeleteRow& c) const {
        return Fields{.code = Code::DeleteRow, .list = c.list, .row = c.row};
    }
    std::optional<Fields> operator()(const change::InsertRow& c) const {
        Fields f{.code = Code::InsertRow, .list = c.list, .row = c.row};
        f.texts = c.cells;
        f.textCount = kColumnCount;
        return f;
    }
    std::optional<Fields> operator()(const change::RemoveCard& c) const {
        return Fields{.code = Code::RemoveCard, .list = c.list, .row = c.row};
    }
    std::optional<Fields> operator()(const change::Truncate& c) const {
        return Fields{.code = Code::Truncate, .list = c.list, .row = c.rows};
    }
    std::optional<Fields> operator()(const change::Clear& c) const {
        return Fields{.code = Code::Clear, .list = c.list};
    }
    std::optional<Fields> operator()(const change::Mix& c) const {
        // With no generator state the shuffle cannot be drawn again, so no record is made and the
        // list goes as a snapshot.
        if (!c.bulk)
            return std::nullopt;
        return Fields{.code = Code::Mix, .bulk = *c.bulk};
    }
    std::optional<Fields> operator()(const change::MoveBack&) const {
        return Fields{.code = Code::MoveBack};
    }
    std::optional<Fields> operator()(const change::Retire& c) const {
        // A learnt row of 0 means none, giving the plain Retire code. Any other value gives
        // RetireAt, which writes the learnt row after the row.
        if (c.learntRow != 0)
            return Fields{.code = Code::RetireAt, .row = c.row, .learntRow = c.learntRow};
        return Fields{.code = Code::Retire, .row = c.row};
    }
    std::optional<Fields> operator()(const change::ReturnCard& c) const {
        Fields f{.code = Code::ReturnCard, .row = c.row, .learntRow = c.learntRow};
        f.texts = c.cells;
        f.textCount = kColumnCount;
        return f;
    }
    // These three kinds replace or reorder whole rows, so they have no record.
    std::optional<Fields> operator()(const change::Permute&) const { return std::nullopt; }
    std::optional<Fields> operator()(const change::Append&) const { return std::nullopt; }
    std::optional<Fields> operator()(const change::Replace&) const { return std::nullopt; }
};

// The change a record's fields make; false for fields no writer makes.
bool toChange(const Fields& f, ListChange& change) {
    // Only InsertRow and ReturnCard use this, building their four cells from the four texts.
    const auto cells = [&] { return RowCells{f.texts[0], f.texts[1], f.texts[2], f.texts[3]}; };
    switch (f.code) {
    case Code::SetCell:
        change = change::SetCell{f.list, f.column, f.row, f.texts[0]};
        // The change is assigned before the count is checked. A SetCell record with any count but
        // 1, for example 0, is refused.
        return f.textCount == 1;
    case Code::AddCard:
        // The first text is read from the payload but dropped.
        change = change::AddCard{f.place, f.texts[1], f.texts[2]};
        return f.textCount == 3;
    case Code::DeleteRow:
        change = change::DeleteRow{f.list, f.row};
        return true;
    case Code::InsertRow:
        change = change::InsertRow{f.list, f.row, cells()};
        return f.textCount == kColumnCount;
    case Code::RemoveCard:
        change = change::RemoveCard{f.list, f.row};
        return true;
    case Code::Truncate:
        change = change::Truncate{f.list, f.row, {}};
        return true;
    case Code::Clear:
        change = change::Clear{f.list, {}};
        return true;
    case Code::Mix:
        change = change::Mix{f.bulk, nullptr};
        return true;
    case Code::MoveBack:
        change = change::MoveBack{};
        return true;
    case Code::Retire:
        // Decoding RetireAt refuses a learnt row of 0 at the check below. As a result, each Retire
        // has exactly one encoding.
        change = change::Retire{f.row, 0};
        return true;
    case Code::RetireAt:
        change = change::Retire{f.row, f.learntRow};
        return f.learntRow != 0;
    case Code::ReturnCard:
        change = change::ReturnCard{f.learntRow, f.row, cells()};
        return f.textCount == kColumnCount;
    }
    // No code below kCodeCount gets here, because the switch names all twelve.
    return false;
}

bool readRow(PayloadReader& in, int& row) {
    std::uint64_t value = 0;
    // Any value above INT_MAX counts as damage, so the cast below always fits.
    if (!in.varint(value) || value > INT_MAX)
        return false;
    row = static_cast<int>(value);
    return true;
}

void appendRow(std::string& out, int row) {
    // A negative row is written as 0. A small row takes one byte, for example row 5 is written as
    // 0x05. Row 200 is written as 0xC8 0x01.
    appendVarint(out, static_cast<std::uint64_t>(std::max(row, 0)));
}

} // namespace

std::optional<std::string> encodeChangePayload(const ListChange& change) {
    const std::optional<Fields> fields = std::visit(ToFields{}, change);
    if (!fields)
        return std::nullopt;
    const Fields& f = *fields;
    std::string out;
    // Sixteen bytes cover any record without texts. A DeleteRow of row 5, for example, is six
    // bytes: code, list, row, column, place, and a text count of 0.
    out.reserve(16);
    out += static_cast<char>(f.code);
    // List, column and place are written for every kind, even kinds that ignore them. The decoder
    // reads them the same way, so the field order never depends on the kind.
    out += static_cast<char>(f.list);
    appendRow(out, f.row);
    // The decoder reads this learnt row only for these same two codes.
    if (f.code == Code::ReturnCard || f.code == Code::RetireAt)
        appendRow(out, f.learntRow);
    out += static_cast<char>(f.column);
    out += static_cast<char>(f.place);
    if (f.code == Code::Mix)
        for (const std::uint64_t word : f.bulk)
            for (int i = 0; i < 8; ++i)
                out += static_cast<char>(word >> (8 * i) & 0xFF);
    out += static_cast<char>(f.textCount);
    for (std::size_t i = 0; i < f.textCount; ++i)
        appendText(out, f.texts[i]);
    return out;
}

bool decodeChangePayload(std::string_view payload, ListChange& change) {
    PayloadReader in(payload);
    Fields f;
    std::uint8_t code = 0, list = 0, column = 0, place = 0, count = 0;
    // The code is checked against kCodeCount before it is cast to Code. The list byte must name a
    // list through listIdOf.
    if (!in.byte(code) || code >= kCodeCount || !in.byte(list) || !listIdOf(list, f.list) ||
        !readRow(in, f.row))
        return false;
    f.code = static_cast<Code>(code);
    if ((f.code == Code::ReturnCard || f.code == Code::RetireAt) && !readRow(in, f.learntRow))
        return false;
    // This check takes AddPlace::End as the highest place value.
    if (!in.byte(column) || !in.byte(place) || column >= kColumnCount ||
        place > static_cast<std::uint8_t>(AddPlace::End))
        return false;
    f.column = static_cast<Column>(column);
    f.place = static_cast<AddPlace>(place);
    if (f.code == Code::Mix)
        for (std::uint64_t& word : f.bulk)
            if (!in.fixed64(word))
                return false;
    // A count above four is damage, and it is caught before any text is read.
    if (!in.byte(count) || count > f.texts.size())
        return false;
    f.textCount = count;
    for (std::size_t i = 0; i < f.textCount; ++i)
        if (!in.text(f.texts[i]))
            return false;
    // Bytes left over after the last text make the record damaged, even when all its fields are
    // valid.
    return in.atEnd() && toChange(f, change);
}

bool JournalReplayer::applyChange(std::string_view payload) {
    ListChange change;
    // The decoded change's texts are views into the payload, so it is applied while the payload is
    // still alive.
    return decodeChangePayload(payload, change) && core::applyChange(m_toLearn, m_learnt, change);
}

} // namespace lexorin::core
