// The tree component over the virtual tree's model: paths, walks, sorting, searching, option
// sets, the row report and the repairs of items that lost their node or their columns.
#include "controls/VzTree.h"
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own virtual tree and a component connected to it, both owned by Owner, which
// frees them when the fixture goes. Loaded is left to the tests, since several need to act before
// it.
class VzTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Message boxes are recorded instead of shown, so a test can compare their texts and does
        // not wait for a user.
        MessageBoxShower() = [this](const TMessageBoxRequest& r) {
            Boxes.push_back(r.Text);
            return 1;
        };
        VT = new TLazVirtualStringTree(&Owner);
        Tree = new TVzTree(&Owner);
        Tree->SetName("VzTree1");
        Tree->SetVT(VT);
    }
    // The hook is global and its lambda holds this fixture's pointer, so it must be cleared before
    // the fixture is destroyed.
    void TearDown() override { MessageBoxShower() = nullptr; }

    // Columns first, then Loaded, as a form file gives them.
    void Load(std::initializer_list<const char*> columns, bool treeViewStyle = true) {
        // An item's arrays get their length from the columns that exist when the item is made, so
        // the columns have to be there before the first AddItem.
        for (const char* text : columns)
            VT->Header.Columns.Add().Text = text;
        Tree->SetTreeViewStyle(treeViewStyle);
        Tree->Loaded();
    }

    // Walks in tree order and includes children of collapsed rows, so the result shows the
    // structure and not what is visible.
    std::vector<std::string> Captions(int column = 0) const {
        std::vector<std::string> out;
        for (TVzTreeItem* i = Tree->GetFirstItem(); i; i = Tree->GetNextItem(i))
            out.push_back(i->GetCaption(column));
        return out;
    }

    TComponent Owner{nullptr};
    TLazVirtualStringTree* VT;
    TVzTree* Tree;
    std::vector<std::string> Boxes;
};

TEST_F(VzTreeTest, AddPathMakesTheMissingRowsAndUpdatesOnlyTheLastOne) {
    Load({"Name"});
    int first = 1, second = 2;
    // The root caption becomes the top row. The backslashes at both ends of the path produce no
    // rows, so this makes three.
    TVzTreeItem* editor = Tree->AddPath("\\Tools\\Editor\\", "Start Menu", 3, &first);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Start Menu", "Tools", "Editor"}));
    TVzTreeItem* root = Tree->GetFirstItem();
    TVzTreeItem* tools = Tree->GetNextItem(root);
    EXPECT_TRUE(root->IsGroup);
    // The row made from the root caption is opened. A top row made from the path itself stays
    // closed, as the next test checks.
    EXPECT_TRUE(VT->Expanded(root->Node));
    EXPECT_EQ(editor->Data, &first);
    // The data pointer goes to the last row alone, while the image index is given to all rows that
    // the call creates.
    EXPECT_EQ(tools->Data, nullptr);
    for (TVzTreeItem* i : {root, tools, editor})
        EXPECT_EQ(i->ImageIndex, 3);
    // The path leaves out the root caption, so it can be handed to AddPath again together with the
    // same root.
    EXPECT_EQ(Tree->GetItemPath(editor), "\\Tools\\Editor");

    // All three rows exist now, so the call finds them and returns the same item. Just that last
    // row gets the new image 5 and the new data; the rows above keep image 3.
    EXPECT_EQ(Tree->AddPath("\\Tools\\Editor\\", "Start Menu", 5, &second), editor);
    EXPECT_EQ(VT->TotalCount(), 3u);
    EXPECT_EQ(editor->Data, &second);
    EXPECT_EQ(editor->ImageIndex, 5);
    EXPECT_EQ(root->ImageIndex, 3);
    EXPECT_EQ(tools->ImageIndex, 3);
    EXPECT_EQ(tools->Data, nullptr);
}

