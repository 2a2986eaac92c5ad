/*
 * Converts the font, settings and window-position structs to and from fixed little-endian byte
 * layouts. Each encoder starts from a zero-filled buffer of the record's size and writes every
 * field at its offset, so reserved bytes stay zero; each decoder first checks that the buffer
 * holds a whole record and then reads the same offsets. The settings record is walked through four
 * member-pointer tables, one per run of like fields, shared by both directions, so a table's order
 * is the file's order. Face names go out as Windows-1251 bytes and come back as UTF-8.
 */
#include "core/state/settings_record.h"

#include "core/text/cp1251.h"
#include "core/text/utf8_char.h"

#include <algorithm>

namespace lexorin::core {

namespace {

// Offsets inside a TFontRec.
constexpr std::size_t kFontCharset = 0;
constexpr std::size_t kFontColor = 4;
constexpr std::size_t kFontHeight = 8;
constexpr std::size_t kFontNameLength = 12;
// The name's characters follow its length byte; a 255-character name ends at 268, where Pitch
// begins.
constexpr std::size_t kFontNameChars = 13;
constexpr std::size_t kFontNameField = 256;
constexpr std::size_t kFontPitch = 268;
constexpr std::size_t kFontSize = 272;
constexpr std::size_t kFontStyle = 276;
// Ties the offsets together: a full-length name fills its field exactly, Pitch follows the field,
// and Style's 4-byte slot ends the 280-byte record.
static_assert(kFontNameChars + kMaxFaceNameLength == kFontNameLength + kFontNameField);
static_assert(kFontNameLength + kFontNameField == kFontPitch);
static_assert(kFontStyle + 4 == kFontRecSize);

// A TSettingsRec is four runs of like fields: six colours from offset 0, four up-down
// positions from 24, seven flags from 40 (47 is reserved), four fonts from 48. Each run is
// listed once, in file order, and both directions walk the same list.
constexpr std::size_t kColors = 0;
constexpr std::size_t kPositions = 24;
constexpr std::size_t kFlags = 40;
constexpr std::size_t kFonts = 48;

constexpr RecColor TSettingsRec::*kColorFields[] = {
    &TSettingsRec::QuestionBackground, &TSettingsRec::AnswerBackground,
    &TSettingsRec::IndicatorColor,     &TSettingsRec::SettingsBackground,
    &TSettingsRec::ToLearnColor,       &TSettingsRec::LearntColor,
};
constexpr std::int32_t TSettingsRec::*kPositionFields[] = {
    &TSettingsRec::QuestionDelay,
    &TSettingsRec::AnswerDelay,
    &TSettingsRec::RotationSize,
    &TSettingsRec::RepeatLimit,
};
constexpr bool TSettingsRec::*kFlagFields[] = {
    &TSettingsRec::QuestionFirst,  &TSettingsRec::AnswerFirst, &TSettingsRec::RandomFirst,
    &TSettingsRec::AddAtTop,       &TSettingsRec::AddAtEnd,    &TSettingsRec::PauseWhenInactive,
    &TSettingsRec::ShowIndicators,
};
constexpr TFontRec TSettingsRec::*kFontFields[] = {
    &TSettingsRec::QuestionFont,
    &TSettingsRec::AnswerFont,
    &TSettingsRec::ToLearnFont,
    &TSettingsRec::LearntFont,
};
// Six 4-byte colours end at 24, four positions end at 40, seven flag bytes plus the reserved byte
// end at 48, and four 280-byte fonts end at 1168.
static_assert(kPositions == kColors + 4 * std::size(kColorFields));
static_assert(kFlags == kPositions + 4 * std::size(kPositionFields));
static_assert(kFonts == kFlags + std::size(kFlagFields) + 1);
static_assert(kFonts + kFontRecSize * std::size(kFontFields) == kSettingsRecSize);

// Offsets inside a TPositionRec.
constexpr std::size_t kPosTop = 0;
constexpr std::size_t kPosLeft = 4;
constexpr std::size_t kPosWidth = 8;
constexpr std::size_t kPosHeight = 12;
constexpr std::size_t kPosMaximized = 16;
constexpr std::size_t kPosEditorHeight = 20;

// Masks off the top byte so that it is always written as 0.
constexpr RecColor kColorBits = 0x00FFFFFF;

// Little-endian field access on a buffer whose size has been checked.
void putU8(std::string& bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = static_cast<char>(value);
}

void putU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    // Least significant byte first: 0x00112233 is written as 33 22 11 00.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

void putI32(std::string& bytes, std::size_t at, std::int32_t value) {
    putU32(bytes, at, static_cast<std::uint32_t>(value));
}

std::uint8_t getU8(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

std::uint32_t getU32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return value;
}

std::int32_t getI32(std::string_view bytes, std::size_t at) {
    return static_cast<std::int32_t>(getU32(bytes, at));
}

// An up-down position is a 16-bit value: only its low 16 bits are stored, sign-extended.
void putPosition(std::string& bytes, std::size_t at, std::int32_t value) {
    // Example: 40000 keeps its low 16 bits 0x9C40, which as int16 is -25536, and is stored as
    // 0xFFFF9C40.
    putI32(bytes, at, static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
}

std::int32_t getPosition(std::string_view bytes, std::size_t at) {
    // Only the field's low 16 bits count, so whatever the upper two bytes hold is ignored.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(getU32(bytes, at)));
}

// The Windows-1251 bytes of a face name, substituted and cut as storedFaceName describes.
std::string faceNameBytes(std::string_view utf8Name) {
    std::string out;
    // Stops once 255 bytes are out, and each character adds one byte, so the cut always falls
    // between whole characters.
    while (!utf8Name.empty() && out.size() < kMaxFaceNameLength) {
        const std::size_t length = utf8CharLength(utf8Name);
        const std::size_t before = out.size();
        // When the character's length is 0 or it has no Windows-1251 form, anything partly
        // appended is undone and a single '?' takes its place.
        if (length == 0 || !appendUtf8AsCp1251(utf8Name.substr(0, length), out)) {
            out.resize(before);
            out += '?';
        }
        // Advances by at least one byte, so an invalid byte is consumed and the loop always ends.
        utf8Name.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return out;
}

void putFont(std::string& bytes, std::size_t at, const TFontRec& font) {
    putU8(bytes, at + kFontCharset, font.Charset);
    putU32(bytes, at + kFontColor, font.Color & kColorBits);
    putI32(bytes, at + kFontHeight, font.Height);
    const std::string name = faceNameBytes(font.Name);
    // faceNameBytes keeps the name at 255 bytes or fewer, so its size fits the length byte.
    putU8(bytes, at + kFontNameLength, static_cast<std::uint8_t>(name.size()));
    // The bytes after the name keep the zeros of the freshly created buffer.
    std::copy(name.begin(), name.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(at) +
                  static_cast<std::ptrdiff_t>(kFontNameChars));
    putU8(bytes, at + kFontPitch, font.Pitch);
    putI32(bytes, at + kFontSize, font.Size);
    putU8(bytes, at + kFontStyle, font.Style);
}

TFontRec getFont(std::string_view bytes, std::size_t at) {
    TFontRec font;
    font.Charset = getU8(bytes, at + kFontCharset);
    // Read unmasked: the top byte comes back as the file holds it.
    font.Color = getU32(bytes, at + kFontColor);
    font.Height = getI32(bytes, at + kFontHeight);
    // A length byte cannot reach past the name's field (255 characters fit in it); the bound
    // keeps that true should the layout ever change.
    const std::size_t length =
        std::min<std::size_t>(getU8(bytes, at + kFontNameLength), kFontNameField - 1);
    // With the length capped at 255, the name read ends no later than offset 268 of the record,
    // inside the buffer whose size the caller checked.
    font.Name = cp1251ToUtf8(bytes.substr(at + kFontNameChars, length));
    font.Pitch = getU8(bytes, at + kFontPitch);
    font.Size = getI32(bytes, at + kFontSize);
    font.Style = getU8(bytes, at + kFontStyle);
    return font;
}

} // namespace

std::string storedFaceName(std::string_view utf8Name) {
    // Runs the name through its byte form, so the caller gets exactly the name a later decode
    // returns.
    return cp1251ToUtf8(faceNameBytes(utf8Name));
}

std::string encodeFontRec(const TFontRec& font) {
    std::string bytes(kFontRecSize, '\0');
    putFont(bytes, 0, font);
    return bytes;
}

std::optional<TFontRec> decodeFontRec(std::string_view bytes) {
    if (bytes.size() < kFontRecSize)
        return std::nullopt;
    return getFont(bytes, 0);
}

std::string encodeSettingsRec(const TSettingsRec& settings) {
    std::string bytes(kSettingsRecSize, '\0');
    for (std::size_t i = 0; i < std::size(kColorFields); ++i)
        putU32(bytes, kColors + 4 * i, settings.*kColorFields[i] & kColorBits);
    for (std::size_t i = 0; i < std::size(kPositionFields); ++i)
        putPosition(bytes, kPositions + 4 * i, settings.*kPositionFields[i]);
    for (std::size_t i = 0; i < std::size(kFlagFields); ++i)
        putU8(bytes, kFlags + i, settings.*kFlagFields[i] ? 1 : 0);
    for (std::size_t i = 0; i < std::size(kFontFields); ++i)
        putFont(bytes, kFonts + kFontRecSize * i, settings.*kFontFields[i]);
    return bytes;
}

std::optional<TSettingsRec> decodeSettingsRec(std::string_view bytes) {
    if (bytes.size() < kSettingsRecSize)
        return std::nullopt;
    TSettingsRec settings;
    for (std::size_t i = 0; i < std::size(kColorFields); ++i)
        settings.*kColorFields[i] = getU32(bytes, kColors + 4 * i);
    for (std::size_t i = 0; i < std::size(kPositionFields); ++i)
        settings.*kPositionFields[i] = getPosition(bytes, kPositions + 4 * i);
    for (std::size_t i = 0; i < std::size(kFlagFields); ++i)
        settings.*kFlagFields[i] = getU8(bytes, kFlags + i) != 0;
    for (std::size_t i = 0; i < std::size(kFontFields); ++i)
        settings.*kFontFields[i] = getFont(bytes, kFonts + kFontRecSize * i);
    return settings;
}

std::string encodePositionRec(const TPositionRec& position) {
    std::string bytes(kPositionRecSize, '\0');
    putI32(bytes, kPosTop, position.Top);
    putI32(bytes, kPosLeft, position.Left);
    putI32(bytes, kPosWidth, position.Width);
    putI32(bytes, kPosHeight, position.Height);
    putU8(bytes, kPosMaximized, position.Maximized ? 1 : 0);
    putI32(bytes, kPosEditorHeight, position.EditorHeight);
    return bytes;
}

std::optional<TPositionRec> decodePositionRec(std::string_view bytes) {
    if (bytes.size() < kPositionRecSize)
        return std::nullopt;
    TPositionRec position;
    position.Top = getI32(bytes, kPosTop);
    position.Left = getI32(bytes, kPosLeft);
    position.Width = getI32(bytes, kPosWidth);
    position.Height = getI32(bytes, kPosHeight);
    // Any non-zero byte reads as true, not only 1.
    position.Maximized = getU8(bytes, kPosMaximized) != 0;
    position.EditorHeight = getI32(bytes, kPosEditorHeight);
    return position;
}

} // namespace lexorin::core
