/*
 * Repeats the errno-to-text table for this header's fileErrorText and throwFileError. It also
 * tests withFileContext, which runs a callable, returns its result, and attaches an operation and
 * a path to any FileError thrown inside it.
 */
#include "core/files/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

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

// The file named in a failure is the one the user asked for, by its full path, and an inner
// step's context (a temporary file, a rename) does not replace the outer one already set.
TEST(FileErrorContext, OutermostCallNamesTheFileByItsFullPath) {
    // Read before the call, so the expected path uses the same working directory the relative path
    // is made absolute against.
    const std::filesystem::path here = std::filesystem::current_path();
    try {
        // "lists/../study" is relative and holds "..": the error must name here / "study",
        // absolute and with the ".." step folded away.
        withFileContext(FileOperation::Write, "lists/../study", [] { throwFileError(ENOSPC); });
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), ENOSPC);
        EXPECT_EQ(error.operation(), FileOperation::Write);
        EXPECT_EQ(error.path(), here / "study");
    }
}

TEST(FileErrorContext, InnerContextIsKept) {
    try {
        // The error carries the operation and path of the call nearest the throw; the outer call
        // leaves them as they are.
        withFileContext(FileOperation::Write, "/outer", [] {
            withFileContext(FileOperation::Read, "/inner", [] { throwFileError(EACCES); });
        });
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.operation(), FileOperation::Read);
        EXPECT_EQ(error.path(), std::filesystem::path("/inner"));
    }
}

TEST(FileErrorContext, ResultAndOtherErrorsPassThrough) {
    // A callable that does not throw has its result returned unchanged.
    EXPECT_EQ(withFileContext(FileOperation::Read, "/x", [] { return 7; }), 7);
    // Exceptions other than FileError pass through withFileContext with their type unchanged.
    EXPECT_THROW(withFileContext(FileOperation::Read, "/x", [] { throw std::logic_error("no"); }),
                 std::logic_error);
}

} // namespace
} // namespace lexorin::core