TEST_F(VzTreeTest, AddPathPieces) {
    Load({"Name"});
    struct TCase {
        const char* Path;
        const char* Root;
        std::vector<std::string> Rows; // in tree order
        const char* LastPath;
    };
    // Backslashes, tabs and line ends all separate pieces, and empty pieces are dropped, so CR LF
    // counts as one separator. If the path has no pieces, the root row itself is the last one: it
    // receives the data and its path is empty.
    const TCase cases[] = {
        {"\\A\\B", "", {"A", "B"}, "\\A\\B"},
        {"A\tB\r\nC\nD\rE", "", {"A", "B", "C", "D", "E"}, "\\A\\B\\C\\D\\E"},
        {"\\\\A\\\\", "", {"A"}, "\\A"},
        {"\\", "Root", {"Root"}, ""},
        {"", "Root", {"Root"}, ""},
    };
    for (const TCase& c : cases) {
        // Clear removes the rows of the previous case, which AddPath would otherwise find and
        // reuse.
        Tree->Clear();
        int data = 0;
        TVzTreeItem* last = Tree->AddPath(c.Path, c.Root, 1, &data);
        ASSERT_NE(last, nullptr) << c.Path;
        EXPECT_EQ(Captions(), c.Rows) << c.Path;
        EXPECT_EQ(Tree->GetItemPath(last), c.LastPath) << c.Path;
        EXPECT_EQ(last->Data, &data) << c.Path;
        if (*c.Root == 0) {
            EXPECT_FALSE(VT->Expanded(Tree->GetFirstItem()->Node)) << c.Path;
        }
    }
    // Siblings are found by their exact caption; another case makes another row.
    Tree->Clear();
    // The second path differs from the first in the case of one letter and gets its own top row;
    // the third finds the first row again and adds c behind a.
    Tree->AddPath("\\Tools\\a", "", 0, nullptr);
    Tree->AddPath("\\tools\\b", "", 0, nullptr);
    Tree->AddPath("\\Tools\\c", "", 0, nullptr);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Tools", "a", "c", "tools", "b"}));
    EXPECT_EQ(Tree->ItemOfNode(Tree->FindChildByCaption(nullptr, "tools"))->GetCaption(0), "tools");
    EXPECT_EQ(Tree->FindChildByCaption(nullptr, "TOOLS"), nullptr);
    // Ignoring case, as the launcher builds its trees from node paths that are unique ignoring
    // case: the first row in any case is found, and no new one is made.
    EXPECT_EQ(Tree->FindChildByCaption(nullptr, "TOOLS", true),
              Tree->FindChildByCaption(nullptr, "Tools"));
    Tree->AddPath("\\TOOLS\\d", "", 0, nullptr, true);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Tools", "a", "c", "d", "tools", "b"}));
    // The bytes are the UTF-8 forms of capital and small A with diaeresis. Ignoring case works
    // beyond ASCII, so x lands below the existing row, and the path keeps the spelling of the row
    // that was made first.
    Tree->AddPath("\\\xC3\x84pfel", "", 0, nullptr);
    Tree->AddPath("\\\xC3\xA4PFEL\\x", "", 0, nullptr, true);
    EXPECT_EQ(Captions().back(), "x");
    EXPECT_EQ(Tree->GetItemPath(Tree->ItemOfNode(VT->GetLast())), "\\\xC3\x84pfel\\x");
}

// Lookups are repeated after each change, so a result remembered from before a rename, a move or a
// deletion would show up as a wrong node.
TEST_F(VzTreeTest, FindChildByCaptionFollowsRenamesMovesAndDeletions) {
    Load({"Name"});
    TVzTreeItem* a = Tree->AddPath("\\A", "", 0, nullptr);
    TVzTreeItem* b = Tree->AddPath("\\B", "", 0, nullptr);
    TVzTreeItem* x = Tree->AddPath("\\A\\X", "", 0, nullptr);
    EXPECT_EQ(Tree->FindChildByCaption(a->Node, "X"), x->Node);
    x->SetCaption(0, "Y");
    EXPECT_EQ(Tree->FindChildByCaption(a->Node, "X"), nullptr);
    EXPECT_EQ(Tree->FindChildByCaption(a->Node, "Y"), x->Node);
    // A move changes the parent under which the caption is found, although the caption itself
    // stays the same.
    VT->MoveTo(x->Node, b->Node);
    EXPECT_EQ(Tree->FindChildByCaption(a->Node, "Y"), nullptr);
    EXPECT_EQ(Tree->FindChildByCaption(b->Node, "Y"), x->Node);
    // AddPath has to find the moved row under B; otherwise it would add a second Y.
    EXPECT_EQ(Tree->AddPath("\\B\\Y", "", 0, nullptr), x);
    // Two children with one caption: the first in sibling order, also after a sort.
    TVzTreeItem* second = Tree->AddChild(b);
    second->SetCaption(0, "Y");
    EXPECT_EQ(Tree->FindChildByCaption(b->Node, "Y"), x->Node);
    // Moving a node to its present parent puts it behind its siblings, so the other Y becomes the
    // first match.
    VT->MoveTo(x->Node, b->Node); // now the last child
    EXPECT_EQ(Tree->FindChildByCaption(b->Node, "Y"), second->Node);
    // Deleting the first match must uncover the second one and not lose the caption altogether.
    VT->DeleteNode(second->Node);
    EXPECT_EQ(Tree->FindChildByCaption(b->Node, "Y"), x->Node);
    // No columns: nothing is found.
    TComponent owner(nullptr);
    // This component has a tree but no columns. An item there would report an empty caption, yet
    // searching for an empty caption still gives null.
    auto* bare = new TVzTree(&owner);
    bare->SetVT(new TLazVirtualStringTree(&owner));
    EXPECT_EQ(bare->FindChildByCaption(nullptr, ""), nullptr);
}

