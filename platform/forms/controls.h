// Controls: a control has a parent, bounds and visibility; a windowed control wraps one HWND.
#pragma once
#include "platform/forms/classes.h"
#include "platform/forms/controltypes.h"
#include "platform/forms/fonts.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

class TWinControl;

#ifdef _WIN32
// Shift, Ctrl and Alt as the keyboard holds them now.
TShiftState KeyboardShiftState();
// Where a scroll bar's request (WM_VSCROLL / WM_HSCROLL code) moves the position: a line step,
// a page (at least a line), the thumb, the ends; none for a code that moves nothing.
std::optional<int> ScrollRequestPosition(HWND window, int bar, int code, int position,
                                         int lineStep);
#endif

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
inline constexpr TCursor crHandPoint = -21;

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

    // ---- Appearance, alignment, help context and mouse (customcontrols_win.cpp) ----

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);
    // clDefault lets the kind of control decide (BackgroundColor). While ParentColor the
    // parent's colour; setting a colour turns ParentColor off.
    TColor Color() const;
    virtual void SetColor(TColor color);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool parentColor);
    // Color with clDefault resolved to the kind's default colour.
    TColor BackgroundColor() const;
    // The font; while ParentFont (the default) the parent's font is copied in first. Changing it
    // turns ParentFont off.
    virtual TFont& Font();
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool parentFont);
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);
    // The context that F1 opens over this control; 0 leaves it to the parent.
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int context) { FHelpContext = context; }
    TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
    // A point of the client area on the screen and back; a control without a window counts
    // from its place in its parent.
    TPoint ClientToScreen(TPoint point);
    TPoint ScreenToClient(TPoint point);
    // Puts the control in front of its siblings: painted, hit and, for a window, shown on top.
    virtual void BringToFront();
    // Asks for a repaint of the control's area.
    virtual void Invalidate();
    // The dark flag: a control of the component library paints in its dark colours while it is
    // on, and its override takes the rest of its dark look (such as its colour) when the form's
    // dark variant switches it on. The plain controls of the class library only keep the flag.
    bool Dark() const { return FDark; }
    virtual void SetDark(bool dark);
    // The mouse is over the control (between MouseEnter and MouseLeave).
    bool MouseInControl() const { return FMouseInControl; }
    // The hint: a tooltip while the mouse rests on a windowed control whose ShowHint is on
    // (painted controls keep the two values only).
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool show);

    TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Mouse input in client coordinates, as the window or the parent hands it on; each fires its
    // event. A click is a left button released over the control that it went down on.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();
    virtual void DblClick();
    virtual void MouseEnter();
    virtual void MouseLeave();

protected:
    // The form-file properties above (Align, Color, ParentColor, Font.*, ParentFont, Enabled,
    // HelpContext and the events); false for any other name.
    bool SetAppearanceProperty(const std::string& name, const TFormValue& value);
    virtual TColor DefaultColor() const { return clBtnFace; }
    virtual void ColorChanged() { Invalidate(); }
    virtual void FontChanged() { Invalidate(); }
    virtual void EnabledChanged() { Invalidate(); }
    virtual void HintChanged() {}
    // The parent lays its aligned controls out again.
    void RequestAlign();

    TAlign FAlign = TAlign::alNone;
    TColor FColor = clDefault;
    bool FParentColor = false;
    bool FParentFont = true;
    bool FEnabled = true;
    bool FDark = false;
    bool FMouseInControl = false;
    int FHelpContext = 0;
    std::string FHint;
    bool FShowHint = false;

private:
    friend class TWinControl;
    TFont FFont;
    bool FFontHooked = false;
    bool FCopyingParentFont = false;

    // ---- end of appearance block ----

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
    // Sizes the control so that its inner area gets this size (the frame stays as it is).
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    // The control and every control around it are visible and enabled.
    bool CanFocus() const;
    // Gives the keyboard focus to the control's window; in a form that is not shown yet, when
    // the form is activated.
    void SetFocus();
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

    // Repaints a part of the client area without erasing its background first.
    void InvalidateArea(const TRect& area);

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
        // WindowClass is a class of the system ("EDIT", "BUTTON"): the window is made from it
        // and subclassed, and what the control does not handle goes to the system's procedure.
        bool SystemClass = false;
    };
    virtual void CreateParams(TCreateParams& params);
    // A notification that the parent passes back to the control it is about (WM_COMMAND,
    // WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR*): true when the control took it, with
    // the answer in message.Result; otherwise the parent handles it as usual.
    virtual bool ReflectedMessage(TMessage& message) {
        (void)message;
        return false;
    }
    // Made from a system window class (CreateParams' SystemClass).
    bool IsSystemControl() const { return FSystemControl; }
    // Asked before a control is put inside this one; raises when it may not be (the control
    // stays where it was).
    virtual void ValidateInsert(TControl* child) { (void)child; }
    virtual void CreateHandle();
    void DestroyHandle();
    // The control's tool in the program's tooltip follows Hint and ShowHint (hints_win.cpp).
    void HintChanged() override;
    // Takes the tool out when the window goes.
    void DropHintTool();
    // The message dispatch of the object; unhandled messages go to DefaultHandler.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam);

    // ---- Layout, painted controls inside and mouse routing (customcontrols_win.cpp) ----
public:
    // Lays the aligned controls out in the client area (AdjustClientRect), in the order top,
    // bottom, left, right, client; each group in its current order along its edge.
    void AlignControls();
    // The control of the program that a window belongs to (its own, or the nearest enclosing
    // one of ours); null when none.
    static TWinControl* FindControl(HWND window);
    // The visible painted (not windowed) control at a client point, topmost first; null when none.
    TControl* GraphicControlAt(TPoint point) const;

protected:
    // The area the aligned controls share; panels leave room for their borders.
    virtual void AdjustClientRect(TRect& rect) { (void)rect; }
    // Paints the painted controls inside on a DC in this control's client coordinates.
    void PaintControls(HDC dc, const RECT& area);
    // Painting, layout and mouse messages shared by every windowed control: painted controls
    // inside are drawn and get their mouse input, aligned controls follow a new size. True when
    // the message is done (its result in message.Result).
    bool HandleControlMessage(TMessage& message);
    friend class TGraphicControl;
    // The control that has the mouse (this one or a painted one inside), null when none.
    TControl* FMouseControl = nullptr;
    TControl* FCaptureControl = nullptr;
    bool FAligning = false;
    bool FTrackingLeave = false;
    // ---- end of layout block ----

private:
    friend class TControl;
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SystemSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                               UINT_PTR id, DWORD_PTR self);
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    // The control of a window made from a system class, kept as a window property.
    static TWinControl* SystemControlOf(HWND window);
    bool FSystemControl = false;
    static void RegisterWindowClass(const std::wstring& name);

    HWND FHandle = nullptr;
    HWND FParentWindow = nullptr;
    std::vector<TControl*> FControls;
    std::map<UINT, TMessageHandler> FMessageHandlers;
};
