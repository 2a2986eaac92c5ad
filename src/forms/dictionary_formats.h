#pragma once
// The load and save commands in the formats of other flashcard programs and of spreadsheets
// (core/card_format.h): the file types their dialogs offer after their own two, which format a
// load reads (the file's content decides) and which a save writes (the file type chosen).

#include "core/cards/card_list.h"
#include "core/files/read_watch.h"
#include "core/formats/card_format.h"
#include "vcl/string_grid.h"

#include <QString>

namespace lexorin::forms {

// The load dialog's filter: the given one followed by the types of KVTML, Anki exports and
// tables.
QString withLoadFormatTypes(const QString& filter);
// The save dialog's filter: the given one followed by the types of KVTML and tab-separated
// tables.
QString withSaveFormatTypes(const QString& filter);

// The format a save writes when the save dialog's file type `filterIndex` (from 1) was chosen:
// the given types (and any other number) write a dictionary.
core::CardFormat saveFormatOf(int filterIndex);

// Appends the cards of the file to `cards` in the format its content (and name) calls for. A
// damaged file of another program's format appends nothing and throws an error whose text says
// in Russian which file, which line and what is wrong. Other failures reach the caller as a
// dictionary's do, with the cards read before them appended. Returns the format the file was
// read in. The watch, when given, follows the reading and may stop it (core::ReadCancelled),
// as the readers' own watch does. Touches nothing but `cards`: it may run off the window's
// thread.
core::CardFormat LoadCards(core::CardList& cards, const QString& fileName,
                           core::ReadWatch* watch = nullptr);

// What a load says of a file of another program's format that gave no card, naming the file;
// the program's own dictionary format says nothing (an empty dictionary is no fault).
QString noCardsMessage(const QString& fileName);

// Writes all cards of the list to the file in the format; a dictionary goes through SaveDict.
void SaveCards(const vcl::StringGrid& list, const QString& fileName, core::CardFormat format);

} // namespace lexorin::forms
