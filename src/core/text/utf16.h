#pragma once

#include <string>
#include <string_view>

namespace lexorin::core {

enum class ByteOrder { LittleEndian, BigEndian };

// Decodes UTF-16 to UTF-8 as the bytes stream in, in pieces of any size: a code unit or a
// surrogate pair split between two pieces is joined up. Nothing is refused: an unpaired
// surrogate and an odd byte left at the end each become U+FFFD, so that a damaged file still
// reads and no stray byte shifts the text after it.
class Utf16Decoder {
public:
    explicit Utf16Decoder(ByteOrder order) : m_order(order) {}

    // Appends the UTF-8 form of the next bytes to out.
    void decode(std::string_view bytes, std::string& out);
    // The end of the input: anything still pending becomes U+FFFD.
    void finish(std::string& out);

private:
    // The code unit made of two bytes in the file's order.
    char16_t join(unsigned char first, unsigned char second) const;
    void unit(char16_t value, std::string& out);

    ByteOrder m_order;
    // The first byte of a code unit whose second byte has not come yet, or -1.
    int m_pendingByte = -1;
    // A high surrogate waiting for its low half, or 0.
    char16_t m_highSurrogate = 0;
};

} // namespace lexorin::core
