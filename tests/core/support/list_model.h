#pragma once
// A model of the two card lists: the real lists and a plain reference (pairs of strings) driven
// by the same sequence of commands, read from a stream of bytes. The same driver serves the
// seeded model test and the fuzz target.
//
// The reference knows nothing of how the real list stores its cards: it reads a dictionary by
// decoding the whole file and splitting it into lines, and writes one by encoding every text.
// Whatever sequence of commands built a list, saving it must write exactly the reference's
// bytes, and reading those bytes back must give the reference's cards. Card files of the other
// formats come in with the cards their own plain readers find (card_file_model.h), and whatever
// came in and whatever was done, a close followed by a start gives back exactly the same cards
// (a card with an empty question comes back with a question of one blank).

#include "card_file_model.h"

#include "core/cards/card_list.h"
#include "core/cards/list_editing.h"
#include "core/cards/random_source.h"
#include "core/formats/card_file.h"
#include "core/formats/card_format_error.h"
#include "core/formats/dictionary.h"
#include "core/text/cp1251.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexorin::core::model {

using Cards = std::vector<std::pair<std::string, std::string>>;

// The commands' choices, one byte at a time; past the end every byte reads as 0.
class ByteStream {
public:
    explicit ByteStream(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint8_t next() { return m_at < m_bytes.size() ? m_bytes[m_at++] : 0; }
    // 0..n-1, n at least 1.
    int below(int n) {
        const unsigned value = static_cast<unsigned>(next()) << 8 | next();
        return static_cast<int>(value % static_cast<unsigned>(n));
    }
    bool done() const { return m_at >= m_bytes.size(); }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// A random source whose draws come from the stream, so that the reference shuffles alike.
class StreamRandom final : public RandomSource {
public:
    explicit StreamRandom(ByteStream& stream) : m_stream(stream) {}
    int below(int n) override { return m_stream.below(n); }
    // The stream cannot be read twice.
    std::unique_ptr<RandomSource> clone() const override { return nullptr; }

private:
    ByteStream& m_stream;
};

// ---- The reference reader and writer

inline void appendUtf8Of(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 to UTF-8, unit by unit; anything unpaired or odd is U+FFFD.
inline std::string plainUtf16(std::string_view bytes, bool littleEndian) {
    std::vector<char32_t> units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(littleEndian ? (b << 8 | a) : (a << 8 | b));
    }
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            appendUtf8Of(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00), out);
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            appendUtf8Of(0xFFFD, out);
        } else {
            appendUtf8Of(u, out);
        }
    }
    if (bytes.size() % 2 != 0)
        appendUtf8Of(0xFFFD, out);
    return out;
}

inline bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

inline bool hasHighByte(std::string_view bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// The whole file's text in UTF-8.
inline std::string plainDecode(std::string_view file) {
    if (startsWith(file, "\xEF\xBB\xBF"))
        return std::string(file.substr(3));
    if (startsWith(file, "\xFF\xFE"))
        return plainUtf16(file.substr(2), true);
    if (startsWith(file, "\xFE\xFF"))
        return plainUtf16(file.substr(2), false);
    if (isValidUtf8(file) && hasHighByte(file))
        return std::string(file);
    return cp1251ToUtf8(file);
}

// The cards of a dictionary file: lines end at LF, every CR is dropped, the last line needs no
// line end, an empty question ends the list, a Ctrl+Z as the very last character is no text.
inline Cards plainRead(std::string_view file) {
    std::string text = plainDecode(file);
    if (!text.empty() && text.back() == '\x1A')
        text.pop_back();
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!text.empty() && text.back() != '\n')
        lines.push_back(line);
    Cards cards;
    for (std::size_t i = 0; i < lines.size() && !lines[i].empty(); i += 2)
        cards.emplace_back(lines[i], i + 1 < lines.size() ? lines[i + 1] : std::string());
    return cards;
}

