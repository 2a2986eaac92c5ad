#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lexorin::core {

// Which sides of a card are spoken as they are shown, kept in a state file of its own ("speech"
// in the state folder) beside the settings record, whose format is fixed.
struct SpeechChoices {
    bool SayQuestion = false;
    bool SayAnswer = false;

    bool operator==(const SpeechChoices&) const = default;
};

// The file's name in the state folder.
inline constexpr std::string_view kSpeechFileName = "speech";

// The record, 10 bytes: the 4 bytes "LXSP", the format version (1 byte, 1), the choices (1 byte:
// bit 0 the question, bit 1 the answer, every other bit 0), and the CRC-32 of the 6 bytes before
// it (4 bytes LE).
inline constexpr std::size_t kSpeechRecordSize = 10;

std::string encodeSpeechChoices(const SpeechChoices& choices);

// The choices of a whole, undamaged record. Any other bytes (of any length: a file cut short,
// grown, of another version, with a bit changed) give the defaults, both sides silent: a
// damaged file never says what the user did not choose.
SpeechChoices decodeSpeechChoices(std::string_view bytes);

// The choices in the file; the defaults when it is missing, unreadable or damaged (see
// state_file.h). Never reads more than one byte past a record.
SpeechChoices readSpeechFile(const std::filesystem::path& file);

// Creates or replaces the file (see state_file.h for what a failure leaves). Throws FileError.
void writeSpeechFile(const std::filesystem::path& file, const SpeechChoices& choices);

} // namespace lexorin::core
