// The tray menu's model: the hidden tree built from the list, the items made from it at every
// popup, the drive header, the free-space text and the tray icon's picture.
#include "app/main_menu.h"
#include "app/myglobal.h"
#include "tests/unit/app/fake_system.h"

#include <gtest/gtest.h>

namespace {

class TrayMenu : public ::testing::Test {
protected:
    void SetUp() override {
        MyGlobalStartup();
        List.SetSystem(&System);
        VT = new TLazVirtualStringTree(&Form);
        VT->Header.Columns.Add().Text = "Name";
        Tree = new TVzTree(&Form);
        Tree->SetVT(VT);
        Tree->SetTreeViewStyle(true);
        Tree->Loaded();
        Menu = new TPopupMenu(&Form);
        for (const char* name : {"LabelDriftpad", "LabelDrive", "N1", "mnuOptions", "N2",
                                 "mnuAddApps", "mnuTmpApp", "N3", "mnuCloseAll"}) {
            auto* item = new TMenuItem(&Form);
            item->SetName(name);
            item->Caption = name[0] == 'N' ? "-" : name;
            Menu->Items()->Add(item);
        }
    }
    void TearDown() override { MyGlobalShutdown(); }

    TAppListItem* Entry(const std::string& node, bool folder = false) {
        TAppListItem* e = List.AddItem();
        e->SetNodePath(node);
        e->isfolder = folder;
        e->exe = folder ? "" : "E:\\x.exe";
        e->ImageIndex = folder ? 0 : 2;
        return e;
    }
    // The menu's visible items as captions, sub-menus in brackets.
    static std::string Shape(const TMenuItem& parent) {
        std::string out;
        for (const TMenuItem* item : parent.Items()) {
            if (!item->Visible)
                continue;
            if (!out.empty())
                out += ",";
            out += item->Caption;
            if (item->Count() > 0)
                out += "[" + Shape(*item) + "]";
        }
        return out;
    }
    void Popup() {
        RemoveGeneratedItems(*Menu);
        AddGeneratedItems(*Menu, *Tree, Form, [this](TObject* s) { Clicked.push_back(s); });
    }

