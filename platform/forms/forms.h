// Forms, the application object and the screen object.
#pragma once
#include "platform/forms/controls.h"
#include "platform/graphics.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Both stay-on-top styles keep the window above all windows of the system.
enum class TFormStyle { fsNormal, fsStayOnTop, fsSystemStayOnTop };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };
enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize };
using TBorderIcons = TFlagSet<TBorderIcon>;

// The results of a modal form, as the class library numbers them.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// One display of the desktop.
class TMonitor {
public:
    explicit TMonitor(HMONITOR handle) : FHandle(handle) {}
    HMONITOR Handle() const { return FHandle; }
    TRect BoundsRect() const;
    // The monitor without the task bar and docked tool bars.
    TRect WorkareaRect() const;

private:
    HMONITOR FHandle;
};

// A top-level window whose controls and event bindings come from its form file, a resource
// named like its class. Create forms with CreateForm (below): construction reads the form file
// and then fires OnCreate, which needs the most derived class to be complete.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;
    std::string ClassName() const override { return "TForm"; }

    TNotifyEvent OnCreate, OnShow, OnHide, OnActivate, OnDeactivate, OnDestroy;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    void Show();
    void Hide();
    // Closing a modal form ends its modal loop with mrCancel (unless a result is set already).
    void Close();
    // Shows the form and runs a nested message loop, the program's other windows of this
    // thread disabled, until ModalResult is set; the form is then hidden and the window that
    // was active before gets the activation back. A quit message ends the loop too (with
    // mrCancel) and stays for the outer loop.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    // Setting a result ends the modal loop, also from a message sent by another thread.
    void SetModalResult(TModalResult result);
    bool Modal() const { return FModal; }
    void SetVisible(bool visible) override;
    bool Active() const { return FActive; }
    TFormStyle FormStyle() const { return FFormStyle; }
    // Takes effect at once, also on a window that is shown.
    void SetFormStyle(TFormStyle style);
    // The form whose window owns this one's (it stays above it and goes with it); none by
    // default. Form files may say PopupMode = pmExplicit: the owner is only ever this one.
    TForm* PopupParent() const { return FPopupParent; }
    void SetPopupParent(TForm* parent);
    // The control that gets the focus when the form is next activated (SetFocus of a control
    // whose form is not shown yet lands here). A form also keeps the control that had the focus
    // when it lost the activation and gives it back.
    void FocusOnActivate(TWinControl* control);
    // The frame and the caption's buttons, as the window is made (set them before it is).
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    // The smallest size the user can give the form (0: no limit).
    int MinWidth = 0, MinHeight = 0;
    // The form sees keys before its controls do (kept for the forms that ask for it).
    bool KeyPreview = false;
    // Follows the window: minimised, maximised or neither.
    TWindowState WindowState() const { return FWindowState; }
    // The monitor that holds the form's bounds (the nearest one when none does).
    TMonitor Monitor() const;

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void BeforeDestruction() override;

    // Reads the form file and fires OnCreate; CreateForm calls it once after construction.
    void AfterConstruction();

protected:
    void CreateParams(TCreateParams& params) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool FActive = false;
    bool FDestroyFired = false;
    bool FModal = false;
    TModalResult FModalResult = mrNone;
    TFormStyle FFormStyle = TFormStyle::fsNormal;
    TForm* FPopupParent = nullptr;
    HWND FFocusOnActivate = nullptr;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons FBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize,
                              TBorderIcon::biMaximize};
    TWindowState FWindowState = TWindowState::wsNormal;
};

// The form a control sits on: the nearest form among its parents (itself when it is one); null
// for a control on no form.
TForm* GetParentForm(TControl* control);

// Creates a form of class T owned by owner, reads its form file and fires OnCreate. ref, when
// given, is set before OnCreate runs, so the handler may use the global that names the form.
template <typename T> T* CreateForm(TComponent* owner, T** ref = nullptr) {
    T* form = new T(owner);
    if (ref)
        *ref = form;
    form->AfterConstruction();
    return form;
}

