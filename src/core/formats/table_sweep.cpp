#include "core/formats/table_sweep.h"

#include "core/formats/card_reader.h"
#include "core/text/simd.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace lexorin::core {

#if defined(LEXORIN_SIMD_SSSE3)

namespace {

alignas(16) constexpr std::array<unsigned char, 16> kIdentity = {0, 1, 2,  3,  4,  5,  6,  7,
                                                                 8, 9, 10, 11, 12, 13, 14, 15};

// Room asked of the sink for the records to come, and the least left at each step: a step of
// sixteen bytes writes at most 56 (eight one-letter records, two line ends each, and a store
// of sixteen bytes).
constexpr std::size_t kLeastRoom = std::size_t{4} << 10;
constexpr std::ptrdiff_t kStepRoom = 80;
// A record longer than this is left to the plainer path.
constexpr std::size_t kLongestRecord = std::size_t{16} << 20;

LEXORIN_SSSE3_TARGET inline __m128i load(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
LEXORIN_SSSE3_TARGET inline unsigned maskOf(__m128i v) {
    return static_cast<unsigned>(_mm_movemask_epi8(v));
}

// The step's converted bytes from index `from` on, stored at out (sixteen bytes, of which those
// past the step's end are of no use).
LEXORIN_SSSE3_TARGET inline void put(char* out, __m128i converted, __m128i identity,
                                     unsigned from) {
    const __m128i shifted =
        _mm_shuffle_epi8(converted, _mm_add_epi8(identity, _mm_set1_epi8(static_cast<char>(from))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), shifted);
}

} // namespace

bool canSweepTables() {
    return simd::ssse3();
}

// Each step of sixteen bytes is converted whole: the letters' lead bytes dropped and their
// second bytes moved to Windows-1251, the rest gathered to the front of one register; then the
// separators and line ends among the sixteen cut it into the fields' pieces, each stored with
// one shuffle. A record ends anywhere in a step and the next one goes on in the same step.
LEXORIN_SSSE3_TARGET SweptRecords sweepTableRecords(std::string_view text, char separator,
                                                    CardSink& sink) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const __m128i identity = load(kIdentity.data());
    const __m128i separators = _mm_set1_epi8(separator);
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i carriageReturns = _mm_set1_epi8('\r');
    const __m128i quotes = _mm_set1_epi8('"');
    // A tab is text to be cleaned where it does not separate: such records are not swept.
    const __m128i tabs = _mm_set1_epi8(separator == '\t' ? '"' : '\t');

