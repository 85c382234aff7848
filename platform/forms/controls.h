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
};

// One windowed control wraps one HWND. The static window procedure finds the object from the
// create parameters at WM_NCCREATE, keeps it in GWLP_USERDATA and dispatches to WndProc; at
// WM_NCDESTROY both sides are cleared before any final hook runs. No exception leaves it: each
// goes to the application's exception event.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner) : TControl(AOwner) {}
    ~TWinControl() override;
    std::string ClassName() const override { return "TWinControl"; }

    HWND Handle(); // creates the window when it does not exist yet
    bool HandleAllocated() const { return FHandle != nullptr; }
    void SetBounds(int left, int top, int width, int height) override;
    void SetCaption(const std::string& caption) override;
    const std::vector<TControl*>& Controls() const { return FControls; }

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
    std::vector<TControl*> FControls;
    std::map<UINT, TMessageHandler> FMessageHandlers;
};