TEST_F(VzTreeTest, WithoutColumnsAddPathRefusesAndAddChildWarns) {
    Tree->Loaded();
    // AddPath returns null without a column, so callers have to check the result; AddItem below
    // still makes a row, though one without captions.
    EXPECT_EQ(Tree->AddPath("\\A", "", 0, nullptr), nullptr);
    TVzTreeItem* item = Tree->AddItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Captions.empty());
    // The list is compared as a whole, so the calls so far must produce exactly these two messages
    // in this order.
    EXPECT_EQ(Boxes, (std::vector<std::string>{
                         "VzTree: No columns defined, please define at least one column",
                         "VzTree: No columns defined"}));
    EXPECT_EQ(Tree->GetItemPath(item), "");
    TComponent owner(nullptr);
    auto* lonely = new TVzTree(&owner);
    // The message contains the component's name, so it is set before Loaded.
    lonely->SetName("VzTree9");
    lonely->Loaded();
    EXPECT_EQ(Boxes.back(), "No VirtualTree assigned: VzTree9");
}

// An item made before the tree had its columns has arrays of length 0: no column is valid for
// it, whatever the header says later.
TEST_F(VzTreeTest, AColumnIsValidOnlyWithinTheItemsOwnArrays) {
    // Loaded and the first item come before the columns on purpose, which gives an item with empty
    // arrays.
    Tree->Loaded();
    TVzTreeItem* early = Tree->AddItem();
    VT->Header.Columns.Add().Text = "Name";
    VT->Header.Columns.Add().Text = "Size";
    TVzTreeItem* later = Tree->AddItem();
    // The tree answers from the header, the item from its own arrays, so the two can disagree
    // about the same column.
    EXPECT_TRUE(Tree->IsValidColumn(1));
    EXPECT_FALSE(early->IsValidColumn(0));
    // Writing to an invalid column changes nothing, and reading one gives a neutral value: an
    // empty text or 0.
    early->SetCaption(0, "x");
    EXPECT_EQ(early->GetCaption(0), "");
    EXPECT_EQ(early->CellColor(0), 0);
    EXPECT_EQ(VT->GetText(early->Node, 1), "");
    later->SetCaption(1, "10");
    EXPECT_EQ(later->GetCaption(1), "10");
    // The progress value is read from the caption, so the text 10 gives the number 10.
    EXPECT_EQ(later->ProgressValue(1), 10);
    EXPECT_EQ(later->ImageIndexOf(0), -1);
    // With two columns the valid indexes are 0 and 1, so 2 is already out of range.
    later->SetCaption(2, "beyond");
    EXPECT_EQ(later->GetCaption(2), "");
}

TEST_F(VzTreeTest, TextCellsShowLineBreaksAsSemicolons) {
    Load({"Name", "Cell"});
    TVzTreeItem* item = Tree->AddItem();
    item->SetCaption(0, "one\r\ntwo\rthree\nfour");
    // A carriage return becomes a semicolon and a line feed disappears. CR LF thus gives one
    // semicolon, while the lone line feed joins three and four without a mark.
    EXPECT_EQ(VT->GetText(item->Node, 0), "one;two;threefour");
    // An HTML cell gives the tree no text, although the item's caption is still there.
    item->CellKinds[0] = TVzTreeCellType::ctHtml;
    EXPECT_EQ(VT->GetText(item->Node, 0), "");
    EXPECT_EQ(VT->GetText(item->Node, -1), "");
}

TEST_F(VzTreeTest, SortingByTheHeader) {
    Load({"Name", "Size", "Done"}, false);
    Tree->SetAllowSort(true);
    // The right-aligned column is ordered by the number at the start of its captions: -5, 9, 10.
    // As text, 10 KB would come before 9 KB.
    VT->Header.Columns[1].Alignment = TAlignment::taRightJustify;
    const char* rows[][3] = {
        {"cherry", "10 KB", "30"}, {"apple", "9 KB", "100"}, {"Banana", "-5", "7"}};
    for (const auto& row : rows) {
        TVzTreeItem* item = Tree->AddItem();
        for (int c = 0; c < 3; ++c)
            item->SetCaption(c, row[c]);
        item->CellKinds[2] = TVzTreeCellType::ctProgress;
    }
    // Calls the tree's click handler directly, so the test needs no window and no mouse messages.
    const auto click = [&](int column) {
        VT->OnHeaderClick(&VT->Header, TVTHeaderHitInfo{column, TMouseButton::mbLeft, {}});
    };
    click(1);
    EXPECT_EQ(Captions(1), (std::vector<std::string>{"-5", "9 KB", "10 KB"}));
    EXPECT_EQ(VT->Header.SortDirection(), TSortDirection::sdAscending);
    click(1);
    EXPECT_EQ(Captions(1), (std::vector<std::string>{"10 KB", "9 KB", "-5"}));
    EXPECT_EQ(VT->Header.SortDirection(), TSortDirection::sdDescending);
    click(1);
    EXPECT_EQ(VT->Header.SortDirection(), TSortDirection::sdAscending);
    // This fourth click leaves the direction descending. The click on another column must
    // therefore reset it to ascending; if the direction were kept, the next check would fail.
    click(1);
    click(0); // another column starts ascending
    EXPECT_EQ(VT->Header.SortDirection(), TSortDirection::sdAscending);
    // Case is ignored: by character codes the capital B of Banana would come before apple.
    EXPECT_EQ(Captions(0), (std::vector<std::string>{"apple", "Banana", "cherry"}));
    click(2); // progress cells compare as numbers
    // As text the order would be 100, 30, 7.
    EXPECT_EQ(Captions(2), (std::vector<std::string>{"7", "30", "100"}));
    // Without AllowSort a click sorts nothing and the header forgets its sort column.
    Tree->SetAllowSort(false);
    EXPECT_EQ(VT->Header.SortColumn(), NoColumn);
    // Sorting by name would give apple, Banana, cherry, that is 100, 7, 30 in this column. The
    // unchanged order shows that the click did nothing.
    click(0);
    EXPECT_EQ(Captions(2), (std::vector<std::string>{"7", "30", "100"}));
}

