/*
 * Checks an ini reader that looks up a value by key alone: the section headings play no part, keys
 * match in either case, and numeric escapes in values are decoded. Some tests hand the text over
 * directly; others write exact bytes to a file in a folder of their own, load it and read keys
 * back, through an object or through the one-call function.
 */
#include "util/mySimpleIni.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The sentinel default lets a case tell a key that is missing from one whose value is empty.
std::string ReadFrom(std::string_view text, std::string_view key) {
    TMySimpleIni ini("unused.ini");
    ini.SetText(text);
    return ini.ReadValue(key, "<default>");
}

// A file in a folder of its own, removed with the fixture.
class SimpleIniFile : public testing::Test {
protected:
    // The test name in the path keeps the folders of two tests apart.
    void SetUp() override {
        FDir = fs::temp_directory_path() /
               ("driftpad-simpleini-" +
                std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(FDir);
    }
    void TearDown() override { fs::remove_all(FDir); }

    // Binary mode keeps CR LF and the mark as given. The temporary stream closes at the end of its
    // statement, so the file is complete before its UTF-8 path is returned.
    std::string Write(const std::string& bytes) {
        const fs::path file = FDir / "vexlo.ini";
        std::ofstream(file, std::ios::binary) << bytes;
        const std::u8string name = file.u8string();
        return std::string(name.begin(), name.end());
    }

    fs::path FDir;
};

} // namespace

TEST(SimpleIni, ReadValue) {
    // In Esc, \9210 must become \10 as plain text; decoding \92 first would turn it into a line
    // feed.
    const char* text = "[tools]\n"
                       "  MyMapExe = spaced\n"
                       "\tMyMapExe=C:\\tools\\m.exe  \r\n"
                       "MyMapExe=second\n"
                       "mykey=a\\13\\10b\n"
                       "Esc=\\9210|\\92\\92|x\\10\n"
                       "Empty=\n"
                       "Eq=a=b\n"
                       "[other]\n"
                       "Last=end";
    struct {
        std::string key, value;
    } cases[] = {
        {"MyMapExe", "C:\\tools\\m.exe"}, // a space before "=" does not match; the first match wins
        {"mymapexe", "C:\\tools\\m.exe"},
        {"MYKEY", "a\r\nb"},
        {"Esc", "\\10|\\\\|x"}, // "\92" is decoded last; the value is trimmed after decoding
        {"Empty", ""},
        {"Eq", "a=b"},
        {"Last", "end"},
        {"MyMap", "<default>"},
        {"tools]", "<default>"},
        {"Missing", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadFrom(text, c.key), c.value) << c.key;
}

TEST(SimpleIni, SetTextSplitsAndLeftTrimsLines) {
    TMySimpleIni ini("x.ini");
    // CR LF, a lone CR and a lone LF each end one line, and the final LF adds no empty line.
    // Blanks go at the left only, so "b " keeps its own.
    ini.SetText("a\r\n  b \rc\n\n\td\n");
    EXPECT_EQ(ini.Lines(), (std::vector<std::string>{"a", "b ", "c", "", "d"}));
    ini.SetText("");
    EXPECT_TRUE(ini.Lines().empty());
    EXPECT_EQ(ini.ReadValue("a", "def"), "def");
}

TEST_F(SimpleIniFile, ReadsUtf8FileWithMark) {
    // The literal is split before "e", which would otherwise be read as a further hex digit of
    // \x9F.
    const std::string name = Write("\xEF\xBB\xBF"
                                   "MyIdeWindow=Gr\xC3\xBC\xC3\x9F"
                                   "e\r\nMyMapExe=m.exe\r\n");
    TMySimpleIni ini(name);
    EXPECT_TRUE(ini.Load(name));
    EXPECT_EQ(ini.FileName(), name);
    EXPECT_EQ(ini.ReadValue("MyIdeWindow", ""), "Gr\xC3\xBC\xC3\x9F"
                                                "e");
    EXPECT_EQ(ReadSimpleIniValue(name, "mymapexe", "none"), "m.exe");
}

TEST_F(SimpleIniFile, MissingFileGivesDefaults) {
    const std::string missing = (FDir / "absent.ini").string();
    TMySimpleIni ini(missing);
    // Old lines are set first to show that a failed load drops them.
    ini.SetText("MyMapExe=old");
    EXPECT_FALSE(ini.Load(missing));
    EXPECT_TRUE(ini.Lines().empty());
    EXPECT_EQ(ReadSimpleIniValue(missing, "MyMapExe", "none"), "none");
}
