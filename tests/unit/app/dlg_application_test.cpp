// What the application and folder dialogs make of their input: trimming, the checks before OK,
// and the name taken from a chosen file or folder.
#include "app/dlg_application.h"

#include <gtest/gtest.h>

namespace {

// CheckApplicationFields rewrites its argument, so each row states the verdict and the fields as
// they must look afterwards. Blanks, tabs and line breaks at the ends go before the test for empty
// text: a name of two blanks and a tab ends as "" and gives Incomplete. Param may stay empty. A
// backslash in the name is refused, a slash is not.
TEST(ApplicationDialog, ChecksTheTrimmedFields) {
    const struct {
        TApplicationFields in, out;
        TDialogInput result;
    } cases[] = {
        {{"Editor", "", ""}, {"Editor", "", ""}, TDialogInput::Incomplete},
        {{"", "E:\\ed.exe", ""}, {"", "E:\\ed.exe", ""}, TDialogInput::Incomplete},
        {{"  \t", " \r\n", ""}, {"", "", ""}, TDialogInput::Incomplete},
        {{"A\\B", "E:\\ed.exe", ""}, {"A\\B", "E:\\ed.exe", ""}, TDialogInput::InvalidName},
        {{"A/B", "E:\\ed.exe", ""}, {"A/B", "E:\\ed.exe", ""}, TDialogInput::Complete},
        {{"  Editor\t", " E:\\ed.exe ", " -x \n"},
         {"Editor", "E:\\ed.exe", "-x"},
         TDialogInput::Complete},
        {{"Web", "https://example.org/?a=1", ""},
         {"Web", "https://example.org/?a=1", ""},
         TDialogInput::Complete},
        {{"Tool", "{$drive$}\\Tools\\t.exe", "{$drive$}\\data"},
         {"Tool", "{$drive$}\\Tools\\t.exe", "{$drive$}\\data"},
         TDialogInput::Complete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.Name + "|" + c.in.Exe);
        // The rows are const and the check trims in place, so it works on a copy.
        TApplicationFields fields = c.in;
        EXPECT_EQ(CheckApplicationFields(fields), c.result);
        EXPECT_EQ(fields.Name, c.out.Name);
        EXPECT_EQ(fields.Exe, c.out.Exe);
        EXPECT_EQ(fields.Param, c.out.Param);
    }
}

// Folder names follow a stricter rule than application names: "A/B" passes above but is
// InvalidName here, as are a colon and a question mark. A refused name still comes back unchanged.
TEST(FolderDialog, ChecksTheTrimmedName) {
    const struct {
        const char *in, *out;
        TDialogInput result;
    } cases[] = {
        {"   ", "", TDialogInput::Incomplete},
        {"A/B", "A/B", TDialogInput::InvalidName},
        {"C:", "C:", TDialogInput::InvalidName},
        {"Why?", "Why?", TDialogInput::InvalidName},
        {"  Games ", "Games", TDialogInput::Complete},
        {"Games & Fun (old)", "Games & Fun (old)", TDialogInput::Complete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string name = c.in;
        EXPECT_EQ(CheckFolderName(name), c.result);
        EXPECT_EQ(name, c.out);
    }
}

// The name is filled in only while the field is blank; the path is replaced on every choice.
TEST(ApplicationDialog, NamesFromAChosenFileOrFolder) {
    TApplicationFields fields;
    TakeChosenFile("C:\\Tools\\Editor.exe", fields);
    EXPECT_EQ(fields.Exe, "C:\\Tools\\Editor.exe");
    EXPECT_EQ(fields.Name, "Editor");
    fields.Name = "My editor";
    TakeChosenFile("C:\\Tools\\Other.exe", fields);
    EXPECT_EQ(fields.Name, "My editor"); // a typed name stays

    const struct {
        const char *folder, *exe, *name;
    } folders[] = {
        {"D:\\Music", "D:\\Music\\", "Music"},
        {"D:\\Music\\", "D:\\Music\\", "Music"},
        {"D:\\", "D:\\", "D:"},
    };
    // The stored path ends in exactly one backslash, whether or not the chosen one did. The name
    // is the last path part; a bare root has none, so "D:\" gives "D:".
    for (const auto& f : folders) {
        SCOPED_TRACE(f.folder);
        // The name starts as a single blank, which counts as not typed and is therefore replaced.
        TApplicationFields chosen{" ", "", ""};
        TakeChosenFolder(f.folder, chosen);
        EXPECT_EQ(chosen.Exe, f.exe);
        EXPECT_EQ(chosen.Name, f.name);
    }
}

} // namespace
