// Finding a text in a card list ignoring case. The texts are searched where they are stored: a
// prefilter looks for the bytes a match can begin with (sixteen places at a time where the
// processor can), and each place it lets through is compared character by character, folded.
#include "core/cards/card_search.h"

#include "core/text/simd.h"

#include "core/text/case_folding.h"
#include "core/text/cp1251.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

namespace lexorin::core {

namespace {

// A character that no text looked for holds: what a byte outside well-formed UTF-8 reads as.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The code point of the well-formed UTF-8 sequence at p (before end) and its length; a length
// of 0 when there is none there (a stray or cut sequence, an overlong form, a surrogate).
inline std::size_t decodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& c) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    const auto available = static_cast<std::size_t>(end - p);
    const auto continuation = [&](std::size_t i) { return (p[i] & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (available < 2 || !continuation(1))
            return 0;
        c = (char32_t{lead} & 0x1F) << 6 | (p[1] & 0x3F);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (available < 3 || !continuation(1) || !continuation(2))
            return 0;
        c = (char32_t{lead} & 0x0F) << 12 | char32_t{p[1] & 0x3Fu} << 6 | (p[2] & 0x3F);
        return c >= 0x800 && (c < 0xD800 || c > 0xDFFF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (available < 4 || !continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        c = (char32_t{lead} & 0x07) << 18 | char32_t{p[1] & 0x3Fu} << 12 |
            char32_t{p[2] & 0x3Fu} << 6 | (p[3] & 0x3F);
        return c >= 0x10000 && c <= 0x10FFFF ? 4 : 0;
    }
    return 0;
}

std::string encodeUtf8(char32_t c) {
    std::string out;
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
    return out;
}

// The folded code point of each Windows-1251 byte.
const std::array<char32_t, 256>& cp1251Folds() {
    static const std::array<char32_t, 256> folds = [] {
        std::array<char32_t, 256> table{};
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 = cp1251ToUtf8(std::string(1, static_cast<char>(b)));
            const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
            char32_t c = kNoCharacter;
            decodeUtf8(p, p + utf8.size(), c);
            table[static_cast<std::size_t>(b)] = foldCase(c);
        }
        return table;
    }();
    return folds;
}

// ---- Sixteen places at a time

// More bytes than this to compare each place with and the places are tested one by one.
constexpr std::size_t kMaxComparisons = 12; // the room of Prefilter::Bytes

template <class Bytes> void addByte(Bytes& bytes, unsigned byte) {
    bytes.repeated[bytes.count++].fill(static_cast<unsigned char>(byte));
}

#if defined(LEXORIN_SIMD_SSE2)
// The places of sixteen bytes that equal one of the bytes, as all bits of those bytes set.
template <class Bytes> inline __m128i equalBytes(__m128i sixteen, const Bytes& bytes) {
    __m128i found = _mm_setzero_si128();
    for (std::size_t i = 0; i < bytes.count; ++i) {
        const __m128i byte = _mm_load_si128(reinterpret_cast<const __m128i*>(&bytes.repeated[i]));
        found = _mm_or_si128(found, _mm_cmpeq_epi8(sixteen, byte));
    }
    return found;
}
#endif

} // namespace

void CardSearch::Prefilter::addPair(unsigned char a, unsigned char b) {
    first[a] = true;
    const unsigned bit = 256u * a + b;
    pairs[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

// The first bytes that go with the same second bytes make a group.
void CardSearch::Prefilter::makeGroups() {
    std::size_t comparisons = 0;
    std::vector<std::array<bool, 256>> seconds;
    for (unsigned a = 0; a < 256; ++a) {
        if (!first[a])
            continue;
        std::array<bool, 256> with{};
        std::size_t count = 0;
        for (unsigned b = 0; b < 256; ++b) {
            with[b] = !firstAlone &&
                      hasPair(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
            count += with[b] ? 1 : 0;
        }
        std::size_t g = 0;
        while (g < seconds.size() && seconds[g] != with)
            ++g;
        if (g == seconds.size()) {
            comparisons += count;
            if (comparisons > kMaxComparisons)
                break;
            seconds.push_back(with);
            groups.emplace_back();
            for (unsigned b = 0; b < 256; ++b) {
                if (with[b])
                    addByte(groups.back().second, b);
            }
        }
        if (++comparisons > kMaxComparisons)
            break;
        addByte(groups[g].first, a);
    }
    if (comparisons > kMaxComparisons)
        groups.clear();
}

template <class Verify>
std::size_t CardSearch::scan(std::string_view text, const Prefilter& filter, Verify&& verify) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const auto passes = [&](std::size_t at) {
        return filter.first[s[at]] &&
               (filter.firstAlone || (at + 1 < n && filter.hasPair(s[at], s[at + 1])));
    };
    std::size_t p = 0;
#if defined(LEXORIN_SIMD_SSE2)
    if (!filter.groups.empty() && simd::sse2()) {
        // The first place of sixteen from `at` (place `base` of the text) that the mask keeps,
        // the groups let through and verify accepts.
        const auto sixteen = [&](const unsigned char* at, std::size_t base,
                                 unsigned mask) -> std::size_t {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
            __m128i hits = _mm_setzero_si128();
            for (const Prefilter::Group& group : filter.groups) {
                const __m128i second =
                    filter.firstAlone ? _mm_set1_epi8(-1) : equalBytes(next, group.second);
                hits = _mm_or_si128(hits, _mm_and_si128(equalBytes(here, group.first), second));
            }
            for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(hits)) & mask; bits != 0;
                 bits &= bits - 1) {
                const std::size_t place = base + static_cast<std::size_t>(std::countr_zero(bits));
                if (passes(place) && verify(place))
                    return place;
            }
            return npos;
        };
        // Each place is looked at with the byte after it: sixteen places need seventeen bytes.
        for (; p + 17 <= n; p += 16) {
            if (const std::size_t found = sixteen(s + p, p, 0xFFFF); found != npos)
                return found;
        }
        if (p == n)
            return npos;
        if (n >= 17) {
            // The last sixteen places that have a byte after them, less those looked at, then
            // the last place (where only a match of one byte fits).
            const std::size_t base = n - 17;
            if (const std::size_t found =
                    sixteen(s + base, base, 0xFFFFu & ~((1u << (p - base)) - 1));
                found != npos)
                return found;
            return filter.firstAlone && passes(n - 1) && verify(n - 1) ? n - 1 : npos;
        }
        // A short text: from a copy padded with zeros, whose places past the end are left out.
        alignas(16) unsigned char padded[32] = {};
        std::memcpy(padded, s, n);
        return sixteen(padded, 0, (1u << n) - 1);
    }
#endif
    for (; p < n; ++p) {
        if (passes(p) && verify(p))
            return p;
    }
    return npos;
}

CardSearch::CardSearch(std::string_view utf8) : m_cp1251Folds(&cp1251Folds()) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    std::u32string folded;
    while (p < end) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(p, end, c);
        if (length == 0)
            return; // found nowhere: nothing to look for
        folded += foldCase(c);
        p += length;
    }
    m_folded = std::move(folded);
    if (m_folded.empty())
        return;
    buildUtf8Filter();
    buildCp1251Filter();
}

