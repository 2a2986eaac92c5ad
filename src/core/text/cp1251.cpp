#include "core/text/cp1251.h"

#include "core/text/simd.h"

#include "core/text/utf8_char.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace lexorin::core {

namespace {

// Code points of the bytes 0x80..0xFF. 0x98 is undefined in the code page and kept as U+0098.
constexpr std::array<char32_t, 128> kHighCodePoints = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
};

struct Utf8Form {
    std::array<char, 3> bytes{};
    unsigned char length = 0;
};

constexpr std::array<Utf8Form, 128> makeHighUtf8() {
    std::array<Utf8Form, 128> table{};
    for (std::size_t i = 0; i < 128; ++i) {
        const char32_t cp = kHighCodePoints[i];
        Utf8Form& form = table[i];
        if (cp < 0x800) {
            form.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
            form.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
            form.length = 2;
        } else {
            form.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
            form.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            form.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
            form.length = 3;
        }
    }
    return table;
}
constexpr std::array<Utf8Form, 128> kHighUtf8 = makeHighUtf8();

// The UTF-8 form of every byte as one little-endian word: the bytes in the low three bytes, the
// length in the top one. Decoding then needs no branch per byte.
constexpr std::array<std::uint32_t, 256> makeUtf8Words() {
    std::array<std::uint32_t, 256> words{};
    for (std::size_t byte = 0; byte < 0x80; ++byte)
        words[byte] = static_cast<std::uint32_t>(byte) | (1u << 24);
    for (std::size_t i = 0; i < 128; ++i) {
        const Utf8Form& form = kHighUtf8[i];
        std::uint32_t word = static_cast<std::uint32_t>(form.length) << 24;
        for (std::size_t k = 0; k < form.length; ++k)
            word |= static_cast<std::uint32_t>(static_cast<unsigned char>(form.bytes[k]))
                    << (8 * k);
        words[0x80 + i] = word;
    }
    return words;
}
constexpr std::array<std::uint32_t, 256> kUtf8Words = makeUtf8Words();
static_assert(std::endian::native == std::endian::little,
              "kUtf8Words is stored with memcpy and relies on the byte order of the word");

