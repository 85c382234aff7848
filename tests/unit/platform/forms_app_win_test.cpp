// The application object and forms in the message loop: exceptions of handlers that window
// procedures call, the events of a form's life, forms read from form files (the test forms' files
// are in forms_app_win_test.rc), posted private messages and the end of the loop.
#include "platform/forms/customcontrols.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/panels.h"
#include "platform/text.h"

#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// ---- helpers ----

// An application object of the test's own in place of the shared one, so that its loop may run
// and end (Terminated stays set for good) and its main form may close. Its forms go with it,
// while it is still the application.
class TOwnApplication {
public:
    TOwnApplication() {
        EnsureTestApplication();
        FShared = Application;
        FOwn = std::make_unique<TApplication>();
        FOwn->SetTitle("Own loop");
        Application = FOwn.get();
    }
    ~TOwnApplication() {
        FOwn.reset();
        Application = FShared;
    }
    TOwnApplication(const TOwnApplication&) = delete;
    TOwnApplication& operator=(const TOwnApplication&) = delete;

private:
    TApplication* FShared = nullptr;
    std::unique_ptr<TApplication> FOwn;
};

bool deadlinePassed_ = false;

void CALLBACK EndLoopAtDeadline(HWND, UINT, UINT_PTR, DWORD) {
    deadlinePassed_ = true;
    Application->Terminate();
}

// Runs the application's loop; a thread timer ends it after five seconds, and then it returns
// false.
bool RunWithDeadline() {
    deadlinePassed_ = false;
    const UINT_PTR id = SetTimer(nullptr, 0, 5000, EndLoopAtDeadline);
    Application->Run();
    KillTimer(nullptr, id);
    return !deadlinePassed_;
}

// Frees a component as its owner would, at the end of a scope.
struct TFreeComponent {
    void operator()(TComponent* c) const { Free(c); }
};
template <typename T> using TOwned = std::unique_ptr<T, TFreeComponent>;

std::string MessageOf(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "(not a std::exception)";
    }
}

// Sets the shared application's exception event for one test and clears it again.
class TExceptionLog {
public:
    struct TReport {
        TObject* Sender;
        std::string Message;
    };
    TExceptionLog() {
        EnsureTestApplication();
        Application->OnException = [this](TObject* sender, std::exception_ptr e) {
            Reports.push_back({sender, MessageOf(e)});
        };
    }
    ~TExceptionLog() { Application->OnException = nullptr; }
    std::vector<TReport> Reports;
};

std::string TextOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return WideToUtf8(text);
}

BOOL CALLBACK FindMessageText(HWND child, LPARAM data) {
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    auto& text = *reinterpret_cast<std::string*>(data);
    if (_wcsicmp(cls, L"Static") == 0 && text.empty())
        text = TextOf(child);
    return text.empty();
}

// Answers the message boxes of this process from a second thread until stopped: notes each
// one's caption and text and presses OK.
class TBoxAnswerer {
public:
    struct TBox {
        std::string Caption, Text;
    };
    TBoxAnswerer() : FThread([this] { Answer(); }) {}
    ~TBoxAnswerer() { Stop(); }
    TBoxAnswerer(const TBoxAnswerer&) = delete;
    TBoxAnswerer& operator=(const TBoxAnswerer&) = delete;
    // The boxes seen; call once the code that showed them has returned.
    std::vector<TBox> Stop() {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        return FBoxes;
    }

private:
    void Answer() {
        while (!FStop) {
            const HWND box = FindOwnVisibleDialog();
            if (!box) {
                Sleep(10);
                continue;
            }
            TBox seen{TextOf(box), ""};
            EnumChildWindows(box, FindMessageText, reinterpret_cast<LPARAM>(&seen.Text));
            FBoxes.push_back(seen);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            while (IsWindow(box) && !FStop)
                Sleep(10);
        }
    }
    std::atomic<bool> FStop{false};
    std::vector<TBox> FBoxes;
    std::thread FThread;
};

