// libFuzzer target: dir.dat (dir_file.h) on any bytes. What must hold:
//  - the folders read hold no line break, and are well-formed UTF-8 unless the file's mark says
//    UTF-8 (its bytes are then kept as they are); lines after the second change nothing;
//  - the folders read, written, read back the same; the bytes written are two CR LF lines, in
//    Windows-1251 that cannot read as UTF-8, or in UTF-8 after a mark;
//  - any two folders, written, read back as themselves, or as empty when they hold a line
//    break; also through the file;
//  - the file reads as its bytes do, where its first two lines end within the read limit; a
//    line that does not is no folder.
// The first byte chooses whether the rest is read as it is, or (when its low two bits are set)
// also after a first line so long that the read limit falls k bytes into the rest, k from the
// byte's other bits.
#include "core/state/dir_file.h"
#include "core/text/cp1251.h"
#include "scratch_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace lexorin::core;
using lexorin::fuzz::check;

constexpr std::string_view kMark = "\xEF\xBB\xBF";

std::string writable(const std::string& folder) {
    return folder.find_first_of("\r\n") == std::string::npos ? folder : std::string();
}

void checkWritten(const RememberedFolders& folders) {
    const std::string written = dirFileBytes(folders);
    check(parseDirFile(written) ==
              RememberedFolders{writable(folders.LoadDir), writable(folders.SaveDir)},
          "folders written read back as themselves, or empty when they hold a line break");
    const std::size_t firstEnd = written.find('\n');
    check(std::count(written.begin(), written.end(), '\n') == 2 &&
              std::count(written.begin(), written.end(), '\r') == 2 && written.ends_with("\r\n") &&
              firstEnd > 0 && written[firstEnd - 1] == '\r',
          "two lines, each ended by CR LF");
    if (!written.starts_with(kMark)) {
        const Utf8Scan scan = scanUtf8(written);
        check(scan.validLength != written.size() || !scan.hasMultiByte,
              "Windows-1251 that cannot read as UTF-8");
    }
}

void checkParse(std::string_view bytes) {
    const RememberedFolders folders = parseDirFile(bytes);
    for (const std::string* folder : {&folders.LoadDir, &folders.SaveDir}) {
        check(folder->find_first_of("\r\n") == std::string::npos, "no line break in a folder");
        check(bytes.starts_with(kMark) || isValidUtf8(*folder), "decoded folders are UTF-8");
    }
    const std::size_t firstEnd = bytes.find('\n');
    const std::size_t secondEnd =
        firstEnd == std::string_view::npos ? firstEnd : bytes.find('\n', firstEnd + 1);
    if (secondEnd != std::string_view::npos) {
        std::string longer(bytes);
        longer += bytes;
        check(parseDirFile(longer) == folders, "lines after the second change nothing");
    }
    checkWritten(folders);

    // Through a file: a line must end (LF) within the read limit to be a folder.
    const auto file = lexorin::fuzz::scratchFile("dir.dat", bytes);
    const RememberedFolders fromFile = readDirFile(file);
    if (bytes.size() <= kDirFileReadLimit || secondEnd < kDirFileReadLimit)
        check(fromFile == folders, "the file reads as its bytes");
    else if (firstEnd < kDirFileReadLimit)
        check(fromFile == parseDirFile(bytes.substr(0, firstEnd + 1)),
              "a second line past the read limit counts as empty");
    else
        check(fromFile == RememberedFolders{},
              "a first line past the read limit leaves both empty");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    checkParse(bytes);
    // A quarter of the inputs: a file as long as the limit costs many times a short one.
    if ((data[0] & 3) == 3) {
        std::string padded(kDirFileReadLimit - (data[0] >> 2), 'a');
        padded += bytes;
        checkParse(padded);
    }

    FuzzedDataProvider in(data, size);
    RememberedFolders made;
    made.LoadDir = in.ConsumeRandomLengthString(1000);
    made.SaveDir = in.ConsumeRandomLengthString(1000);
    checkWritten(made);
    const auto file = lexorin::fuzz::scratchFolder() / "written.dat";
    writeDirFile(file, made);
    check(readDirFile(file) == RememberedFolders{writable(made.LoadDir), writable(made.SaveDir)},
          "folders written to the file read back");
    return 0;
}
