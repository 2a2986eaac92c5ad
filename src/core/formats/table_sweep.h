#pragma once

#include <cstddef>
#include <string_view>

namespace lexorin::core {

class CardSink;

// Whether sweepTableRecords may run: the processor has SSSE3 and POPCNT (simd::ssse3());
// where it has not, the table reader keeps to its plainer path.
bool canSweepTables();

struct SweptRecords {
    std::size_t bytes = 0; // the text read: whole records with their line ends
    std::size_t lines = 0;
};

// Reads the records at the start of a table's UTF-8 text straight into the sink's Windows-1251
// block, sixteen bytes a step across fields and records alike, as long as they are of the kind
// nearly every table is made of: one or two fields of ASCII (without '"', and without a tab
// where the separator is another byte) and the letters А..я, each record ended by LF or CR LF.
// A record of two empty texts is no card. Stops before the first record of another kind, or one the
// text cuts off, or within sixteen bytes of the end of the text; such records are for the reader's
// plainer path, which gives the same cards. Only where canSweepTables(), and with a separator
// of ASCII other than LF, CR and '"'.
SweptRecords sweepTableRecords(std::string_view text, char separator, CardSink& sink);

} // namespace lexorin::core
