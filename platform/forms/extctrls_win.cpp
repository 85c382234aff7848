/*
 * Runs timers and tray icons through hidden windows, because Windows delivers the events of both
 * as messages, and sizes and draws a picture control. The timers share one message-only window and
 * a map from timer id to object, in which a WM_TIMER finds its target. A tray icon has a window of
 * its own whose user data points back to the object, and one routine fills in the shell's
 * structure for adding, changing and removing it. The static tables have no lock, so this belongs
 * on the GUI thread.
 */
#include "platform/forms/extctrls.h"

#include "platform/forms/forms.h"
#include "platform/text.h"

#include <map>

namespace {

constexpr UINT WM_TRAYNOTIFY = WM_APP + 0x100;
constexpr UINT TrayIconId = 1;

// Holds the running timers only: UpdateTimer enters a timer when it starts it and erases it when
// it stops it.
std::map<UINT_PTR, TTimer*>& Timers() {
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}

// The class is registered at the first call with its name, since registering it twice would fail.
// self reaches proc as lpCreateParams of WM_NCCREATE.
HWND MakeHiddenWindow(const wchar_t* className, WNDPROC proc, HWND parent, void* self) {
    static std::map<std::wstring, bool> registered;
    if (!registered[className]) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = className;
        RegisterClassExW(&wc);
        registered[className] = true;
    }
    return CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                           GetModuleHandleW(nullptr), self);
}

} // namespace

// ---- TTimer ----

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    UpdateTimer();
}

TTimer::~TTimer() {
    FEnabled = false;
    UpdateTimer();
}

HWND TTimer::TimerWindow() {
    // A message-only window: never shown, never enumerated among the program's windows.
    static HWND window = MakeHiddenWindow(L"TTimerWindow", TimerWndProc, HWND_MESSAGE, nullptr);
    return window;
}

LRESULT CALLBACK TTimer::TimerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        // A WM_TIMER already queued outlives KillTimer, so the id is looked up rather than cast to
        // a pointer, and an id no longer in the map is ignored.
        const auto it = Timers().find(wParam);
        if (it != Timers().end()) {
            TTimer* timer = it->second;
            try {
                timer->Tick();
            } catch (...) {
                Application->HandleException(timer);
            }
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void TTimer::Tick() {
    if (FEnabled && OnTimer) {
        // A handler may free the timer, and with it OnTimer: the copy keeps the handler and
        // what it holds alive until it returns.
        const TNotifyEvent handler = OnTimer;
        handler(this);
    }
}

// Stops the timer, then starts it afresh if the state allows, so a change of Enabled or Interval
// begins a whole new interval. With Interval 0, or while loading, it stays stopped.
void TTimer::UpdateTimer() {
    if (FTimerId) {
        KillTimer(TimerWindow(), FTimerId);
        Timers().erase(FTimerId);
        FTimerId = 0;
    }
    if (FEnabled && FInterval > 0 && !IsLoading() && !IsDestroying()) {
        FTimerId = reinterpret_cast<UINT_PTR>(this);
        Timers()[FTimerId] = this;
        SetTimer(TimerWindow(), FTimerId, FInterval, nullptr);
    }
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled != FEnabled) {
        FEnabled = enabled;
        UpdateTimer();
    }
}

void TTimer::SetInterval(unsigned interval) {
    if (interval != FInterval) {
        FInterval = interval;
        UpdateTimer();
    }
}

void TTimer::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Enabled")
        SetEnabled(value.AsBool());
    else if (name == "Interval")
        SetInterval(static_cast<unsigned>(value.AsInt()));
    else if (name == "OnTimer")
        SetEventProperty(OnTimer, name, value);
    else
        TComponent::SetProperty(name, value);
}

void TTimer::Loaded() {
    TComponent::Loaded();
    UpdateTimer();
}

// ---- TTrayIcon ----

namespace {
UINT TaskbarCreatedMessage() {
    static const UINT msg = RegisterWindowMessageW(L"TaskbarCreated");
    return msg;
}
} // namespace

TTrayIcon::TTrayIcon(TComponent* AOwner) : TComponent(AOwner) {
    // A hidden top-level window, because message-only windows do not get the shell's
    // "TaskbarCreated" broadcast.
    FWindow = MakeHiddenWindow(L"TTrayIconWindow", TrayWndProc, nullptr, this);
}

TTrayIcon::~TTrayIcon() {
    // The icon goes first, because the shell knows it by FWindow. DestroyWindow then sends
    // WM_NCDESTROY, in which TrayWndProc sets FWindow to null.
    SetVisible(false);
    if (FWindow)
        DestroyWindow(FWindow);
}

