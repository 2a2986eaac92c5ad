// The wide paths give what their plain twins give, on any bytes: the byte searches, and the
// conversions between UTF-8 and Windows-1251 that take sixteen bytes a step. Random texts are
// built of the pieces that decide the steps (ASCII, the letters А..я and their neighbours, other
// characters, stray and cut-off bytes), in runs that cross the steps at every offset, and each
// is handed over at every start within a step.
#include "core/text/cp1251.h"
#include "core/text/simd.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace lexorin::core {
namespace {

std::string randomText(std::mt19937& random) {
    static const std::string pieces[] = {"a",
                                         "Z",
                                         " ",
                                         "\t",
                                         "\r",
                                         "\n",
                                         "\"",
                                         ",",
                                         ";",
                                         "ж",
                                         "Я",
                                         "ё",
                                         "Ё",
                                         "р",
                                         "п",
                                         "А",
                                         "я",
                                         "€",
                                         "日",
                                         "😀",
                                         "\xD0",
                                         "\xD1\xC0",
                                         "\x80",
                                         "\xFF",
                                         "\xC2\xA0",
                                         "\xE2",
                                         "abcdefgh",
                                         "кошка",
                                         "ПРИВЕТмир",
                                         "\xC0\x80",
                                         "\xED\xA0\x80",
                                         "\xF4\x90\x80\x80"};
    std::string text;
    const int parts = static_cast<int>(random() % 40);
    for (int i = 0; i < parts; ++i) {
        // Mostly letters and ASCII, so that whole steps of them come up.
        const std::size_t pick =
            random() % 3 == 0 ? random() % std::size(pieces) : std::size(pieces) - 4 + random() % 2;
        text += pieces[pick];
    }
    return text;
}

// What each path gives for one text.
struct Outcome {
    std::vector<std::size_t> stops;
    std::uint64_t bits = 0;
    std::size_t count = 0;
    Utf8Scan scan;
    bool fits = false;
    bool encoded = false;
    std::string cp1251;
    std::string utf8;
    std::size_t upToStops = 0;
    std::string upToStopsBytes;

    bool operator==(const Outcome& o) const {
        return stops == o.stops && bits == o.bits && count == o.count &&
               scan.validLength == o.scan.validLength && scan.hasMultiByte == o.scan.hasMultiByte &&
               fits == o.fits && encoded == o.encoded && cp1251 == o.cp1251 && utf8 == o.utf8 &&
               upToStops == o.upToStops && upToStopsBytes == o.upToStopsBytes;
    }
};

Outcome outcomeOf(std::string_view text, bool plain) {
    const simd::PlainPaths paths(plain);
    Outcome o;
    constexpr std::array<char, 5> kStops = {';', '\n', '"', '\r', '\t'};
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p != end; ++p) {
        p = simd::findFirstOf(p, end, kStops);
        o.stops.push_back(static_cast<std::size_t>(p - text.data()));
        if (p == end)
            break;
    }
    if (text.size() >= 64)
        o.bits = simd::byteBits(text.data(), '\n');
    o.count = simd::countByte(text, '\xD0');
    o.scan = scanUtf8(text);
    o.fits = fitsCp1251(text);
    o.encoded = appendUtf8AsCp1251(text, o.cp1251);
    o.utf8 = cp1251ToUtf8(text);
    const Cp1251UpToStops convert("\t\n\r\"");
    std::string out(text.size() + 16, '\0');
    const Cp1251UpToStops::Result result = convert(text, out.data());
    o.upToStops = result.read;
    o.upToStopsBytes.assign(out.data(), result.end);
    return o;
}

TEST(SimdPaths, WideAndPlainGiveTheSameOnAnyText) {
    std::mt19937 random(11);
    for (int round = 0; round < 4000; ++round) {
        const std::string text = randomText(random);
        for (std::size_t start = 0; start < std::min<std::size_t>(16, text.size() + 1); ++start) {
            const std::string_view piece = std::string_view(text).substr(start);
            ASSERT_TRUE(outcomeOf(piece, false) == outcomeOf(piece, true))
                << "text of " << piece.size() << " bytes from offset " << start << " of round "
                << round;
        }
    }
}

// The switch itself: while it is on, no wide path is taken, and it restores what it found.
TEST(SimdPaths, PlainPathsSwitchNestsAndRestores) {
    const bool wide = simd::sse2();
    {
        const simd::PlainPaths plain;
        EXPECT_FALSE(simd::sse2());
        EXPECT_FALSE(simd::ssse3());
        {
            const simd::PlainPaths again(false);
            EXPECT_EQ(simd::sse2(), wide);
        }
        EXPECT_FALSE(simd::sse2());
    }
    EXPECT_EQ(simd::sse2(), wide);
}

} // namespace
} // namespace lexorin::core
