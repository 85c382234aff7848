// The form helpers on real forms and controls under Windows: the creation and showing steps,
// placement, the parent-form walk, minimised and hidden forms, cursors, the default UI font, the
// dialog owner and the file and folder dialogs answered from a second thread.
#include "util/mytool_forms.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/panels.h"
#include "platform/forms/stdctrls.h"
#include "platform/optionalapi.h"
#include "platform/text.h"
#include "tests/unit/platform/app_env_win.h"
#include "tests/unit/util/test_tempdir.h"
#include "util/mytool_seams.h"
#include "util/mytool_startup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <commdlg.h>
#include <fstream>
#include <memory>
#include <thread>

namespace {

// An application and a screen object for one test, as the program has them.
class FormHelpers : public ::testing::Test {
protected:
    // The helpers reach the application and the screen through the two global pointers, while the
    // fixture keeps ownership. The pointers are set only after both objects exist.
    void SetUp() override {
        FApplication = std::make_unique<TApplication>();
        FScreen = std::make_unique<TScreen>();
        Application = FApplication.get();
        Screen = FScreen.get();
    }
    // The seams are reset first, because a test may have stored lambdas there that refer to its
    // own locals, which are gone by now. The application is then destroyed while the screen still
    // exists, and the global Screen is cleared before its object is freed, so it does not point at
    // a dead one.
    void TearDown() override {
        UtilitySeams() = TUtilitySeams{};
        FApplication.reset();
        Application = nullptr;
        Screen = nullptr;
        FScreen.reset();
    }
    // Handles the messages already queued for this thread and returns as soon as the queue is
    // empty. It does not wait for later ones, so it belongs after the call whose messages a test
    // needs handled.
    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

private:
    std::unique_ptr<TApplication> FApplication;
    std::unique_ptr<TScreen> FScreen;
};

// A control of the component library as the busy walk's hook sees it: a container whose pages
// the hook walks.
class TFakePageControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    std::string ClassName() const override { return "TFakePageControl"; }
};

TEST_F(FormHelpers, BoxesAreCaptionedWithTheApplicationsTitle) {
    EXPECT_EQ(ApplicationTitle(), "Driftpad"); // before the program sets one
    Application->SetTitle("Driftpad on E:");
    EXPECT_EQ(MessageBoxRequest("text", BoxStyleInfo).Caption, "Driftpad on E:");
}

TEST_F(FormHelpers, FindParentFormLooksAtMostFiftyParentsUp) {
    TForm form(nullptr);
    std::vector<TWinControl*> chain; // chain[i] has i + 1 parents above it, the last the form
    TWinControl* parent = &form;
    // Sixty levels reach well past the limit on both sides of the edge: chain[49] finds the form
    // on its 50th step, while chain[50] would need a 51st and gets null.
    for (int depth = 1; depth <= 60; ++depth) {
        auto* c = new TWinControl(&form); // owned and freed by the form
        c->SetParent(parent);
        chain.push_back(c);
        parent = c;
    }
    EXPECT_EQ(FindParentForm(&form), &form);
    EXPECT_EQ(FindParentForm(chain[0]), &form);
    EXPECT_EQ(FindParentForm(chain[49]), &form) << "50 parents up";
    EXPECT_EQ(FindParentForm(chain[50]), nullptr) << "51 parents up";
    EXPECT_EQ(FindParentForm(chain[59]), nullptr) << "60 levels below the form";
    EXPECT_EQ(FindParentForm(nullptr), nullptr);
    TWinControl loose(nullptr);
    TLabel label(nullptr);
    label.SetParent(&loose);
    EXPECT_EQ(FindParentForm(&label), nullptr);
    // Both controls live on the stack, so the link between them is cut before either is destroyed.
    label.SetParent(nullptr);
}