bool TTrayIcon::Notify(DWORD message) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof(nid);
    nid.hWnd = FWindow;
    nid.uID = TrayIconId;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = WM_TRAYNOTIFY;
    nid.hIcon = FIcon ? FIcon : LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    if (!nid.hIcon)
        nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    // szTip holds 128 characters: at most 127 are copied, and the zeroed structure supplies the
    // terminator.
    const std::wstring tip = Utf8ToWide(FHint).substr(0, std::size(nid.szTip) - 1);
    std::copy(tip.begin(), tip.end(), nid.szTip);
    return Shell_NotifyIconW(message, &nid) != FALSE;
}

// FVisible is what was asked for, FAdded what the shell accepted. When NIM_ADD fails, FVisible
// stays true, so the next TaskbarCreated message or SetVisible(true) tries again.
void TTrayIcon::SetVisible(bool visible) {
    FVisible = visible;
    if (visible && !FAdded)
        FAdded = Notify(NIM_ADD);
    else if (!visible && FAdded) {
        Notify(NIM_DELETE);
        FAdded = false;
    }
}

void TTrayIcon::SetHint(const std::string& hint) {
    FHint = hint;
    if (FAdded)
        Notify(NIM_MODIFY);
}

void TTrayIcon::SetIcon(HICON icon) {
    FIcon = icon;
    if (FAdded)
        Notify(NIM_MODIFY);
}

void TTrayIcon::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Hint")
        FHint = value.Str;
    else if (name == "Visible")
        SetVisible(value.AsBool());
    else if (name == "OnClick")
        SetEventProperty(OnClick, name, value);
    else if (name == "OnDblClick")
        SetEventProperty(OnDblClick, name, value);
    else if (name == "OnMouseUp")
        SetEventProperty(OnMouseUp, name, value);
    else if (name == "PopupMenu")
        FPopupMenuName = value.Str; // found in Loaded, when the whole form is read
    else
        TComponent::SetProperty(name, value);
}

void TTrayIcon::Loaded() {
    if (!FPopupMenuName.empty()) {
        PopupMenu = FindNamedComponent<TPopupMenu>(FPopupMenuName, "PopupMenu");
        // Has the menu report its removal, so that Notification can clear PopupMenu before a right
        // click would use a freed menu.
        PopupMenu->FreeNotification(this);
        FPopupMenuName.clear();
    }
    TComponent::Loaded();
}

void TTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == PopupMenu)
        PopupMenu = nullptr;
}

LRESULT TTrayIcon::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TRAYNOTIFY) {
        POINT pt;
        GetCursorPos(&pt);
        switch (LOWORD(lParam)) {
        // A double-click arrives as up, double-click, up, so OnClick runs both before and after
        // OnDblClick.
        case WM_LBUTTONUP:
            if (OnClick)
                OnClick(this);
            if (OnMouseUp)
                OnMouseUp(this, VK_LBUTTON, pt.x, pt.y);
            break;
        case WM_RBUTTONUP:
            if (OnMouseUp)
                OnMouseUp(this, VK_RBUTTON, pt.x, pt.y);
            if (PopupMenu) {
                PopupMenu->PopupComponent = this;
                PopupMenu->Popup(pt.x, pt.y);
            }
            break;
        case WM_LBUTTONDBLCLK:
            if (OnDblClick)
                OnDblClick(this);
            break;
        default:
            break;
        }
        return 0;
    }
    // A new taskbar starts without the icon, so it is added whatever FAdded says, and FAdded takes
    // the new result.
    if (msg == TaskbarCreatedMessage() && FVisible) {
        FAdded = Notify(NIM_ADD);
        return 0;
    }
    return DefWindowProcW(FWindow, msg, wParam, lParam);
}

LRESULT CALLBACK TTrayIcon::TrayWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The object is stored in the window at WM_NCCREATE. Until CreateWindowExW returns, FWindow is
    // still null, so messages sent during creation go to DefWindowProcW below and not to
    // HandleMessage, which relies on FWindow.
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<TTrayIcon*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        if (self)
            self->FWindow = nullptr;
    }
    if (!self || !self->FWindow)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    // An exception must not pass through the system code that called this procedure, so it ends
    // here.
    try {
        return self->HandleMessage(msg, wParam, lParam);
    } catch (...) {
        Application->HandleException(self);
        return 0;
    }
}

// ---- TImage ----

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 105, 105);
}

void TImage::PictureChanged() {
    // An empty picture has width 0 and leaves the bounds as they are. Invalidate follows in either
    // case, since a new picture of the same size must be painted too.
    if (AutoSize && FPicture.Width() > 0)
        SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
    Invalidate();
}

void TImage::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "AutoSize")
        AutoSize = value.AsBool();
    else
        TGraphicControl::SetProperty(name, value);
}

void TImage::Paint() {
    if (FPicture.Width() > 0)
        Canvas().Draw(0, 0, FPicture);
}
