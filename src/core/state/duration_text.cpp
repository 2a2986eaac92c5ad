/*
 * Formats a millisecond count as H:MM:SS text and parses that exact form back, so a value written
 * by durationText survives a round trip to whole seconds. The parser refuses any text the
 * formatter could not produce and any hour count whose milliseconds would overflow a signed 64-bit
 * value.
 */
#include "core/state/duration_text.h"

#include <charconv>
#include <limits>

namespace lexorin::core {

namespace {
constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kSecondsPerHour = 3600;
} // namespace

std::string durationText(std::int64_t milliseconds) {
    // Zero and negative counts both become 0 seconds; the division truncates, so 1999 ms shows as
    // 0:00:01.
    const std::int64_t totalSeconds = milliseconds > 0 ? milliseconds / kMsPerSecond : 0;
    const std::int64_t hours = totalSeconds / kSecondsPerHour;
    // Example: 3725000 ms is 3725 s, giving hours 1, minutes 3725 / 60 % 60 = 2 and seconds 5, so
    // the text is "1:02:05".
    const int minutes = static_cast<int>(totalSeconds / 60 % 60);
    const int seconds = static_cast<int>(totalSeconds % 60);
    std::string text = std::to_string(hours);
    text += ':';
    text += static_cast<char>('0' + minutes / 10);
    text += static_cast<char>('0' + minutes % 10);
    text += ':';
    text += static_cast<char>('0' + seconds / 10);
    text += static_cast<char>('0' + seconds % 10);
    return text;
}

std::optional<std::int64_t> parseDurationText(std::string_view text) {
    // Accept exactly what durationText writes: hours without a leading zero (a single "0" is
    // allowed), then ":MM:SS" with minutes and seconds below 60.
    const auto firstColon = text.find(':');
    if (firstColon == std::string_view::npos || firstColon == 0)
        return std::nullopt;
    const std::string_view hoursText = text.substr(0, firstColon);
    // rest keeps the first colon, so a valid ":MM:SS" is exactly 6 characters with its second
    // colon at index 3.
    const std::string_view rest = text.substr(firstColon);
    if (rest.size() != 6 || rest[3] != ':')
        return std::nullopt;
    if (hoursText.size() > 1 && hoursText[0] == '0')
        return std::nullopt;
    for (const char c : hoursText) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    const auto twoDigits = [](char tens, char ones) -> int {
        // A tens digit above 5 is refused, so both minutes and seconds stay below 60.
        if (tens < '0' || tens > '5' || ones < '0' || ones > '9')
            return -1;
        return (tens - '0') * 10 + (ones - '0');
    };
    const int minutes = twoDigits(rest[1], rest[2]);
    const int seconds = twoDigits(rest[4], rest[5]);
    if (minutes < 0 || seconds < 0)
        return std::nullopt;

    std::int64_t hours = 0;
    const auto [end, error] =
        std::from_chars(hoursText.data(), hoursText.data() + hoursText.size(), hours);
    // from_chars reports an error when the digits exceed the int64 range, which turns an over-long
    // hour count into nullopt.
    if (error != std::errc{} || end != hoursText.data() + hoursText.size())
        return std::nullopt;
    const std::int64_t belowHour = minutes * 60 + seconds;
    constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / kMsPerSecond;
    // Checks the hours before multiplying, so (hours * 3600 + belowHour) * 1000 cannot exceed the
    // int64 maximum.
    if (hours > (kMaxSeconds - belowHour) / kSecondsPerHour)
        return std::nullopt;
    return (hours * kSecondsPerHour + belowHour) * kMsPerSecond;
}

} // namespace lexorin::core
