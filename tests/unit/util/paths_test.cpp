/*
 * Checks path helpers that work on text alone, with tables of inputs and expected results. Marking
 * replaces the drive letter of a path with "$" when it is the program's own drive, and resolving
 * puts the letter of the current program path back. Both take the program's path as an argument,
 * so moves between drives are tried without any real drive. The remaining tables cover separators
 * and file names; the last test asks for the folder of the running program.
 */
#include "util/mytool_paths.h"

#include <gtest/gtest.h>

namespace {

// Program supplies the drive letter and Path is the text to convert. The tables for marking and
// for restoring share this form.
struct TDriveCase {
    const char* Program;
    const char* Path;
    const char* Expected;
};

TEST(DriveLetters, MarkingTheProgramsOwnDrive) {
    // A path is marked when it starts with the program's letter, in either case, followed by a
    // colon. "E" is too short and "Ex:" has its colon in the wrong place. In "\\:\\a.exe" the
    // first character equals that of the network program path, but a backslash is no drive letter.
    const TDriveCase cases[] = {
        {"E:\\Driftpad.exe", "E:\\Apps\\a.exe", "$:\\Apps\\a.exe"},
        {"E:\\Driftpad.exe", "e:\\Apps\\a.exe", "$:\\Apps\\a.exe"},
        {"e:\\Driftpad.exe", "E:\\Apps\\a.exe", "$:\\Apps\\a.exe"},
        {"E:\\Driftpad.exe", "E:", "$:"},
        {"E:\\Driftpad.exe", "E:x.exe", "$:x.exe"},
        {"E:\\Driftpad.exe", "D:\\Apps\\a.exe", "D:\\Apps\\a.exe"},
        {"E:\\Driftpad.exe", "\\\\server\\share\\a.exe", "\\\\server\\share\\a.exe"},
        {"E:\\Driftpad.exe", "$:\\Apps\\a.exe", "$:\\Apps\\a.exe"},
        {"E:\\Driftpad.exe", "$x\\a.exe", "$x\\a.exe"},
        {"E:\\Driftpad.exe", "E", "E"},
        {"E:\\Driftpad.exe", "", ""},
        {"E:\\Driftpad.exe", "Ex:\\a.exe", "Ex:\\a.exe"},
        // Started from a network path there is no own drive letter to mark.
        {"\\\\server\\share\\Driftpad.exe", "\\\\server\\share\\a.exe", "\\\\server\\share\\a.exe"},
        {"\\\\server\\share\\Driftpad.exe", "\\:\\a.exe", "\\:\\a.exe"},
        {"", "E:\\a.exe", "E:\\a.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkDriveLetter(c.Path, c.Program), c.Expected) << c.Program << " " << c.Path;
}

TEST(DriveLetters, RestoringTheProgramsDrive) {
    // Both "$:" and "::" are accepted as the stored form, and only at the very start:
    // "x:\\$:\\a.exe" stays as it is. A program path of just "E" has no colon and so supplies no
    // drive.
    const TDriveCase cases[] = {
        {"E:\\Driftpad.exe", "$:\\Apps\\a.exe", "E:\\Apps\\a.exe"},
        {"E:\\Driftpad.exe", "::\\Apps\\a.exe", "E:\\Apps\\a.exe"},
        {"F:\\Driftpad.exe", "$:\\Apps\\a.exe", "F:\\Apps\\a.exe"},
        {"F:\\Driftpad.exe", "::\\Apps\\a.exe", "F:\\Apps\\a.exe"},
        {"f:\\Driftpad.exe", "$:\\Apps\\a.exe", "f:\\Apps\\a.exe"}, // the program path's case
        {"E:\\Driftpad.exe", "$:x", "E:x"},
        {"E:\\Driftpad.exe", "$:", "E:"},
        {"E:\\Driftpad.exe", "::", "E:"},
        {"F:\\Driftpad.exe", "$:", "F:"},
        {"E:\\Driftpad.exe", "$", "$"},
        {"E:\\Driftpad.exe", "", ""},
        {"E:\\Driftpad.exe", "$x\\a.exe", "$x\\a.exe"},
        {"E:\\Driftpad.exe", "D:\\Apps\\a.exe", "D:\\Apps\\a.exe"},
        {"E:\\Driftpad.exe", "x:\\$:\\a.exe", "x:\\$:\\a.exe"},
        // No drive letter to restore: the stored form stays as it is.
        {"\\\\server\\share\\Driftpad.exe", "$:\\Apps\\a.exe", "$:\\Apps\\a.exe"},
        {"\\\\server\\share\\Driftpad.exe", "::\\Apps\\a.exe", "::\\Apps\\a.exe"},
        {"E", "$:\\Apps\\a.exe", "$:\\Apps\\a.exe"},
        {"", "$:\\Apps\\a.exe", "$:\\Apps\\a.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveDriveLetter(c.Path, c.Program), c.Expected) << c.Program << " " << c.Path;
}

TEST(DriveLetters, MarkedPathsComeBackOnTheNewDrive) {
    // For example "E:\\Apps\\a.exe" is stored as "$:\\Apps\\a.exe" and comes back as
    // "F:\\Apps\\a.exe". The letter's case is not kept: "e:\\x" becomes "F:\\x".
    for (const char* path : {"E:\\Apps\\a.exe", "e:\\x", "E:\\", "E:"}) {
        const std::string stored = MarkDriveLetter(path, "E:\\Driftpad.exe");
        // Without this check a path left unmarked would be noticed only by the wrong letter at the
        // end.
        EXPECT_EQ(stored[0], '$');
        // path + 1 skips the old letter, so the expected text is the new letter with the rest
        // unchanged.
        EXPECT_EQ(ResolveDriveLetter(stored, "F:\\Driftpad.exe"), "F" + std::string(path + 1));
    }
}

TEST(DriveLetters, SameDrive) {
    // Both paths need a letter and a colon. Two empty paths are equal as text but name no drive,
    // so the answer is false.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"E:\\Driftpad.exe", "e:\\windows", true},
        {"C:\\x", "C:\\windows", true},
        {"E:\\x", "C:\\windows", false},
        {"\\\\server\\x", "C:\\windows", false},
        {"E", "E:\\windows", false},
        {"", "", false},
    };
    for (const auto& [a, b, same] : cases)
        EXPECT_EQ(SameDrive(a, b), same) << a << " " << b;
}

TEST(PathText, TrailingSeparatorsSlashesAndNames) {
    // Only a backslash counts as the closing separator: "C:\\x/" gets one added after its slash.
    // An empty path becomes a lone backslash.
    const std::pair<const char*, const char*> backslash[] = {
        {"", "\\"}, {"C:\\x", "C:\\x\\"}, {"C:\\x\\", "C:\\x\\"}, {"C:\\x/", "C:\\x/\\"}};
    for (const auto& [in, out] : backslash)
        EXPECT_EQ(AddTrailingBackslash(in), out) << in;
    const std::pair<const char*, const char*> slash[] = {
        {"", "/"}, {"http://a", "http://a/"}, {"http://a/", "http://a/"}};
    for (const auto& [in, out] : slash)
        EXPECT_EQ(AddTrailingSlash(in), out) << in;
    // All slashes at the front go, so "///" becomes empty, while those further on and backslashes
    // stay.
    const std::pair<const char*, const char*> strip[] = {
        {"///a/b", "a/b"}, {"a/", "a/"}, {"///", ""}, {"", ""}, {"\\a", "\\a"}};
    for (const auto& [in, out] : strip)
        EXPECT_EQ(StripLeadingSlashes(in), out) << in;
    // The name starts after the last separator, and a drive's colon counts as one. Only the last
    // dot in the name begins the extension, so "c.tar.gz" gives "c.tar", the dot in "a.dir" plays
    // no part, and ".hidden" is all extension.
    const std::pair<const char*, const char*> names[] = {
        {"C:\\a\\report.final.txt", "report.final"},
        {"C:\\a\\README", "README"},
        {"C:\\a.dir\\README", "README"},
        {"C:\\a\\.hidden", ""},
        {"a/b/c.tar.gz", "c.tar"},
        {"C:name.txt", "name"},
        {"", ""},
    };
    for (const auto& [in, out] : names)
        EXPECT_EQ(FileNameWithoutExt(in), out) << in;
}

TEST(PathText, ProgramFolderEndsWithASeparatorAndIsKept) {
    const std::string folder = GetProgramFolder();
    // The test has to stop here on an empty folder, since back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
#ifdef _WIN32
    EXPECT_EQ(folder.back(), '\\');
#else
    EXPECT_EQ(folder.back(), '/');
#endif
    EXPECT_EQ(GetProgramFolder(), folder);
}

} // namespace
