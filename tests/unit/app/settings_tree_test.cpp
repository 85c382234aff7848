// The settings dialog's tree editor over the tree component and the application list: the
// tree filled from the list, where new nodes go, deletes, moves and the node paths after them,
// the sort, and the image an entry made or edited in the dialog gets.
#include "app/settings_tree.h"

#include "app/applist.h"
#include "controls/VzTree.h"
#include "tests/unit/app/fake_system.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SettingsTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        VT = new TLazVirtualStringTree(&Owner);
        VT->Header.Columns.Add().Text = "Name";
        auto options = VT->TreeOptions.AutoOptions;
        options.Include(TVTAutoOption::toAutoSort);
        VT->TreeOptions.AutoOptions = options;
        // The dialog's compare handler, which the tree component calls with its own sort off.
        VT->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode a, PVirtualNode b, int,
                                    int& result) { result = Model->CompareNodes(a, b); };
        Tree = new TVzTree(&Owner);
        // The compare handler above reads Model at the time of the call, so it can be set before
        // the model exists; the model has to be there before anything is sorted.
        Model = std::make_unique<TSettingsTree>(*Tree, List);
        Tree->SetVT(VT);
        Tree->SetTreeViewStyle(true);
        Tree->Loaded();
    }

    // Adds to the list alone and leaves the tree as it is. Folders get image 0 and no target,
    // applications image 2 and a dummy target.
    TAppListItem* Entry(const std::string& path, bool folder = false) {
        TAppListItem* e = List.AddItem();
        e->SetNodePath(path);
        e->isfolder = folder;
        e->exe = folder ? "" : "E:\\x.exe";
        e->ImageIndex = folder ? 0 : 2;
        return e;
    }
    // Every node as its path, "*" marking the selected one; entries' node paths apart.
    std::vector<std::string> Nodes() const {
        // The walk follows the tree's own order, so comparing the result checks sorting and
        // nesting together. The brackets keep the group apart from nodes shown by path.
        std::vector<std::string> out;
        for (TVzTreeItem* i = Tree->GetFirstItem(); i; i = Tree->GetNextItem(i))
            out.push_back((i->IsGroup ? "[" + i->GetCaption(0) + "]" : Tree->GetItemPath(i)) +
                          (VT->Selected(i->Node) ? "*" : ""));
        return out;
    }
    // Gives the paths in list order, which is the order of adding: a move changes an entry's path
    // here but not its place.
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const auto& e : List.Items())
            out.push_back(e->GetNodePath());
        return out;
    }
    // Compares paths exactly, including case, and skips the group. The result is null for an
    // unknown path, so tests that go on to its Node must name one that exists.
    TVzTreeItem* Item(const std::string& path) const {
        for (TVzTreeItem* i = Tree->GetFirstItem(); i; i = Tree->GetNextItem(i))
            if (!i->IsGroup && Tree->GetItemPath(i) == path)
                return i;
        return nullptr;
    }
    // An empty path clears the selection, and "[group]" stands for the first item of the tree,
    // where FillTree puts the group.
    void Select(const std::string& path) {
        if (path.empty())
            VT->ClearSelection();
        else
            Tree->SelectItem(path == "[group]" ? Tree->GetFirstItem() : Item(path));
    }

    // Members are destroyed in reverse order, so the model goes before the list and the tree's
    // owner it works with.
    TComponent Owner{nullptr};
    TAppList List;
    TLazVirtualStringTree* VT;
    TVzTree* Tree;
    std::unique_ptr<TSettingsTree> Model;
};

TEST_F(SettingsTreeTest, FillsUnderTheGroupSortedFoldersFirst) {
    Entry("\\Zip");
    Entry("\\Tools", true);
    Entry("\\Tools\\Editor");
    Entry("\\Games", true);
    Entry("\\Agent");
    Model->FillTree();
    // Games and Tools precede Agent although "Agent" sorts first by name, and a fresh fill leaves
    // the group selected.
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"[Start Menu]*", "\\Games", "\\Tools",
                                                 "\\Tools\\Editor", "\\Agent", "\\Zip"}));
    // The group has no entry in the list, so callers of EntryOf must expect null.
    EXPECT_EQ(Model->EntryOf(Tree->GetFirstItem()), nullptr);
    EXPECT_EQ(Model->EntryOf(Item("\\Tools\\Editor"))->exe, "E:\\x.exe");
}