// The code points outside the contiguous Cyrillic block (bytes 0xC0..0xFF), sorted for lookup.
struct Reverse {
    char32_t codePoint;
    unsigned char byte;
};
constexpr std::array<Reverse, 64> makeReverse() {
    std::array<Reverse, 64> table{};
    for (std::size_t i = 0; i < 64; ++i)
        table[i] = {kHighCodePoints[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(table.begin(), table.end(),
              [](const Reverse& a, const Reverse& b) { return a.codePoint < b.codePoint; });
    return table;
}
constexpr std::array<Reverse, 64> kReverse = makeReverse();

// The Windows-1251 byte for a code point, or -1 when the code page lacks it.
int cp1251Byte(char32_t cp) {
    if (cp < 0x80)
        return static_cast<int>(cp);
    if (cp >= 0x410 && cp <= 0x44F)
        return static_cast<int>(cp - 0x410 + 0xC0);
    const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), cp,
                                     [](const Reverse& r, char32_t c) { return r.codePoint < c; });
    if (it == kReverse.end() || it->codePoint != cp)
        return -1;
    return it->byte;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

std::uint64_t load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Decodes one well-formed UTF-8 sequence at data[0..size); returns its length, or 0 when the
// bytes there are not a whole well-formed sequence.
std::size_t decodeUtf8(const unsigned char* data, std::size_t size, char32_t& cp) {
    const Utf8Char c = decodeUtf8Char(std::string_view(reinterpret_cast<const char*>(data), size));
    cp = c.code;
    return c.length;
}

#if defined(LEXORIN_SIMD_SSE2)
// The Windows-1251 bytes of the Cyrillic letters А..я that the bytes at src spell, two bytes
// each, as far as they do within the next sixteen (wide) or eight bytes; returns how many.
// Eight bytes are always stored at out.
inline std::size_t cyrillicLetters(const unsigned char* src, bool wide, unsigned char* out) {
    const __m128i bytes = wide ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(src))
                               : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src));
    // Each 16-bit lane holds one sequence: the lead byte low, the continuation byte high.
    const __m128i lead = _mm_and_si128(bytes, _mm_set1_epi16(0xFF));
    const __m128i second = _mm_srli_epi16(bytes, 8);
    const __m128i isD0 = _mm_cmpeq_epi16(lead, _mm_set1_epi16(0xD0));
    const __m128i isD1 = _mm_cmpeq_epi16(lead, _mm_set1_epi16(0xD1));
    // D0 90..BF is А..п (C0..EF), D1 80..8F is р..я (F0..FF).
    const __m128i inD0 = _mm_and_si128(_mm_cmpgt_epi16(second, _mm_set1_epi16(0x8F)),
                                       _mm_cmplt_epi16(second, _mm_set1_epi16(0xC0)));
    const __m128i inD1 = _mm_and_si128(_mm_cmpgt_epi16(second, _mm_set1_epi16(0x7F)),
                                       _mm_cmplt_epi16(second, _mm_set1_epi16(0x90)));
    const __m128i ok = _mm_or_si128(_mm_and_si128(isD0, inD0), _mm_and_si128(isD1, inD1));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(ok));
    const std::size_t letters =
        std::min<std::size_t>(static_cast<std::size_t>(std::countr_one(mask)) / 2, wide ? 8 : 4);
    const __m128i offset = _mm_or_si128(_mm_and_si128(isD0, _mm_set1_epi16(0x30)),
                                        _mm_and_si128(isD1, _mm_set1_epi16(0x70)));
    const __m128i packed = _mm_packus_epi16(_mm_add_epi16(second, offset), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
    return letters;
}

// How many of the sixteen bytes at src are whole sequences of one or two bytes (ASCII, or a
// lead C2..DF with its continuation byte), counting from the first while all are: 16, 15 when
// the last is a lead byte whose continuation lies beyond, or 0 when any byte is of another kind.
// twoByte is set when there is a two-byte sequence among them.
std::size_t shortSequences(const unsigned char* src, bool& twoByte) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    if (high == 0)
        return 16;
    // As signed bytes, C2..DF are -62..-33 and the continuation bytes 80..BF are -128..-65.
    const auto leads = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpgt_epi8(bytes, _mm_set1_epi8(-63)), _mm_cmplt_epi8(bytes, _mm_set1_epi8(-32)))));
    const auto continuations =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(-64))));
    if ((leads | continuations) != high || ((leads << 1) & 0xFFFFu) != continuations)
        return 0;
    twoByte = true;
    return (leads & 0x8000u) != 0 ? 15 : 16;
}
#endif

// Walks UTF-8 text and hands on the Windows-1251 form of each character: runs of ASCII bytes
// and of Cyrillic letters, already in their Windows-1251 form, to run, every other character's
// byte to byte. Returns false at the first
// malformed sequence or character the code page lacks. The plain ASCII byte and the Cyrillic
// letters А..я are tested first, as they make up nearly all of the text this program sees.
//
// Run is given eight bytes, of which the first count are the run: the rest may be stored past
// the run where at least as many bytes of the text are still to come (the Windows-1251 form is
// never longer than the UTF-8 one).
template <class Run, class Byte> bool walkAsCp1251(std::string_view utf8, Run&& run, Byte&& byte) {
    const auto* src = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = src + utf8.size();
    while (src != end) {
        const unsigned char lead = *src;
        if (lead < 0x80) {
            if (end - src >= 8 && (load8(reinterpret_cast<const char*>(src)) & kHighBits) == 0) {
                run(src, 8);
                src += 8;
            } else {
                byte(lead);
                ++src;
            }
            continue;
        }
        if ((lead & 0xFE) == 0xD0 && end - src >= 2) {
#if defined(LEXORIN_SIMD_SSE2)
            if (end - src >= 8 && simd::sse2()) {
                unsigned char letters[8];
                const std::size_t count = cyrillicLetters(src, end - src >= 16, letters);
                if (count != 0) {
                    run(letters, count);
                    src += 2 * count;
                    continue;
                }
            }
#endif
            const unsigned second = src[1];
            // The code point minus 0x400; the letters А..я are 0x10..0x4F, bytes 0xC0..0xFF.
            const unsigned code = ((lead & 1u) << 6) | (second & 0x3Fu);
            if ((second & 0xC0) == 0x80 && code - 0x10 < 0x40) {
                byte(static_cast<unsigned char>(0xB0 + code));
                src += 2;
                continue;
            }
        }
        char32_t cp;
        const std::size_t length = decodeUtf8(src, static_cast<std::size_t>(end - src), cp);
        const int mapped = length == 0 ? -1 : cp1251Byte(cp);
        if (mapped < 0)
            return false;
        byte(static_cast<unsigned char>(mapped));
        src += length;
    }
    return true;
}

} // namespace

