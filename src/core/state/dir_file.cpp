/*
 * Reads and writes the file of the two remembered folders. `readDirFile` reads at most one byte
 * past the limit and drops a line cut off there, then `parseDirFile` strips a trailing Ctrl+Z and
 * a byte-order mark and takes two lines. It then picks the encoding from both lines together.
 * `dirFileBytes` tries Windows-1251 first and falls back to UTF-8 after a mark, and `writeDirFile`
 * hands those bytes to `writeStateFile`.
 */
#include "core/state/dir_file.h"

#include "core/state/state_file.h"
#include "core/text/cp1251.h"

#include <algorithm>

namespace lexorin::core {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr char kCtrlZ = '\x1A';
constexpr std::string_view kLineEnd = "\r\n";

// The next line of text, which loses its line end; text keeps what follows.
std::string_view takeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Without an LF the whole rest is the line and `text` becomes empty, so a missing second line
    // reads as empty.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

// Both a CR that ends a line and a lone CR go: neither is text.
std::string withoutCarriageReturns(std::string_view line) {
    std::string text(line);
    std::erase(text, '\r');
    return text;
}

bool isUtf8WithMultiByte(std::string_view bytes) {
    const Utf8Scan scan = scanUtf8(bytes);
    // Pure ASCII gives false: at least one multi-byte sequence is required.
    return scan.validLength == bytes.size() && scan.hasMultiByte;
}

std::string lineText(std::string_view line, bool utf8) {
    std::string text = withoutCarriageReturns(line);
    return utf8 ? text : cp1251ToUtf8(text);
}

std::string_view writableLine(std::string_view folder) {
    // A folder holding CR or LF becomes an empty line.
    return folder.find_first_of("\r\n") == std::string_view::npos ? folder : std::string_view();
}

} // namespace

RememberedFolders parseDirFile(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == kCtrlZ)
        bytes.remove_suffix(1);
    const bool bom = bytes.substr(0, kBom.size()) == kBom;
    if (bom)
        bytes.remove_prefix(kBom.size());
    const std::string_view first = takeLine(bytes);
    const std::string_view second = takeLine(bytes);
    const Utf8Scan firstScan = scanUtf8(first);
    const Utf8Scan secondScan = scanUtf8(second);
    // One line in UTF-8 Cyrillic and the other plain ASCII still means UTF-8. A byte-order mark
    // decides on its own.
    const bool utf8 =
        bom || (firstScan.validLength == first.size() && secondScan.validLength == second.size() &&
                (firstScan.hasMultiByte || secondScan.hasMultiByte));
    return {lineText(first, utf8), lineText(second, utf8)};
}

std::string dirFileBytes(const RememberedFolders& folders) {
    const std::string_view lines[] = {writableLine(folders.LoadDir), writableLine(folders.SaveDir)};
    std::string cp1251;
    bool fits = true;
    for (const std::string_view line : lines) {
        // Once a line does not fit, later lines are not converted; that buffer is then discarded.
        fits = fits && appendUtf8AsCp1251(line, cp1251);
        cp1251 += kLineEnd;
    }
    // Windows-1251 bytes that read as UTF-8 would come back as other characters.
    if (fits && cp1251.substr(0, kBom.size()) != kBom && !isUtf8WithMultiByte(cp1251))
        return cp1251;
    std::string utf8(kBom);
    for (const std::string_view line : lines) {
        utf8 += line;
        utf8 += kLineEnd;
    }
    return utf8;
}

RememberedFolders readDirFile(const std::filesystem::path& file) {
    // One byte past the limit shows whether the file is longer than the limit.
    const std::optional<std::string> bytes = readFileHead(file, kDirFileReadLimit + 1);
    if (!bytes)
        return {};
    std::string_view text = *bytes;
    // A 70,000-byte file keeps the first 65,536 bytes up to their last LF. With no LF there, both
    // folders read as empty.
    if (text.size() > kDirFileReadLimit) {
        // Only lines that end within the limit are whole; what was cut is no folder.
        text = text.substr(0, kDirFileReadLimit);
        const std::size_t lastLineFeed = text.rfind('\n');
        text = lastLineFeed == std::string_view::npos ? std::string_view()
                                                      : text.substr(0, lastLineFeed + 1);
    }
    return parseDirFile(text);
}

void writeDirFile(const std::filesystem::path& file, const RememberedFolders& folders) {
    writeStateFile(file, dirFileBytes(folders));
}

} // namespace lexorin::core
