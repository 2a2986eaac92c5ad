// Whatever sequence of commands built the two lists, each holds the reference's cards, saves
// exactly the bytes a plain writer makes of them, and those bytes read back as the same cards.
// Seeded random sequences of commands; LEXORIN_MODEL_RUNS and LEXORIN_MODEL_SEED run more, or
// one again, by hand.
#include "list_model.h"
#include "temp_dir.h"

#include "core/text/simd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace lexorin::core {
namespace {

using testing::TempDir;

std::uint64_t environmentNumber(const char* name, std::uint64_t otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : otherwise;
}

// A few seconds in an optimized build; the sanitizer build, unoptimized, runs fewer.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kDefaultRuns = 60;
#else
constexpr std::uint64_t kDefaultRuns = 300;
#endif

// Both ways of reading and writing the texts: with the processor's wide steps and without.
class CardListModel : public ::testing::TestWithParam<bool> {};

TEST_P(CardListModel, SavingAnyListWritesExactlyItsCards) {
    const simd::PlainPaths paths(GetParam());
    const std::uint64_t runs = environmentNumber("LEXORIN_MODEL_RUNS", kDefaultRuns);
    const std::uint64_t firstSeed = environmentNumber("LEXORIN_MODEL_SEED", 1);
    for (std::uint64_t seed = firstSeed; seed < firstSeed + runs; ++seed) {
        std::mt19937_64 random(seed);
        std::vector<std::uint8_t> bytes(4096);
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(random());
        TempDir dir;
        model::ByteStream stream(bytes);
        model::ListModel lists(dir.path(), true);
        const std::string fault = lists.run(stream, 60);
        ASSERT_TRUE(fault.empty()) << "seed " << seed << " (LEXORIN_MODEL_SEED=" << seed
                                   << " LEXORIN_MODEL_RUNS=1 repeats it): " << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CardListModel, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "plain" : "wide";
                         });

// The reference itself, on the cases that decide it: a model test is only as good as it.
struct ReferenceCase {
    const char* name;
    std::string file;
    model::Cards cards;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << c.name;
}

class CardListReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(CardListReference, ReadsTheFileAsTheRulesSay) {
    EXPECT_EQ(model::plainRead(GetParam().file), GetParam().cards);
    CardList list;
    appendDictionary(GetParam().file, list);
    EXPECT_EQ(list.rowCount() - 1, static_cast<int>(GetParam().cards.size()));
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Files, CardListReference,
    ::testing::Values(ReferenceCase{"Empty", "", {}},
                      ReferenceCase{"CrLf", "q\r\na\r\n", {{"q", "a"}}},
                      ReferenceCase{"NoAnswerLine", "q\r\na\r\nq2", {{"q", "a"}, {"q2", ""}}},
                      ReferenceCase{"BareCrAtTheEnd", "q\r\na\r\nq2\r", {{"q", "a"}, {"q2", ""}}},
                      ReferenceCase{"LoneCr", "q\rx\na\n", {{"qx", "a"}}},
                      ReferenceCase{"EmptyLineEnds", "q\na\n\r\nx\ny\n", {{"q", "a"}}},
                      ReferenceCase{"CtrlZLast", "q\na\x1A", {{"q", "a"}}},
                      ReferenceCase{"Utf16Le", "\xFF\xFEq\0\n\0"s, {{"q", ""}}},
                      ReferenceCase{"Cp1251", "\xE4\n\xEE\n", {{"д", "о"}}}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace lexorin::core