char* writeCp1251AsUtf8(std::string_view cp1251, char* dst) {
    const char* src = cp1251.data();
    const char* const end = src + cp1251.size();
    const auto put = [&dst](unsigned char byte) {
        const std::uint32_t word = kUtf8Words[byte];
        std::memcpy(dst, &word, sizeof word);
        dst += word >> 24;
    };
    while (end - src >= 8) {
        if ((load8(src) & kHighBits) == 0) {
            std::memcpy(dst, src, 8);
            dst += 8;
        } else {
            for (int i = 0; i < 8; ++i)
                put(static_cast<unsigned char>(src[i]));
        }
        src += 8;
    }
    while (src != end)
        put(static_cast<unsigned char>(*src++));
    return dst;
}

void appendCp1251AsUtf8(std::string_view cp1251, std::string& out) {
    const std::size_t start = out.size();
    // At most three output bytes per input byte, and one more because every byte is stored
    // as a four-byte word; writing through a raw pointer keeps the loop free of capacity checks.
    out.resize(start + cp1251.size() * 3 + 1);
    char* const end = writeCp1251AsUtf8(cp1251, out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    appendCp1251AsUtf8(cp1251, out);
    return out;
}

bool appendUtf8AsCp1251(std::string_view utf8, std::string& out) {
    const std::size_t start = out.size();
    // Never more bytes than the UTF-8 form has.
    out.resize(start + utf8.size());
    char* dst = out.data() + start;
    const bool fits = walkAsCp1251(
        utf8,
        [&dst](const unsigned char* bytes, std::size_t count) {
            std::memcpy(dst, bytes, 8);
            dst += count;
        },
        [&dst](unsigned char byte) { *dst++ = static_cast<char>(byte); });
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return fits;
}

char* writeUtf8AsCp1251(std::string_view utf8, char* out) {
    const bool fits = walkAsCp1251(
        utf8,
        [&out](const unsigned char* bytes, std::size_t count) {
            std::memcpy(out, bytes, 8);
            out += count;
        },
        [&out](unsigned char byte) { *out++ = static_cast<char>(byte); });
    return fits ? out : nullptr;
}

AsciiStops::AsciiStops(std::string_view stops) {
    for (const char c : stops) {
        m_stop[static_cast<unsigned char>(c) & 0x7F] = true;
        if (m_count < m_patterns.size())
            m_patterns[m_count++] = 0x0101010101010101ULL * static_cast<unsigned char>(c);
    }
}

char* writeCp1251AsUtf8Unless(std::string_view cp1251, const AsciiStops& stops, char* dst) {
    const char* src = cp1251.data();
    const char* const end = src + cp1251.size();
    const auto put = [&dst](unsigned char byte) {
        const std::uint32_t word = kUtf8Words[byte];
        std::memcpy(dst, &word, sizeof word);
        dst += word >> 24;
    };
    while (end - src >= 8) {
        const std::uint64_t word = load8(src);
        if (stops.inWord(word))
            return nullptr;
        if ((word & kHighBits) == 0) {
            std::memcpy(dst, src, 8);
            dst += 8;
        } else {
            for (int i = 0; i < 8; ++i)
                put(static_cast<unsigned char>(src[i]));
        }
        src += 8;
    }
    for (; src != end; ++src) {
        const auto byte = static_cast<unsigned char>(*src);
        if (stops.has(byte))
            return nullptr;
        put(byte);
    }
    return dst;
}

namespace {

#if defined(LEXORIN_SIMD_SSSE3)
// Sixteen bytes at src, from a character's start, converted as far as they are ASCII bytes other
// than the stops and the Cyrillic letters А..я: returns how many bytes of src that is (0 when
// none) and advances out by the bytes written (sixteen may be stored).
LEXORIN_SSSE3_TARGET inline std::size_t sixteenPlain(const unsigned char* src,
                                                     const AsciiStops& stops, char*& out) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const auto mask = [](__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); };
    __m128i stopHits = _mm_setzero_si128();
    for (std::size_t i = 0; i < stops.count(); ++i)
        stopHits = _mm_or_si128(
            stopHits,
            _mm_cmpeq_epi8(bytes, _mm_set1_epi64x(static_cast<long long>(stops.patterns()[i]))));
    const __m128i isD0 = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD0)));
    const __m128i isD1 = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD1)));
    // The byte before each (none before the first).
    const __m128i afterD0 = _mm_slli_si128(isD0, 1);
    const __m128i afterD1 = _mm_slli_si128(isD1, 1);
    // As signed bytes: 80..8F are -128..-113, 90..BF are -112..-65.
    const __m128i low = _mm_cmplt_epi8(bytes, _mm_set1_epi8(-112));
    const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-113)),
                                        _mm_cmplt_epi8(bytes, _mm_set1_epi8(-64)));
    const unsigned letterEnds =
        mask(_mm_or_si128(_mm_and_si128(afterD0, upper), _mm_and_si128(afterD1, low)));
    const unsigned leads = mask(_mm_or_si128(isD0, isD1));
    const unsigned high = mask(bytes);
    // A byte outside ASCII that is not part of a letter, or a lead without its letter.
    const unsigned bad = (high & ~(leads | letterEnds)) | (leads & ~(letterEnds >> 1));
    const auto n = static_cast<std::size_t>(std::countr_zero(bad | mask(stopHits) | 0x10000u));
    if (n == 0)
        return 0;
    const unsigned keep = ~leads & ((1u << n) - 1);
    const __m128i values =
        _mm_add_epi8(bytes, _mm_or_si128(_mm_and_si128(afterD0, _mm_set1_epi8(0x30)),
                                         _mm_and_si128(afterD1, _mm_set1_epi8(0x70))));
    // Each half of eight gathered by its shuffle (the shuffles are not taken into lambdas,
    // which would lose the function's target).
    const unsigned lowKeep = keep & 0xFF;
    const unsigned highKeep = keep >> 8;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                     _mm_shuffle_epi8(values, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(
                                                  simd::kGathers[lowKeep].data()))));
    out += std::popcount(lowKeep);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                     _mm_shuffle_epi8(_mm_srli_si128(values, 8),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(
                                          simd::kGathers[highKeep].data()))));
    out += std::popcount(highKeep);
    return n;
}

