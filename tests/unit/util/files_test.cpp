/*
 * Exercises the file routines on real files in a temporary directory: existence checks, whole
 * reads and writes, deleting, copying, attributes, name checks and backup rotation. The fixture
 * replaces the sleep hook with a recorder, so the list of pauses shows how many attempts a routine
 * made without the test having to wait. Input files are mostly written with a plain stream, so a
 * fault in the write routine cannot hide one in the read routine. The rotation test also replaces
 * the clock, which lets it play several days in one run.
 */
#include "util/mytool_files.h"

#include "tests/unit/util/test_tempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using std::chrono::system_clock;

// The retry pauses are recorded instead of slept.
class FileRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook captures this fixture, so it must not outlive it; TearDown resets the hooks
        // before the fixture is destroyed.
        FileRoutineHooks().Sleep = [this](int ms) { Pauses.push_back(ms); };
    }
    void TearDown() override { FileRoutineHooks() = {}; }

    std::string Put(std::string_view name, std::string_view bytes) const {
        // Binary mode keeps line ends and NUL bytes as given. The stream is closed on return,
        // before the caller uses the path.
        std::ofstream out(Utf8Path(Temp.Path(name)), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return Temp.Path(name);
    }
    bool Writable(const std::string& path) const {
        return (std::filesystem::status(Utf8Path(path)).permissions() &
                std::filesystem::perms::owner_write) != std::filesystem::perms::none;
    }

    TTempDir Temp;
    std::vector<int> Pauses;
};

void SetModified(const std::string& path, system_clock::time_point time) {
    // File times use a clock of their own, so the system time is converted before it is set.
    std::filesystem::last_write_time(Utf8Path(path),
                                     std::filesystem::file_time_type::clock::from_sys(time));
}

TEST_F(FileRoutines, ExistenceOfFilesFoldersAndPatterns) {
    const std::string file = Put("a.txt", "x");
    // A folder with a file-like extension, so that the pattern *.xml first has only a folder to
    // match.
    std::filesystem::create_directory(Temp.Dir() / "sub.xml");
    EXPECT_FALSE(MyFileExists(""));
    EXPECT_TRUE(MyFileExists(file));
    EXPECT_FALSE(MyFileExists(Temp.Path("missing.txt")));
    EXPECT_FALSE(MyFileExists(Temp.Path("sub.xml")));
    // A pattern that matches only a folder finds nothing; a matching file is found.
    EXPECT_FALSE(MyFileExists(Temp.Path("*.xml")));
    Put("list.xml", "");
    EXPECT_TRUE(MyFileExists(Temp.Path("*.xml")));
    EXPECT_FALSE(MyDirectoryExists(""));
    EXPECT_TRUE(MyDirectoryExists(Temp.Path("sub.xml")));
    EXPECT_FALSE(MyDirectoryExists(file));
}