TEST_F(SettingsTreeTest, ANewNodeGoesUnderTheSelectedFolderOrBesideTheSelectedEntry) {
    Entry("\\Tools", true);
    Entry("\\Tools\\Editor");
    Entry("\\Tools\\Sub", true);
    Model->FillTree();
    const struct {
        const char* selected;
        const char* path;
    } cases[] = {
        {"\\Tools\\Editor", "\\Tools\\New"}, // beside the application, inside Tools
        {"\\Tools", "\\Tools\\New"},
        {"\\Tools\\Sub", "\\Tools\\Sub\\New"},
        {"[group]", "\\New"},
        {"", "\\New"}, // nothing selected: the group
    };
    // Every case ends with the tree it began with, so the cases don't depend on each other.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        Select(c.selected);
        TAppListItem* folder = Model->AddEntry("New", true, 0);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->GetNodePath(), c.path);
        EXPECT_TRUE(VT->Selected(Item(c.path)->Node));
        // The parent must be open, or the newly selected node would be hidden. Sub starts without
        // children, so its case shows this for a folder that had nothing to expand.
        EXPECT_TRUE(VT->Expanded(VT->NodeParent(Item(c.path)->Node)));
        // Gone again for the next case, with its entry.
        Model->DeleteSelected();
        EXPECT_EQ(Item(c.path), nullptr);
    }
    // The entries are gone from the list too, not just their nodes from the tree.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"\\Tools", "\\Tools\\Editor", "\\Tools\\Sub"}));
}

TEST_F(SettingsTreeTest, ASecondFolderOfTheSameNameGetsANumber) {
    Entry("\\Games", true);
    Model->FillTree();
    Select("[group]");
    TAppListItem* second = Model->AddEntry("Games", true, 0);
    // The number goes into the entry's path, because two folders with the same path could not be
    // told apart.
    EXPECT_EQ(second->GetNodePath(), "\\Games (1)");
    EXPECT_NE(Item("\\Games (1)"), nullptr); // the caption follows the entry
}

TEST_F(SettingsTreeTest, DeleteRemovesAFolderWithEverythingBelowItAndNeverTheGroup) {
    Entry("\\Tools", true);
    Entry("\\Tools\\Editor");
    Entry("\\Tools\\Sub", true);
    Entry("\\Tools\\Sub\\Deep");
    Entry("\\Zip");
    Model->FillTree();
    Select("[group]");
    Model->DeleteSelected();
    // Deleting with the group selected changes nothing: all five entries remain.
    EXPECT_EQ(List.Items().size(), 5u);
    Select("\\Tools");
    Model->DeleteSelected();
    // One delete takes four entries: Tools, Editor, Sub and Deep. The selection then passes to
    // Zip, so a further delete would have a target.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"\\Zip"}));
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"[Start Menu]", "\\Zip*"}));
}

TEST_F(SettingsTreeTest, MovesAreRefusedIntoTheOwnSubtreeAndOntoEntries) {
    Entry("\\Tools", true);
    Entry("\\Tools\\Sub", true);
    Entry("\\Tools\\Sub\\Deep");
    Entry("\\Tools\\Editor");
    Entry("\\Games", true);
    Model->FillTree();
    const PVirtualNode tools = Item("\\Tools")->Node;
    const PVirtualNode sub = Item("\\Tools\\Sub")->Node;
    const PVirtualNode editor = Item("\\Tools\\Editor")->Node;
    EXPECT_FALSE(Model->AcceptsDrop(editor));
    EXPECT_TRUE(Model->AcceptsDrop(sub));
    EXPECT_TRUE(Model->AcceptsDrop(Tree->GetFirstItem()->Node));
    // The first argument is the node to move, the second the target. Sub lies below Tools, so
    // Tools can't go there, while Sub into Tools is fine; a node also counts as inside its own
    // subtree.
    EXPECT_FALSE(Model->IsOutsideSubtree(tools, sub));
    EXPECT_FALSE(Model->IsOutsideSubtree(tools, tools));
    EXPECT_TRUE(Model->IsOutsideSubtree(sub, tools));
    EXPECT_FALSE(Model->MoveNode(tools, sub));
    EXPECT_FALSE(Model->MoveNode(tools, tools));
    // Games and Editor are unrelated, so this move fails only because the target is an
    // application.
    EXPECT_FALSE(Model->MoveNode(Item("\\Games")->Node, editor));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"\\Tools", "\\Tools\\Sub", "\\Tools\\Sub\\Deep",
                                                 "\\Tools\\Editor", "\\Games"}));
}