#endif

// The conversion, with steps of sixteen bytes where the processor has their instructions.
template <bool kSixteen>
inline Cp1251UpToStops::Result convertUpToStops(const AsciiStops& stops, std::string_view utf8,
                                                char* out) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* src = begin;
    const auto* const end = src + utf8.size();
    while (src != end) {
#if defined(LEXORIN_SIMD_SSSE3)
        if constexpr (kSixteen) {
            if (end - src >= 16) {
                const std::size_t plain = sixteenPlain(src, stops, out);
                if (plain != 0) {
                    src += plain;
                    continue;
                }
            }
        }
#endif
        const unsigned char lead = *src;
        if (lead < 0x80) {
            if (end - src >= 8) {
                const std::uint64_t word = load8(reinterpret_cast<const char*>(src));
                if ((word & kHighBits) == 0 && !stops.inWord(word)) {
                    std::memcpy(out, &word, 8);
                    out += 8;
                    src += 8;
                    continue;
                }
            }
            if (stops.has(lead))
                break;
            *out++ = static_cast<char>(lead);
            ++src;
            continue;
        }
        if ((lead & 0xFE) == 0xD0 && end - src >= 2) {
#if defined(LEXORIN_SIMD_SSE2)
            if (end - src >= 8 && simd::sse2()) {
                const std::size_t count =
                    cyrillicLetters(src, end - src >= 16, reinterpret_cast<unsigned char*>(out));
                if (count != 0) {
                    out += count;
                    src += 2 * count;
                    continue;
                }
            }
#endif
            const unsigned second = src[1];
            const unsigned code = ((lead & 1u) << 6) | (second & 0x3Fu);
            if ((second & 0xC0) == 0x80 && code - 0x10 < 0x40) {
                *out++ = static_cast<char>(0xB0 + code);
                src += 2;
                continue;
            }
        }
        char32_t cp;
        const std::size_t length = decodeUtf8(src, static_cast<std::size_t>(end - src), cp);
        const int mapped = length == 0 ? -1 : cp1251Byte(cp);
        if (mapped < 0)
            break;
        *out++ = static_cast<char>(mapped);
        src += length;
    }
    return {static_cast<std::size_t>(src - begin), out};
}

