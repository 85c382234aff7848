// The program folder, drive letters and Windows folders against the real system.
#include "util/mytool_paths.h"

#include "platform/sysutils.h"
#include "platform/text.h"
#include "tests/unit/util/test_child_win.h"
#include "util/mytool_files.h"

#include <gtest/gtest.h>

namespace {

// Helper role "paths": a copy of the test program on another drive writes what it sees there.
int RunPathsChild(const std::vector<std::wstring>& args) {
    // The exit codes tell the parent what went wrong: 3 for missing arguments, 2 for a report that
    // could not be written, 0 for success. The first argument is the report file, the second the
    // path to mark.
    if (args.size() < 2)
        return 3;
    const std::string path = WideToUtf8(args[1]);
    const std::string report = GetProgramFolder() + "\n" + MarkOwnDriveLetter(path) + "\n" +
                               ResolveOwnDriveLetter("$:\\Apps\\a.exe") + "\n" +
                               ResolveOwnDriveLetter("::\\Apps\\a.exe") + "\n";
    return WriteFileText(WideToUtf8(args[0]), report, true) ? 0 : 2;
}

// The initialiser runs before main, so a process started in this role does its work and ends
// before any test begins. In a normal run there are no role arguments and the constant just
// becomes 0.
[[maybe_unused]] const int ChildExit = [] {
    if (auto args = ChildArguments(L"paths"))
        ExitProcess(static_cast<UINT>(RunPathsChild(*args)));
    return 0;
}();

TEST(ProgramPaths, FolderAndOwnDrive) {
    const std::string program = WideToUtf8(OwnProgramPath());
    const std::string folder = GetProgramFolder();
    // The + 1 keeps the last backslash, as the program folder ends with its separator.
    EXPECT_EQ(folder, program.substr(0, program.rfind('\\') + 1));
    ASSERT_GE(program.size(), 2u);
    // Stops the test when it runs from a network path, where there is no letter for the checks
    // below.
    ASSERT_EQ(program[1], ':');
    const std::string drive = program.substr(0, 1);
    EXPECT_EQ(MarkOwnDriveLetter(drive + ":\\Apps\\a.exe"), "$:\\Apps\\a.exe");
    EXPECT_EQ(ResolveOwnDriveLetter("$:\\Apps\\a.exe"), drive + ":\\Apps\\a.exe");
    EXPECT_EQ(IsOnWindowsDrive(), SameDrive(program, GetWindowsDir()));
}

TEST(ProgramPaths, ACopyOnAnotherDriveStoresAndRestoresItsOwnLetter) {
    if (GetDriveTypeW(L"E:\\") == DRIVE_NO_ROOT_DIR)
        GTEST_SKIP() << "no drive E: in this Wine prefix";
    // The copy has to lie on E: itself, because a program takes its own drive from the path it was
    // started from.
    const std::wstring copy = L"E:\\" + UniqueObjectName(L"paths.exe").substr(6);
    ASSERT_TRUE(CopyFileW(OwnProgramPath().c_str(), copy.c_str(), FALSE));
    // The report goes to the parent's folder, and the process id in its name keeps runs at the
    // same time apart.
    const std::string out =
        GetProgramFolder() + "paths-child-" + std::to_string(GetCurrentProcessId()) + ".txt";
    {
        // The path is passed with a small "e", so marking must match it against the copy's capital
        // letter. The inner block ends the child object's life before the report is read and the
        // copy deleted.
        TChildProcess child(L"paths", {Utf8ToWide(out), L"e:\\Apps\\a.exe"}, copy);
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Wait(30000), 0);
    }
    // The copy lies in the root, so its folder is "E:\\". Then come the marked path and the two
    // stored forms, both resolved to the copy's drive and not the parent's.
    EXPECT_EQ(FileToString(out), "E:\\\n$:\\Apps\\a.exe\nE:\\Apps\\a.exe\nE:\\Apps\\a.exe\n");
    DeleteFileIfExists(out);
    DeleteFileW(copy.c_str());
}

TEST(WindowsFolders, WindowsAppDataAndProgramFiles) {
    const std::string windows = GetWindowsDir();
    EXPECT_EQ(AnsiCompareText(windows, "C:\\windows"), 0) << windows;
    EXPECT_FALSE(IsPortableDrive()); // the tests run from a fixed disk

    const std::string appData = GetAppDataDir();
    EXPECT_EQ(appData, GetSpecialFolder(CSIDL_APPDATA));
    EXPECT_TRUE(MyDirectoryExists(appData)) << appData;
    EXPECT_NE(appData.back(), '\\');
    // A folder number that yields no folder gives an empty string instead of an error.
    EXPECT_EQ(GetSpecialFolder(0x7F), "");

    const std::string programFiles = GetProgramFilesDir();
    EXPECT_TRUE(MyDirectoryExists(programFiles)) << programFiles;
}

// A volatile key of the test's own, gone with the test.
class RegistryKey : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp skips the test body, so no test works with a null key.
        // Volatile keys are not written to disk.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Utf8ToWide(Path).c_str(), 0, nullptr,
                                  REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &Key, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        // The handle is closed first, because a deleted key lingers until its last handle is gone.
        RegCloseKey(Key);
        RegDeleteTreeW(HKEY_CURRENT_USER, Utf8ToWide(Path).c_str());
    }
    void Set(const wchar_t* name, DWORD type, const std::wstring& text) {
        // The registry wants the size in bytes with the closing null: the text of 1000 characters
        // is stored as 1001 * 2 = 2002 bytes.
        RegSetValueExW(Key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    const std::string Path = "Software\\driftpad-test-" + std::to_string(GetCurrentProcessId());
    HKEY Key = nullptr;
};

TEST_F(RegistryKey, ReadsStringsAndFallsBackToTheDefault) {
    const std::wstring longText(1000, L'x');
    Set(L"plain", REG_SZ, L"gr\u00FC\u00DF");
    Set(L"expand", REG_EXPAND_SZ, L"%windir%\\x");
    Set(L"long", REG_SZ, longText);
    // This value exists but is a number, so reading it as a string must give the default, just as
    // for a missing one.
    const DWORD number = 42;
    RegSetValueExW(Key, L"number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);

    const std::tuple<const char*, bool, std::string> cases[] = {
        {"plain", true, "gr\xC3\xBC\xC3\x9F"},
        {"expand", true, "%windir%\\x"}, // read as stored, not expanded
        {"long", true, std::string(1000, 'x')},
        {"number", false, "default"},
        {"missing", false, "default"},
    };
    for (const auto& [name, found, expected] : cases) {
        // The old content must be replaced in all cases, also when the call returns false.
        std::string value = "stale";
        EXPECT_EQ(ReadRegistryString(value, HKEY_CURRENT_USER, Path, name, "default"), found)
            << name;
        EXPECT_EQ(value, expected) << name;
    }
    std::string value;
    // Here the key itself is missing, not just a value in it.
    EXPECT_FALSE(ReadRegistryString(value, HKEY_CURRENT_USER, Path + "\\missing", "plain", "d"));
    EXPECT_EQ(value, "d");
}

} // namespace
