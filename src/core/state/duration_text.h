#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexorin::core {

// The clocks' text: whole hours without a leading zero, then two-digit minutes and seconds,
// "0:00:00". Fractions of a second are dropped; hours keep counting past 24 so that a run that
// crosses midnight or lasts more than a day shows its real length. Negative values show as 0.
std::string durationText(std::int64_t milliseconds);

// Reads a text written by durationText back into milliseconds; nullopt for any other text.
std::optional<std::int64_t> parseDurationText(std::string_view text);

} // namespace lexorin::core