void CardSearch::buildUtf8Filter() {
    Prefilter& f = m_utf8;
    f.possible = true;
    std::vector<unsigned char> nextFirsts;
    if (m_folded.size() >= 2) {
        for (const char32_t next : caseVariants(m_folded[1]))
            nextFirsts.push_back(static_cast<unsigned char>(encodeUtf8(next)[0]));
    }
    for (const char32_t variant : caseVariants(m_folded[0])) {
        const std::string bytes = encodeUtf8(variant);
        const auto lead = static_cast<unsigned char>(bytes[0]);
        if (bytes.size() >= 2) {
            f.addPair(lead, static_cast<unsigned char>(bytes[1]));
        } else if (m_folded.size() >= 2) {
            // A one-byte first character: the second byte begins the second character.
            for (const unsigned char next : nextFirsts)
                f.addPair(lead, next);
        } else {
            f.first[lead] = true;
            f.firstAlone = true;
        }
    }
    if (f.firstAlone) {
        // A one-character text: any first byte of its forms alone.
        for (const char32_t variant : caseVariants(m_folded[0]))
            f.first[static_cast<unsigned char>(encodeUtf8(variant)[0])] = true;
    }
    f.makeGroups();
}

void CardSearch::buildCp1251Filter() {
    Prefilter& f = m_cp1251;
    const std::array<char32_t, 256>& folds = *m_cp1251Folds;
    // Each character must be one of the code page's, or no Windows-1251 text holds the text.
    for (const char32_t c : m_folded) {
        if (std::find(folds.begin(), folds.end(), c) == folds.end())
            return;
    }
    f.possible = true;
    f.firstAlone = m_folded.size() == 1;
    for (int a = 0; a < 256; ++a) {
        if (folds[static_cast<std::size_t>(a)] != m_folded[0])
            continue;
        f.first[static_cast<std::size_t>(a)] = true;
        for (int b = 0; !f.firstAlone && b < 256; ++b) {
            if (folds[static_cast<std::size_t>(b)] == m_folded[1])
                f.addPair(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
        }
    }
    f.makeGroups();
}

bool CardSearch::foundIn(std::string_view bytes, TextEncoding encoding) const {
    return firstMatch(bytes, encoding) != npos;
}

std::size_t CardSearch::firstMatch(std::string_view bytes, TextEncoding encoding) const {
    return matchOutside(bytes, encoding, npos, npos);
}

std::size_t CardSearch::matchOutside(std::string_view bytes, TextEncoding encoding,
                                     std::size_t gapBegin, std::size_t gapEnd) const {
    if (bytes.size() < m_folded.size())
        return npos;
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = begin + bytes.size();
    const auto outsideGap = [&](std::size_t from, std::size_t to) {
        return from >= gapEnd || to <= gapBegin;
    };
    if (encoding == TextEncoding::Cp1251) {
        if (!m_cp1251.possible)
            return npos;
        const std::array<char32_t, 256>& folds = *m_cp1251Folds;
        const std::size_t length = m_folded.size();
        return scan(bytes, m_cp1251, [&](std::size_t at) {
            if (bytes.size() - at < length || !outsideGap(at, at + length))
                return false;
            for (std::size_t i = 0; i < length; ++i) {
                if (folds[begin[at + i]] != m_folded[i])
                    return false;
            }
            return true;
        });
    }
    if (!m_utf8.possible)
        return npos;
    return scan(bytes, m_utf8, [&](std::size_t at) {
        const unsigned char* p = begin + at;
        for (const char32_t wanted : m_folded) {
            if (p == end)
                return false;
            char32_t c = 0;
            const std::size_t length = decodeUtf8(p, end, c);
            if (length == 0 || foldCase(c) != wanted)
                return false;
            p += length;
        }
        return outsideGap(at, static_cast<std::size_t>(p - begin));
    });
}

// ---- Through the cards
//
// The cards are read in rows of the list, in the order of the find. The cards that lie one
// after the other in a file, each line ended by CR LF (a file as it was read), are searched as
// one text, a run of lines: the text looked for holds no line end, so a match lies in one
// question or answer, and the line ends before it tell which. Any other card is searched on its
// own (its two texts as one where the answer follows the question), its bytes asked for a few
// rows ahead so that they are on their way from memory (a shuffle scatters the cards of a file
// all over its bytes). A backward find goes through pieces of rows from where it starts, each
// larger than the one before, taking the last match in each.

namespace {

// How many rows ahead of the one looked at a card's text is asked for.
constexpr int kAhead = 16;
// The rows of the first and of the largest piece of a backward find.
constexpr int kFirstPiece = 256;
constexpr int kLargestPiece = 1 << 16;

std::size_t lineEnds(std::string_view bytes, std::size_t from, std::size_t to) {
    return static_cast<std::size_t>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                               bytes.begin() + static_cast<std::ptrdiff_t>(to),
                                               '\n'));
}

} // namespace