void PostClick(HWND window, int x, int y) {
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

constexpr UINT WM_PROBE = WM_APP + 1;
constexpr UINT WM_PROBE_AFTER = WM_APP + 2;

// ---- exceptions of handlers called from window procedures ----

// One way for a handler to be called from a window procedure: Arm makes the event fire twice
// from the loop, calling handler each time, and gives the sender that the event names.
struct TEventSource {
    const char* Name;
    std::function<TObject*(TForm& form, TNotifyEvent handler)> Arm;
};

const TEventSource EventSources[] = {
    {"click",
     [](TForm& form, TNotifyEvent handler) -> TObject* {
         auto* panel = new TPanel(&form);
         panel->SetParent(&form);
         panel->SetBounds(0, 0, 50, 50);
         panel->OnClick = handler;
         PostClick(panel->Handle(), 10, 10);
         PostClick(panel->Handle(), 10, 10);
         return panel;
     }},
    {"private message",
     [](TForm& form, TNotifyEvent handler) -> TObject* {
         form.SetMessageHandler(WM_PROBE, [&form, handler](TMessage&) { handler(&form); });
         PostMessageW(form.Handle(), WM_PROBE, 0, 0);
         PostMessageW(form.Handle(), WM_PROBE, 0, 0);
         return &form;
     }},
    {"timer tick",
     [](TForm& form, TNotifyEvent handler) -> TObject* {
         auto* timer = new TTimer(&form);
         timer->OnTimer = handler;
         timer->SetInterval(20);
         return timer;
     }},
    {"close",
     [](TForm& form, TNotifyEvent handler) -> TObject* {
         form.OnClose = [handler](TObject* sender, TCloseAction&) { handler(sender); };
         PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
         PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
         return &form;
     }},
};

TEST(HandlerExceptions, ReachTheExceptionEventOnceAndTheLoopGoesOn) {
    for (const TEventSource& source : EventSources) {
        SCOPED_TRACE(source.Name);
        TOwnApplication app;
        std::vector<std::pair<TObject*, std::string>> reports;
        Application->OnException = [&](TObject* sender, std::exception_ptr e) {
            reports.emplace_back(sender, MessageOf(e));
        };
        auto* form = CreateForm<TTestForm>(Application);
        int calls = 0;
        // The first call throws; the loop then has to go on for the second, which ends it.
        TObject* sender = source.Arm(*form, [&calls](TObject*) {
            if (++calls == 1)
                throw Exception(std::string("boom from the handler"));
            Application->Terminate();
        });
        ASSERT_TRUE(RunWithDeadline()) << "the event fired " << calls << " times";
        EXPECT_EQ(calls, 2);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].first, sender);
        EXPECT_EQ(reports[0].second, "boom from the handler");
    }
}

TEST(HandlerExceptions, WithoutAnEventTheMessageIsShownInABox) {
    struct Case {
        const char* Name;
        bool ThrowingEvent; // an exception event that itself throws
        std::function<void()> Raise;
        const char* Text;
    } cases[] = {
        {"no exception event", false, [] { throw Exception("Disk full"); }, "Disk full"},
        {"an exception event that throws", true, [] { throw Exception("Disk full"); }, "Disk full"},
        {"not a std::exception", false, [] { throw 42; }, "Unknown error"},
    };
    EnsureTestApplication();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int eventCalls = 0;
        if (c.ThrowingEvent)
            Application->OnException = [&](TObject*, std::exception_ptr) {
                ++eventCalls;
                throw Exception("the event failed as well");
            };
        TOwned<TTestForm> form(CreateForm<TTestForm>(nullptr));
        bool after = false;
        form->SetMessageHandler(WM_PROBE, [&](TMessage&) { c.Raise(); });
        form->SetMessageHandler(WM_PROBE_AFTER, [&](TMessage&) { after = true; });
        PostMessageW(form->Handle(), WM_PROBE, 0, 0);
        PostMessageW(form->Handle(), WM_PROBE_AFTER, 0, 0);
        TBoxAnswerer answerer;
        Application->ProcessMessages();
        const auto boxes = answerer.Stop();
        Application->OnException = nullptr;

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Caption, Application->Title());
        EXPECT_EQ(boxes[0].Text, c.Text);
        EXPECT_EQ(eventCalls, c.ThrowingEvent ? 1 : 0);
        EXPECT_TRUE(after) << "the loop stopped at the exception";
    }
}

