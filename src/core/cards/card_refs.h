#pragma once
// The encodings of the card list's references, shared by its row operations (card_list.cpp) and
// its text store (card_text_store.cpp); nothing outside the list uses them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lexorin::core::card_refs {

inline constexpr std::uint64_t kFileBit = std::uint64_t{1} << 63;

// The list's file space: every adopted file gets a range of positions, so that one number finds
// both the file and the place in it.
inline constexpr int kPositionBits = 36;
inline constexpr std::uint64_t kFileSpace = std::uint64_t{1} << kPositionBits;

// TextRef: 24-bit length in the low bits, above it the arena offset or the file position.
inline constexpr int kLengthBits = 24;
inline constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;
inline constexpr std::uint64_t kMaxArenaOffset = (std::uint64_t{1} << (63 - kLengthBits)) - 1;
inline constexpr std::size_t kLongPrefix = sizeof(std::uint64_t);

// A file card: kFileBit, kCrlfBit when the question line ends with CR LF, the 36-bit position
// of the question, then the lengths of question and answer, 13 bits each. A card with a longer
// text becomes a TextPair of two file references instead.
inline constexpr std::uint64_t kCrlfBit = std::uint64_t{1} << 62;
inline constexpr int kCardLengthBits = 13;
inline constexpr std::uint64_t kCardLengthMask = (std::uint64_t{1} << kCardLengthBits) - 1;
inline constexpr int kCardPositionShift = 2 * kCardLengthBits;

// Below this arena size garbage is left alone: compaction would cost more than it frees.
inline constexpr std::size_t kCompactionThreshold = std::size_t{1} << 20;

inline bool isFile(std::uint64_t ref) {
    return (ref & kFileBit) != 0;
}
inline std::uint64_t refLength(std::uint64_t ref) {
    return ref & kLengthMask;
}
inline std::uint64_t refOffset(std::uint64_t ref) {
    return (ref & ~kFileBit) >> kLengthBits;
}
inline std::uint64_t fileTextRef(std::uint64_t position, std::size_t length) {
    return kFileBit | (position << kLengthBits) | length;
}

inline std::uint64_t cardPosition(std::uint64_t card) {
    return (card >> kCardPositionShift) & (kFileSpace - 1);
}
inline std::size_t cardQuestionLength(std::uint64_t card) {
    return static_cast<std::size_t>((card >> kCardLengthBits) & kCardLengthMask);
}
inline std::size_t cardAnswerLength(std::uint64_t card) {
    return static_cast<std::size_t>(card & kCardLengthMask);
}
inline std::size_t cardLineEnd(std::uint64_t card) {
    return (card & kCrlfBit) != 0 ? 2 : 1;
}
inline std::uint64_t withCardPosition(std::uint64_t card, std::uint64_t position) {
    return (card & ~((kFileSpace - 1) << kCardPositionShift)) | (position << kCardPositionShift);
}

inline bool isInside(std::string_view text, const std::string& arena) {
    const char* const first = arena.data();
    const char* const last = first + arena.size();
    return !text.empty() && std::less_equal<const char*>{}(first, text.data()) &&
           std::less<const char*>{}(text.data(), last);
}

// The value of a decimal text written the way a number prints (no sign, no leading zero), when
// it is below limit.
inline bool plainNumber(std::string_view text, std::uint32_t limit, std::uint32_t& value) {
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0'))
        return false;
    std::uint64_t result = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (result >= limit)
        return false;
    value = static_cast<std::uint32_t>(result);
    return true;
}

template <class Vector> std::size_t capacityBytes(const Vector& v) {
    return v.capacity() * sizeof(typename Vector::value_type);
}

} // namespace lexorin::core::card_refs
