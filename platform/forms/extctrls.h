// Non-visual helpers of forms: the timer and the tray icon.
#pragma once
#include "platform/forms/classes.h"
#include "platform/forms/menus.h"

#include <string>

// Fires OnTimer every Interval milliseconds on the GUI thread while Enabled; nested modal loops
// keep it ticking.
class TTimer : public TComponent {
public:
    // Starts with its defaults at once (a tick without a handler does nothing), so a timer made
    // in code ticks as soon as it has a handler; a form file's timer starts once it is loaded.
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    std::string ClassName() const override { return "TTimer"; }

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned interval);
    TNotifyEvent OnTimer;

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

private:
    void UpdateTimer();
    void Tick();
    static LRESULT CALLBACK TimerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static HWND TimerWindow();

    bool FEnabled = true;
    unsigned FInterval = 1000;
    UINT_PTR FTimerId = 0;
};

// The notification-area icon, identified by its window and id (never by a GUID, which would
// bind it to the program's path and so to the drive letter). It is added again when the shell
// announces "TaskbarCreated".
class TTrayIcon : public TComponent {
public:
    explicit TTrayIcon(TComponent* AOwner);
    ~TTrayIcon() override;
    std::string ClassName() const override { return "TTrayIcon"; }

    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    // The icon shown; null shows the program's icon. The caller keeps ownership.
    void SetIcon(HICON icon);
    HICON Icon() const { return FIcon; }

    TNotifyEvent OnClick, OnDblClick;
    // The menu that a right-button release pops up at the cursor (after OnMouseUp); a form file
    // names it.
    TPopupMenu* PopupMenu = nullptr;
    // Mouse button released over the icon: the button (VK_LBUTTON or VK_RBUTTON) and the cursor.
    std::function<void(TObject* Sender, int Button, int X, int Y)> OnMouseUp;

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool Notify(DWORD message);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK TrayWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND FWindow = nullptr;
    std::string FHint;
    HICON FIcon = nullptr;
    bool FVisible = false;
    bool FAdded = false;
    std::string FPopupMenuName;
};

#include "platform/forms/canvas.h"
#include "platform/forms/customcontrols.h"

// A picture on a form: its bitmap drawn at the top-left corner; with AutoSize the control takes
// the picture's size when one is set.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    std::string ClassName() const override { return "TImage"; }

    TBitmap& Picture() { return FPicture; }
    bool AutoSize = false;
    // Tells the control that its picture changed.
    void PictureChanged();

    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void Paint() override;

private:
    TBitmap FPicture;
};

// A painted area whose owner draws it in OnPaint (nothing is filled first).
class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {}
    std::string ClassName() const override { return "TPaintBox"; }
};