// A click handler that throws must not leave its window holding the mouse: the next click, on
// another control, goes to that control.
TEST(HandlerExceptions, AThrowingClickLeavesNoMouseCapture) {
    TExceptionLog log;
    TOwned<TTestForm> form(CreateForm<TTestForm>(nullptr));
    form->SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(0, 0, 200, 100);
    const auto button = [&](int left) {
        auto* c = new TGraphicControl(form.get());
        c->SetParent(panel);
        c->SetBounds(left, 10, 30, 30);
        return c;
    };
    TGraphicControl* failing = button(10);
    TGraphicControl* other = button(100);
    int failingClicks = 0, otherClicks = 0;
    failing->OnClick = [&](TObject*) {
        ++failingClicks;
        throw Exception("click failed");
    };
    other->OnClick = [&](TObject*) { ++otherClicks; };

    PostClick(panel->Handle(), 20, 20);
    PumpMessages();
    ASSERT_EQ(log.Reports.size(), 1u);
    EXPECT_EQ(log.Reports[0].Sender, panel);
    EXPECT_EQ(log.Reports[0].Message, "click failed");
    EXPECT_NE(GetCapture(), panel->Handle());

    PostClick(panel->Handle(), 110, 20);
    PumpMessages();
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(failingClicks, 1);
}

// ---- the events of a form's life, bound by name from its form file ----

std::vector<std::string> events_;

// Logs its events; every handler comes from the form file by name.
class TEventForm : public TForm {
public:
    explicit TEventForm(TComponent* AOwner) : TForm(AOwner) {
        const auto note = [](const char* what) {
            return TNotifyEvent([what](TObject*) { events_.push_back(what); });
        };
        BindHandler("FormCreate", note("create"));
        BindHandler("FormShow", note("show"));
        BindHandler("FormActivate", note("activate"));
        BindHandler("FormDeactivate", note("deactivate"));
        BindHandler("FormHide", note("hide"));
        BindHandler("FormCloseQuery", TCloseQueryEvent([this](TObject*, bool& canClose) {
                        events_.push_back("closequery");
                        canClose = CanClose;
                    }));
        BindHandler("FormClose", TCloseEvent([this](TObject*, TCloseAction& action) {
                        events_.push_back("close");
                        if (Action)
                            action = *Action;
                    }));
        // The owned components are still there while OnDestroy runs.
        BindHandler("FormDestroy", TNotifyEvent([this](TObject*) {
                        events_.push_back(FindComponent("Ticker") ? "destroy"
                                                                  : "destroy after its timer");
                    }));
        BindHandler("TickerTimer", TNotifyEvent([](TObject* sender) {
                        events_.push_back("tick " + static_cast<TComponent*>(sender)->Name());
                    }));
    }
    std::string ClassName() const override { return "TEventForm"; }
    bool CanClose = true;
    std::optional<TCloseAction> Action;
};

// The events without those of activation, which follow the window manager's focus.
std::vector<std::string> LifeEvents() {
    std::vector<std::string> life;
    std::copy_if(events_.begin(), events_.end(), std::back_inserter(life),
                 [](const std::string& e) { return e != "activate" && e != "deactivate"; });
    return life;
}

TEST(FormEvents, ComeInOrderFromCreationToDestruction) {
    EnsureTestApplication();
    events_.clear();
    TComponent holder(nullptr);
    auto* form = CreateForm<TEventForm>(&holder);
    using Events = std::vector<std::string>;
    EXPECT_EQ(events_, Events{"create"});
    // The form file's caption and bounds; the window exists, hidden.
    EXPECT_EQ(form->Caption(), "Events");
    EXPECT_EQ(form->BoundsRect(), (TRect{40, 40, 280, 200}));
    ASSERT_TRUE(form->HandleAllocated());
    EXPECT_FALSE(IsWindowVisible(form->Handle()));

    // The timer of the form file, owned by the form, with its handler bound by name.
    auto* ticker = dynamic_cast<TTimer*>(form->FindComponent("Ticker"));
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(ticker->Owner(), form);
    EXPECT_FALSE(ticker->Enabled());
    EXPECT_EQ(ticker->Interval(), 20u);
    ticker->SetEnabled(true);
    EXPECT_TRUE(PumpUntil([] { return !events_.empty() && events_.back() == "tick Ticker"; }));
    ticker->SetEnabled(false);
    events_.clear();

    form->Show();
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    ASSERT_TRUE(PumpUntil([&] { return form->Active(); }));
    EXPECT_EQ(events_, (Events{"show", "activate"}));
    form->Close(); // a form that is not the main form hides
    PumpMessages();
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(form->Active());
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Active(); }));
    Free(form);
    EXPECT_EQ(events_, (Events{"show", "activate", "closequery", "close", "deactivate", "hide",
                               "show", "activate", "destroy"}));
    EXPECT_EQ(holder.ComponentCount(), 0);
}

