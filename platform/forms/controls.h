// Controls: a control has a parent, bounds and visibility; a windowed control wraps one HWND.
#pragma once
#include "platform/forms/classes.h"

#include <functional>
#include <map>
#include <vector>

class TWinControl;

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};
using TMessageHandler = std::function<void(TMessage& Message)>;
// The message entry of a windowed control (WindowProc); a replacement usually passes every
// message on to the one it replaced.
using TWndMethod = std::function<void(TMessage& Message)>;

// Cursor kinds: crDefault lets the window's class (or an enclosing control) decide.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crAppStart = -19;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner) : TComponent(AOwner) {}
    ~TControl() override;
    std::string ClassName() const override { return "TControl"; }

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);
    void SetParentComponent(TComponent* parent) override;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    // The inner size; a control without a frame (or whose window does not exist yet) gives its
    // own size.
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }

    // The mouse cursor over the control; crDefault leaves it to the enclosing control.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor) { FCursor = cursor; }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible) { FVisible = visible; }
    const std::string& Caption() const { return FCaption; }
    virtual void SetCaption(const std::string& caption) { FCaption = caption; }

    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    std::string FCaption;
    TCursor FCursor = crDefault;
};

// One windowed control wraps one HWND. The static window procedure finds the object from the
// create parameters at WM_NCCREATE, keeps it in GWLP_USERDATA and dispatches through WindowProc; at
// WM_NCDESTROY both sides are cleared before any final hook runs. No exception leaves it: each
// goes to the application's exception event.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    std::string ClassName() const override { return "TWinControl"; }

    HWND Handle(); // creates the window when it does not exist yet
    bool HandleAllocated() const { return FHandle != nullptr; }
    void SetBounds(int left, int top, int width, int height) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetCaption(const std::string& caption) override;
    void SetVisible(bool visible) override;
    void SetParent(TWinControl* parent) override;
    const std::vector<TControl*>& Controls() const { return FControls; }
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    // The window that holds the window of a control without a parent control (HWND_MESSAGE
    // for a message-only window); set it before the window is made.
    void SetParentWindow(HWND parent) { FParentWindow = parent; }

    // Every message of the window goes through WindowProc, which at first is the control's own
    // dispatch (WndProc). A component may put its own handler in its place and pass messages on.
    TWndMethod WindowProc;

    // Handlers for window messages, private ones (WM_USER + n) among them.
    void SetMessageHandler(UINT msg, TMessageHandler handler) {
        FMessageHandlers[msg] = std::move(handler);
    }

protected:
    struct TCreateParams {
        std::wstring WindowClass;
        std::wstring Caption;
        DWORD Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        DWORD ExStyle = 0;
        int X = 0, Y = 0, Width = 0, Height = 0;
        HWND Parent = nullptr;
    };
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateHandle();
    void DestroyHandle();
    // The message dispatch of the object; unhandled messages go to DefaultHandler.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    friend class TControl;
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static void RegisterWindowClass(const std::wstring& name);

    HWND FHandle = nullptr;
    HWND FParentWindow = nullptr;
    std::vector<TControl*> FControls;
    std::map<UINT, TMessageHandler> FMessageHandlers;
};