#if defined(LEXORIN_SIMD_SSSE3)
__attribute__((target("ssse3,popcnt"), flatten)) Cp1251UpToStops::Result
convertUpToStopsBySixteen(const AsciiStops& stops, std::string_view utf8, char* out) {
    return convertUpToStops<true>(stops, utf8, out);
}
#endif

} // namespace

Cp1251UpToStops::Result Cp1251UpToStops::operator()(std::string_view utf8, char* out) const {
#if defined(LEXORIN_SIMD_SSSE3)
    if (simd::ssse3())
        return convertUpToStopsBySixteen(m_stops, utf8, out);
#endif
    return convertUpToStops<false>(m_stops, utf8, out);
}

bool fitsCp1251(std::string_view utf8) {
    return walkAsCp1251(
        utf8, [](const unsigned char*, std::size_t) {}, [](unsigned char) {});
}

Utf8Scan scanUtf8(std::string_view bytes) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = begin + bytes.size();
    const auto* src = begin;
    bool multiByte = false;
    while (src != end) {
#if defined(LEXORIN_SIMD_SSE2)
        if (end - src >= 16 && simd::sse2()) {
            const std::size_t whole = shortSequences(src, multiByte);
            if (whole != 0) {
                src += whole;
                continue;
            }
        }
#endif
        if (end - src >= 8 && (load8(reinterpret_cast<const char*>(src)) & kHighBits) == 0) {
            src += 8;
            continue;
        }
        // Two-byte sequences (Cyrillic, Greek, ...) are always well formed with a lead byte
        // of C2..DF and one continuation byte: the common case, taken without decoding.
        if (end - src >= 2 && src[0] >= 0xC2 && src[0] <= 0xDF && (src[1] & 0xC0) == 0x80) {
            multiByte = true;
            src += 2;
            continue;
        }
        char32_t cp;
        const std::size_t length = decodeUtf8(src, static_cast<std::size_t>(end - src), cp);
        if (length == 0)
            break;
        multiByte = multiByte || length > 1;
        src += length;
    }
    return {static_cast<std::size_t>(src - begin), multiByte};
}

bool isValidUtf8(std::string_view bytes) {
    return scanUtf8(bytes).validLength == bytes.size();
}

} // namespace lexorin::core
