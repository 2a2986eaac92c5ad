// libFuzzer target: the KVTML reader on any bytes (see card_reader_fuzz.h for what is checked).
#include "card_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lexorin::fuzz::fuzzCardReader(data, size, lexorin::core::CardFormat::Kvtml);
    return 0;
}
