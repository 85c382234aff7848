// Standard controls: the label, and the system's edit, push button, check box and radio button
// (real system windows, so that their texts and BM_CLICK work from outside).
#pragma once
#include "platform/forms/controls.h"
#include "platform/gdiscopes.h"

// A line of text in its font (the parent's while ParentFont). Its window keeps the caption as
// window text, so that a test driver can read it. With AutoSize (the default) the label takes the
// size its caption needs, measured without a window, so a free-standing label reports the height of
// its text.
enum class TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TWinControl {
public:
    explicit TLabel(TComponent* AOwner);
    std::string ClassName() const override { return "TLabel"; }

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    // Where the text stands between the label's top and bottom edges.
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout layout);
    // The text breaks into lines at the label's width (give it AutoSize False and a size).
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wordWrap);

    void SetCaption(const std::string& caption) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void FontChanged() override;

private:
    void AdjustSize();
    void Paint(HDC dc);

    bool FAutoSize = true;
    TTextLayout FLayout = TTextLayout::tlTop;
    bool FWordWrap = false;
    bool FTransparent = false;

public:
    // The parent's background shows behind the text instead of the label's colour.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);
};

// A label that paints its whole client area itself, on a double buffer (no background erase).
class TSelfPaintedLabel : public TLabel {
public:
    using TLabel::TLabel;

protected:
    virtual void PaintLabel(HDC dc) = 0;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// A single-line edit field. Caption is its text, kept up to date as the user types.
class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);
    std::string ClassName() const override { return "TEdit"; }

    const std::string& Text() const { return Caption(); }
    // Setting the text it already holds changes nothing and fires no OnChange.
    void SetText(const std::string& text) {
        if (text != Text())
            SetCaption(text);
    }
    // The text changed (typed or set).
    TNotifyEvent OnChange;
    // Keys and characters reach these first; a key or character set to 0 goes no further.
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    bool ReflectedMessage(TMessage& message) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void FontChanged() override;
};

// A push button; OnClick runs when it is pressed (by the mouse, the keyboard or BM_CLICK).
// Enter presses the focused button, or else the form's default button (see TApplication).
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    std::string ClassName() const override { return "TButton"; }

    // The default button: drawn with the heavier frame, and pressed by Enter wherever the
    // focus is in its form (unless the focused control takes Enter itself).
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    // Tab stops at the button.
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    // The cancel button: pressed by Esc wherever the focus is in its form.
    bool Cancel = false;
    // Not 0: a click also ends its modal form with this result (mrOk, mrCancel...).
    int ModalResult = 0;

    void Click() override;
    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    bool ReflectedMessage(TMessage& message) override;
    void FontChanged() override;

private:
    DWORD ButtonStyle() const;
    bool FDefault = false;
    bool FTabStop = true;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// The base of the check box and the radio button: a button of the system with a box and a
// caption, on its parent's colour. With AutoSize (the default) it takes the width of its box and
// caption.
class TButtonControl : public TWinControl {
public:
    explicit TButtonControl(TComponent* AOwner);

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    virtual bool Checked() const;
    virtual void SetChecked(bool checked) = 0;
    // The check state changed, by the user or by code.
    TNotifyEvent OnChange;

    void SetCaption(const std::string& caption) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

protected:
    void CreateHandle() override;
    bool ReflectedMessage(TMessage& message) override;
    void FontChanged() override;
    // The check state as the window has it (the user may have changed it).
    TCheckBoxState WindowState() const;
    void SetWindowState(TCheckBoxState state);
    TCheckBoxState FState = TCheckBoxState::cbUnchecked;

private:
    void AdjustSize();
    bool FAutoSize = true;
    TBrushHandle FBackground;
    TColor FBackgroundColor = clNone;
};

// A check box; setting Checked or State by code fires no click.
class TCheckBox : public TButtonControl {
public:
    using TButtonControl::TButtonControl;
    std::string ClassName() const override { return "TCheckBox"; }

    TCheckBoxState State() const { return WindowState(); }
    void SetState(TCheckBoxState state) { SetWindowState(state); }
    void SetChecked(bool checked) override;

protected:
    void CreateParams(TCreateParams& params) override;
};

// A radio button: checking it unchecks the radio buttons beside it in the same parent, and
// checking it by code fires its click, as a click of the user does.
class TRadioButton : public TButtonControl {
public:
    using TButtonControl::TButtonControl;
    std::string ClassName() const override { return "TRadioButton"; }

    void SetChecked(bool checked) override;

protected:
    void CreateParams(TCreateParams& params) override;
};

// A drop-down list of the system: Items to choose from, ItemIndex the chosen one (-1 none).
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* AOwner);
    std::string ClassName() const override { return "TComboBox"; }

    const std::vector<std::string>& Items() const { return FItems; }
    void SetItems(const std::vector<std::string>& items);
    int ItemIndex() const;
    void SetItemIndex(int index);
    TNotifyEvent OnChange;

    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandle() override;
    bool ReflectedMessage(TMessage& message) override;
    void FontChanged() override;

private:
    std::vector<std::string> FItems;
    int FItemIndex = -1;
};

// The scroll bars a control shows; the automatic ones only while the content needs them (a
// system memo shows them always).
enum class TScrollStyle {
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth,
    ssAutoHorizontal,
    ssAutoVertical,
    ssAutoBoth
};
bool HasVerticalScrollBar(TScrollStyle style);
bool HasHorizontalScrollBar(TScrollStyle style);
// The form-file name of a style ("ssAutoBoth"); ssVertical for an unknown one.
TScrollStyle ScrollStyleFromName(const std::string& name);

// A multi-line edit of the system; Caption is its whole text (lines separated by CR LF).
class TMemo : public TEdit {
public:
    explicit TMemo(TComponent* AOwner);
    std::string ClassName() const override { return "TMemo"; }

    // Set before the window exists (from the form file).
    bool ReadOnly = false;
    TScrollStyle ScrollBars = TScrollStyle::ssVertical;
    // Without it lines run past the right edge (the horizontal scroll bar shows them).
    bool WordWrap = true;
    // The memo got the focus.
    TNotifyEvent OnEnter;
    // The scroll bar's position; 0 while it is not shown.
    int VertScrollPos();
    int HorzScrollPos();

    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    bool ReflectedMessage(TMessage& message) override;
};

// The system's scroll bar control: a position between Min and Max with a page size; the user's
// scrolling moves it (a line by SmallChange, a page by LargeChange) and fires OnChange, as does
// setting a different position from code.
enum class TScrollBarKind { sbHorizontal, sbVertical };

class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TComponent* AOwner);
    std::string ClassName() const override { return "TScrollBar"; }

    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind kind);
    int Position() const { return FPosition; }
    // Clamped to Min .. Max.
    void SetPosition(int position);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetMax(int max);
    void SetMin(int min);
    int PageSize() const { return FPageSize; }
    void SetPageSize(int pageSize);
    int LargeChange = 1;
    int SmallChange = 1;
    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandle() override;
    bool ReflectedMessage(TMessage& message) override;

private:
    void UpdateInfo();
    TScrollBarKind FKind = TScrollBarKind::sbHorizontal;
    int FPosition = 0, FMin = 0, FMax = 100, FPageSize = 0;
};
