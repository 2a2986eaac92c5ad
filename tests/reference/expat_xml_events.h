#pragma once
// XML read with expat: the reference the core's XmlStream is checked against, event by event.
// For the tests and the fuzz targets only (library lexorin_xml_reference).

#include "xml_event_log.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace lexorin::core {

// Expat's events for text handed to it in pieces of `piece` bytes, as UTF-8 whatever the XML
// declaration names (as XmlStream reads it). Damage is where expat reports its error.
XmlEventLog expatXmlEvents(std::string_view text, std::size_t piece);

// The one rule the two readers differ in by design: the characters a name may hold. XmlStream
// takes those of the fifth edition of XML 1.0; expat those of the earlier editions, fewer of
// them. The text with each character expat rejects for that alone (a character that starts or
// continues a name in the fifth edition, where expat reports an invalid token) replaced by as
// many 'x' as it had bytes, a name character in every edition, so that the lines and bytes of
// the text stay where they were.
std::string withNamesBothEditionsTake(std::string_view text);

} // namespace lexorin::core