TEST_F(VzTreeTest, EqualKeysKeepTheirOrderAndAMissingItemComparesAsText) {
    Load({"Name", "Tag"}, false);
    Tree->SetAllowSort(true);
    for (const char* name : {"b1", "a1", "b2", "a2", "b3"}) {
        TVzTreeItem* item = Tree->AddItem();
        item->SetCaption(0, name);
        // The tag is the first letter of the name, so several rows share a key while their names
        // still show which came first.
        item->SetCaption(1, std::string(1, name[0]));
    }
    VT->SortTree(1, TSortDirection::sdAscending);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"a1", "a2", "b1", "b2", "b3"}));
    VT->SortTree(1, TSortDirection::sdDescending);
    // Descending order swaps the groups but keeps the rows within each group. Reversing the
    // ascending result would put b3 first.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"b1", "b2", "b3", "a1", "a2"}));
    // A node without an item: empty caption, compared as text.
    PVirtualNode bare = VT->AddChild(nullptr);
    // Starts at a value the comparison would not give, so the test notices if the handler leaves
    // the result untouched.
    int result = 7;
    Tree->TreeCompareNodes(VT, bare, Tree->GetFirstItem()->Node, 0, result);
    EXPECT_EQ(result, -1);
    Tree->TreeCompareNodes(VT, bare, bare, NoColumn, result);
    EXPECT_EQ(result, 0);
}

// A tree that the component does not sort keeps the form's own compare handler, so that the
// tree's automatic sorting still follows it.
TEST_F(VzTreeTest, WithoutAllowSortTheFormsCompareHandlerRuns) {
    // Set before Load, as a form's own handler would be, so Loaded meets it already in place. A
    // negative result puts the first node in front: for lengths 4 and 2 it is 2 - 4 = -2.
    VT->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode a, PVirtualNode b, int,
                                int& result) {
        // Longer captions first.
        result = int(Tree->ItemOfNode(b)->GetCaption(0).size()) -
                 int(Tree->ItemOfNode(a)->GetCaption(0).size());
    };
    Load({"Name"});
    VT->TreeOptions.AutoOptions.Include(TVTAutoOption::toAutoSort);
    // A new row has an empty caption until SetCaption runs. The update bracket lets the automatic
    // sort work on the finished captions.
    Tree->BeginUpdate();
    for (const char* name : {"bb", "a", "cccc", "ddd"})
        Tree->AddItem()->SetCaption(0, name);
    Tree->EndUpdate();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"cccc", "ddd", "bb", "a"}));
    // From here on the component's comparison takes over from the form's, so the order becomes
    // alphabetical instead of longest first.
    Tree->SetAllowSort(true);
    VT->Header.SetSortColumn(0);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "bb", "cccc", "ddd"}));
}

