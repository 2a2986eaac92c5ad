#pragma once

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
// name, in this order: a text that starts (after a byte-order mark and blanks) with an XML
// declaration or a <kvtml element is KVTML; a text whose first line starts with one of Anki's
// header keys is an Anki export; a name ending in .tsv or .tab (any case) is a tab-separated
// table, one ending in .csv a comma-separated one; anything else is a dictionary. The price of
// the order: a dictionary whose first question is literally such a header line is read as an
// export.
CardFormat cardFormatOf(std::string_view head, const std::filesystem::path& name);

// The same for a file on disk, whose first bytes are read. Only a regular file is opened (as for
// a dictionary). Throws FileError.
CardFormat cardFormatOfFile(const std::filesystem::path& file);

} // namespace lexorin::core
