#pragma once

#include <QLocale>
#include <QStringView>

#include <optional>

namespace lexorin::forms {

// The writing a text is in, as far as the voice that speaks it goes.
enum class TextScript { Cyrillic, Latin, Other };

// The script of most of the text's letters: Cyrillic or Latin, whichever has more letters (on a
// tie, the one of the first such letter); Other when the text has neither, or more letters of
// other scripts (Greek, Han, ...) than of either. Digits, punctuation, spaces and combining
// marks do not count.
TextScript textScript(QStringView text);

// The language of the voice for a script: Russian for Cyrillic, English for Latin, and none (the
// engine's default voice) otherwise.
std::optional<QLocale> voiceLanguage(TextScript script);

} // namespace lexorin::forms