TEST_F(VzTreeTest, TypedTextMatchesTheBeginningOfACaption) {
    Load({"Name"});
    Tree->SetIncrementalSearch(0);
    EXPECT_EQ(VT->IncrementalSearch, TVTIncrementalSearch::isAll);
    EXPECT_EQ(VT->IncrementalSearchStart, TVTSearchStart::ssAlwaysStartOver);
    TVzTreeItem* empty = Tree->AddItem();
    TVzTreeItem* note = Tree->AddItem();
    note->SetCaption(0, "Note");
    TVzTreeItem* notepad = Tree->AddItem();
    notepad->SetCaption(0, "Notepad");
    // A match works in both directions and ignores case: the typed text may begin the caption, or
    // the caption may begin the typed text, as Note does for notepad++. It follows that an empty
    // caption matches anything, and so does empty typed text.
    const struct {
        const char* Typed;
        TVzTreeItem* Item;
        bool Matches;
    } cases[] = {
        {"note", notepad, true},   {"notepad++", note, true}, {"NOTEP", notepad, true},
        {"notes", notepad, false}, {"x", note, false},        {"anything", empty, true},
        {"", notepad, true},
    };
    for (const auto& c : cases) {
        // The handler reports a match as 0, like a comparison. The variable is reset for each case
        // so that no earlier result carries over.
        int result = 0;
        Tree->TreeIncrementalSearch(VT, c.Item->Node, c.Typed, result);
        EXPECT_EQ(result == 0, c.Matches) << c.Typed << " " << c.Item->GetCaption(0);
    }
    // Typed key by key, starting over each time: the first row that matches wins, and "Note"
    // is a beginning of "notepa" too.
    empty->SetCaption(0, "Zed");
    // The first row had to be renamed to Zed above, because its empty caption would match any text
    // and win. All these keys carry the same time, so no time-out falls between them.
    for (const char ch : std::string("notep"))
        VT->TypeSearchText(std::string(1, ch), 100);
    EXPECT_EQ(VT->FocusedNode(), note->Node);
    VT->ResetSearch();
    for (const char ch : std::string("notepa"))
        VT->TypeSearchText(std::string(1, ch), 100);
    EXPECT_EQ(VT->FocusedNode(), note->Node);
    // The focus is moved away first, so the following check sees a real change.
    VT->FocusAndSelect(notepad->Node);
    // After the time-out the typed text starts anew.
    VT->TypeSearchText("z", 5000);
    EXPECT_EQ(VT->FocusedNode(), empty->Node);
    Tree->SetIncrementalSearch(-1);
    EXPECT_EQ(VT->IncrementalSearch, TVTIncrementalSearch::isNone);
    EXPECT_FALSE(VT->TypeSearchText("n", 9000));
}

TEST_F(VzTreeTest, OptionSetsOfTheTwoStyles) {
    // Set on the tree before Load, as a form would do. The style replaces the selection options as
    // a set, so this one has to be carried over explicitly.
    VT->TreeOptions.SelectionOptions.Include(TVTSelectionOption::toMultiSelect);
    Load({"Name"}, true);
    // A reference, so the later checks see the options as changed by the setters below.
    const auto& o = VT->TreeOptions;
    EXPECT_EQ(o.PaintOptions,
              (TVTPaintOptions{TVTPaintOption::toShowButtons, TVTPaintOption::toShowDropmark,
                               TVTPaintOption::toShowRoot, TVTPaintOption::toShowTreeLines,
                               TVTPaintOption::toThemeAware, TVTPaintOption::toUseBlendedImages,
                               TVTPaintOption::toHotTrack}));
    // The form made the tree multi-select: it stays so.
    EXPECT_EQ(o.SelectionOptions, (TVTSelectionOptions{TVTSelectionOption::toRightClickSelect,
                                                       TVTSelectionOption::toMultiSelect}));
    EXPECT_EQ(VT->Header.Options(),
              (TVTHeaderOptions{TVTHeaderOption::hoColumnResize, TVTHeaderOption::hoDrag,
                                TVTHeaderOption::hoOwnerDraw, TVTHeaderOption::hoVisible}));
    EXPECT_EQ(VT->LineStyle, TVTLineStyle::lsDotted);
    EXPECT_GE(VT->DefaultNodeHeight(), ScaleDpi(17));

    // These switches are turned off before the style changes. The sets checked below show that the
    // new style respects them: no hot tracking, no visible header and no multi-selection.
    Tree->SetHottrack(false);
    Tree->SetShowHeader(false);
    Tree->SetMultiSelect(false);
    Tree->SetTreeViewStyle(false);
    EXPECT_EQ(o.AutoOptions,
              (TVTAutoOptions{TVTAutoOption::toAutoDropExpand, TVTAutoOption::toAutoScrollOnExpand,
                              TVTAutoOption::toAutoTristateTracking,
                              TVTAutoOption::toAutoDeleteMovedNodes}));
    EXPECT_EQ(o.MiscOptions,
              (TVTMiscOptions{TVTMiscOption::toFullRepaintOnResize, TVTMiscOption::toInitOnSave,
                              TVTMiscOption::toToggleOnDblClick, TVTMiscOption::toWheelPanning}));
    EXPECT_EQ(o.PaintOptions,
              (TVTPaintOptions{TVTPaintOption::toHideFocusRect, TVTPaintOption::toShowHorzGridLines,
                               TVTPaintOption::toShowVertGridLines, TVTPaintOption::toThemeAware,
                               TVTPaintOption::toUseBlendedImages}));
    // List style selects full rows. toMultiSelect is gone because SetMultiSelect(false) overrides
    // what the form had set.
    EXPECT_EQ(o.SelectionOptions,
              (TVTSelectionOptions{TVTSelectionOption::toExtendedFocus,
                                   TVTSelectionOption::toFullRowSelect,
                                   TVTSelectionOption::toRightClickSelect,
                                   TVTSelectionOption::toSiblingSelectConstraint}));
    EXPECT_EQ(VT->Header.Options(),
              (TVTHeaderOptions{TVTHeaderOption::hoColumnResize, TVTHeaderOption::hoOwnerDraw}));
    EXPECT_EQ(VT->LineStyle, TVTLineStyle::lsSolid);

    Tree->SetShowCheckbox(true);
    // A row added while check boxes are on gets one immediately.
    TVzTreeItem* item = Tree->AddItem();
    EXPECT_EQ(item->Node->CheckType, TCheckType::ctCheckBox);
    VT->SetCheckState(item->Node, TCheckState::csCheckedNormal);
    // The state is set on the node, and the item has to follow it.
    EXPECT_TRUE(item->Checked);
    Tree->SetShowCheckbox(false);
    // Switching check boxes off also reaches rows that already exist.
    EXPECT_EQ(item->Node->CheckType, TCheckType::ctNone);
    Tree->SetHighlightAlpha(true);
    EXPECT_EQ(VT->Colors.FocusedSelectionColor, 0xF2E4D7);
    EXPECT_EQ(VT->Colors.SelectionTextColor, clWindowText);
}

