// Loading and saving an XML list file: what a missing, empty, whole or damaged file leaves in the
// document, and the save with its backups and its error box.
#include "util/mytool_files_xml.h"

#include "platform/xml/NativeXml.h"
#include "tests/unit/util/test_tempdir.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"

#include <gtest/gtest.h>

namespace {

// The document starts with a root named old, so the root's name afterwards tells whether loading
// replaced it. A missing or empty file counts as success and leaves old in place. A damaged file
// returns false, yet the root is already list by then, so a false result does not mean the earlier
// content survived.
TEST(XmlListFiles, LoadingKeepsTheDocumentUnlessThereIsSomethingToRead) {
    TTempDir temp;
    const struct {
        const char* Case;
        const char* Content; // nullptr: no file
        bool Result;
        const char* Root; // of the document afterwards
    } cases[] = {
        {"missing file", nullptr, true, "old"},
        {"empty file", "", true, "old"},
        {"whole file", "<list><a>1</a></list>", true, "list"},
        {"damaged file", "<list><a>1</a><b>", false, "list"},
    };
    for (const auto& c : cases) {
        const std::string name = temp.Path("list.xml");
        // Each row reuses one path, so the file of the row before is removed first and the rows do
        // not depend on their order.
        DeleteFileIfExists(name);
        if (c.Content) {
            ASSERT_TRUE(WriteFileText(name, c.Content, false));
        }
        TNativeXml doc("old");
        EXPECT_EQ(LoadListFromFile(doc, name), c.Result) << c.Case;
        ASSERT_TRUE(doc.Root()) << c.Case;
        EXPECT_EQ(doc.Root()->Name(), c.Root) << c.Case;
    }
}

TEST(XmlListFiles, SavingWritesTheReadableFormKeepsBackupsAndReportsFailure) {
    TTempDir temp;
    const std::string name = temp.Path("list.xml");
    TNativeXml doc("list");
    doc.Root()->AddChild("a")->SetValue("1");
    // The text expected below is indented although the document asks for the compact form: the
    // save does not follow this setting.
    doc.SetXmlFormat(TXmlFormat::Compact);
    ASSERT_TRUE(SaveListWithBackups(doc, name, true, 3));
    EXPECT_EQ(FileToString(name),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<list>\r\n  <a>1</a>\r\n</list>\r\n");
    EXPECT_EQ(FileToString(name + "_bak"), FileToString(name));
    // The new child makes the saved file differ from the backup of the first save, so an unchanged
    // _bak file shows up as an inequality.
    doc.Root()->AddChild("b");
    ASSERT_TRUE(SaveListWithBackups(doc, name, true, 0)); // no backups asked for
    EXPECT_NE(FileToString(name + "_bak"), FileToString(name));

    std::vector<std::string> boxes;
    MessageBoxShower() = [&](const TMessageBoxRequest& r) {
        boxes.push_back(r.Text);
        return BoxIdOk;
    };
    // Waits that go through this hook take no time. The folder in the next path does not exist, so
    // both saves must fail.
    FileRoutineHooks().Sleep = [](int) {};
    const std::string folder = temp.Path("no such folder") + "/list.xml";
    EXPECT_FALSE(SaveListWithBackups(doc, folder, false, 3));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(SaveListWithBackups(doc, folder, true, 3));
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: Could not save file: " + folder});
    // The lambda refers to the local boxes, so it must be gone before the test returns.
    MessageBoxShower() = nullptr;
    FileRoutineHooks() = {};
}

} // namespace
