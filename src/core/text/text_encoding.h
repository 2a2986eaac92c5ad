#pragma once

// core/text: texts and their encodings. Windows-1251 to and from UTF-8 (cp1251.h), the one UTF-8
// decoder and encoder (utf8_char.h), UTF-16 and byte-order marks, line ends, case folding, the
// processor's wide steps (simd.h), and a file's text held as read (file_text.h). The encodings
// themselves are named here; nothing in this folder knows cards.

namespace lexorin::core {

// The encodings a dictionary file can be in (see dictionary.h for how each is recognised).
enum class TextEncoding { Cp1251, Utf8, Utf16Le, Utf16Be };

} // namespace lexorin::core