TEST_F(VzTreeTest, ProgressBarGeometry) {
    // Scales by nothing, so the expected pixels are the unscaled ones. The plus sign at the call
    // turns the lambda into a plain function pointer.
    const auto one = [](int n) { return n; };
    const TRect cell{0, 0, 112, 24};
    const struct {
        int Value;
        int BarWidth;
    } cases[] = {{150, 98}, {100, 98}, {50, 49}, {0, 0}, {-20, 0}, {2147483647, 98}};
    // The frame is 100 pixels wide with a one-pixel border on both sides, which leaves 98 for the
    // bar: 50 percent gives 49. Values are limited to 0 to 100, and this has to happen before the
    // multiplication, since the largest int times 98 would overflow.
    for (const auto& c : cases) {
        const TCellProgressBar bar = CellProgressBarRects(cell, c.Value, +one);
        EXPECT_EQ(bar.Frame, (TRect{6, 2, 106, 22})) << c.Value;
        EXPECT_EQ(bar.Bar.Left, 7) << c.Value;
        EXPECT_EQ(bar.Bar.Width(), c.BarWidth) << c.Value;
        EXPECT_EQ(bar.Bar.Top, 3);
        EXPECT_EQ(bar.Bar.Bottom, 21);
    }
}

TEST_F(VzTreeTest, TheRowReportFiresOncePerRow) {
    Load({"Name"});
    std::vector<TVzTreeItem*> reported;
    Tree->OnSelectRow = [&](TObject* sender, TVzTreeItem* e) {
        // The sender is the virtual tree and not the component, so a handler must not cast it to
        // TVzTree.
        EXPECT_EQ(sender, VT);
        reported.push_back(e);
    };
    TVzTreeItem* a = Tree->AddPath("\\A", "", 0, nullptr);
    TVzTreeItem* b = Tree->AddPath("\\A\\B", "", 0, nullptr);
    Tree->SelectItem(b);
    // Selecting the row that is already selected must not report it again; the list compared below
    // holds b once.
    Tree->SelectItem(b);
    EXPECT_TRUE(VT->Expanded(a->Node)) << "selecting opens the parents";
    Tree->SelectFirst();
    EXPECT_TRUE(Tree->IsFirstSelected());
    EXPECT_EQ(Tree->GetSelectedItem(), a);
    EXPECT_EQ(reported, (std::vector<TVzTreeItem*>{b, a}));
    // The keys move the focus and report the row.
    VT->HandleNavigationKey(vtkeys::Down, {});
    EXPECT_EQ(reported.back(), b);
    // Left on a row without children goes to its parent, which counts as a new row. The next Left,
    // on the open folder, closes it.
    VT->HandleNavigationKey(vtkeys::Left, {});
    EXPECT_EQ(reported.back(), a);
    VT->HandleNavigationKey(vtkeys::Left, {});
    EXPECT_FALSE(VT->Expanded(a->Node));
}

