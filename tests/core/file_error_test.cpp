/*
 * Checks, for each errno value listed below, the user text that fileErrorText gives, and that
 * throwFileError throws a FileError carrying both that code and that text. Several codes share one
 * text (four give "File access denied"), and EIO and EBADF get "I/O error" followed by the number.
 */
#include "core/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace lexorin::core {
namespace {

struct ErrorTextCase {
    int errnoValue;
    const char* text;
};

class FileErrorText : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(FileErrorText, MapsErrnoToUserText) {
    EXPECT_EQ(fileErrorText(GetParam().errnoValue), GetParam().text);
}

TEST_P(FileErrorText, ThrownErrorCarriesCodeAndText) {
    try {
        throwFileError(GetParam().errnoValue);
        FAIL() << "throwFileError returned";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), GetParam().errnoValue);
        EXPECT_STREQ(error.what(), GetParam().text);
    }
}

// Each Values entry runs both tests above once.
INSTANTIATE_TEST_SUITE_P(
    AllKnownCodes, FileErrorText,
    ::testing::Values(
        ErrorTextCase{ENOENT, "File not found"}, ErrorTextCase{EACCES, "File access denied"},
        ErrorTextCase{EPERM, "File access denied"}, ErrorTextCase{EROFS, "File access denied"},
        ErrorTextCase{EISDIR, "File access denied"}, ErrorTextCase{ENOSPC, "Disk full"},
        ErrorTextCase{EDQUOT, "Disk full"}, ErrorTextCase{ENOTDIR, "Path not found"},
        ErrorTextCase{EFBIG, "File too large"}, ErrorTextCase{EMFILE, "Too many open files"},
        ErrorTextCase{ENFILE, "Too many open files"}, ErrorTextCase{EIO, "I/O error 5"},
        ErrorTextCase{EBADF, "I/O error 9"}));

} // namespace
} // namespace lexorin::core