// A card as it is written: an empty question as a blank, line breaks as blanks.
inline Cards plainWritten(const Cards& cards) {
    Cards written;
    for (auto [question, answer] : cards) {
        if (question.empty())
            question = " ";
        for (std::string* text : {&question, &answer})
            for (char& c : *text)
                if (c == '\r' || c == '\n')
                    c = ' ';
        written.emplace_back(question, answer);
    }
    return written;
}

// Windows-1251 when every text fits and the file cannot read back as something else; else
// UTF-8 with a byte-order mark.
inline std::string plainWrite(const Cards& cards) {
    if (cards.empty())
        return {};
    const Cards written = plainWritten(cards);
    std::string cp1251;
    bool fits = true;
    for (const auto& [question, answer] : written) {
        fits = fits && appendUtf8AsCp1251(question, cp1251);
        cp1251 += "\r\n";
        fits = fits && appendUtf8AsCp1251(answer, cp1251);
        cp1251 += "\r\n";
    }
    if (fits && !startsWith(cp1251, "\xEF\xBB\xBF") && !startsWith(cp1251, "\xFF\xFE") &&
        !startsWith(cp1251, "\xFE\xFF") && !(isValidUtf8(cp1251) && hasHighByte(cp1251)))
        return cp1251;
    std::string utf8 = "\xEF\xBB\xBF";
    for (const auto& [question, answer] : written)
        utf8 += question + "\r\n" + answer + "\r\n";
    return utf8;
}

// ---- Files and texts made from the stream

// Texts of every kind that matters: ASCII, Cyrillic, a character Windows-1251 lacks, a blank,
// line breaks and lone CRs, bytes that look like marks, the code page's undefined byte.
inline std::string streamText(ByteStream& in, bool cellText) {
    static const char* const kPieces[] = {
        "a",  "Zz", "дом", "ё", "日",   " ", "\t",       "\xF0\x9F\x98\x80",
        "1",  "\r", "\n",  "€", "\x1A", "№", "\xC2\x98", "\xEF\xBB\xBF",
        "яю", "юя"};
    constexpr int kCount = static_cast<int>(sizeof kPieces / sizeof *kPieces);
    std::string text;
    const int pieces = in.below(4);
    for (int i = 0; i < pieces; ++i) {
        const int piece = in.below(kCount);
        // Cells may hold line breaks (a pasted text); a file's line would break there.
        if (!cellText && (piece == 9 || piece == 10))
            continue;
        text += kPieces[piece];
    }
    return text;
}

