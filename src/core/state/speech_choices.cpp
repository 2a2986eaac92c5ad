/*
 * Stores the two speech choices in a 10-byte checksummed record and reads them back, giving both
 * sides off for anything but an exact, current, undamaged record. Encoding writes the magic, the
 * version and a flag byte, then appends the CRC-32 of those six bytes; decoding checks size,
 * magic, version and checksum before trusting the flag byte, and then refuses unknown bits.
 */
#include "core/state/speech_choices.h"

#include "core/files/crc32.h"
#include "core/state/state_file.h"

#include <cstdint>
#include <optional>

namespace lexorin::core {

namespace {

constexpr std::string_view kMagic = "LXSP";
constexpr std::uint8_t kVersion = 1;
constexpr std::uint8_t kSayQuestion = 1;
constexpr std::uint8_t kSayAnswer = 2;
// Magic plus version and flag byte: 6 bytes, after which the checksum starts.
constexpr std::size_t kChecked = kMagic.size() + 2; // the bytes the checksum covers

void appendLE32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t readLE32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << (8 * i);
    return value;
}

} // namespace

std::string encodeSpeechChoices(const SpeechChoices& choices) {
    std::string bytes(kMagic);
    bytes += static_cast<char>(kVersion);
    bytes += static_cast<char>((choices.SayQuestion ? kSayQuestion : 0) |
                               (choices.SayAnswer ? kSayAnswer : 0));
    // The checksum covers exactly the six bytes built so far.
    appendLE32(bytes, crc32(bytes));
    return bytes;
}

SpeechChoices decodeSpeechChoices(std::string_view bytes) {
    // Any length other than 10 fails at once, so the later substr and readLE32 calls always have
    // their bytes.
    if (bytes.size() != kSpeechRecordSize || bytes.substr(0, kMagic.size()) != kMagic ||
        static_cast<std::uint8_t>(bytes[kMagic.size()]) != kVersion ||
        readLE32(bytes.substr(kChecked)) != crc32(bytes.substr(0, kChecked)))
        return {};
    const auto flags = static_cast<std::uint8_t>(bytes[kMagic.size() + 1]);
    // A flag byte with any bit besides bits 0 and 1 gives the defaults, even under a valid
    // checksum.
    if (flags & ~(kSayQuestion | kSayAnswer))
        return {};
    return {(flags & kSayQuestion) != 0, (flags & kSayAnswer) != 0};
}

SpeechChoices readSpeechFile(const std::filesystem::path& file) {
    // One byte more than a record tells a longer file from a whole record.
    const std::optional<std::string> bytes = readFileHead(file, kSpeechRecordSize + 1);
    return bytes ? decodeSpeechChoices(*bytes) : SpeechChoices{};
}

void writeSpeechFile(const std::filesystem::path& file, const SpeechChoices& choices) {
    writeStateFile(file, encodeSpeechChoices(choices));
}

} // namespace lexorin::core
