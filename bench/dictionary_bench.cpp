// Loading, saving and editing a dictionary of a million cards, the size of the largest lists in
// use; and loading and saving the same cards as a tab-separated table and as KVTML.
//
// The card file is generated once per run (deterministically) into a temporary folder. Besides
// the time, each benchmark reports the footprint of the loaded list and the process's peak
// resident memory (VmHWM), which together show what a load costs beyond the bare texts.
//
//   lexorin_bench --keep-file=PATH   writes the card file to PATH (unless it is there already)
//                                    and the same cards to PATH.tsv and PATH.kvtml, leaves them
//                                    there and runs the benchmarks on them (for comparing with
//                                    other tools, and for running benchmarks one process each).

#include "card_file.h"

#include "core/cards/card_list.h"
#include "core/cards/list_editing.h"
#include "core/cards/random_source.h"
#include "core/formats/card_file.h"
#include "core/formats/dictionary.h"
#include "core/text/cp1251.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using lexorin::core::CardList;

constexpr int kCards = 1'000'000;

// A memory figure of this process from /proc/self/status ("VmHWM" the peak resident set,
// "VmRSS" the resident set now) in bytes, or 0 where /proc does not tell.
double statusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) * 1024.0;
    }
    return 0;
}

double peakResidentBytes() {
    return statusBytes("VmHWM");
}

double residentBytes() {
    return statusBytes("VmRSS");
}

// Resets the peak so that each benchmark reports its own (Linux: "5" to clear_refs).
void resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

std::filesystem::path g_cardFile;

// The yardstick: `wc -l` on the same file, started as its own process as a user would.
void BM_WcL(benchmark::State& state) {
    const std::string path = g_cardFile.string();
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char* const args[] = {const_cast<char*>("wc"), const_cast<char*>("-l"),
                              const_cast<char*>(path.c_str()), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawnp(&child, "wc", &actions, nullptr, args, environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || waitpid(child, &status, 0) != child || status != 0)
            state.SkipWithError("wc -l failed");
    }
}
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadDictionary(benchmark::State& state) {
    const double before = residentBytes();
    resetPeakResident();
    std::size_t footprint = 0;
    for (auto _ : state) {
        CardList list;
        const std::size_t cards = lexorin::core::loadDictionary(g_cardFile, list).cards;
        if (cards != static_cast<std::size_t>(kCards))
            state.SkipWithError("wrong number of cards");
        footprint = list.memoryBytes();
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(g_cardFile)));
    state.counters["list_MB"] = static_cast<double>(footprint) / 1e6;
    state.counters["peak_rss_MB"] = peakResidentBytes() / 1e6;
    state.counters["peak_over_start_MB"] = (peakResidentBytes() - before) / 1e6;
}
BENCHMARK(BM_LoadDictionary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The other yardstick, for saving: the card file's bytes written to a new file and flushed to
// disk, the least any durable save of them costs on this disk.
void BM_WriteAndSync(benchmark::State& state) {
    std::ifstream in(g_cardFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto target = g_cardFile.parent_path() / "written.txt";
    for (auto _ : state) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written =
            fd >= 0 &&
            ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!written)
            state.SkipWithError("cannot write");
        std::filesystem::remove(target);
    }
}
BENCHMARK(BM_WriteAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saves the list over and over (atomically, flushed to disk, as the program does), reporting the
// peak memory the saves add.
void measureSaves(benchmark::State& state, const CardList& list) {
    const auto target = g_cardFile.parent_path() / "saved.txt";
    resetPeakResident();
    const double before = peakResidentBytes();
    for (auto _ : state)
        lexorin::core::saveDictionary(target, list);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(target)));
    state.counters["peak_rss_MB"] = peakResidentBytes() / 1e6;
    state.counters["extra_peak_MB"] = (peakResidentBytes() - before) / 1e6;
    std::filesystem::remove(target);
}