// Nodes deleted by the tree itself, or moved under another parent: the items keep the list
// right, and nothing reaches a freed node.
TEST_F(VzTreeTest, ItemsOfDeletedNodesLoseTheirNode) {
    Load({"Name"});
    TVzTreeItem* folder = Tree->AddPath("\\F", "", 0, nullptr);
    TVzTreeItem* child = Tree->AddPath("\\F\\C", "", 0, nullptr);
    TVzTreeItem* other = Tree->AddPath("\\G", "", 0, nullptr);
    Tree->SelectItem(child);
    // Deleting the folder also deletes its child, so both items lose their node, and the selected
    // row goes with them.
    VT->DeleteNode(folder->Node);
    EXPECT_EQ(folder->Node, nullptr);
    EXPECT_EQ(child->Node, nullptr);
    EXPECT_FALSE(child->IsValid());
    EXPECT_EQ(Tree->GetNextItem(child), nullptr);
    EXPECT_EQ(Tree->GetItemPath(child), "");
    EXPECT_EQ(Tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(Tree->GetFirstItem(), other);
    EXPECT_EQ(Tree->Items().size(), 3u) << "items stay in the list until Clear";
    // Both calls on an item without a node must return without touching the tree.
    child->SetCaption(0, "still safe");
    Tree->SelectItem(child);
    // The caption lookup has to forget the deleted node too, or AddPath would return a row that no
    // longer exists.
    EXPECT_EQ(Tree->FindChildByCaption(nullptr, "F"), nullptr);
    // The orphaned item is not brought back: the path gets a new item, and the old one waits in
    // the list for Clear.
    EXPECT_NE(Tree->AddPath("\\F", "", 0, nullptr), folder);
    Tree->Clear();
    EXPECT_TRUE(Tree->Items().empty());
    EXPECT_EQ(VT->TotalCount(), 0u);
}

// The model's walks in tree order and among the rows, with moves between folders.
TEST(VirtualTreeModel, WalksMovesAndDeletions) {
    TComponent owner(nullptr);
    auto* vt = new TLazVirtualStringTree(&owner);
    PVirtualNode a = vt->AddChild(nullptr);
    PVirtualNode a1 = vt->AddChild(a);
    PVirtualNode a2 = vt->AddChild(a);
    PVirtualNode b = vt->AddChild(nullptr);
    PVirtualNode b1 = vt->AddChild(b);
    // Collects the nodes as they stand at the time of the call, regardless of which folders are
    // open.
    const auto order = [&] {
        std::vector<PVirtualNode> out;
        for (PVirtualNode n = vt->GetFirst(); n; n = vt->GetNext(n))
            out.push_back(n);
        return out;
    };
    EXPECT_EQ(order(), (std::vector<PVirtualNode>{a, a1, a2, b, b1}));
    EXPECT_EQ(vt->GetLast(), b1);
    EXPECT_EQ(vt->GetPrevious(b), a2);
    // Both folders are closed, so just a and b count as rows. Opening a adds its two children.
    EXPECT_EQ(vt->VisibleCount(), 2u);
    vt->SetExpanded(a, true);
    EXPECT_EQ(vt->VisibleCount(), 4u);
    EXPECT_EQ(vt->GetNextVisible(a2), b);
    EXPECT_EQ(vt->GetPreviousVisible(b), a2);
    vt->MoveTo(a, b1); // a with its children below b1
    EXPECT_EQ(order(), (std::vector<PVirtualNode>{b, b1, a, a1, a2}));
    // Levels start at 0 for top rows: b is 0, b1 is 1, a is 2 and a2 is 3.
    EXPECT_EQ(vt->GetNodeLevel(a2), 3u);
    EXPECT_TRUE(vt->HasAsParent(a2, b));
    // a1 now lies below b, so this move would cut the branch off from the root in a cycle. The
    // tree ignores it and b stays at the top.
    vt->MoveTo(b, a1); // never into its own subtree
    EXPECT_EQ(vt->NodeParent(b), nullptr);
    std::vector<PVirtualNode> freed;
    vt->OnFreeNode = [&](TBaseVirtualTree*, PVirtualNode n) { freed.push_back(n); };
    vt->SetFocusedNode(a2);
    vt->SetSelected(a1, true);
    vt->DeleteNode(a);
    // Children are freed before their parent and from last to first, so a handler can still use
    // the parent while a child goes.
    EXPECT_EQ(freed, (std::vector<PVirtualNode>{a2, a1, a}));
    // Focus and selection pointed into the deleted branch and have to be cleared with it.
    EXPECT_EQ(vt->FocusedNode(), nullptr);
    EXPECT_EQ(vt->SelectedCount(), 0u);
    EXPECT_EQ(vt->TotalCount(), 2u);
    EXPECT_EQ(order(), (std::vector<PVirtualNode>{b, b1}));
}

TEST(VirtualTreeModel, RowsScrollAndKeysMoveByPages) {
    TComponent owner(nullptr);
    auto* vt = new TLazVirtualStringTree(&owner);
    vt->SetDefaultNodeHeight(10);
    // The height is four and a half rows, so whole and partly visible rows give different answers
    // below.
    vt->SetViewSize(100, 45);
    std::vector<PVirtualNode> rows;
    PVirtualNode folder = vt->AddChild(nullptr);
    for (int i = 0; i < 20; ++i)
        rows.push_back(vt->AddChild(folder));
    EXPECT_EQ(vt->RowsHeight(), 10);
    EXPECT_TRUE(vt->ScrollIntoView(rows[9])); // opens the folder and scrolls
    EXPECT_TRUE(vt->Expanded(folder));
    EXPECT_EQ(vt->OffsetY(), 65); // row 10 (the folder is row 0) ends at 110, the view is 45
    // Positions are relative to the view: 0 is 65 in the content, inside row 6, which is rows[5].
    // Position 44 is 109, the last pixel of row 10.
    EXPECT_EQ(vt->GetNodeAt(0), rows[5]);
    EXPECT_EQ(vt->GetNodeAt(44), rows[9]);
    vt->SetOffsetY(100000);
    // There are 21 rows of 10 pixels, so the largest offset is 210 - 45 = 165 and greater values
    // are cut to it.
    EXPECT_EQ(vt->OffsetY(), 210 - 45);
    vt->FocusAndSelect(rows[0]);
    vt->HandleNavigationKey(vtkeys::Next, {});
    // A page is the number of whole rows in the view, 45 / 10 = 4, so the focus goes from rows[0]
    // to rows[4].
    EXPECT_EQ(vt->FocusedNode(), rows[4]);
    vt->HandleNavigationKey(vtkeys::End, {});
    EXPECT_EQ(vt->FocusedNode(), rows[19]);
    vt->HandleNavigationKey(vtkeys::Home, {});
    EXPECT_EQ(vt->FocusedNode(), folder);
    EXPECT_EQ(vt->OffsetY(), 0);
    vt->HandleNavigationKey(vtkeys::Subtract, {});
    EXPECT_EQ(vt->VisibleCount(), 1u);
    // Just the folder is left, covering positions 0 to 9, so there is no node at 15.
    EXPECT_EQ(vt->GetNodeAt(15), nullptr);
}

} // namespace

