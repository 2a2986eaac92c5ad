// The crash journal as hostile input: any bytes replayed onto two small lists must end without a
// crash, undefined behaviour or memory out of proportion to the input, and whatever lists the
// replay leaves must come back the same from a journal of their snapshots. The records are also
// replayed with their checksums made right, which a fuzzer could not find by itself.
#include "core/journal/journal_format.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using lexorin::core::CardList;

CardList smallList(int cards) {
    CardList list;
    list.setCell(0, 0, "№");
    for (int i = 1; i <= cards; ++i)
        list.appendRow(std::to_string(i), "q" + std::to_string(i), "a", i % 2 ? "1" : "");
    return list;
}

bool sameRows(const CardList& a, const CardList& b) {
    if (a.rowCount() != b.rowCount())
        return false;
    for (int row = 0; row < a.rowCount(); ++row)
        for (int c = 0; c < lexorin::core::kColumnCount; ++c)
            if (a.cell(c, row) != b.cell(c, row))
                return false;
    return true;
}

std::uint32_t readU32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return value;
}

// The input's records under a header of this format, each checksum made right for its place in
// the chain (the input's own are skipped), so that the fuzzer reaches what the records hold; a
// last record cut short stays as it is.
std::string rechained(std::string_view input, const lexorin::core::JournalHeader& header) {
    using namespace lexorin::core;
    std::string out = journalHeader(header);
    RecordChain chain(header);
    std::string_view rest = input.substr(std::min(input.size(), kJournalHeaderSize));
    while (rest.size() >= kRecordOverhead) {
        const std::uint32_t length = readU32(rest);
        if (length > rest.size() - kRecordOverhead)
            break;
        chain.append(out, static_cast<RecordKind>(rest[4]), rest.substr(5, length));
        rest.remove_prefix(kRecordOverhead + length);
    }
    out += rest;
    return out;
}

// Replays a journal onto two small lists; whatever lists it leaves must come back the same from a
// journal of their snapshots.
void replayAndCheck(std::string_view bytes) {
    using namespace lexorin::core;
    CardList toLearn = smallList(5);
    CardList learnt = smallList(2);
    StateFileBytes states;
    replayJournal(bytes, toLearn, learnt, states);

    const JournalHeader header{1, JournalOrigin{.selfContained = true}};
    std::string again = journalHeader(header);
    RecordChain chain(header);
    const auto keep = [](std::string&) {};
    appendSnapshot(again, chain, ListId::ToLearn, toLearn, keep);
    appendSnapshot(again, chain, ListId::Learnt, learnt, keep);
    CardList toLearn2;
    CardList learnt2;
    StateFileBytes states2;
    const ReplayResult result = replayJournal(again, toLearn2, learnt2, states2);
    if (result.end != ReplayEnd::Clean || !sameRows(toLearn, toLearn2) ||
        !sameRows(learnt, learnt2)) {
        std::fprintf(stderr, "the snapshots of the replayed lists did not give them back\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lexorin::core;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // As they are: the header and the chain are checked.
    replayAndCheck(bytes);
    // Rechained: the records' contents are checked.
    replayAndCheck(rechained(
        bytes,
        JournalHeader{7, JournalOrigin{.folderDevice = 1, .folderInode = 2, .listsChecksum = 3}}));
    return 0;
}