std::optional<CardMatch> CardSearch::findInCard(const CardList& list, int row) const {
    const CardList::StoredText question = list.storedText(Column::Question, row);
    const CardList::StoredText answer = list.storedText(Column::Answer, row);
    // An answer right after its question (in the list's own texts, or after a line end in a
    // file) is searched together with it, the place between them left out of every match.
    const char* questionEnd = question.bytes.data() + question.bytes.size();
    const std::ptrdiff_t gap = question.bytes.empty() || answer.bytes.empty() ||
                                       question.file != answer.file ||
                                       question.encoding != answer.encoding
                                   ? -1
                                   : answer.bytes.data() - questionEnd;
    if (gap >= 0 && gap <= 2) {
        const std::size_t at = matchOutside(
            {question.bytes.data(),
             question.bytes.size() + static_cast<std::size_t>(gap) + answer.bytes.size()},
            question.encoding, question.bytes.size(),
            question.bytes.size() + static_cast<std::size_t>(gap));
        if (at == npos)
            return std::nullopt;
        return CardMatch{row, at < question.bytes.size() ? Column::Question : Column::Answer};
    }
    if (foundIn(question.bytes, question.encoding))
        return CardMatch{row, Column::Question};
    if (foundIn(answer.bytes, answer.encoding))
        return CardMatch{row, Column::Answer};
    return std::nullopt;
}

