#pragma once

#include "core/files/regular_file.h"

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace lexorin::core {

// The file formats cards are read from and written to. The dictionary format is the program's
// own (dictionary.h); the others are those of other flashcard programs and of spreadsheets.
enum class CardFormat {
    Dictionary,
    Kvtml,          // KDE's vocabulary documents, version 2 (and version 1 where it is as easy)
    AnkiExport,     // Anki's "Notes in Plain Text" export, with its header lines
    TabSeparated,   // a table with tabs between its fields (*.tsv, *.tab)
    CommaSeparated, // a table with commas, semicolons or tabs between its fields (*.csv)
};

// How many bytes of a file's start cardFormatOf looks at.
inline constexpr std::size_t kFormatHeadBytes = 4096;

// The reader a file needs, from its first bytes (`head`, up to kFormatHeadBytes of them) and its
// name, in this order: a name ending in .tsv or .tab (any case) is a tab-separated table,
// whatever it holds; a text that starts (after a byte-order mark and blanks) with an XML
// declaration or a <kvtml element is KVTML; a text whose first line starts with one of Anki's
// header keys is an Anki export; a name ending in .csv is a comma-separated table; anything else
// is a dictionary.
// The name of a tab table comes first because a table's fields are written unquoted (see
// card_file.h), so that its first question may well read "<?xml ..." or "#html:true"; the price
// is that a KVTML document or an Anki export renamed to .tsv is read as a table (Anki names its
// exports .txt). The price of the content coming before the other names: a dictionary whose first
// question is literally such a header line is read as an export.
CardFormat cardFormatOf(std::string_view head, const std::filesystem::path& name);

// KWordQuiz's tab export starts with two lines that name the vocabulary, "Title:<TAB>title" and
// "Author:<TAB>author" ("Заголовок:" and "Автор:" in Russian), before its rows. Whether two lines
// (without their line ends) are those: the exact words, each followed by one tab and a text
// without tabs. A table is read without
// them only when its first two lines are both; the price is that a table of ours whose first two
// cards ask "Title:" and "Author:" would lose them, so the table writer puts a blank record
// before such cards (a blank record is no card).
bool isKWordQuizHeader(std::string_view firstLine, std::string_view secondLine);
// Whether a line may be the first of them.
bool isKWordQuizTitleLine(std::string_view line);

// The same for a file on disk, whose first bytes are read. Only a regular file is opened (as for
// a dictionary). Throws FileError.
CardFormat cardFormatOfFile(const std::filesystem::path& file);
// The same for a file already open, named `name`: its first bytes are read through `opened`.
CardFormat cardFormatOfFile(const RegularFile& opened, const std::filesystem::path& name);

} // namespace lexorin::core