    SweptRecords swept;
    std::size_t room = 0;
    char* out = sink.cp1251Room(kLeastRoom, room);
    if (out == nullptr)
        return swept;
    char* roomEnd = out + room;
    // The record being read, where its card starts and where its question ended (null while
    // the question is still being read).
    const char* record = begin;
    char* card = out;
    char* questionEnd = nullptr;
    const char* at = begin;
    while (end - at >= 16) {
        if (roomEnd - out < kStepRoom) {
            // The record is read again into a new block with room for it.
            const auto sofar = static_cast<std::size_t>(at - record);
            if (sofar > kLongestRecord)
                break;
            out = sink.cp1251Room(2 * sofar + kLeastRoom, room);
            if (out == nullptr)
                break;
            roomEnd = out + room;
            card = out;
            questionEnd = nullptr;
            at = record;
            continue;
        }
        const __m128i bytes = load(at);
        const unsigned high = maskOf(bytes);
        const unsigned crs = maskOf(_mm_cmpeq_epi8(bytes, carriageReturns));
        unsigned stops = maskOf(_mm_or_si128(_mm_cmpeq_epi8(bytes, separators),
                                             _mm_cmpeq_epi8(bytes, lineFeeds))) |
                         crs;
        unsigned awkward =
            maskOf(_mm_or_si128(_mm_cmpeq_epi8(bytes, quotes), _mm_cmpeq_epi8(bytes, tabs)));
        // The converted bytes, and which of the sixteen they came from.
        __m128i converted = bytes;
        unsigned kept = 0xFFFF;
        // A CR or a letter's lead byte last of the sixteen goes with the next step.
        unsigned carried = crs & 0x8000;
        if (high != 0) {
            const __m128i isD0 = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD0)));
            const __m128i isD1 = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD1)));
            const __m128i afterD0 = _mm_slli_si128(isD0, 1);
            const __m128i afterD1 = _mm_slli_si128(isD1, 1);
            // As signed bytes: 80..8F are -128..-113, 90..BF are -112..-65. D0 90..BF is А..п
            // (C0..EF), D1 80..8F is р..я (F0..FF).
            const __m128i low = _mm_cmplt_epi8(bytes, _mm_set1_epi8(-112));
            const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-113)),
                                                _mm_cmplt_epi8(bytes, _mm_set1_epi8(-64)));
            const unsigned letterEnds =
                maskOf(_mm_or_si128(_mm_and_si128(afterD0, upper), _mm_and_si128(afterD1, low)));
            const unsigned leads = maskOf(_mm_or_si128(isD0, isD1));
            carried |= leads & 0x8000;
            awkward |= (high & ~(leads | letterEnds)) | (leads & ~(letterEnds >> 1) & 0x7FFF);
            converted =
                _mm_add_epi8(bytes, _mm_or_si128(_mm_and_si128(afterD0, _mm_set1_epi8(0x30)),
                                                 _mm_and_si128(afterD1, _mm_set1_epi8(0x70))));
            kept = ~leads & 0xFFFF;
            const __m128i front =
                _mm_shuffle_epi8(converted, load(simd::kGathers[kept & 0xFF].data()));
            const __m128i back = _mm_shuffle_epi8(_mm_srli_si128(converted, 8),
                                                  load(simd::kGathers[kept >> 8].data()));
            const int frontCount = std::popcount(kept & 0xFF);
            converted = _mm_or_si128(
                front,
                _mm_shuffle_epi8(
                    back, _mm_sub_epi8(identity, _mm_set1_epi8(static_cast<char>(frontCount)))));
        }
        // The bytes of the step that are read in it.
        const auto usable = static_cast<unsigned>(std::countr_zero(awkward | carried | 0x10000u));
        stops &= (1u << usable) - 1;
        // Where the piece not yet stored starts among the converted bytes.
        unsigned from = 0;
        bool stopped = false;
        while (stops != 0) {
            const auto stop = static_cast<unsigned>(std::countr_zero(stops));
            stops &= stops - 1;
            const auto to = static_cast<unsigned>(std::popcount(kept & ((1u << stop) - 1)));
            put(out, converted, identity, from);
            out += to - from;
            from = to + 1;
            const char c = at[stop];
            if (c == separator) {
                if (questionEnd != nullptr) {
                    // A third field: for the plainer path.
                    stopped = true;
                    break;
                }
                questionEnd = out;
                std::memcpy(out, "\r\n", 2);
                out += 2;
                continue;
            }
            unsigned next = stop + 1;
            if (c == '\r') {
                // Only as a line end, before LF (a CR at the step's end waits for the next).
                if (at[stop + 1] != '\n') {
                    stopped = true;
                    break;
                }
                stops &= ~(1u << (stop + 1));
                ++from;
                ++next;
            }
            if (questionEnd == nullptr) {
                // A record of one field.
                questionEnd = out;
                std::memcpy(out, "\r\n", 2);
                out += 2;
            }
            if (out == card + 2) {
                // A record of two empty texts (a blank line among them) is no card.
                out = card;
            } else {
                std::memcpy(out, "\r\n", 2);
                out += 2;
                sink.commitCp1251(static_cast<std::size_t>(questionEnd - card),
                                  static_cast<std::size_t>(out - questionEnd) - 4);
            }
            ++swept.lines;
            record = at + next;
            card = out;
            questionEnd = nullptr;
        }
        if (stopped || (usable != 16 && (carried & (1u << usable)) == 0))
            break;
        put(out, converted, identity, from);
        out += static_cast<unsigned>(std::popcount(kept & ((1u << usable) - 1))) - from;
        at += usable;
    }
    swept.bytes = static_cast<std::size_t>(record - begin);
    return swept;
}

#else

bool canSweepTables() {
    return false;
}

SweptRecords sweepTableRecords(std::string_view, char, CardSink&) {
    return {};
}

#endif

} // namespace lexorin::core