    TFakeSystem System;
    TAppList List;
    TComponent Form{nullptr};
    TLazVirtualStringTree* VT;
    TVzTree* Tree;
    TPopupMenu* Menu;
    std::vector<TObject*> Clicked;
};

TEST_F(TrayMenu, FoldersKnownOnlyFromPathsGetEntriesOfTheirOwn) {
    Entry("\\Tools\\Editor");
    Entry("\\tools\\Hex");
    Entry("\\Web");
    List.SortItems();
    BuildAppTree(*Tree, List);
    // "\tools\Hex" joins the folder "Tools": node paths are unique ignoring case.
    ASSERT_EQ(List.Items().size(), 4u);
    const TAppListItem* folder = List.Items().back().get();
    EXPECT_TRUE(folder->isfolder);
    EXPECT_EQ(folder->node, "\\Tools");
    EXPECT_EQ(folder->ImageIndex, 0);
    // Built again (as after the settings dialog), the folder entry is found, not made anew.
    BuildAppTree(*Tree, List);
    EXPECT_EQ(List.Items().size(), 4u);
    EXPECT_EQ(VT->TotalCount(), 5u); // Start Menu, Tools, Editor, Hex, Web
}

TEST_F(TrayMenu, TheItemsFollowTheTreeBeforeTheLastSeparator) {
    Entry("\\Zeta", true);
    Entry("\\Zeta\\Inner");
    Entry("\\A&B");
    Entry("\\Zeta\\Deep\\Leaf");
    List.SortItems();
    // In list order: the folder, then the entries by name; "\\Zeta\\Deep" is known only from
    // a path, so it comes after "Inner", whose entry was added first.
    BuildAppTree(*Tree, List);
    Popup();
    EXPECT_EQ(Shape(*Menu->Items()), "LabelDriftpad,LabelDrive,-,mnuOptions,-,mnuAddApps,"
                                     "Zeta[Inner,Deep[Leaf]],A&&B,-,mnuCloseAll");
    // The first popup removed the form's own invisible "mnuTmpApp" like a generated item, and
    // a second popup leaves no duplicates.
    EXPECT_EQ(Form.FindComponent("mnuTmpApp"), nullptr);
    const int components = Form.ComponentCount();
    Popup();
    EXPECT_EQ(Shape(*Menu->Items()), "LabelDriftpad,LabelDrive,-,mnuOptions,-,mnuAddApps,"
                                     "Zeta[Inner,Deep[Leaf]],A&&B,-,mnuCloseAll");
    EXPECT_EQ(Form.ComponentCount(), components) << "the old items and their sub-items are freed";
    // An entry's item starts the entry; a folder's item only opens its sub-menu.
    TMenuItem* ab = Menu->Items()->Items()[7];
    ASSERT_TRUE(ab->OnClick);
    ab->OnClick(ab);
    EXPECT_EQ(Clicked, std::vector<TObject*>{ab});
    EXPECT_EQ(reinterpret_cast<TAppListItem*>(ab->Tag())->node, "\\A&B");
    EXPECT_FALSE(Menu->Items()->Items()[6]->OnClick);
    EXPECT_EQ(Menu->Items()->Items()[6]->ImageIndex, 0);
    EXPECT_EQ(ab->ImageIndex, 2);
}

TEST_F(TrayMenu, AnEmptyListGivesNoGeneratedItems) {
    BuildAppTree(*Tree, List);
    Popup();
    EXPECT_EQ(Shape(*Menu->Items()),
              "LabelDriftpad,LabelDrive,-,mnuOptions,-,mnuAddApps,-,mnuCloseAll");
}

TEST_F(TrayMenu, UnusableItIsAllDisabledAndWithTheSettingsOpenItHasNoEntries) {
    Entry("\\Editor");
    BuildAppTree(*Tree, List);
    const auto item = [this](const char* name) {
        return static_cast<TMenuItem*>(Form.FindComponent(name));
    };
    const TTrayMenuItems items{item("mnuOptions"), item("mnuAddApps"), item("mnuCloseAll")};
    const TNotifyEvent click = [](TObject*) {};
    // Before the first activation, or with the program file gone: every item disabled.
    PrepareTrayMenu(*Menu, items, *Tree, List, Form, false, false, click);
    for (const TMenuItem* i : Menu->Items()->Items())
        EXPECT_FALSE(i->Enabled) << i->Caption;
    // Usable: enabled again, "Add applications..." hidden for a list with entries.
    PrepareTrayMenu(*Menu, items, *Tree, List, Form, true, false, click);
    EXPECT_TRUE(items.Options->Enabled);
    EXPECT_TRUE(items.CloseAll->Enabled);
    EXPECT_FALSE(items.AddApps->Visible);
    EXPECT_EQ(Shape(*Menu->Items()),
              "LabelDriftpad,LabelDrive,-,mnuOptions,-,Editor,-,mnuCloseAll");
    // With the settings dialog open the entries go and none come.
    PrepareTrayMenu(*Menu, items, *Tree, List, Form, true, true, click);
    EXPECT_EQ(Shape(*Menu->Items()), "LabelDriftpad,LabelDrive,-,mnuOptions,-,-,mnuCloseAll");
}

TEST(TrayMenuTexts, DriveHeaderFreeSpaceAndTrayIcon) {
    EXPECT_EQ(FormatKilobytes(1536, true), "1.50 MB");
    EXPECT_EQ(FormatKilobytes(0.5, true), "0.50 KB");
    EXPECT_EQ(FormatKilobytes(3.0 * 1024 * 1024, true), "3.00 GB");
    EXPECT_EQ(FormatKilobytes(1536, false), "1.50");
    EXPECT_EQ(DriveHeaderCaption("e:\\Driftpad.exe", "1.50 MB"),
              "[h2][i]Drive E:  1.50 MB free[/i][/h2]");
    EXPECT_EQ(DriveHeaderCaption("E:\\Driftpad.exe", ""), "[h2][i]Drive E:[/i][/h2]");
    EXPECT_EQ(ProgramDriveLetter("e:\\Driftpad.exe"), 'E');
    EXPECT_EQ(ProgramDriveLetter("\\\\server\\share\\Driftpad.exe"), 0);
    const struct {
        bool Show;
        const char* Path;
        int Index;
    } icons[] = {{false, "E:\\Driftpad.exe", 0}, {true, "E:\\Driftpad.exe", 5},
                 {true, "e:\\Driftpad.exe", 5},  {true, "A:\\x.exe", 1},
                 {true, "z:\\x.exe", 26},        {true, "\\\\server\\share\\x.exe", 0}};
    for (const auto& c : icons)
        EXPECT_EQ(TrayIconImageIndex(c.Show, c.Path), c.Index) << c.Path;
    // A custom icon wins over the drive letter; an unreadable one gives the plain icon.
    EXPECT_EQ(TrayIconChoice(true, true, true, "E:\\Driftpad.exe"), -1);
    EXPECT_EQ(TrayIconChoice(true, false, true, "E:\\Driftpad.exe"), 0);
    EXPECT_EQ(TrayIconChoice(false, false, true, "e:\\Driftpad.exe"), 5);
    EXPECT_EQ(TrayIconChoice(false, false, false, "E:\\Driftpad.exe"), 0);
}

} // namespace
