#pragma once

#include "core/cards/card_list.h"
#include "core/cards/card_sink.h"
#include "core/formats/card_format.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lexorin::core {

// Thrown by a reader that checks its text itself (CardTextReader::checksUtf8()) where the text
// is not UTF-8.
struct NotUtf8Text {};

// The reader of one format: the file's text in, decoded to UTF-8 and given in pieces split
// anywhere (within a character too), cards out into a sink. A damaged text throws
// CardFormatError from read() or end(); what it gave the sink before is then to be dropped.
class CardTextReader {
public:
    virtual ~CardTextReader() = default;
    // Whether the reader checks that its text is well-formed UTF-8 itself, throwing NotUtf8Text
    // from read() or end() before anything else where it is not: a text taken for UTF-8 is then
    // not scanned apart first. (Its pieces still end between characters.)
    virtual bool checksUtf8() const { return false; }
    virtual void read(std::string_view text) = 0;
    // The end of the text.
    virtual void end() = 0;
};

std::unique_ptr<CardTextReader> makeKvtmlReader(CardSink& sink);
std::unique_ptr<CardTextReader> makeAnkiReader(CardSink& sink);
// A table whose separator is the tab. Without sweep, the table is read without its widest
// steps even where the processor has them, as the tests compare the two ways.
std::unique_ptr<CardTextReader> makeTabTableReader(CardSink& sink, bool sweep = true);
// A table whose separator is the first of comma, semicolon and tab that splits its first record
// into two or more fields (a comma when none does).
std::unique_ptr<CardTextReader> makeCommaTableReader(CardSink& sink, bool sweep = true);

// The reader for a format other than the dictionary's.
std::unique_ptr<CardTextReader> makeCardReader(CardFormat format, CardSink& sink);

// appendCardFile (card_file.h) with a reader of one's own: the bytes decoded as a card file's
// are, read by the reader makeReader gives.
using CardReaderMaker = std::function<std::unique_ptr<CardTextReader>(CardSink&)>;
std::size_t appendCardText(std::string_view bytes, const CardReaderMaker& makeReader,
                           CardList& list, std::size_t piece);

} // namespace lexorin::core