TEST(FormEvents, CloseHonoursTheActionOfItsHandlers) {
    using Events = std::vector<std::string>;
    const Events kept{"closequery", "close"}, hidden{"closequery", "close", "hide"},
        freed{"closequery", "close", "hide", "destroy"};
    const struct Case {
        const char* Name;
        bool CanClose;
        std::optional<TCloseAction> Action;
        bool Visible, Minimized, Freed;
        Events Seen;
    } cases[] = {
        {"refused by OnCloseQuery", false, std::nullopt, true, false, false, {"closequery"}},
        {"caNone", true, TCloseAction::caNone, true, false, false, kept},
        {"the default", true, std::nullopt, false, false, false, hidden},
        {"caHide", true, TCloseAction::caHide, false, false, false, hidden},
        {"caMinimize", true, TCloseAction::caMinimize, true, true, false, kept},
        {"caFree", true, TCloseAction::caFree, false, false, true, freed},
    };
    EnsureTestApplication();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TComponent holder(nullptr);
        auto* form = CreateForm<TEventForm>(&holder);
        form->CanClose = c.CanClose;
        form->Action = c.Action;
        form->Show();
        PumpMessages();
        events_.clear();
        const HWND window = form->Handle();
        form->Close();
        // Even a form that is to go is still there when Close returns: its handlers may go on.
        EXPECT_EQ(holder.ComponentCount(), 1);
        PumpMessages();
        EXPECT_EQ(LifeEvents(), c.Seen);
        EXPECT_EQ(holder.ComponentCount(), c.Freed ? 0 : 1);
        EXPECT_EQ(IsWindow(window) != FALSE, !c.Freed);
        if (!c.Freed) {
            EXPECT_EQ(form->Visible(), c.Visible);
            EXPECT_EQ(IsWindowVisible(window) != FALSE, c.Visible);
            EXPECT_EQ(IsIconic(window) != FALSE, c.Minimized);
        }
    }
}