inline std::string utf16Of(std::string_view utf8, bool littleEndian) {
    std::string out;
    const auto unit = [&](char16_t u) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        std::size_t length;
        if (c < 0x80) {
            cp = c;
            length = 1;
        } else if (c < 0xE0) {
            cp = c & 0x1F;
            length = 2;
        } else if (c < 0xF0) {
            cp = c & 0x0F;
            length = 3;
        } else {
            cp = c & 0x07;
            length = 4;
        }
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (cp >= 0x10000) {
            unit(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// A dictionary file: lines of texts with line ends of every kind (CR LF, LF, a lone CR, none at
// the very end), in Windows-1251, UTF-8 with or without a mark, or UTF-16 with either mark;
// with junk after an empty line, and, when longFiles, sometimes long enough to be read in
// several pieces.
inline std::string streamFile(ByteStream& in, bool longFiles) {
    static const char* const kLineEnds[] = {"\r\n", "\r\n", "\n", "\r", "\r\r\n"};
    const int lineEnd = in.below(5);
    const int lines = in.below(9);
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += streamText(in, false);
        text += kLineEnds[in.below(3) == 0 ? in.below(5) : lineEnd];
    }
    switch (in.below(6)) {
    case 0: // no line end after the last line
        text += streamText(in, false);
        break;
    case 1: // a bare CR at the very end
        text += streamText(in, false) + "\r";
        break;
    case 2: // an empty line, then more text
        text += "\r\n" + streamText(in, false) + "\r\nx\r\n";
        break;
    default:
        break;
    }
    // Long files are read in pieces: repeat what there is until it is several of them.
    if (longFiles && in.below(48) == 0 && !text.empty()) {
        const std::string once = text;
        while (text.size() < (std::size_t{600} << 10))
            text += once;
    }
    switch (in.below(7)) {
    case 0: {
        std::string cp1251;
        return appendUtf8AsCp1251(text, cp1251) ? cp1251 : cp1251ToUtf8(text);
    }
    case 1:
        return "\xEF\xBB\xBF" + text;
    case 2:
        return "\xFF\xFE" + utf16Of(text, true);
    case 3:
        return "\xFE\xFF" + utf16Of(text, false);
    case 4: // raw bytes: anything, read as the rules say
        for (char& c : text)
            if (in.below(8) == 0)
                c = static_cast<char>(in.next());
        return text;
    default:
        return text;
    }
}

// ---- The driver

class ListModel {
public:
    // longFiles: some files loaded are long enough to be read in several pieces (slower).
    ListModel(std::filesystem::path folder, bool longFiles)
        : m_folder(std::move(folder)), m_longFiles(longFiles) {}

    // Runs the commands the stream holds; returns an empty text, or what went wrong and after
    // which commands.
    std::string run(ByteStream& in, int maxSteps) {
        for (int step = 0; step < maxSteps && !in.done(); ++step) {
            const std::string command = apply(in);
            m_log << step << ": " << command << "\n";
            if (std::string fault = check(); !fault.empty())
                return fault + "\nafter:\n" + m_log.str();
        }
        if (std::string fault = checkSaving(); !fault.empty())
            return fault + "\nafter:\n" + m_log.str();
        return {};
    }

private:
    std::string apply(ByteStream& in) {
        const bool learnt = in.below(4) == 0;
        CardList& list = learnt ? m_learnt : m_study;
        Cards& ref = learnt ? m_refLearnt : m_refStudy;
        const std::string which = learnt ? " learnt" : " study";
        switch (in.below(14)) {
        case 0:
        case 1: {
            if (in.below(4) != 0 || m_lastFile.empty())
                m_lastFile = streamFile(in, m_longFiles);
            load(m_lastFile, list, ref, in.below(2) == 0);
            return "load" + which + " " + std::to_string(m_lastFile.size()) + " bytes";
        }
        case 2: {
            const std::string question = streamText(in, true);
            const std::string answer = streamText(in, true);
            const bool top = in.below(2) == 0;
            addCard(list, question, answer, top ? AddPlace::Top : AddPlace::End);
            ref.insert(top ? ref.begin() : ref.end(), {question, answer});
            return std::string(top ? "add at top" : "add at end") + which;
        }
        case 3: {
            if (ref.empty())
                return "edit nothing";
            const int row = 1 + in.below(static_cast<int>(ref.size()));
            const bool question = in.below(2) == 0;
            const std::string text = streamText(in, true);
            list.setCell(question ? Column::Question : Column::Answer, row, text);
            (question ? ref[row - 1].first : ref[row - 1].second) = text;
            return "edit" + which + " row " + std::to_string(row);
        }
        case 4: {
            if (ref.empty())
                return "delete nothing";
            const int row = 1 + in.below(static_cast<int>(ref.size()));
            list.deleteRow(row);
            ref.erase(ref.begin() + (row - 1));
            return "delete" + which + " row " + std::to_string(row);
        }
        case 5: {
            // Retiring a card: its texts go to the end of the learnt list, its row goes.
            if (m_refStudy.empty())
                return "retire nothing";
            const int row = 1 + in.below(static_cast<int>(m_refStudy.size()));
            const int to = m_learnt.rowCount();
            m_learnt.setRowCount(to + 1);
            m_learnt.setCell(Column::Number, to, std::to_string(to));
            m_learnt.setCell(Column::Question, to, m_study.cell(Column::Question, row));
            m_learnt.setCell(Column::Answer, to, m_study.cell(Column::Answer, row));
            m_study.deleteRow(row);
            m_refLearnt.push_back(m_refStudy[row - 1]);
            m_refStudy.erase(m_refStudy.begin() + (row - 1));
            return "retire row " + std::to_string(row);
        }
        case 6: {
            // The reference makes the same exchanges, in order, from the draws the shuffle made
            // (each draw is a card's index from 0).
            StreamRandom random(in);
            std::vector<int> draws;
            RecordingRandom recording(random, draws);
            mixCards(list, recording);
            for (std::size_t i = 0; i + 1 < draws.size(); i += 2)
                std::swap(ref[static_cast<std::size_t>(draws[i])],
                          ref[static_cast<std::size_t>(draws[i + 1])]);
            return "shuffle" + which;
        }
        case 7:
            moveAllCards(m_learnt, m_study);
            m_refStudy.insert(m_refStudy.end(), m_refLearnt.begin(), m_refLearnt.end());
            m_refLearnt.clear();
            return "move back";
        case 8:
            list.setRowCount(1);
            ref.clear();
            return "clear" + which;
        case 9: {
            // Saving and reading back the list's own file, as a close and the next start do.
            const std::string bytes = dictionaryBytes(list);
            CardList reread;
            appendDictionary(bytes, reread);
            list.setRowCount(1);
            list.appendCards(reread);
            ref = plainWritten(ref);
            return "save and read back" + which;
        }
        case 10: {
            if (ref.size() < 2)
                return "swap nothing";
            const int a = 1 + in.below(static_cast<int>(ref.size()));
            const int b = 1 + in.below(static_cast<int>(ref.size()));
            list.swapCards(a, b);
            std::swap(ref[a - 1], ref[b - 1]);
            return "swap" + which;
        }
        case 11:
            return loadCardFile(in, list, ref) + which;
        case 12: {
            // The close writes both lists to their state files, the next start reads them back
            // into the empty lists.
            const std::filesystem::path study = m_folder / "study";
            const std::filesystem::path learnt = m_folder / "learnt";
            saveDictionaryIfChanged(study, m_study);
            saveDictionaryIfChanged(learnt, m_learnt);
            m_study.setRowCount(1);
            m_learnt.setRowCount(1);
            loadDictionary(study, m_study);
            loadDictionary(learnt, m_learnt);
            m_refStudy = plainWritten(m_refStudy);
            m_refLearnt = plainWritten(m_refLearnt);
            return "close and start";
        }
        default:
            if (std::string fault = checkSaving(); !fault.empty())
                m_pendingFault = fault;
            return "save";
        }
    }

    // A card file of another format in one of the encodings, chosen by its name and content as
    // the load command chooses, appended as it appends.
    std::string loadCardFile(ByteStream& in, CardList& list, Cards& ref) {
        CardFile file;
        switch (in.below(4)) {
        case 0:
        case 1:
            file = streamTable(in, m_longFiles);
            break;
        case 2:
            file = streamKvtml(in);
            break;
        default:
            file = streamAnki(in);
            break;
        }
        std::string bytes = file.text;
        switch (in.below(5)) {
        case 0: {
            // Windows-1251 where it fits and cannot pass for UTF-8.
            std::string cp1251;
            if (appendUtf8AsCp1251(file.text, cp1251) &&
                !(isValidUtf8(cp1251) && hasHighByte(cp1251)))
                bytes = cp1251;
            break;
        }
        case 1:
            bytes = "\xEF\xBB\xBF" + file.text;
            break;
        case 2:
            bytes = "\xFF\xFE" + utf16Of(file.text, true);
            break;
        case 3:
            bytes = "\xFE\xFF" + utf16Of(file.text, false);
            break;
        default:
            break;
        }
        const std::filesystem::path path = m_folder / file.name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const std::string what = "load " + file.name + " of " + std::to_string(bytes.size()) +
                                 " bytes" + (file.cards ? "" : " (damaged)");
        if (cardFormatOfFile(path) != file.format) {
            m_pendingFault = "the file is taken for another format: " + what;
            return what;
        }
        const Cards before = cardsOf(list);
        try {
            core::loadCardFile(path, file.format, list);
        } catch (const CardFormatError& error) {
            if (file.cards)
                m_pendingFault = std::string("reading throws ") + error.what() + ": " + what;
            else if (cardsOf(list) != before)
                m_pendingFault = "a damaged file changed the list: " + what;
            return what;
        }
        if (!file.cards)
            m_pendingFault = "a damaged file was read: " + what;
        else
            ref.insert(ref.end(), file.cards->begin(), file.cards->end());
        return what;
    }

    // Draws from a source, noting each as the index of a card (0-based) for the reference.
    class RecordingRandom final : public RandomSource {
    public:
        RecordingRandom(RandomSource& source, std::vector<int>& draws)
            : m_source(source), m_draws(draws) {}
        int below(int n) override {
            const int value = m_source.below(n);
            m_draws.push_back(value);
            return value;
        }
        std::unique_ptr<RandomSource> clone() const override { return nullptr; }

    private:
        RandomSource& m_source;
        std::vector<int>& m_draws;
    };

    void load(const std::string& file, CardList& list, Cards& ref, bool fromDisk) {
        if (fromDisk) {
            const std::filesystem::path path = m_folder / "dictionary.txt";
            std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
            loadDictionary(path, list);
        } else {
            appendDictionary(file, list);
        }
        const Cards cards = plainRead(file);
        ref.insert(ref.end(), cards.begin(), cards.end());
    }

    static Cards cardsOf(const CardList& list) {
        Cards cards;
        for (int row = 1; row < list.rowCount(); ++row)
            cards.emplace_back(list.cell(Column::Question, row), list.cell(Column::Answer, row));
        return cards;
    }

    static std::string firstDifference(const Cards& list, const Cards& ref) {
        const auto shown = [](const Cards& cards, std::size_t i) {
            return i < cards.size() ? "[" + cards[i].first + "|" + cards[i].second + "]"
                                    : std::string("none");
        };
        std::size_t i = 0;
        while (i < list.size() && i < ref.size() && list[i] == ref[i])
            ++i;
        return "card " + std::to_string(i + 1) + " is " + shown(list, i) + ", the reference's " +
               shown(ref, i) + " (" + std::to_string(list.size()) + " and " +
               std::to_string(ref.size()) + " cards)";
    }

    std::string check() {
        if (!m_pendingFault.empty())
            return std::exchange(m_pendingFault, {});
        if (cardsOf(m_study) != m_refStudy)
            return "the to-learn list's cards differ from the reference: " +
                   firstDifference(cardsOf(m_study), m_refStudy);
        if (cardsOf(m_learnt) != m_refLearnt)
            return "the learnt list's cards differ from the reference: " +
                   firstDifference(cardsOf(m_learnt), m_refLearnt);
        return {};
    }

    std::string checkSaving() {
        for (const bool learnt : {false, true}) {
            const CardList& list = learnt ? m_learnt : m_study;
            const Cards& ref = learnt ? m_refLearnt : m_refStudy;
            const std::string name = learnt ? "learnt" : "to-learn";
            std::string bytes;
            try {
                bytes = dictionaryBytes(list);
            } catch (const std::exception& e) {
                return "saving the " + name + " list throws: " + e.what();
            }
            if (bytes != plainWrite(ref))
                return "the " + name + " list's saved bytes differ from the reference's";
            CardList reread;
            appendDictionary(bytes, reread);
            if (cardsOf(reread) != plainWritten(ref))
                return "the " + name + " list's saved file reads back as other cards";
        }
        return {};
    }

    std::filesystem::path m_folder;
    bool m_longFiles;
    CardList m_study;
    CardList m_learnt;
    Cards m_refStudy;
    Cards m_refLearnt;
    std::string m_lastFile;
    std::string m_pendingFault;
    std::ostringstream m_log;
};

} // namespace lexorin::core::model