TEST_F(FileRoutines, ReadsWholeFilesAndFailsAtOnceWhenMissing) {
    // Starts with old content to show that a failed read empties the string instead of leaving it
    // alone.
    std::string bytes = "stale";
    EXPECT_FALSE(ReadFileText(Temp.Path("missing.txt"), bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(FileToString(Temp.Path("missing.txt")), "");
    // A missing file is not worth another attempt, unlike one that is in use.
    EXPECT_TRUE(Pauses.empty());

    EXPECT_TRUE(ReadFileText(Put("empty.txt", ""), bytes));
    EXPECT_EQ(bytes, "");
    // The explicit length keeps the NUL inside; the other bytes would show a changed line end or a
    // conversion.
    const std::string raw("a\0b\r\nc\xFF\n", 8);
    EXPECT_TRUE(ReadFileText(Put("raw.bin", raw), bytes));
    EXPECT_EQ(bytes, raw);
    EXPECT_TRUE(Pauses.empty());
}

TEST_F(FileRoutines, WritesReplaceTheWholeContentAndLeaveNoTemporaryFile) {
    const std::string name = Temp.Path("a.txt");
    // The leftover of a writer that was killed is taken over, not kept beside the new one.
    Put(std::string("a.txt") + WriteTempSuffix, "half-written");
    EXPECT_TRUE(WriteFileText(name, "a longer first content", true));
    // Shorter than the content before it, so a write that did not truncate would leave a tail.
    EXPECT_TRUE(WriteFileText(name, "short", false));
    EXPECT_EQ(FileToString(name), "short");
    EXPECT_TRUE(WriteFileText(name, "", true));
    EXPECT_TRUE(MyFileExists(name));
    EXPECT_EQ(FileToString(name), "");
    EXPECT_EQ(Temp.Names(), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(Pauses.empty());
}

TEST_F(FileRoutines, FailedWritesTryFourTimes) {
    EXPECT_FALSE(WriteFileText(Temp.Path("no-such-folder/a.txt"), "x", true));
    // Three pauses lie between four attempts; there is none after the last. An empty name fails
    // without a second attempt.
    EXPECT_EQ(Pauses, (std::vector<int>{250, 500, 250}));
    Pauses.clear();
    EXPECT_FALSE(WriteFileText("", "x", true));
    EXPECT_TRUE(Pauses.empty());
}

TEST_F(FileRoutines, ReadOnlyFileIsWrittenOnTheSecondAttempt) {
    const std::string name = Put("ro.txt", "old");
    ASSERT_TRUE(SetReadOnlyFlag(name, true));
    EXPECT_FALSE(Writable(name));
    EXPECT_TRUE(WriteFileText(name, "new", true));
    // One pause means that the first attempt failed on the read-only flag and the second one went
    // through. The flag does not come back afterwards.
    EXPECT_EQ(Pauses, std::vector<int>{250});
    EXPECT_EQ(FileToString(name), "new");
    EXPECT_TRUE(Writable(name));
}

TEST_F(FileRoutines, LongNamesAreRefusedNotCut) {
    const std::string dir = Temp.Path("");
    // Keeps the subtraction below from wrapping and leaves room for the padding.
    ASSERT_LT(dir.size(), 100u);
    // The limit counts the bytes of the whole path. If the directory part took 40 of 230 bytes,
    // the name would get 190.
    const std::string fits = dir + std::string(MaxWriteNameLength - dir.size(), 'n');
    EXPECT_TRUE(WriteFileText(fits, "x", true));
    EXPECT_TRUE(DeleteFileIfExists(fits));
    // 231 bytes, and the limit falls inside the two bytes of the last character.
    const std::string names[] = {
        fits + "n",
        dir + std::string(MaxWriteNameLength - dir.size() - 1, 'n') + "\xC3\xA4",
    };
    for (const std::string& name : names) {
        ASSERT_EQ(name.size(), MaxWriteNameLength + 1);
        EXPECT_FALSE(WriteFileText(name, "x", true));
        EXPECT_FALSE(WriteUtf8File(name, "x", false));
    }
    // Neither a file under a shortened name nor a temporary file is left, and the refusal comes
    // without a pause because trying again could not help.
    EXPECT_TRUE(Temp.Names().empty());
    EXPECT_TRUE(Pauses.empty());
}

TEST_F(FileRoutines, Utf8FilesWithAndWithoutMark) {
    const std::string name = Temp.Path("u.txt");
    EXPECT_TRUE(WriteUtf8File(name, "gr\xC3\xBC\xC3\x9F", true));
    // The mark is written by the routine and is not part of the text passed in; reading takes it
    // off again.
    EXPECT_EQ(FileToString(name), "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F");
    std::string text = "stale";
    EXPECT_TRUE(ReadUtf8File(name, text));
    EXPECT_EQ(text, "gr\xC3\xBC\xC3\x9F");
    EXPECT_TRUE(WriteUtf8File(name, "plain", false));
    EXPECT_EQ(FileToString(name), "plain");
    // Other encodings are turned into UTF-8.
    EXPECT_TRUE(ReadUtf8File(Put("utf16.txt", std::string("\xFF\xFEg\0r\0\xFC\0", 8)), text));
    EXPECT_EQ(text, "gr\xC3\xBC");
    // As with the raw read, a failure clears the text left by the call before.
    EXPECT_FALSE(ReadUtf8File(Temp.Path("missing.txt"), text));
    EXPECT_EQ(text, "");
}

TEST_F(FileRoutines, Deleting) {
    const std::string missing = Temp.Path("missing.txt");
    // The two routines differ on a missing file: this one reports whether it deleted something,
    // the one with retry whether the file is gone.
    EXPECT_FALSE(DeleteFileIfExists(missing));
    EXPECT_TRUE(DeleteFileIfExists(Put("a.txt", "x")));
    EXPECT_FALSE(MyFileExists(Temp.Path("a.txt")));

    EXPECT_FALSE(DeleteFileWithRetry("", false));
    // A file that is already gone counts as deleted.
    EXPECT_TRUE(DeleteFileWithRetry(missing, false));
    EXPECT_TRUE(DeleteFileWithRetry(missing, true));
    EXPECT_TRUE(DeleteFileWithRetry(Put("b.txt", "x"), true));
    EXPECT_FALSE(MyFileExists(Temp.Path("b.txt")));
    EXPECT_TRUE(Pauses.empty());
}

TEST_F(FileRoutines, CopyReplacesTheDestinationAndKeepsTheModificationTime) {
    const std::string source = Put("src.txt", "content");
    // Three days back, so a copy stamped with the current time could not pass the check below.
    const auto then = system_clock::now() - std::chrono::hours(72);
    SetModified(source, then);
    // A failed copy must not leave an empty destination behind.
    EXPECT_FALSE(CopyFileLocked(Temp.Path("missing.txt"), Temp.Path("dst.txt")));
    EXPECT_FALSE(MyFileExists(Temp.Path("dst.txt")));
    const std::string dest = Put("dst.txt", "old and longer");
    EXPECT_TRUE(CopyFileLocked(source, dest));
    EXPECT_EQ(FileToString(dest), "content");
    EXPECT_EQ(Temp.Names(), (std::vector<std::string>{"dst.txt", "src.txt"})); // no copy left aside
    system_clock::time_point age{};
    ASSERT_TRUE(GetFileAgeIfExists(dest, age));
    // The tolerance allows for file systems that store times coarsely.
    EXPECT_LT(std::chrono::abs(age - then), std::chrono::seconds(2));

    // Set to a real time first, to show that a missing file resets it to the epoch.
    age = system_clock::now();
    EXPECT_FALSE(GetFileAgeIfExists(Temp.Path("missing.txt"), age));
    EXPECT_EQ(age, system_clock::time_point{});
}

TEST_F(FileRoutines, AttributesAndNames) {
    const std::string name = Put("a.txt", "x");
    EXPECT_TRUE(SetReadOnlyFlag(name, true));
    // Setting a flag that is already set also counts as success.
    EXPECT_TRUE(SetReadOnlyFlag(name, true));
    EXPECT_FALSE(Writable(name));
    EXPECT_TRUE(SetReadOnlyFlag(name, false));
    EXPECT_TRUE(Writable(name));
    EXPECT_FALSE(SetReadOnlyFlag(Temp.Path("missing.txt"), true));

    // Only the part after the last separator is checked, so the colons in "C:\\x:y\\ok.txt" pass
    // while the one in "a:b" does not. An empty name is valid here, although writing to it fails.
    const std::pair<const char*, bool> names[] = {
        {"report.txt", true},
        {"C:\\dir\\report.txt", true},
        {"dir/sub/a b.txt", true},
        {"", true},
        {"a:b", false},
        {"C:\\dir\\a*.txt", false},
        {"what?", false},
        {"say \"hi\"", false},
        {"<a>", false},
        {"a|b", false},
        {"C:\\x:y\\ok.txt", true},
    };
    for (const auto& [text, valid] : names)
        EXPECT_EQ(IsValidFileName(text), valid) << text;
}

TEST_F(FileRoutines, StreamsHoldExactlyTheBytes) {
    std::stringstream stream;
    stream << "previous content that is longer";
    WriteStringToStream(stream, std::string("ab\0c", 4));
    EXPECT_EQ(stream.str(), std::string("ab\0c", 4));
    EXPECT_EQ(StreamToString(stream), std::string("ab\0c", 4)); // read from the start
    // The stream has just been read, and writing to it again must still replace everything, even
    // with nothing.
    WriteStringToStream(stream, "");
    EXPECT_EQ(StreamToString(stream), "");
}

// A file saved again and again over several days, each save followed by the rotation: "_bak"
// takes every changed content, "_bak2" and "_bak3" move on when "_bak2" is a day old or more.
TEST_F(FileRoutines, BackupRotationOverDays) {
    // One step of the story: the day of the save, the content saved, and what each backup must
    // hold after the rotation.
    struct TSave {
        double Day;
        const char* Content;
        const char* Bak1;
        const char* Bak2;
        const char* Bak3; // nullptr: the file does not exist
    };
    // On day 3.0 "_bak2" holds v3 of day 0.5 and is 2.5 days old, so v3 moves to "_bak3", v5 from
    // "_bak" to "_bak2", and v6 is copied to "_bak".
    const TSave saves[] = {
        {0.0, "v1", "v1", nullptr, nullptr},
        {0.1, "v1", "v1", nullptr, nullptr}, // unchanged: nothing is copied
        {0.2, "v2", "v2", "v1", nullptr},    // no "_bak2" yet: the shift is allowed
        {0.5, "v3", "v3", "v1", nullptr},    // "_bak2" (v1 of day 0) is half a day old
        {1.2, "v4", "v4", "v3", "v1"},       // 1.2 days: "_bak2" to "_bak3" first, then "_bak"
        {1.4, "v5", "v5", "v3", "v1"},       // "_bak2" holds v3 of day 0.5: 0.9 days
        {1.45, "v5", "v5", "v3", "v1"},
        {3.0, "v6", "v6", "v5", "v3"},
    };
    const system_clock::time_point start =
        std::chrono::floor<std::chrono::seconds>(system_clock::now());
    system_clock::time_point now = start;
    // Captures the variable by reference, so each assignment to it below moves the clock that the
    // rotation sees.
    FileRoutineHooks().Now = [&] { return now; };
    for (int count : {0, 1, 2, 3}) {
        SCOPED_TRACE("count " + std::to_string(count));
        // A new directory for each count, so backups of one round cannot show up in the next.
        TTempDir dir;
        const std::string name = dir.Path("list.xml");
        EXPECT_TRUE(RotateBackups(name, count)); // no file yet
        for (const TSave& save : saves) {
            SCOPED_TRACE(save.Day);
            // Turns days into clock ticks: 1.2 days are 103680 seconds after the start.
            now = start + std::chrono::duration_cast<system_clock::duration>(
                              std::chrono::duration<double, std::ratio<86400>>(save.Day));
            // Unchanged content is not written again, so the file keeps its older modification
            // time.
            if (FileToString(name) != save.Content) {
                ASSERT_TRUE(WriteFileText(name, save.Content, true));
                // Writing stamps the file with the real time; the ages only fit the simulated
                // clock once this is replaced.
                SetModified(name, now);
            }
            EXPECT_TRUE(RotateBackups(name, count));
            const auto expect = [&](const char* suffix, const char* content, int needed) {
                const std::string backup = name + suffix;
                // The table describes three backups. With a smaller count the higher ones must be
                // missing: on day 1.2 a count of 2 gives v4 and v3 but no "_bak3", and a count of
                // 0 gives no backup at all.
                if (content && count >= needed)
                    EXPECT_EQ(FileToString(backup), content) << suffix;
                else
                    EXPECT_FALSE(MyFileExists(backup)) << suffix;
            };
            expect(BackupSuffix1, save.Bak1, 1);
            expect(BackupSuffix2, save.Bak2, 2);
            expect(BackupSuffix3, save.Bak3, 3);
        }
    }
}

} // namespace
