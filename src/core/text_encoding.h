#pragma once

namespace lexorin::core {

// The encodings a dictionary file can be in (see dictionary.h for how each is recognised).
enum class TextEncoding { Cp1251, Utf8, Utf16Le, Utf16Be };

} // namespace lexorin::core