// Closing the main form ends the loop. The loop takes its quit message out of the queue, or the
// next message box (one that OnDestroy shows, say) would close as soon as it opens.
TEST(FormEvents, ClosingTheMainFormEndsTheLoop) {
    events_.clear();
    {
        TOwnApplication app;
        TEventForm* mainForm = nullptr;
        Application->CreateForm(mainForm);
        ASSERT_EQ(Application->MainForm(), mainForm);
        PostMessageW(mainForm->Handle(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(RunWithDeadline());
        EXPECT_TRUE(Application->Terminated());
        MSG msg;
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(LifeEvents(),
                  (std::vector<std::string>{"create", "show", "closequery", "close"}));
        // The application frees its forms; freeing the main form clears MainForm.
        Free(mainForm);
        EXPECT_EQ(Application->MainForm(), nullptr);
    }
    EXPECT_EQ(events_.back(), "destroy");
}

// A form file that names no handler of the form, or one of another kind, stops the creation with
// the loader's error; so does a syntax error, named with the form's class.
constexpr const char* BadFormClasses[] = {"TBadFormHandler", "TBadChildHandler", "TBadSignature",
                                          "TBadSyntax"};

template <int N> class TBadForm : public TForm {
public:
    explicit TBadForm(TComponent* AOwner) : TForm(AOwner) {
        BindHandler("FormShow", TNotifyEvent([](TObject*) {}));
        BindHandler("FormClose", TCloseEvent([](TObject*, TCloseAction&) {}));
    }
    std::string ClassName() const override { return BadFormClasses[N]; }
};

template <int N> std::string CreationError() {
    TComponent holder(nullptr); // frees what was read before the error
    try {
        CreateForm<TBadForm<N>>(&holder);
    } catch (const EFormError& e) {
        return e.Message();
    }
    return "(created)";
}

TEST(FormFiles, AnUnknownHandlerStopsTheCreationWithTheLoadersError) {
    EnsureTestApplication();
    EXPECT_EQ(CreationError<0>(), "BadForm.OnShow: no handler named FormShown");
    EXPECT_EQ(CreationError<1>(), "Ticker.OnTimer: no handler named NoSuchTimer");
    EXPECT_EQ(CreationError<2>(), "BadSignature.OnShow: handler FormClose has another signature");
    EXPECT_EQ(CreationError<3>(), "TBadSyntax: form file line 2: '=' expected");
}

// ---- private posted messages ----

struct TPosted {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    bool operator==(const TPosted&) const = default;
};

const TPosted Posted[] = {
    {WM_USER + 1, 0, 0},
    {WM_APP + 7, ~WPARAM(0), static_cast<LPARAM>(0x123456789ABCDEF0)},
    {0xBFFF, 42, -1}, // the last id of the application's private range
};

// Handles the private messages above; its OnCreate posts the first of them.
class TMessageForm : public TForm {
public:
    explicit TMessageForm(TComponent* AOwner) : TForm(AOwner) {
        for (const TPosted& p : Posted)
            SetMessageHandler(p.Msg, [this](TMessage& m) {
                Received.push_back({m.Msg, m.WParam, m.LParam});
                ShownWhenReceived.push_back(IsWindowVisible(Handle()) != FALSE);
            });
        OnCreate = [this](TObject*) {
            PostMessageW(Handle(), Posted[0].Msg, Posted[0].WParam, Posted[0].LParam);
        };
    }
    std::string ClassName() const override { return "TMessageForm"; }
    std::vector<TPosted> Received;
    std::vector<bool> ShownWhenReceived;
};

TEST(PrivateMessages, ReachTheirHandlersWithTheirParametersBeforeAndAfterShowing) {
    EnsureTestApplication();
    TOwned<TMessageForm> form(CreateForm<TMessageForm>(nullptr));
    for (const TPosted& p : {Posted[1], Posted[2]})
        PostMessageW(form->Handle(), p.Msg, p.WParam, p.LParam);
    PostMessageW(form->Handle(), WM_APP + 8, 0, 0); // no handler: the default one
    PumpMessages();
    EXPECT_EQ(form->Received, (std::vector<TPosted>{Posted[0], Posted[1], Posted[2]}));
    EXPECT_EQ(form->ShownWhenReceived, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(form->Visible());

    form->Show();
    PostMessageW(form->Handle(), Posted[2].Msg, Posted[2].WParam, Posted[2].LParam);
    PumpMessages();
    ASSERT_EQ(form->Received.size(), 4u);
    EXPECT_EQ(form->Received[3], Posted[2]);
    EXPECT_TRUE(form->ShownWhenReceived[3]);
}

// ---- ownership of a form's controls ----

// A panel that notes, as it goes, whether its form's window still exists.
class TWitnessPanel : public TPanel {
public:
    using TPanel::TPanel;
    ~TWitnessPanel() override {
        if (FormWindowAlive)
            *FormWindowAlive = IsWindow(FormWindow) != FALSE;
    }
    HWND FormWindow = nullptr;
    bool* FormWindowAlive = nullptr;
};

TEST(FormOwnership, ControlsGoBeforeTheFormsWindowAndAnEarlyFreeLeavesTheLists) {
    EnsureTestApplication();
    auto* form = CreateForm<TTestForm>(nullptr);
    const auto panel = [&](const char* name) {
        auto* p = new TWitnessPanel(form);
        p->SetName(name);
        p->SetParent(form);
        p->FormWindow = form->Handle();
        return p;
    };
    TWitnessPanel* first = panel("First");
    TWitnessPanel* early = panel("Early");
    TWitnessPanel* last = panel("Last");
    const HWND earlyWindow = early->Handle();
    bool firstSawForm = false, lastSawForm = false;
    first->FormWindowAlive = &firstSawForm;
    last->FormWindowAlive = &lastSawForm;

    Free(early);
    EXPECT_FALSE(IsWindow(earlyWindow));
    EXPECT_EQ(form->Components(), (std::vector<TComponent*>{first, last}));
    EXPECT_EQ(form->Controls(), (std::vector<TControl*>{first, last}));
    EXPECT_EQ(form->FindComponent("Early"), nullptr);

    const HWND formWindow = form->Handle();
    Free(form);
    EXPECT_TRUE(firstSawForm);
    EXPECT_TRUE(lastSawForm);
    EXPECT_FALSE(IsWindow(formWindow));
}

} // namespace

// A control's own cursor shows over its client area unless the screen's busy cursor is set.
TEST(ControlCursors, TheControlsCursorShowsOverItsClientArea) {
    EnsureTestApplication();
    TTestForm* form = CreateForm<TTestForm>(nullptr);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    form->Show();
    const std::tuple<TCursor, TCursor, const wchar_t*> cases[] = {
        {crHandPoint, crDefault, IDC_HAND},
        {crIBeam, crDefault, IDC_IBEAM},
        {crHandPoint, crHourGlass, IDC_WAIT},
    };
    for (const auto& [own, screen, image] : cases) {
        panel->SetCursor(own);
        Screen->SetCursor(screen);
        SendMessageW(panel->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(panel->Handle()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, image)) << own << " " << screen;
    }
    Screen->SetCursor(crDefault);
    Free(form);
}