TEST_F(FormHelpers, MinimisedOrHidden) {
    // Without a form the two helpers give the harmless answers: not minimised or hidden, and on
    // screen. A caller that needs a real form has to test for null itself.
    EXPECT_FALSE(IsFormMinimizedOrHidden(nullptr));
    EXPECT_TRUE(IsFormOnScreen(nullptr));

    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    EXPECT_TRUE(IsFormMinimizedOrHidden(&form)) << "never shown";
    form.Show();
    Pump();
    EXPECT_FALSE(IsFormMinimizedOrHidden(&form));
    EXPECT_TRUE(IsFormOnScreen(&form));

    // The window is minimised directly, not through the form, so the form has to pick up its new
    // state from the messages. Its bounds must stay those set before, since Left would otherwise
    // report where the minimised window was put.
    ShowWindow(form.Handle(), SW_MINIMIZE);
    Pump();
    EXPECT_EQ(form.WindowState(), TWindowState::wsMinimized);
    EXPECT_TRUE(IsFormMinimizedOrHidden(&form));
    EXPECT_EQ(form.Left(), 100) << "a minimised form keeps its bounds";
    ShowWindow(form.Handle(), SW_RESTORE);
    Pump();
    EXPECT_EQ(form.WindowState(), TWindowState::wsNormal);
    EXPECT_FALSE(IsFormMinimizedOrHidden(&form));

    // Hidden behind the form's back (as the main form hides itself): the window decides.
    ShowWindow(form.Handle(), SW_HIDE);
    // The form's own flag still says visible here, so the true answer on the next line can come
    // only from the state of the window. Hiding through the form afterwards brings the two into
    // line.
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(IsFormMinimizedOrHidden(&form));
    form.Hide();
    EXPECT_TRUE(IsFormMinimizedOrHidden(&form));
    EXPECT_FALSE(IsFormOnScreen(&form));
}

TEST_F(FormHelpers, SetAppCursorSetsTheScreenCursorAndShowsIt) {
    // Each row gives the kind passed in, the cursor the screen object should hold, and the system
    // cursor that should be showing. The row with 7 expects the same result as the default kind.
    const std::tuple<int, TCursor, const wchar_t*> cases[] = {
        {AppCursorHourGlass, crHourGlass, IDC_WAIT},
        {AppCursorAppStart, crAppStart, IDC_APPSTARTING},
        {AppCursorDefault, crDefault, IDC_ARROW},
        {7, crDefault, IDC_ARROW},
    };
    for (const auto& [kind, cursor, image] : cases) {
        SetAppCursor(kind);
        EXPECT_EQ(Screen->Cursor(), cursor) << kind;
        // LoadCursorW with a null instance returns the shared handle of a system cursor, so
        // comparing handles is enough to compare cursors.
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, image)) << kind;
    }
    // Without a screen object the cursor is still shown.
    Screen = nullptr;
    // Only the global pointer was cleared; the fixture still owns the screen object. The cursor is
    // put back to the default at the end because it outlives this test.
    SetAppCursor(AppCursorHourGlass);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    SetAppCursor(AppCursorDefault);
}

