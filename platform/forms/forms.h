// Forms, the application object and the screen object.
#pragma once
#include "platform/forms/controls.h"

#include <exception>
#include <memory>

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

enum class TFormStyle { fsNormal, fsStayOnTop };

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
    void Close();
    void SetVisible(bool visible) override;
    bool Active() const { return FActive; }
    TFormStyle FormStyle() const { return FFormStyle; }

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
    TFormStyle FFormStyle = TFormStyle::fsNormal;
};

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
    // Hands the current exception to OnException, or shows its message.
    void HandleException(TObject* Sender);
    TExceptionEvent OnException;

protected:
    void Notification(TComponent* c, TOperation op) override;

private:
    bool HandleMessage(MSG& msg);
    std::string FTitle;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
};

// The screen: pixels per inch, the virtual desktop and the active form.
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
    TForm* ActiveForm() const { return FActiveForm; }

private:
    friend class TForm;
    TForm* FActiveForm = nullptr;
    mutable int FPixelsPerInch = 0; // read once: the program scales for the start-up DPI
};

extern TApplication* Application;
extern TScreen* Screen;

// The text of a form file compiled into the program as resource type FORMDATA, named like the
// form's class in upper case; empty when there is none.
std::string LoadFormResource(const std::string& className);
