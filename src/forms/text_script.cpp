/*
 * Decides which script most of a text's letters are in by counting them, and picks the speaking
 * voice's locale from that script.
 */
#include "text_script.h"

#include <QChar>
#include <QList>

namespace lexorin::forms {

TextScript textScript(QStringView text) {
    int cyrillic = 0;
    int latin = 0;
    int other = 0;
    std::optional<TextScript> first;
    for (const char32_t c : text.toUcs4()) {
        // Only letters count, so digits, spaces and punctuation never affect the result.
        if (!QChar::isLetter(c))
            continue;
        switch (QChar::script(c)) {
        case QChar::Script_Cyrillic:
            ++cyrillic;
            if (!first)
                first = TextScript::Cyrillic;
            break;
        case QChar::Script_Latin:
            ++latin;
            if (!first)
                first = TextScript::Latin;
            break;
        default:
            ++other;
            break;
        }
    }
    if (cyrillic == 0 && latin == 0)
        return TextScript::Other;
    // With "αβγ a", three Greek letters outnumber the one Latin letter, so the result is Other.
    if (other > cyrillic && other > latin)
        return TextScript::Other;
    // With "Привет, world", six Cyrillic letters beat five Latin ones, so the result is Cyrillic.
    if (cyrillic != latin)
        return cyrillic > latin ? TextScript::Cyrillic : TextScript::Latin;
    // This is reached only on a tie of at least one letter each, so first is already set: with "да
    // no", Cyrillic wins because it came first.
    return *first;
}

std::optional<QLocale> voiceLanguage(TextScript script) {
    switch (script) {
    case TextScript::Cyrillic:
        return QLocale(QLocale::Russian, QLocale::Russia);
    case TextScript::Latin:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    case TextScript::Other:
        break;
    }
    return std::nullopt;
}

} // namespace lexorin::forms
