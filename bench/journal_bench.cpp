// The crash journal's cost: what reporting a change costs the window's thread (encoding the
// change and handing it to the writer) while the writer keeps its copy of two lists of a million
// cards, and the bytes the journal grows by per change. The hour of drilling at the shortest
// delays follows from those bytes: the settings allow a question delay of 50 ms and an answer
// delay of 0, so at most 72,000 cards are shown in an hour; with a repeat limit of one each
// showing sets the counter (from empty to "0", then counted to "1") and retires the card.
#include "core/cards/list_change.h"
#include "core/journal/journal_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace lexorin::core;
namespace change = lexorin::core::change;

constexpr int kCards = 1'000'000;
constexpr double kShowingsPerHour = 3600.0 * 1000.0 / 50.0;

CardList bigList() {
    CardList list;
    list.reserve(kCards, std::size_t{kCards} * 24);
    for (int i = 1; i <= kCards; ++i)
        list.appendRow(std::to_string(i), "question " + std::to_string(i),
                       "answer " + std::to_string(i));
    return list;
}

class Folder {
public:
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lexorin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~Folder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

ListChange retire(int row) {
    return change::Retire{row};
}

ListChange counter(int row, std::string_view text) {
    return change::SetCell{ListId::ToLearn, Column::Counter, row, text};
}

ListChange typedCard(std::string_view question, std::string_view answer) {
    return change::AddCard{AddPlace::End, question, answer};
}

// Reports `make(i)` for as many iterations as the benchmark runs; the window thread's cost per
// change is the time, the journal's bytes per change a counter.
template <class Make> void reportChanges(benchmark::State& state, Make make) {
    static const CardList toLearn = bigList();
    const Folder folder;
    JournalWriter writer(folder.path(), toLearn, CardList(), {}, false, JournalWriter::Options{});
    std::int64_t n = 0;
    for (auto _ : state) {
        writer.change(make(n));
        ++n;
    }
    writer.flush();
    const double bytes =
        static_cast<double>(writer.stats().bytesWritten - kJournalHeaderSize) / double(n);
    state.counters["journal_bytes_per_change"] = bytes;
}

void BM_JournalRetire(benchmark::State& state) {
    reportChanges(state, [](std::int64_t n) { return retire(1 + static_cast<int>(n % 1000)); });
}
BENCHMARK(BM_JournalRetire)->Unit(benchmark::kMicrosecond)->Iterations(100000);

void BM_JournalCounterUpdate(benchmark::State& state) {
    reportChanges(state, [](std::int64_t n) {
        static const std::string texts[] = {"0", "1", "7"};
        return counter(1 + static_cast<int>(n % 1000), texts[n % 3]);
    });
}
BENCHMARK(BM_JournalCounterUpdate)->Unit(benchmark::kMicrosecond)->Iterations(100000);

void BM_JournalTypedCard(benchmark::State& state) {
    reportChanges(state, [](std::int64_t) {
        return typedCard("a typed question of some length", "and its answer");
    });
}
BENCHMARK(BM_JournalTypedCard)->Unit(benchmark::kMicrosecond)->Iterations(100000);

// A replacement costs the window's thread the copy of the list only; the writer encodes it.
void BM_JournalReplaceMillion(benchmark::State& state) {
    static const CardList toLearn = bigList();
    const Folder folder;
    JournalWriter writer(folder.path(), toLearn, CardList(), {}, false, JournalWriter::Options{});
    for (auto _ : state)
        writer.replaceList(ListId::ToLearn, toLearn);
    writer.flush();
}
BENCHMARK(BM_JournalReplaceMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

// The journal's bytes for an hour of drilling at the shortest delays, from the records one
// showing writes (counter set to "0", counted to "1", the card retired).
void BM_JournalHourOfDrilling(benchmark::State& state) {
    const Folder folder;
    double perShowing = 0;
    for (auto _ : state) {
        CardList toLearn;
        toLearn.appendRow("1", "question", "answer");
        JournalWriter writer(folder.path(), toLearn, CardList(), {}, false,
                             JournalWriter::Options{});
        writer.change(counter(1, "0"));
        writer.change(counter(1, "1"));
        writer.change(retire(1));
        writer.flush();
        perShowing = static_cast<double>(writer.stats().bytesWritten - kJournalHeaderSize);
    }
    state.counters["bytes_per_showing"] = perShowing;
    state.counters["showings_per_hour"] = kShowingsPerHour;
    state.counters["MB_per_hour"] = perShowing * kShowingsPerHour / 1e6;
}
BENCHMARK(BM_JournalHourOfDrilling)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
