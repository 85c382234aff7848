// The progress window: a small, non-modal wait window with a bold caption and a markup text,
// shown while the program does a long piece of work on the GUI thread. At most one exists; the
// user cannot close it, and it keeps itself above the other windows except while a message box
// or task dialog is up (they switch that off and back through SetProgressStayOnTop). Its state
// and decisions are portable; the form and the routines around its one instance are Windows.
#pragma once
#include "platform/graphics.h"

#include <optional>
#include <string>

struct TVzProgressState {
    bool Active = false;       // shown and not yet hidden by HideProgressWindow
    bool KeepOnTop = true;     // the timer lifts the window above the others
    bool CloseAllowed = false; // never true: the user cannot close it
};

// Without an active window: true, nothing changes. Else the previous keep-on-top flag, which
// becomes flag.
bool SwapProgressStayOnTop(TVzProgressState& state, bool flag);
// The text as the window's markup label shows it: every CR LF a "<br>".
std::string ProgressMarkupText(const std::string& text);
// Centred on the owner's bounds, else on the main form's, else at (S(20), S(20)).
TPoint ProgressWindowPosition(const std::optional<TRect>& owner,
                              const std::optional<TRect>& mainForm, int width, int height,
                              int (*scale)(int));
// The window shows when its owner is given and on screen; otherwise only when the main form's
// window is neither minimized nor invisible.
bool ProgressWindowShows(bool ownerGiven, bool ownerOnScreen, bool mainIconic, bool mainVisible);
// The timer lifts the window above the others only while it should keep on top, is active and
// visible, and the main form's window is neither minimized nor invisible.
bool ProgressWindowLifts(const TVzProgressState& state, bool windowVisible, bool mainIconic,
                         bool mainVisible);

#ifdef _WIN32
#include "platform/forms/forms.h"

class TTimer;
class TButton;
class TVzPanel;
class TVzGauge;
class TVzHtmLabel;
class TVzLabel;
class TProgressBar;
class TPanel;

class TVzProgress : public TForm {
public:
    explicit TVzProgress(TComponent* AOwner);
    ~TVzProgress() override;
    std::string ClassName() const override { return "TVzProgress"; }

    bool Cancelled = false;

    TPanel* Panel4 = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TVzGauge* VzGauge1 = nullptr;
    TVzHtmLabel* VzHtmLabel1 = nullptr;
    TVzLabel* labelCaption = nullptr;
    TVzPanel* PanelCancel = nullptr;
    TButton* pbCancel = nullptr;
    TTimer* Timer1 = nullptr;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void Timer1Timer(TObject* Sender);
    void pbCancelClick(TObject* Sender);
};

// Shows the window (made once, owned by the main form) or updates the one shown: the caption
// line, the markup text, centred on owner (or the main form), busy cursor on.
void ShowProgressWindow(TForm* owner, const std::string& caption, const std::string& text);
// Shows it again when it is active but hidden (the main form, restored from the minimized
// state, calls it).
void ReshowProgressWindow();
void HideProgressWindow();
bool IsProgressWindowVisible();
bool IsProgressWindow(const TForm* form);
bool SetProgressStayOnTop(bool flag);
// The one window, none before the first showing (for tests).
TVzProgress* ProgressWindow();
#endif
