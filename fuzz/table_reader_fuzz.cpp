// libFuzzer target: the table readers on any bytes (see card_reader_fuzz.h for what is
// checked); the last byte chooses a tab-separated or a comma-separated table.
#include "card_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto format = data[size - 1] % 2 == 0 ? lexorin::core::CardFormat::TabSeparated
                                                : lexorin::core::CardFormat::CommaSeparated;
    lexorin::fuzz::fuzzCardReader(data, size - 1, format);
    return 0;
}
