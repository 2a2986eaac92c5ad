#pragma once

#include "core/text/text_encoding.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace lexorin::core {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// A byte-order mark at the start of a text: the encoding it announces and its length.
struct ByteOrderMark {
    TextEncoding encoding;
    std::size_t length;
};

// The mark that bytes start with, if any.
inline std::optional<ByteOrderMark> markAt(std::string_view bytes) {
    for (const auto& [mark, encoding] :
         {std::pair{kUtf8Mark, TextEncoding::Utf8}, std::pair{kUtf16LeMark, TextEncoding::Utf16Le},
          std::pair{kUtf16BeMark, TextEncoding::Utf16Be}}) {
        if (bytes.substr(0, mark.size()) == mark)
            return ByteOrderMark{encoding, mark.size()};
    }
    return std::nullopt;
}

} // namespace lexorin::core
