// A long read followed and stopped through its watch: the reports reach the file's size, and a
// read stopped at any report leaves the list exactly as it was, holding nothing of the file.
#include "card_rows.h"
#include "core/files/read_watch.h"
#include "core/formats/card_file.h"
#include "core/formats/dictionary.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace lexorin::core {
namespace {

using testing::Cards;
using testing::cardsOf;

// Records every report and stops the read at report number `stopAt` (from 1; 0: never).
class RecordingWatch final : public ReadWatch {
public:
    explicit RecordingWatch(std::size_t stopAt = 0) : m_stopAt(stopAt) {}
    void read(std::uint64_t done, std::uint64_t total) override {
        reports.push_back({done, total});
        if (reports.size() == m_stopAt)
            throw ReadCancelled();
    }
    struct Report {
        std::uint64_t done;
        std::uint64_t total;
    };
    std::vector<Report> reports;

private:
    std::size_t m_stopAt;
};

struct WatchedCase {
    const char* name;
    CardFormat format; // Dictionary: read by loadDictionary
    std::string (*bytes)();
};

void PrintTo(const WatchedCase& c, std::ostream* os) {
    *os << c.name;
}

// Files of several pieces (kCardFilePiece, kDictionaryPiece: 256 KiB).
std::string dictionaryBytes() {
    std::string bytes;
    for (int i = 0; bytes.size() < 700'000; ++i)
        bytes += "вопрос " + std::to_string(i) + "\r\nответ " + std::to_string(i) + "\r\n";
    return bytes;
}
std::string kvtmlBytes() {
    std::string bytes = "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><entries>\n";
    for (int i = 0; bytes.size() < 700'000; ++i)
        bytes += "<entry id=\"" + std::to_string(i) + "\"><translation id=\"0\"><text>q" +
                 std::to_string(i) + "</text></translation><translation id=\"1\"><text>a" +
                 std::to_string(i) + "</text></translation></entry>\n";
    return bytes + "</entries></kvtml>\n";
}
std::string csvBytes() {
    std::string bytes;
    for (int i = 0; bytes.size() < 700'000; ++i)
        bytes += "\"q, " + std::to_string(i) + "\",a " + std::to_string(i) + "\r\n";
    return bytes;
}
// Windows-1251 in its second half: the first pass, taken for UTF-8, is read again.
std::string csvCp1251Bytes() {
    return csvBytes() + "\xE4\xE0,\xED\xE5\xF2\r\n";
}

const WatchedCase kWatchedCases[] = {
    {"dictionary", CardFormat::Dictionary, dictionaryBytes},
    {"kvtml", CardFormat::Kvtml, kvtmlBytes},
    {"csv", CardFormat::CommaSeparated, csvBytes},
    {"csv_read_again_as_windows_1251", CardFormat::CommaSeparated, csvCp1251Bytes},
};

class WatchedRead : public ::testing::TestWithParam<WatchedCase> {
protected:
    void SetUp() override {
        m_bytes = GetParam().bytes();
        std::ofstream(m_dir / "cards", std::ios::binary) << m_bytes;
    }
    // The list a read starts from: one card of its own, the current row on it.
    static CardList before() {
        CardList list;
        list.appendRow("1", "old", "card");
        list.setCurrentRow(1);
        return list;
    }
    void read(CardList& list, ReadWatch& watch) const {
        if (GetParam().format == CardFormat::Dictionary)
            loadDictionary(m_dir / "cards", list, &watch);
        else
            loadCardFile(m_dir / "cards", GetParam().format, list, &watch);
    }

    testing::TempDir m_dir;
    std::string m_bytes;
};

TEST_P(WatchedRead, ReportsReachTheFileSize) {
    CardList list = before();
    RecordingWatch watch;
    read(list, watch);
    ASSERT_GE(watch.reports.size(), 3u);
    for (const RecordingWatch::Report& report : watch.reports) {
        EXPECT_EQ(report.total, m_bytes.size());
        EXPECT_LE(report.done, report.total);
    }
    EXPECT_EQ(watch.reports.back().done, m_bytes.size());
}

// For every report a read makes, a read stopped there: the list is as it was.
TEST_P(WatchedRead, StoppedAtAnyReport_leavesTheListAsItWas) {
    CardList whole = before();
    RecordingWatch all;
    read(whole, all);
    ASSERT_GT(whole.rowCount(), 1000);
    for (std::size_t stopAt = 1; stopAt <= all.reports.size(); ++stopAt) {
        SCOPED_TRACE("stopped at report " + std::to_string(stopAt));
        CardList list = before();
        RecordingWatch watch(stopAt);
        EXPECT_THROW(read(list, watch), ReadCancelled);
        EXPECT_EQ(cardsOf(list), (Cards{{"old", "card"}}));
        EXPECT_EQ(list.currentRow(), 1);
        // Nothing of the file (700 KB) is held any more: at most the room of a few table
        // entries stays.
        EXPECT_LT(list.memoryBytes(), before().memoryBytes() + 1024);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, WatchedRead, ::testing::ValuesIn(kWatchedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lexorin::core
