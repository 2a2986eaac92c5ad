/*
 * Streams UTF-16 bytes into UTF-8. decode pairs bytes into code units in the order join picks, and
 * carries an odd trailing byte in m_pendingByte into the next call. unit pairs surrogates through
 * m_highSurrogate and appends each code point with appendUtf8. finish comes after the last decode
 * and turns whatever is left over into U+FFFD.
 */
#include "core/text/utf16.h"

#include "core/text/utf8_char.h"

namespace lexorin::core {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t value) {
    return value >= 0xD800 && value <= 0xDBFF;
}
bool isLowSurrogate(char16_t value) {
    return value >= 0xDC00 && value <= 0xDFFF;
}

} // namespace

void Utf16Decoder::decode(std::string_view bytes, std::string& out) {
    // Two bytes of a unit become at most three UTF-8 bytes, hence 3/2; the extra 4 covers the unit
    // a carried byte completes.
    out.reserve(out.size() + bytes.size() * 3 / 2 + 4);
    std::size_t i = 0;
    // A byte carried from the last piece is the first byte of this unit; joining it with bytes[0]
    // keeps the rest aligned from i = 1.
    if (m_pendingByte >= 0 && !bytes.empty()) {
        unit(join(static_cast<unsigned char>(m_pendingByte), static_cast<unsigned char>(bytes[0])),
             out);
        m_pendingByte = -1;
        i = 1;
    }
    // Example: five bytes with nothing carried give units at 0 and 2, and byte 4 waits in
    // m_pendingByte.
    for (; i + 1 < bytes.size(); i += 2)
        unit(join(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1])),
             out);
    if (i < bytes.size())
        m_pendingByte = static_cast<unsigned char>(bytes[i]);
}

void Utf16Decoder::finish(std::string& out) {
    if (m_highSurrogate != 0)
        appendUtf8(kReplacement, out);
    m_highSurrogate = 0;
    if (m_pendingByte >= 0)
        appendUtf8(kReplacement, out);
    m_pendingByte = -1;
}

char16_t Utf16Decoder::join(unsigned char first, unsigned char second) const {
    return m_order == ByteOrder::LittleEndian ? static_cast<char16_t>(first | second << 8)
                                              : static_cast<char16_t>(first << 8 | second);
}

void Utf16Decoder::unit(char16_t value, std::string& out) {
    if (m_highSurrogate != 0) {
        const char16_t high = m_highSurrogate;
        m_highSurrogate = 0;
        if (isLowSurrogate(value)) {
            // Example: D83D then DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendUtf8(0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{value} - 0xDC00),
                       out);
            return;
        }
        // The high half had no partner; the unit after it is read on its own.
        appendUtf8(kReplacement, out);
    }
    if (isHighSurrogate(value))
        m_highSurrogate = value;
    else if (isLowSurrogate(value))
        appendUtf8(kReplacement, out);
    else
        appendUtf8(value, out);
}

} // namespace lexorin::core