namespace {

// The first child of parent whose column-0 caption is text, found by walking the siblings.
PVirtualNode ScanChildren(TVzTree& tree, PVirtualNode parent, const std::string& text) {
    // The reference answer for the test below. It reads the current siblings each time and does
    // not use FindChildByCaption; nodes without an item are skipped.
    for (PVirtualNode n = tree.VT()->GetFirstChild(parent); n; n = n->NextSibling)
        if (tree.ItemOfNode(n) && tree.ItemOfNode(n)->GetCaption(0) == text)
            return n;
    return nullptr;
}

// Many rows under a few parents, renamed, moved, deleted and sorted at random: the index gives
// the answer of a scan every time (and grows and drops removed entries on the way).
TEST_F(VzTreeTest, TheCaptionIndexAnswersAsAScanWould) {
    Load({"Name"});
    Tree->SetAllowSort(true);
    // The fixed seed makes the run repeatable, so a reported step number leads to the same state
    // again.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat in short cycles, so they are shifted out before
        // the remainder is taken. The unsigned multiplication above wraps by definition.
        return (seed >> 8) % n;
    };
    // The null entry stands for the top level. The four folders are not put into rows, so they are
    // not deleted and their nodes stay valid as parents.
    std::vector<TVzTreeItem*> parents{nullptr};
    for (int i = 0; i < 4; ++i)
        parents.push_back(Tree->AddPath("\\P" + std::to_string(i), "", 0, nullptr));
    std::vector<TVzTreeItem*> rows;
    for (int step = 0; step < 3000; ++step) {
        // About a third of the 3000 steps add a row, but there are just 300 captions, so siblings
        // with equal captions arise and the first one has to be found.
        const std::string caption = "c" + std::to_string(next(300));
        TVzTreeItem* parent = parents[next(std::uint32_t(parents.size()))];
        switch (next(6)) {
        case 0:
        case 1:
            rows.push_back(Tree->AddChild(parent));
            rows.back()->SetCaption(0, caption);
            break;
        case 2:
            if (!rows.empty())
                rows[next(std::uint32_t(rows.size()))]->SetCaption(0, caption);
            break;
        case 3:
            if (!rows.empty()) {
                TVzTreeItem* row = rows[next(std::uint32_t(rows.size()))];
                // Moves to the top level are left out, since there is no parent node to pass. The
                // rows have no children, so a move cannot form a cycle.
                if (row->Node && parent)
                    VT->MoveTo(row->Node, parent->Node);
            }
            break;
        case 4:
            if (!rows.empty()) {
                TVzTreeItem* row = rows[next(std::uint32_t(rows.size()))];
                // Deleted rows stay in the vector with a null node, so the same item can be picked
                // again.
                if (row->Node)
                    VT->DeleteNode(row->Node);
            }
            break;
        default:
            // Sorting changes the order of siblings, and with it which of several equal captions
            // is the first.
            VT->SortTree(0, next(2) ? TSortDirection::sdAscending : TSortDirection::sdDescending);
            break;
        }
        PVirtualNode under = parent ? parent->Node : nullptr;
        // Asks for the caption and parent drawn in this step, which are the ones most likely
        // changed. ASSERT stops at the first difference, so the message names the step that caused
        // it or first revealed it.
        ASSERT_EQ(Tree->FindChildByCaption(under, caption), ScanChildren(*Tree, under, caption))
            << "step " << step;
    }
}

} // namespace