TEST_F(SettingsTreeTest, AFolderDroppedOnTheGroupBecomesTopLevelWithEveryPathBelowIt) {
    Entry("\\Tools", true);
    Entry("\\Tools\\Sub", true);
    Entry("\\Tools\\Sub\\Deep", true);
    Entry("\\Tools\\Sub\\Deep\\App");
    Entry("\\Aardvark");
    Model->FillTree();
    ASSERT_TRUE(Model->MoveNode(Item("\\Tools\\Sub")->Node, Tree->GetFirstItem()->Node));
    // Dropping the "\\Tools" prefix reaches all levels: "\\Tools\\Sub\\Deep\\App" becomes
    // "\\Sub\\Deep\\App".
    EXPECT_EQ(Paths(), (std::vector<std::string>{"\\Tools", "\\Sub", "\\Sub\\Deep",
                                                 "\\Sub\\Deep\\App", "\\Aardvark"}));
    // Sorted again, folders first, the moved node selected.
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"[Start Menu]", "\\Sub*", "\\Sub\\Deep",
                                                 "\\Sub\\Deep\\App", "\\Tools", "\\Aardvark"}));
    // Onto a folder that holds one of the same name: the moved one gets a number.
    Entry("\\Tools\\Sub", true);
    // The refill gives the new entry its node, so the nodes have to be looked up again for the
    // move.
    Model->FillTree();
    ASSERT_TRUE(Model->MoveNode(Item("\\Sub")->Node, Item("\\Tools")->Node));
    // The entries below follow the renamed folder, while the "\\Tools\\Sub" already there, last in
    // the list, keeps its name.
    EXPECT_EQ(Paths(), (std::vector<std::string>{
                           "\\Tools", "\\Tools\\Sub (1)", "\\Tools\\Sub (1)\\Deep",
                           "\\Tools\\Sub (1)\\Deep\\App", "\\Aardvark", "\\Tools\\Sub"}));
}

TEST(SettingsDialogImage, ByTargetAndIcon) {
    TFakeSystem system;
    system.Targets = {{"E:\\app.exe", "1"}, {"E:\\tiny.exe", "2"}, {"E:\\none.exe", "3"}};
    system.Folders = {"E:\\Music\\"};
    const struct {
        const char* exe;
        const char* custom;
        bool edited;
        int image;
    } cases[] = {
        {"E:\\app.exe", "", false, 12},          // the file's icon appended
        {"E:\\app.exe", "ico:32", false, 12},    // a custom icon wins, scaled to the list
        {"E:\\app.exe", "ico:8", false, 2},      // too small
        {"E:\\app.exe", "garbage", false, 2},    // no icon in it
        {"E:\\tiny.exe", "", false, 2},          // the file's icon is too small
        {"E:\\none.exe", "", false, 2},          // the file has no icon
        {"E:\\Music\\", "", false, 6},           // a folder
        {"https://example.org/", "", false, -1}, // a new web address: no image
        {"E:\\missing.exe", "", false, -1},
        {"https://example.org/", "", true, 7}, // edited: a web address
        {"FTP://example.org/", "", true, 7},
        {"E:\\missing.exe", "", true, 1}, // edited: a target that is not there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.exe) + " " + c.custom + (c.edited ? " edited" : ""));
        // A new icon source for each case makes the first appended icon get index 12 every time,
        // whatever ran before.
        TFakeIconSource icons;
        icons.FileIcons = {{"E:\\app.exe", "ico:16"}, {"E:\\tiny.exe", "ico:12"}};
        TAppList list;
        TAppListItem& entry = *list.AddItem();
        entry.exe = c.exe;
        entry.customicon = c.custom;
        // It has a usable size, so an image choice that fell back on it would show up, for example
        // as something other than 2 for none.exe.
        entry.icon = "ico:16"; // a cached icon of the old target
        EXPECT_EQ(ChooseDialogImage(entry, c.edited, system, icons), c.image);
        EXPECT_EQ(entry.ImageIndex, c.image);
        // The cached icon is dropped in every case, even where no image is found.
        EXPECT_TRUE(entry.icon.empty());
    }
}

TEST(SettingsOptions, ACustomTrayIconLocksTheDriveLetterBox) {
    const TTrayIconControls none = TrayIconControlsFor("");
    EXPECT_EQ(none.ButtonCaption, "Use Custom Tray Icon...");
    // The drive letter can be chosen only while no custom icon is set, and the same button
    // switches between choosing and deleting one.
    EXPECT_TRUE(none.DriveLetterEnabled);
    const TTrayIconControls custom = TrayIconControlsFor("ico bytes");
    EXPECT_EQ(custom.ButtonCaption, "Delete Custom Tray Icon");
    EXPECT_FALSE(custom.DriveLetterEnabled);
}

TEST(SettingsAbout, TheYearTakesThePlaceholder) {
    EXPECT_EQ(CopyrightWithYear("Copyright (c) 2009-xxxx Driftpad", 2026),
              "Copyright (c) 2009-2026 Driftpad");
    // The placeholder is matched in any mix of upper and lower case; a text without it comes back
    // unchanged.
    EXPECT_EQ(CopyrightWithYear("(c) XxXx", 2027), "(c) 2027");
    EXPECT_EQ(CopyrightWithYear("no year", 2027), "no year");
}

} // namespace
