// Finding a card in a list of a million, ignoring case: one find from the first card on through
// every card (the text is found nowhere, or only in the last card), the worst a find can take.
// The lists are the generated card file read as it is (Windows-1251), the same cards in a UTF-8
// file, the Windows-1251 list after a shuffle (its cards then lie all over the file's bytes), and
// the cards as texts of the list's own (typed or edited, UTF-8).
//
// Each find must take at most 50 ms.

#include "card_file.h"

#include "core/cards/card_list.h"
#include "core/cards/card_search.h"
#include "core/cards/list_editing.h"
#include "core/cards/random_source.h"
#include "core/formats/dictionary.h"
#include "core/text/cp1251.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace {

using lexorin::core::CardList;
using lexorin::core::CardSearch;
using lexorin::core::Column;
using lexorin::core::SearchDirection;

constexpr int kCards = 1'000'000;

enum class Layout { Cp1251File, Utf8File, Cp1251Shuffled, OwnTexts };

std::filesystem::path g_folder;

std::filesystem::path cardFile() {
    const std::filesystem::path file = g_folder / "cards.txt";
    if (!std::filesystem::exists(file))
        lexorin::bench::writeCardFile(file, kCards);
    return file;
}

// The same cards in UTF-8, marked as such.
std::filesystem::path utf8CardFile() {
    const std::filesystem::path file = g_folder / "cards-utf8.txt";
    if (std::filesystem::exists(file))
        return file;
    std::ifstream in(cardFile(), std::ios::binary);
    const std::string cp1251((std::istreambuf_iterator<char>(in)), {});
    std::ofstream out(file, std::ios::binary);
    out << "\xEF\xBB\xBF" << lexorin::core::cp1251ToUtf8(cp1251);
    if (!out) {
        std::cerr << "cannot write " << file << '\n';
        std::exit(1);
    }
    return file;
}

std::unique_ptr<CardList> makeList(Layout layout) {
    auto list = std::make_unique<CardList>();
    lexorin::core::loadDictionary(layout == Layout::Utf8File ? utf8CardFile() : cardFile(), *list);
    if (layout == Layout::Cp1251Shuffled) {
        lexorin::core::BulkRandom random({1, 2, 3, 4});
        lexorin::core::mixCards(*list, random);
    } else if (layout == Layout::OwnTexts) {
        auto own = std::make_unique<CardList>();
        own->reserve(static_cast<std::size_t>(kCards), 64 * static_cast<std::size_t>(kCards));
        for (int row = 1; row < list->rowCount(); ++row)
            own->appendRow(list->cell(Column::Number, row), list->cell(Column::Question, row),
                           list->cell(Column::Answer, row));
        return own;
    }
    return list;
}

// Each layout's list, made once for all the benchmarks that read it.
const CardList& list(Layout layout) {
    static std::map<Layout, std::unique_ptr<CardList>> lists;
    std::unique_ptr<CardList>& made = lists[layout];
    if (!made)
        made = makeList(layout);
    return *made;
}

std::size_t textBytes(const CardList& cards) {
    std::size_t bytes = 0;
    for (int row = 1; row < cards.rowCount(); ++row)
        bytes += cards.storedText(Column::Question, row).bytes.size() +
                 cards.storedText(Column::Answer, row).bytes.size();
    return bytes;
}

// What is looked for: texts that hold no card (their first letters are common, so that the
// prefilter lets many places through), and the last card's question in capitals.
enum class Wanted { CyrillicNowhere, LatinNowhere, LastCardInCapitals };

std::string wanted(Wanted what, const CardList& cards) {
    switch (what) {
    case Wanted::CyrillicNowhere:
        return "ДОМИК7";
    case Wanted::LatinNowhere:
        return "Qu7";
    case Wanted::LastCardInCapitals: {
        // The generated words are of small Latin or Cyrillic letters, whose capitals lie 32 below
        // them in Windows-1251.
        std::string cp1251;
        lexorin::core::appendUtf8AsCp1251(cards.cell(Column::Question, cards.rowCount() - 1),
                                          cp1251);
        for (char& c : cp1251) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte >= 'a' && byte <= 'z') || byte >= 0xE0)
                c = static_cast<char>(byte - 32);
        }
        return lexorin::core::cp1251ToUtf8(cp1251);
    }
    }
    return {};
}

void BM_FindCard(benchmark::State& state, Layout layout, Wanted what, SearchDirection direction) {
    const CardList& cards = list(layout);
    const CardSearch search(wanted(what, cards));
    const int from = direction == SearchDirection::Forward ? 1 : cards.rowCount() - 1;
    int found = 0;
    for (auto _ : state) {
        const auto match = search.find(cards, from, direction);
        found = match ? match->row : 0;
        benchmark::DoNotOptimize(found);
    }
    const bool expected = what == Wanted::LastCardInCapitals;
    if (found != (expected ? cards.rowCount() - 1 : 0))
        state.SkipWithError("the find went wrong");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(textBytes(cards)));
    state.counters["cards"] = cards.rowCount() - 1;
}

constexpr auto kForward = SearchDirection::Forward;
constexpr auto kBackward = SearchDirection::Backward;

BENCHMARK_CAPTURE(BM_FindCard, cp1251_file_cyrillic_nowhere, Layout::Cp1251File,
                  Wanted::CyrillicNowhere, kForward)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindCard, cp1251_file_latin_nowhere, Layout::Cp1251File, Wanted::LatinNowhere,
                  kForward)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindCard, cp1251_file_cyrillic_nowhere_backward, Layout::Cp1251File,
                  Wanted::CyrillicNowhere, kBackward)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindCard, cp1251_file_last_card, Layout::Cp1251File,
                  Wanted::LastCardInCapitals, kForward)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindCard, cp1251_shuffled_cyrillic_nowhere, Layout::Cp1251Shuffled,
                  Wanted::CyrillicNowhere, kForward)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindCard, utf8_file_cyrillic_nowhere, Layout::Utf8File,
                  Wanted::CyrillicNowhere, kForward)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindCard, utf8_file_latin_nowhere, Layout::Utf8File, Wanted::LatinNowhere,
                  kForward)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindCard, own_texts_cyrillic_nowhere, Layout::OwnTexts,
                  Wanted::CyrillicNowhere, kForward)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindCard, own_texts_last_card, Layout::OwnTexts, Wanted::LastCardInCapitals,
                  kForward)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lexorin-search-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "cannot create a temporary folder\n";
        return 1;
    }
    g_folder = pattern;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_folder);
    return 0;
}
