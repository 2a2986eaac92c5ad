#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexorin::core {

// The binary records of the state files data.dat and position.dat, as plain structs, with
// codecs to and from their exact little-endian byte layouts.
//
// Writing puts zeros in every reserved byte and in the name bytes beyond the name's length;
// reading ignores them. Decoding a buffer shorter than a whole record gives nullopt (the file
// is then not applied); bytes after the record are ignored. Decoding accepts any bytes.

inline constexpr std::size_t kFontRecSize = 280;
inline constexpr std::size_t kSettingsRecSize = 1168;
inline constexpr std::size_t kPositionRecSize = 24;

// The longest face name a record holds, in Windows-1251 characters (one byte each).
inline constexpr std::size_t kMaxFaceNameLength = 255;

// A colour as the records store it: red in bits 0-7, green in 8-15, blue in 16-23. The top
// byte is written as 0 whatever the value holds, and read back as the file has it.
using RecColor = std::uint32_t;

constexpr RecColor recColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return RecColor{red} | RecColor{green} << 8 | RecColor{blue} << 16;
}
constexpr std::uint8_t redOf(RecColor color) {
    return static_cast<std::uint8_t>(color);
}
constexpr std::uint8_t greenOf(RecColor color) {
    return static_cast<std::uint8_t>(color >> 8);
}
constexpr std::uint8_t blueOf(RecColor color) {
    return static_cast<std::uint8_t>(color >> 16);
}

// Character set codes that the program itself writes.
inline constexpr std::uint8_t kDefaultCharset = 1;
inline constexpr std::uint8_t kRussianCharset = 204;

// Bits of TFontRec::Style.
inline constexpr std::uint8_t kStyleBold = 1;
inline constexpr std::uint8_t kStyleItalic = 2;
inline constexpr std::uint8_t kStyleUnderline = 4;
inline constexpr std::uint8_t kStyleStrikeOut = 8;

// One font. Charset, Pitch and Style come back from a file as the numbers stored, known or
// not: the window decides what an unknown code means.
struct TFontRec {
    std::uint8_t Charset = 0;
    RecColor Color = 0;
    // The platform's height: negative for a character height in pixels.
    std::int32_t Height = 0;
    // UTF-8 here, a counted Windows-1251 string in the file (see storedFaceName). Any bytes
    // decode to valid UTF-8, since every byte of the code page has a character; control
    // characters (even NUL) come back as they are.
    std::string Name;
    // 0 default, 1 variable, 2 fixed.
    std::uint8_t Pitch = 0;
    // Points; this, not Height, decides the size of the font applied.
    std::int32_t Size = 0;
    std::uint8_t Style = 0;

    bool operator==(const TFontRec&) const = default;
};

// The look and the drill options (data.dat). The four up-down positions are 16-bit values of
// their controls: a value is written as its low 16 bits sign-extended to 32 bits, and read
// back from the low 16 bits of the file's field as a signed number, so 40000 comes back as
// -25536. The flags are written 0 or 1 and read as true when their byte is not zero.
struct TSettingsRec {
    RecColor QuestionBackground = 0;
    RecColor AnswerBackground = 0;
    RecColor IndicatorColor = 0;
    RecColor SettingsBackground = 0;
    RecColor ToLearnColor = 0;
    RecColor LearntColor = 0;
    std::int32_t QuestionDelay = 0;
    std::int32_t AnswerDelay = 0;
    std::int32_t RotationSize = 0;
    std::int32_t RepeatLimit = 0;
    bool QuestionFirst = false;
    bool AnswerFirst = false;
    bool RandomFirst = false;
    bool AddAtTop = false;
    bool AddAtEnd = false;
    bool PauseWhenInactive = false;
    bool ShowIndicators = false;
    TFontRec QuestionFont;
    TFontRec AnswerFont;
    TFontRec ToLearnFont;
    TFontRec LearntFont;

    bool operator==(const TSettingsRec&) const = default;
};

// The main window's normal bounds in screen pixels, whether it was maximized, and the height
// of the card-entry panel (position.dat). Maximized is written 0 or 1 and read as non-zero.
struct TPositionRec {
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool Maximized = false;
    std::int32_t EditorHeight = 0;

    bool operator==(const TPositionRec&) const = default;
};

// The face name as a record stores it and gives it back: every character Windows-1251 lacks,
// and every byte that is not valid UTF-8, becomes '?'; the result is cut after 255
// characters, always between whole characters.
std::string storedFaceName(std::string_view utf8Name);

std::string encodeFontRec(const TFontRec& font);
std::optional<TFontRec> decodeFontRec(std::string_view bytes);

std::string encodeSettingsRec(const TSettingsRec& settings);
std::optional<TSettingsRec> decodeSettingsRec(std::string_view bytes);

std::string encodePositionRec(const TPositionRec& position);
std::optional<TPositionRec> decodePositionRec(std::string_view bytes);

} // namespace lexorin::core