TEST_F(FormHelpers, SetControlsBusyWalksTheKnownControls) {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    auto* plain = new TWinControl(&form); // another class: unchanged, and not walked
    plain->SetParent(&form);
    auto* labelInPlain = new TLabel(&form);
    labelInPlain->SetParent(plain);
    auto* pages = new TFakePageControl(&form);
    pages->SetParent(&form);
    auto* labelOnPage = new TLabel(&form);
    labelOnPage->SetParent(pages);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* labelOnPanel = new TLabel(&form);
    labelOnPanel->SetParent(panel);

    // The hook returns false for a control it does not know and true once it has handled one. It
    // sets the cursor of the container itself and hands each child to walk, which takes the child
    // back into the helper's own walk. That is how labelOnPage is reached: form, pages, hook,
    // walk, label. The plain control gets false, so neither it nor the label inside it changes.
    UtilitySeams().SetLibraryControlCursor = [&](TControl& c, int cursor,
                                                 const std::function<void(TControl&)>& walk) {
        auto* p = dynamic_cast<TFakePageControl*>(&c);
        if (!p)
            return false;
        p->SetCursor(cursor);
        for (TControl* child : p->Controls())
            walk(*child);
        return true;
    };

    SetControlsBusy(&form, true);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    EXPECT_EQ(form.Cursor(), crHourGlass);
    EXPECT_EQ(label->Cursor(), crHourGlass);
    EXPECT_EQ(pages->Cursor(), crHourGlass);
    EXPECT_EQ(labelOnPage->Cursor(), crHourGlass);
    EXPECT_EQ(panel->Cursor(), crHourGlass);
    EXPECT_EQ(labelOnPanel->Cursor(), crHourGlass);
    EXPECT_EQ(plain->Cursor(), crDefault);
    EXPECT_EQ(labelInPlain->Cursor(), crDefault);

    SetControlsBusy(&form, false);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    for (TControl* c :
         std::initializer_list<TControl*>{&form, label, pages, labelOnPage, panel, labelOnPanel})
        EXPECT_EQ(c->Cursor(), crDefault) << c->ClassName();

    // A single label; no control at all leaves the screen alone.
    SetControlsBusy(label, true);
    EXPECT_EQ(label->Cursor(), crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    SetControlsBusy(nullptr, false);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    SetControlsBusy(label, false);
}

TEST_F(FormHelpers, BusyCursorShowsOverTheFormsWindow) {
    TForm form(nullptr);
    form.SetBounds(50, 50, 300, 200);
    form.Show();
    Pump();
    SetControlsBusy(&form, true);
    // The arrow is put up first, so that the hourglass seen below must come from the form's answer
    // to the message and cannot be left over from SetControlsBusy.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // Windows sends this message when the mouse moves over a window: the low word says the pointer
    // is in the client area, the high word which mouse message caused it. Sending it by hand makes
    // the test independent of the real pointer.
    SendMessageW(form.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form.Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    SetControlsBusy(&form, false);
    // With the busy state over, the screen cursor is back at its default and no longer overrides
    // the form, so the form's own cursor shows.
    form.SetCursor(crIBeam);
    SendMessageW(form.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form.Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_IBEAM)) << "the form's own cursor";
}

TEST_F(FormHelpers, InitFormCommonStartsUpAndRaisesShortLabels) {
    TForm form(nullptr);
    // Auto-sizing is switched off before the bounds are set, so that the heights 5 and 40 stay as
    // given. The first lies below the minimum label height, which is at least 13, and must be
    // raised; the second must be left alone.
    auto* shortLabel = new TLabel(&form);
    shortLabel->SetAutoSize(false);
    shortLabel->SetBounds(0, 0, 50, 5);
    auto* tallLabel = new TLabel(&form);
    tallLabel->SetAutoSize(false);
    tallLabel->SetBounds(0, 0, 50, 40);
    auto* autoLabel = new TLabel(&form);
    autoLabel->Font().SetSize(4);
    autoLabel->SetCaption("x");
    const int autoHeight = autoLabel->Height();
    // A busy cursor left over from start-up is imitated here; InitFormCommon has to bring it back
    // to the default.
    Screen->SetCursor(crHourGlass);

    InitFormCommon(&form);
    EXPECT_TRUE(UtilityStarted());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(shortLabel->Height(), MinLabelHeight());
    EXPECT_EQ(tallLabel->Height(), 40);
    EXPECT_EQ(autoLabel->Height(), autoHeight) << "an auto-sized label keeps its own height";
    InitFormCommon(&form); // again: changes nothing
    EXPECT_EQ(shortLabel->Height(), MinLabelHeight());
}

TEST_F(FormHelpers, DefaultUiFontOfThePrefix) {
    // A fresh Wine prefix has visual styles and Wine's Tahoma, but no Segoe UI.
    EXPECT_TRUE(VisualStylesActive());
    EXPECT_TRUE(Screen->HasFont("Tahoma"));
    EXPECT_TRUE(Screen->HasFont("tahoma")) << "the font list ignores case";
    EXPECT_FALSE(Screen->HasFont("No Such Font Family"));
    // The name must equal what the chooser gives for active visual styles and the real font list.
    // The next check pins that choice down without the chooser: Segoe UI where it is installed,
    // else Tahoma.
    EXPECT_EQ(DefaultUiFontName(),
              ChooseUiFontName(true, [&](const std::string& f) { return Screen->HasFont(f); }));
    EXPECT_EQ(DefaultUiFontName(), Screen->HasFont("Segoe UI") ? "Segoe UI" : "Tahoma");
    EXPECT_EQ(DefaultUiFontSize(), 9);

    // The label height: at least 13, one line of the font, the same on every call.
    const int height = MinLabelHeight();
    EXPECT_GE(height, 13);
    // Two lines in the same font give an upper limit: the minimum height has to stay below them,
    // as it is meant for one line.
    TLabel twoLines(nullptr);
    twoLines.Font().SetName(DefaultUiFontName());
    twoLines.Font().SetSize(DefaultUiFontSize());
    twoLines.SetCaption("Wg\nWg");
    EXPECT_GT(twoLines.Height(), height);
    EXPECT_EQ(MinLabelHeight(), height);
}

TEST_F(FormHelpers, VisualStylesNeedTheLibraryAndBothAnswers) {
    TOptionalApi& api = OptionalApi();
    const TOptionalApi saved = api;
    // The lambdas below must turn into plain function pointers, which rules out captures. Static
    // variables can be used without capturing, so each row can change the answers while the
    // installed functions stay the same.
    static BOOL (*answerApp)() = nullptr;
    static BOOL (*answerTheme)() = nullptr;
    // x64 has one calling convention, so plain functions stand in for the system's.
    api.IsAppThemed = +[]() -> BOOL { return answerApp(); };
    api.IsThemeActive = +[]() -> BOOL { return answerTheme(); };
    const std::tuple<bool, bool, bool> cases[] = {
        {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& [app, theme, active] : cases) {
        // The two lambdas have different types; the plus sign turns both into the same pointer
        // type, which the conditional operator needs.
        answerApp = app ? +[]() -> BOOL { return TRUE; } : +[]() -> BOOL { return FALSE; };
        answerTheme = theme ? +[]() -> BOOL { return TRUE; } : +[]() -> BOOL { return FALSE; };
        EXPECT_EQ(VisualStylesActive(), active) << app << theme;
    }
    // Both functions now answer yes, so a false result can come only from the missing library. The
    // table is then restored before the next check, so that just the one function is absent. It is
    // shared by the whole process and must be whole again at the end.
    answerApp = answerTheme = +[]() -> BOOL { return TRUE; };
    api.UxTheme = nullptr;
    EXPECT_FALSE(VisualStylesActive()) << "no theme library";
    api = saved;
    api.IsThemeActive = nullptr;
    EXPECT_FALSE(VisualStylesActive()) << "a library without the function";
    api = saved;
}

TEST_F(FormHelpers, ShowFormCommonStylesAndSkins) {
    // The first three fields are the input, the last two the expected result. Dark mode is applied
    // when it is switched on and either the call or the all-forms setting asks for it. With Dark
    // true but DarkMode false nothing is applied and the skins stay light; with AllForms and
    // DarkMode true the form goes dark although the call passed false.
    struct TCase {
        bool Dark, AllForms, DarkMode;
        bool Applied, SkinDark;
    };
    const TCase cases[] = {
        {false, false, false, false, false}, {true, false, false, false, false},
        {false, false, true, false, false},  {true, false, true, true, true},
        {false, true, true, true, true},     {false, true, false, false, false},
    };
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    for (const TCase& c : cases) {
        // The seams are set anew on every pass because they refer to this list and to the current
        // row. A form other than the one passed in would be recorded as a question mark and spoil
        // the comparison.
        std::vector<std::string> calls;
        auto& seams = UtilitySeams();
        seams.IsDarkMode = [&] { return c.DarkMode; };
        seams.DarkModeAllForms = [&] { return c.AllForms; };
        seams.ApplyDarkMode = [&](TForm& f) { calls.push_back(&f == &form ? "dark" : "?"); };
        seams.AttachMenuSkin = [&](TForm&, bool dark) {
            calls.push_back(std::string("menu ") + (dark ? "dark" : "light"));
        };
        seams.SkinFormToolbars = [&](TForm&, bool dark) {
            calls.push_back(std::string("toolbars ") + (dark ? "dark" : "light"));
        };
        ShowFormCommon(&form, c.Dark);
        // The comparison covers the order too: dark mode first if it applies, then the menu, then
        // the toolbars. The last two are called in every row, also for the light look.
        std::vector<std::string> expected;
        if (c.Applied)
            expected.push_back("dark");
        const std::string look = c.SkinDark ? "dark" : "light";
        expected.push_back("menu " + look);
        expected.push_back("toolbars " + look);
        EXPECT_EQ(calls, expected) << c.Dark << c.AllForms << c.DarkMode;
    }
    // The stored lambdas refer to a list and a row that ended with the loop, so they must go
    // before the form is shown again.
    UtilitySeams() = TUtilitySeams{};
    ShowFormCommon(&form, true); // no component library: plain look, nothing fails
    ShowFormCommon(nullptr, false);
}

TEST_F(FormHelpers, ShowFormCommonPlacesTheForm) {
    TForm form(nullptr);
    form.Handle();
    const TPlacementScreen screen = PlacementScreenOf(form);
    ASSERT_EQ(screen.MonitorCount, 1) << "the test display has one monitor";
    EXPECT_EQ(screen.Width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(screen.WorkArea, Screen->WorkAreaRect());

    form.SetBounds(120, 130, 300, 200);
    ShowFormCommon(&form, false);
    EXPECT_EQ(form.Left(), 120);
    EXPECT_EQ(form.Top(), 130);

    // A left edge of 0 is treated as a form without a position of its own and gets centred, while
    // 120, 130 above was kept. The expected place comes from CenterBounds with the same screen
    // data, so this checks that the helper uses it and not the arithmetic itself.
    form.SetBounds(0, 130, 300, 200);
    ShowFormCommon(&form, false);
    TFormBounds expected{0, 130, 300, 200};
    CenterBounds(expected, false, screen);
    EXPECT_EQ(form.Left(), expected.Left);
    EXPECT_EQ(form.Top(), expected.Top);
    RECT r;
    GetWindowRect(form.Handle(), &r);
    EXPECT_EQ(r.left, expected.Left) << "the window follows";

    // The main form's own show handler moves it off the desktop after the common step, and
    // nothing puts it back.
    form.SetBounds(Screen->DesktopWidth() + 10, Screen->DesktopHeight() + 10, 300, 200);
    form.Show();
    Pump();
    EXPECT_EQ(form.Left(), Screen->DesktopWidth() + 10);
    form.Hide();
}

TEST_F(FormHelpers, CenterAndKeepOnDesktop) {
    TForm form(nullptr);
    form.Handle();
    const TPlacementScreen screen = PlacementScreenOf(form);
    // A form wider than the work area is narrowed to leave 40 pixels on either side. With a work
    // area 1024 wide and starting at 0, the width goes from 1074 to 944 and the left edge to 40,
    // so the right edge ends at 984.
    form.SetBounds(5, 5, screen.WorkArea.Width() + 50, 200);
    CenterFormOnOwner(&form);
    EXPECT_EQ(form.Width(), screen.WorkArea.Width() - 80);
    EXPECT_EQ(form.Left(), screen.WorkArea.Left + 40);
    // The form starts just past the right edge and 40 above the top. It is pulled back by its
    // width and another 150: with the desktop's right edge at 1024, Left becomes 574. Top becomes
    // 10.
    form.SetBounds(screen.Desktop.Right, -40, 300, 200);
    KeepFormOnDesktop(&form);
    EXPECT_EQ(form.Left(), screen.Desktop.Right - 300 - 150);
    EXPECT_EQ(form.Top(), 10);
}

TEST_F(FormHelpers, DialogOwnerIsTheActiveForm) {
    TForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    TForm* progress = CreateForm<TForm>(Application);
    progress->SetBounds(100, 100, 200, 100);
    progress->Show();
    Pump();
    ASSERT_EQ(Screen->ActiveForm(), progress);
    EXPECT_EQ(GetDialogOwnerWindow(), progress->Handle());
    // The active form now counts as the progress window, so it is passed over and the main form
    // becomes the owner.
    UtilitySeams().IsProgressWindow = [&](const TForm& f) { return &f == progress; };
    EXPECT_EQ(GetDialogOwnerWindow(), mainForm->Handle()) << "never the progress window";
    // With no active form left, the answer is whatever GetActiveWindow returns, which may be null.
    Free(progress);
    EXPECT_EQ(Screen->ActiveForm(), nullptr);
    EXPECT_EQ(GetDialogOwnerWindow(), GetActiveWindow());
}

// ---- the dialogs, answered by a second thread ----

// The visible dialog of this process; waits until there is one or stop is set.
HWND WaitForDialog(const std::atomic<bool>& stop) {
    while (!stop) {
        if (const HWND found = FindOwnVisibleDialog())
            return found;
        Sleep(25);
    }
    return nullptr;
}

// Carries the search through EnumChildWindows: Id goes in, Edit comes out and stays null when no
// child matches.
struct TEditSearch {
    int Id;
    HWND Edit = nullptr;
};

// EnumChildWindows also visits children of children, so an edit box nested inside another control
// is found. The class is compared as well as the id, since a control around the box can carry the
// same id. Returning FALSE ends the search at the first match. A longer class name is cut to 15
// characters, which cannot turn it into Edit.
BOOL CALLBACK FindEdit(HWND hwnd, LPARAM data) {
    auto* s = reinterpret_cast<TEditSearch*>(data);
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    if (GetDlgCtrlID(hwnd) == s->Id && wcscmp(cls, L"Edit") == 0) {
        s->Edit = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Answers the next dialog of the process: types text into the name box (id) and presses OK, or
// cancels it when text is empty. Records the dialog's title and whether the progress window was
// off the top meanwhile.
class TDialogAnswer {
public:
    // The thread must be running before the dialog opens, because the dialog call blocks the test
    // until it is answered. So a test creates this object first, then calls the helper, then Join,
    // and reads the recorded fields only after that.
    TDialogAnswer(int editId, std::string text, const bool& progressOnTop)
        : FThread([this, editId, text = std::move(text), &progressOnTop] {
              const HWND dialog = WaitForDialog(FStop);
              if (!dialog)
                  return;
              ProgressOnTopWhileShown = progressOnTop;
              wchar_t title[256] = {};
              GetWindowTextW(dialog, title, 256);
              Title = WideToUtf8(title);
              if (text.empty()) {
                  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                  return;
              }
              TEditSearch search{editId};
              // The text is sent, so it is in the box before OK is pressed and the temporary wide
              // string lives long enough. OK is posted, so this thread does not wait for the
              // dialog to close.
              EnumChildWindows(dialog, FindEdit, reinterpret_cast<LPARAM>(&search));
              if (search.Edit)
                  SendMessageW(search.Edit, WM_SETTEXT, 0,
                               reinterpret_cast<LPARAM>(Utf8ToWide(text).c_str()));
              PostMessageW(dialog, WM_COMMAND, IDOK, 0);
          }) {}
    ~TDialogAnswer() { Join(); }
    // Call once the dialog has returned: a dialog that never came stops the search.
    void Join() {
        // Stopping ends the wait for a dialog; a thread that has found one still finishes its
        // answer. A second call does nothing more, so the destructor can follow an explicit Join.
        FStop = true;
        if (FThread.joinable())
            FThread.join();
    }
    std::string Title;
    // Starts as true, so that a dialog that was never found fails the tests' check for false.
    bool ProgressOnTopWhileShown = true;

private:
    // Declared before the thread, as are the recorded fields: members are built in this order, and
    // the thread uses them as soon as it starts.
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

constexpr int FileNameEditId = 0x47C;   // the name box of the open-file dialog (cmb13)
constexpr int FolderNameEditId = 0x480; // the name box of the folder dialog

class Dialogs : public FormHelpers {
protected:
    void SetUp() override {
        FormHelpers::SetUp();
        // Stands in for the progress window: it stores the new state and returns the old one,
        // which is what the caller needs to restore it afterwards.
        UtilitySeams().SetProgressStayOnTop = [this](bool onTop) {
            return std::exchange(OnTop, onTop);
        };
    }
    bool OnTop = true;
};

TEST_F(Dialogs, BrowseForFileReturnsTheChosenFile) {
    TTempDir dir;
    const std::string folder = PathUtf8(dir.Dir());
    // The name holds a space and a letter outside ASCII, so the path has to survive the way into
    // the dialog and back as UTF-8.
    const std::string file = dir.Path("chosen \xC3\xA4.txt");
    std::ofstream(Utf8Path(file)) << "x";
    {
        TDialogAnswer answer(FileNameEditId, file, OnTop);
        EXPECT_EQ(BrowseForFile(nullptr, folder, "Text|*.txt|All files|*.*", true), file);
        answer.Join();
        EXPECT_FALSE(answer.ProgressOnTopWhileShown);
        EXPECT_TRUE(OnTop) << "the progress window is on top again";
    }
    {
        // An empty text makes the second thread cancel, and a cancelled dialog gives an empty
        // string.
        TDialogAnswer answer(FileNameEditId, "", OnTop);
        EXPECT_EQ(BrowseForFile(nullptr, folder, "All files|*.*", false), "");
    }
}

TEST_F(Dialogs, BrowseForFolderReturnsTheChosenFolder) {
    TTempDir dir;
    const std::string folder = PathUtf8(dir.Dir());
    std::filesystem::create_directory(Utf8Path(dir.Path("inner")));
    {
        TDialogAnswer answer(FolderNameEditId, dir.Path("inner"), OnTop);
        EXPECT_EQ(BrowseForFolder("Choose the folder", folder), dir.Path("inner"));
        answer.Join();
        EXPECT_EQ(answer.Title, "Choose the folder");
        EXPECT_FALSE(answer.ProgressOnTopWhileShown);
        EXPECT_TRUE(OnTop);
    }
    {
        TDialogAnswer answer(FolderNameEditId, "", OnTop);
        EXPECT_EQ(BrowseForFolder("Choose", folder), "");
    }
}

TEST(OpenDialog, FilterAndFlags) {
    using namespace std::string_literals;
    // Each part ends with a null and one more closes the list. The s suffix keeps the nulls inside
    // the expected text; a plain literal would be cut at the first.
    EXPECT_EQ(OpenDialogFilter("Text|*.txt|All|*.*"), L"Text\0*.txt\0All\0*.*\0\0"s);
    // Odd has no pattern after it, so the incomplete pair is dropped.
    EXPECT_EQ(OpenDialogFilter("Programs|*.exe;*.com|Odd"), L"Programs\0*.exe;*.com\0\0"s);
    EXPECT_EQ(OpenDialogFilter(""), L"\0"s);
    EXPECT_EQ(OpenDialogFlags({}), DWORD(OFN_EXPLORER | OFN_ENABLESIZING));
    EXPECT_EQ(OpenDialogFlags({TOpenOption::ofFileMustExist, TOpenOption::ofNoChangeDir}),
              DWORD(OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR));
}

} // namespace