using TExceptionEvent = std::function<void(TObject* Sender, std::exception_ptr E)>;
// A help request: a WinHelp command (HELP_CONTEXT, HELP_KEY...) and its data. A handler that
// deals with it returns true and clears CallHelp.
using THelpEvent = std::function<bool(std::uint16_t Command, std::intptr_t Data, bool& CallHelp)>;

class TApplication : public TComponent {
public:
    TApplication() : TComponent(nullptr) {}
    std::string ClassName() const override { return "TApplication"; }

    void Initialize();
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }
    TForm* MainForm() const { return FMainForm; }
    bool MainFormOnTaskBar = false;
    bool ShowMainForm = true;
    std::string HelpFile;

    // Creates a form owned by the application; the first one becomes the main form.
    template <typename T> void CreateForm(T*& ref) {
        T* form = ::CreateForm<T>(this, &ref);
        if (!FMainForm)
            FMainForm = form;
    }

    // The message loop, until Terminate or the main form closes.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Handles all waiting messages and returns.
    void ProcessMessages();
    // Waits for one message and handles it; false for a quit message, which is put back.
    bool HandleOneMessage();
    // Hands the current exception to OnException, or shows its message.
    void HandleException(TObject* Sender);
    TExceptionEvent OnException;

    // ---- Help requests: the help event and F1 (forms_help_win.cpp) ----
    // The help file is HelpFile; OnHelp shows it. Without a handler that takes a request the
    // request ends unanswered (the class library has no help viewer of its own).
    THelpEvent OnHelp;
    bool HelpCommand(std::uint16_t command, std::intptr_t data);
    // HELP_CONTEXT with the context.
    bool HelpContext(int context);
    // HELP_KEY; its data points to the keyword as a NUL-terminated UTF-16 string during the call.
    bool HelpKeyword(const std::string& keyword);
    // F1 over a window of the program: the help context of its control, or of the nearest
    // control around it that has one. False when there is none (the key then goes on).
    bool HelpKeyDown(HWND window);
    // ---- end of help requests ----

protected:
    void Notification(TComponent* c, TOperation op) override;

private:
    bool HandleMessage(MSG& msg);
    std::string FTitle;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
};

// The screen: pixels per inch, the virtual desktop, monitors and work areas, the application's
// cursor, the installed fonts and the active form.
class TScreen {
public:
    int PixelsPerInch() const;
    int DesktopLeft() const { return GetSystemMetrics(SM_XVIRTUALSCREEN); }
    int DesktopTop() const { return GetSystemMetrics(SM_YVIRTUALSCREEN); }
    int DesktopWidth() const { return GetSystemMetrics(SM_CXVIRTUALSCREEN); }
    int DesktopHeight() const { return GetSystemMetrics(SM_CYVIRTUALSCREEN); }
    int Width() const { return GetSystemMetrics(SM_CXSCREEN); }
    int Height() const { return GetSystemMetrics(SM_CYSCREEN); }
    int MonitorCount() const { return GetSystemMetrics(SM_CMONITORS); }
    // The primary monitor without the task bar.
    TRect WorkAreaRect() const;
    TForm* ActiveForm() const { return FActiveForm; }

    // The application's cursor: anything but crDefault is shown over all of the program's
    // windows, whatever their controls' own cursors say. Setting a new one shows it at once.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    // The system cursor image of a kind (the arrow for crDefault and unknown kinds).
    static HCURSOR Cursors(TCursor cursor);

    // The font families installed, sorted, read once; Fonts().IndexOf in the class library.
    const std::vector<std::string>& Fonts() const;
    // Whether the font list holds a family, ignoring case.
    bool HasFont(const std::string& name) const;

private:
    friend class TForm;
    TForm* FActiveForm = nullptr;
    TCursor FCursor = crDefault;
    mutable int FPixelsPerInch = 0; // read once: the program scales for the start-up DPI
    mutable std::vector<std::string> FFonts;
    mutable bool FFontsRead = false;
};

extern TApplication* Application;
extern TScreen* Screen;

// The text of a form file compiled into the program as resource type FORMDATA, named like the
// form's class in upper case; empty when there is none.
std::string LoadFormResource(const std::string& className);
