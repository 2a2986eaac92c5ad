#pragma once

#include <string>
#include <string_view>

namespace lexorin::core {

// The plain text of a field of HTML, as an Anki export with "#html:true" holds it: tags and
// comments are removed, a <br> and the end of a block element (</div>, </p>, </li>, ...) become
// a blank, and character references are decoded: named ones (the common set), decimal (&#1078;)
// and hexadecimal (&#x436;); a reference to no character (0, a surrogate, past U+10FFFF) gives
// U+FFFD. A '<' that starts no tag, a tag without its '>' and an unknown or unterminated
// reference stay as text.
std::string plainTextOfHtml(std::string_view html);

} // namespace lexorin::core
