// How the time to read a file grows with the length of one long field in it: a reader that
// looks at a field again each time a new piece of the file arrives takes time that grows with
// the square of the field's length, which the fuzz targets' inputs of a few kilobytes never show.
// Each benchmark reads, from a file as the program loads one, a card file made of a few short
// cards around one field of the given size, doubled from 1 MB to 32 MB: the time per byte
// ("per_byte") stays about the same from one size to the next when the reading is linear, and
// the complexity fit (BigO, RMS) says the same in one line.

#include "core/cards/card_list.h"
#include "core/formats/card_file.h"
#include "core/formats/dictionary.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <system_error>

namespace {

using lexorin::core::CardFormat;
using lexorin::core::CardList;

constexpr std::int64_t kSmallest = std::int64_t{1} << 20;
constexpr std::int64_t kLargest = std::int64_t{32} << 20;

// The folder the card files are written to, removed at exit.
const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lexorin-growth-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::cerr << "cannot make a temporary folder\n";
            std::exit(1);
        }
        return std::filesystem::path(pattern);
    }();
    return made;
}

// `unit` over and over, to at least `size` bytes (whole units, so that UTF-8 stays whole).
std::string repeated(std::string_view unit, std::size_t size) {
    std::string text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text.append(unit);
    return text;
}

// A file holding what make(size) gives, written once for each name and size.
std::filesystem::path cardFile(const std::string& name, std::size_t size,
                               const std::function<std::string(std::size_t)>& make) {
    const std::filesystem::path file = folder() / (name + "-" + std::to_string(size));
    if (!std::filesystem::exists(file)) {
        const std::string bytes = make(size);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "cannot write " << file << '\n';
            std::exit(1);
        }
    }
    return file;
}

// Reads the file with `load` once an iteration and reports the time per byte of the file.
void readEach(benchmark::State& state, const std::filesystem::path& file,
              const std::function<std::size_t(const std::filesystem::path&, CardList&)>& load) {
    const auto bytes = static_cast<double>(std::filesystem::file_size(file));
    std::size_t cards = 0;
    for (auto _ : state) {
        CardList list;
        cards = load(file, list);
        benchmark::DoNotOptimize(list);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["per_byte"] = benchmark::Counter(
        bytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cards"] = static_cast<double>(cards);
}

void readCardFile(benchmark::State& state, const std::string& name, CardFormat format,
                  const std::function<std::string(std::size_t)>& make) {
    readEach(state, cardFile(name, static_cast<std::size_t>(state.range(0)), make),
             [format](const std::filesystem::path& file, CardList& list) {
                 return lexorin::core::loadCardFile(file, format, list);
             });
}

// KVTML: the text of a question element.
void BM_KvtmlText(benchmark::State& state) {
    readCardFile(state, "kvtml-text", CardFormat::Kvtml, [](std::size_t size) {
        std::string text = repeated("слово word текст\nи ещё &amp; &#1046; ", size);
        return "<kvtml><e><o>q</o><t>a</t></e><e><o>" + text + "</o><t>a</t></e></kvtml>";
    });
}

// KVTML: an attribute's value, with line breaks (blanks once read) and references.
void BM_KvtmlAttribute(benchmark::State& state) {
    readCardFile(state, "kvtml-attribute", CardFormat::Kvtml, [](std::size_t size) {
        std::string value = repeated("слово word\tтекст\nи ещё &amp; &#1046; ", size);
        return "<kvtml><e><o>q</o><t>a</t></e><e note=\"" + value +
               "\"><o>q</o><t>a</t></e></kvtml>";
    });
}

// A comma-separated table: a quoted field over many lines, every other one with a character
// outside Windows-1251 (so that the reader's encoding of the record changes on the way).
void BM_CsvQuotedField(benchmark::State& state) {
    readCardFile(state, "csv-quoted", CardFormat::CommaSeparated, [](std::size_t size) {
        std::string field = repeated("слово, \"\"текст\"\"\n中文 word\n", size);
        return "q,a\r\n\"" + field + "\",a\r\nq,a\r\n";
    });
}

// A tab-separated table whose first line starts as KWordQuiz's header does and runs on.
void BM_TsvTitleLine(benchmark::State& state) {
    readCardFile(state, "tsv-title", CardFormat::TabSeparated, [](std::size_t size) {
        return "Title:\t" + repeated("слово word ", size) + "\r\nq\ta\r\n";
    });
}

// An Anki export with a long header line (the column names) before its notes.
void BM_AnkiHeaderLine(benchmark::State& state) {
    readCardFile(state, "anki-header", CardFormat::AnkiExport, [](std::size_t size) {
        return "#separator:tab\n#columns:" + repeated("Front\tBack\t", size) + "\nq\ta\n";
    });
}

// An Anki export whose one record is a long line of separators (empty fields).
void BM_AnkiSeparatorLine(benchmark::State& state) {
    readCardFile(state, "anki-separators", CardFormat::AnkiExport, [](std::size_t size) {
        return "#separator:tab\nq\ta" + repeated("\t", size) + "\nq\ta\n";
    });
}

// An Anki export with HTML fields: a long one full of '&' and '<' that end nothing.
void BM_AnkiHtmlField(benchmark::State& state) {
    readCardFile(state, "anki-html", CardFormat::AnkiExport, [](std::size_t size) {
        return "#separator:tab\n#html:true\nq\t" + repeated("a & b <i c <!-- d ", size) +
               "\nq\ta\n";
    });
}

// A dictionary whose one question line is long.
void BM_DictionaryLine(benchmark::State& state) {
    const std::filesystem::path file =
        cardFile("dictionary-line", static_cast<std::size_t>(state.range(0)), [](std::size_t size) {
            return "q\r\na\r\n" + repeated("слово word ", size) + "\r\na\r\nq\r\na\r\n";
        });
    readEach(state, file, [](const std::filesystem::path& path, CardList& list) {
        return lexorin::core::loadDictionary(path, list).cards;
    });
}

#define LEXORIN_GROWTH(name)                                                                       \
    BENCHMARK(name)                                                                                \
        ->RangeMultiplier(2)                                                                       \
        ->Range(kSmallest, kLargest)                                                               \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Complexity(benchmark::oN)

LEXORIN_GROWTH(BM_KvtmlText);
LEXORIN_GROWTH(BM_KvtmlAttribute);
LEXORIN_GROWTH(BM_CsvQuotedField);
LEXORIN_GROWTH(BM_TsvTitleLine);
LEXORIN_GROWTH(BM_AnkiHeaderLine);
LEXORIN_GROWTH(BM_AnkiSeparatorLine);
LEXORIN_GROWTH(BM_AnkiHtmlField);
LEXORIN_GROWTH(BM_DictionaryLine);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
    return 0;
}