std::optional<CardMatch> CardSearch::findInRun(const CardList& list, const CardList::FileRun& run,
                                               int row, bool wantLast) const {
    // Each card of a run is its question line and its answer line.
    const std::string_view bytes = run.bytes;
    std::size_t from = 0;
    std::size_t lines = 0; // line ends before `from`
    std::optional<int> found;
    while (from < bytes.size()) {
        const std::size_t at = firstMatch(bytes.substr(from), run.encoding);
        if (at == npos)
            break;
        lines += lineEnds(bytes, from, from + at);
        const int card = row + static_cast<int>(lines / 2);
        if (!wantLast)
            return CardMatch{card, lines % 2 == 0 ? Column::Question : Column::Answer};
        found = card;
        // On after the card's answer line.
        from += at;
        for (std::size_t ends = lines % 2 == 0 ? 2 : 1; ends > 0 && from < bytes.size(); --ends)
            from = std::min(bytes.find('\n', from), bytes.size() - 1) + 1;
        lines = lines / 2 * 2 + 2;
    }
    if (!found)
        return std::nullopt;
    // The last match may lie in the answer of a card whose question holds the text too.
    const CardList::StoredText question = list.storedText(Column::Question, *found);
    return CardMatch{*found, foundIn(question.bytes, question.encoding) ? Column::Question
                                                                        : Column::Answer};
}

std::optional<CardMatch> CardSearch::findInRows(const CardList& list, int first, int last,
                                                bool wantLast) const {
    // Runs of lines need the text looked for to hold no line end.
    const bool runs = m_folded.find_first_of(U"\r\n") == std::u32string::npos;
    std::optional<CardMatch> found;
    int asked = first - 1; // the rows up to here have been asked for
    for (int row = first; row <= last;) {
        const CardList::FileRun run =
            runs ? list.fileRun(row, last - row + 1) : CardList::FileRun{};
        const int rows = std::max(run.rows, 1);
        if (rows < kAhead) {
            // Cards one by one, or a few at a time: their texts may lie anywhere.
            asked = std::max(asked, row + rows - 1);
            for (const int end = std::min(last, row + rows + kAhead); asked < end;)
                list.prefetchTexts(++asked);
        }
        const std::optional<CardMatch> match =
            run.rows > 0 ? findInRun(list, run, row, wantLast) : findInCard(list, row);
        if (match) {
            if (!wantLast)
                return match;
            found = match;
        }
        row += rows;
    }
    return found;
}

std::optional<CardMatch> CardSearch::find(const CardList& list, int from,
                                          SearchDirection direction) const {
    const int last = list.rowCount() - 1;
    if (empty() || last < 1)
        return std::nullopt;
    if (direction == SearchDirection::Forward) {
        if (from < 1 || from > last)
            from = 1;
        if (std::optional<CardMatch> match = findInRows(list, from, last, false))
            return match;
        return from > 1 ? findInRows(list, 1, from - 1, false) : std::nullopt;
    }
    if (from < 1 || from > last)
        from = last;
    // From `from` down to the first card, then from the last card down to the one after `from`.
    const auto downFrom = [&](int top, int bottom) -> std::optional<CardMatch> {
        int piece = kFirstPiece;
        for (int high = top; high >= bottom;
             high -= piece, piece = std::min(piece * 2, kLargestPiece)) {
            const int low = std::max(bottom, high - piece + 1);
            if (std::optional<CardMatch> match = findInRows(list, low, high, true))
                return match;
        }
        return std::nullopt;
    };
    if (std::optional<CardMatch> match = downFrom(from, 1))
        return match;
    return from < last ? downFrom(last, from + 1) : std::nullopt;
}

} // namespace lexorin::core
