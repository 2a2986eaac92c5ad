#pragma once

#include "core/formats/card_reader.h"

#include <memory>

namespace lexorin::core {

// KVTML read with expat, giving the cards makeKvtmlReader gives for every document expat takes
// for well-formed XML: the reference that reader is checked against (library
// lexorin_xml_reference, for the tests and the fuzz targets only).
std::unique_ptr<CardTextReader> makeExpatKvtmlReader(CardSink& sink);

} // namespace lexorin::core