// A save of the list as it was read: the file's bytes are copied through.
void BM_SaveDictionary(benchmark::State& state) {
    CardList list;
    lexorin::core::loadDictionary(g_cardFile, list);
    measureSaves(state, list);
}
BENCHMARK(BM_SaveDictionary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The close's save of a list left as it was read, over the very file it came from: nothing is
// written, and what it costs is the look at the list and at the file.
void BM_CloseSaveUnchanged(benchmark::State& state) {
    CardList list;
    lexorin::core::loadDictionary(g_cardFile, list);
    for (auto _ : state) {
        if (lexorin::core::saveDictionaryIfChanged(g_cardFile, list))
            state.SkipWithError("an unchanged list was written");
    }
}
BENCHMARK(BM_CloseSaveUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

// A save after 1 % of the cards were edited (every hundredth question): the edited cards are
// encoded, the runs of untouched cards between them copied as they are.
void BM_SaveAfterEditing(benchmark::State& state) {
    CardList list;
    lexorin::core::loadDictionary(g_cardFile, list);
    for (int row = 1; row < list.rowCount(); row += 100)
        list.setCell(lexorin::core::Column::Question, row,
                     "изменённый вопрос " + std::to_string(row));
    measureSaves(state, list);
}
BENCHMARK(BM_SaveAfterEditing)->Unit(benchmark::kMillisecond)->UseRealTime();

// The crash journal's copy of a million cards, kept in step with the list on the writer's thread:
// the memory the copy takes when made, after edits that touch every chunk of rows (made alike in
// both, as the writer makes them), and after the writer shares the rows the two hold alike again
// (what is timed: the edits and the sharing).
void BM_JournalCopyOfRows(benchmark::State& state) {
    using lexorin::core::Column;
    CardList list;
    lexorin::core::loadDictionary(g_cardFile, list);
    const double loaded = residentBytes();
    CardList copy = list;
    const double copied = residentBytes();
    double edited = copied;
    double shared = copied;
    int round = 0;
    for (auto _ : state) {
        const std::string counter = std::to_string(++round);
        for (int row = 1; row < list.rowCount(); row += 10'000) {
            list.setCell(Column::Counter, row, counter);
            copy.setCell(Column::Counter, row, counter);
        }
        edited = residentBytes();
        copy.shareEqualRows(list.sharedRows());
        shared = residentBytes();
    }
    if (copy.cell(Column::Counter, 1) != list.cell(Column::Counter, 1))
        state.SkipWithError("the copy lost a change");
    state.counters["copy_MB"] = (copied - loaded) / 1e6;
    state.counters["after_edits_MB"] = (edited - loaded) / 1e6;
    state.counters["after_sharing_MB"] = (shared - loaded) / 1e6;
}
BENCHMARK(BM_JournalCopyOfRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The encoding work of a save without the disk: the bytes of the file, built in memory.
void BM_DictionaryBytes(benchmark::State& state) {
    CardList list;
    lexorin::core::loadDictionary(g_cardFile, list);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = lexorin::core::dictionaryBytes(list);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_DictionaryBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shuffle command's work: 6n + 7 exchanges of the questions and answers of two card rows
// drawn from the program's random source.
void BM_MixCards(benchmark::State& state) {
    CardList list;
    lexorin::core::loadDictionary(g_cardFile, list);
    lexorin::core::ClockSeededRandom random;
    for (auto _ : state) {
        lexorin::core::mixCards(list, random);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * (std::int64_t{list.rowCount()} * 6 + 1));
}
BENCHMARK(BM_MixCards)->Unit(benchmark::kMillisecond)->UseRealTime();

// The move-back command's work: every learnt card appended to the to-learn list (here a list of
// a million cards too), numbered, and the learnt list emptied.
void BM_MoveAllCards(benchmark::State& state) {
    CardList cards;
    lexorin::core::loadDictionary(g_cardFile, cards);
    std::optional<CardList> learnt, toLearn;
    for (auto _ : state) {
        state.PauseTiming();
        learnt = cards;
        toLearn = cards;
        state.ResumeTiming();
        lexorin::core::moveAllCards(*learnt, *toLearn);
        benchmark::DoNotOptimize(*toLearn);
    }
    state.SetItemsProcessed(state.iterations() * kCards);
    state.counters["to_learn_rows"] = static_cast<double>(toLearn->rowCount());
}
BENCHMARK(BM_MoveAllCards)->Unit(benchmark::kMillisecond)->UseRealTime();

// A card typed in at the top of a million cards: every question and answer moves down a row.
void BM_AddCardAtTop(benchmark::State& state) {
    CardList list;
    lexorin::core::loadDictionary(g_cardFile, list);
    for (auto _ : state) {
        lexorin::core::addCard(list, "вопрос", "ответ", lexorin::core::AddPlace::Top);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_AddCardAtTop)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------------------------
// Saves of lists whose cards came from files of other encodings and kinds: a save is linear in
// the cards whatever their origins, so that a million cards read from UTF-8 save in about the
// time of a plain Windows-1251 list (BM_SaveDictionary). Each list holds the same cards (the
// card file's), in the first `cards` rows, so that only their origins differ.

enum class Origin : int {
    Cp1251,         // the card file itself
    Utf8,           // the same cards in a UTF-8 dictionary (with a byte-order mark)
    Cp1251ThenUtf8, // ten cards of a Windows-1251 dictionary, then the UTF-8 dictionary's
    Table,          // a table read by the comma-separated reader (which finds the tabs)
    Blocks,         // blocks of 1000 cards taken in turn from the three files above
};

const char* originName(Origin origin) {
    switch (origin) {
    case Origin::Cp1251:
        return "cp1251";
    case Origin::Utf8:
        return "utf8";
    case Origin::Cp1251ThenUtf8:
        return "cp1251_then_utf8";
    case Origin::Table:
        return "table";
    case Origin::Blocks:
        return "blocks";
    }
    return "";
}

std::filesystem::path utf8File() {
    return g_cardFile.string() + ".utf8.txt";
}

std::filesystem::path tenCardsFile() {
    return g_cardFile.string() + ".ten.txt";
}

// The card file's cards as a UTF-8 dictionary, and a Windows-1251 dictionary of ten other
// cards, beside the card file, unless they are there already.
void writeOriginFiles() {
    if (!std::filesystem::exists(utf8File())) {
        std::ifstream in(g_cardFile, std::ios::binary);
        const std::string cp1251((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        const std::string utf8 = "\xEF\xBB\xBF" + lexorin::core::cp1251ToUtf8(cp1251);
        std::ofstream(utf8File(), std::ios::binary)
            .write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
    }
    if (!std::filesystem::exists(tenCardsFile())) {
        std::string ten;
        for (int i = 0; i < 10; ++i)
            ten += "\xF1\xEB\xEE\xE2\xEE " + std::to_string(i) + "\r\nword\r\n";
        std::ofstream(tenCardsFile(), std::ios::binary)
            .write(ten.data(), static_cast<std::streamsize>(ten.size()));
    }
}

std::filesystem::path formatFile(lexorin::core::CardFormat format);

// A list of `cards` cards of the origin. Where the origin starts with a dictionary, that
// dictionary is read from `study` (a copy of it made here), as the close's list comes from the
// state file it is written back to.
CardList originList(Origin origin, int cards, const std::filesystem::path& study) {
    using lexorin::core::CardFormat;
    const auto dictionary = [&](const std::filesystem::path& file, CardList& list) {
        std::filesystem::copy_file(file, study, std::filesystem::copy_options::overwrite_existing);
        lexorin::core::loadDictionary(study, list);
    };
    CardList list;
    switch (origin) {
    case Origin::Cp1251:
        dictionary(g_cardFile, list);
        break;
    case Origin::Utf8:
        dictionary(utf8File(), list);
        break;
    case Origin::Cp1251ThenUtf8:
        dictionary(tenCardsFile(), list);
        lexorin::core::loadDictionary(utf8File(), list);
        break;
    case Origin::Table:
        lexorin::core::loadCardFile(formatFile(CardFormat::TabSeparated),
                                    CardFormat::CommaSeparated, list);
        break;
    case Origin::Blocks: {
        CardList sources[3];
        dictionary(g_cardFile, sources[0]);
        lexorin::core::loadDictionary(utf8File(), sources[1]);
        lexorin::core::loadCardFile(formatFile(CardFormat::TabSeparated),
                                    CardFormat::CommaSeparated, sources[2]);
        constexpr int kBlock = 1000;
        for (int first = 1, turn = 0; first <= cards; first += kBlock, turn = (turn + 1) % 3)
            list.appendRows(sources[turn], first, std::min(first + kBlock, cards + 1));
        break;
    }
    }
    list.setRowCount(cards + 1);
    return list;
}

// A save (atomically, flushed) of the list of the origin, to a new file.
void BM_SaveOrigin(benchmark::State& state) {
    const auto origin = static_cast<Origin>(state.range(0));
    const auto cards = static_cast<int>(state.range(1));
    const CardList list = originList(origin, cards, g_cardFile.parent_path() / "study.txt");
    if (list.rowCount() != cards + 1)
        state.SkipWithError("wrong number of cards");
    state.SetLabel(originName(origin));
    measureSaves(state, list);
}

// The close's save of the list of the origin to the state file its first dictionary came from:
// nothing is written when the list is that file's cards as they were read and the writer would
// give its bytes back (a Windows-1251 file), otherwise a save.
void BM_CloseOrigin(benchmark::State& state) {
    const auto origin = static_cast<Origin>(state.range(0));
    const auto cards = static_cast<int>(state.range(1));
    const auto study = g_cardFile.parent_path() / "study.txt";
    const CardList list = originList(origin, cards, study);
    state.SetLabel(originName(origin));
    std::int64_t written = 0;
    for (auto _ : state)
        written += lexorin::core::saveDictionaryIfChanged(study, list) ? 1 : 0;
    state.counters["writes"] = static_cast<double>(written);
    std::filesystem::remove(study);
}

void originArguments(benchmark::internal::Benchmark* b) {
    for (const int cards : {200'000, kCards}) {
        for (int origin = 0; origin <= static_cast<int>(Origin::Blocks); ++origin)
            b->Args({origin, cards});
    }
}
BENCHMARK(BM_SaveOrigin)->Apply(originArguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CloseOrigin)->Apply(originArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------------------------
// The same cards in the formats of other programs: a tab-separated table and KVTML, written by
// the program from the dictionary (beside the card file, once), read and written as the load
// and save commands do. Compare with BM_LoadDictionary and BM_SaveDictionary of the same run.

std::filesystem::path formatFile(lexorin::core::CardFormat format) {
    return g_cardFile.string() + (format == lexorin::core::CardFormat::Kvtml ? ".kvtml" : ".tsv");
}

// Writes the card file's cards in the format beside it, unless that file is there already.
void writeFormatFile(lexorin::core::CardFormat format) {
    const auto file = formatFile(format);
    if (std::filesystem::exists(file))
        return;
    CardList list;
    lexorin::core::loadDictionary(g_cardFile, list);
    lexorin::core::saveCardFile(file, format, list);
}

void loadFormat(benchmark::State& state, lexorin::core::CardFormat format) {
    const auto file = formatFile(format);
    const double before = residentBytes();
    resetPeakResident();
    std::size_t footprint = 0;
    for (auto _ : state) {
        CardList list;
        if (lexorin::core::loadCardFile(file, format, list) != static_cast<std::size_t>(kCards))
            state.SkipWithError("wrong number of cards");
        footprint = list.memoryBytes();
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(file)));
    state.counters["list_MB"] = static_cast<double>(footprint) / 1e6;
    state.counters["peak_rss_MB"] = peakResidentBytes() / 1e6;
    state.counters["peak_over_start_MB"] = (peakResidentBytes() - before) / 1e6;
}

void BM_LoadTable(benchmark::State& state) {
    loadFormat(state, lexorin::core::CardFormat::TabSeparated);
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadKvtml(benchmark::State& state) {
    loadFormat(state, lexorin::core::CardFormat::Kvtml);
}
BENCHMARK(BM_LoadKvtml)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saves of the list as it was read from the dictionary, in the format (atomically, flushed).
void saveFormat(benchmark::State& state, lexorin::core::CardFormat format) {
    CardList list;
    lexorin::core::loadDictionary(g_cardFile, list);
    const auto target = g_cardFile.parent_path() / "saved.format";
    resetPeakResident();
    const double before = peakResidentBytes();
    for (auto _ : state)
        lexorin::core::saveCardFile(target, format, list);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(target)));
    state.counters["peak_rss_MB"] = peakResidentBytes() / 1e6;
    state.counters["extra_peak_MB"] = (peakResidentBytes() - before) / 1e6;
    std::filesystem::remove(target);
}

void BM_SaveTable(benchmark::State& state) {
    saveFormat(state, lexorin::core::CardFormat::TabSeparated);
}
BENCHMARK(BM_SaveTable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveKvtml(benchmark::State& state) {
    saveFormat(state, lexorin::core::CardFormat::Kvtml);
}
BENCHMARK(BM_SaveKvtml)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path keep;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.rfind("--keep-file=", 0) == 0)
            keep = std::string(arg.substr(12));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;

    std::filesystem::path folder;
    if (keep.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lexorin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::cerr << "cannot create a temporary folder\n";
            return 1;
        }
        folder = pattern;
        g_cardFile = folder / "cards.txt";
    } else {
        g_cardFile = keep;
    }
    // A kept file that is there already is used as it is, so that runs of single benchmarks (one
    // process each, for honest peaks) share one file.
    if (keep.empty() || !std::filesystem::exists(g_cardFile))
        lexorin::bench::writeCardFile(g_cardFile, kCards);
    writeFormatFile(lexorin::core::CardFormat::TabSeparated);
    writeFormatFile(lexorin::core::CardFormat::Kvtml);
    writeOriginFiles();
    std::cerr << "card file: " << g_cardFile << " (" << std::filesystem::file_size(g_cardFile)
              << " bytes)\n";

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!folder.empty())
        std::filesystem::remove_all(folder);
    return 0;
}
