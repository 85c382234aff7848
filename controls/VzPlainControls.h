// The plain controls of the component library: the system's button, drop-down list, spin
// edit, memo and scroll box, unchanged except for their first paint in the dark look (which
// switches their window theme first). The scroll box also has no horizontal bar and a large
// vertical step.
#pragma once
#ifdef _WIN32
#include "platform/forms/scrollbox.h"
#include "platform/forms/spin.h"
#include "platform/forms/stdctrls.h"

class TVzButton : public TButton {
public:
    using TButton::TButton;
    std::string ClassName() const override { return "TVzButton"; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool FDarkPainted = false;
};

class TVzComboBox : public TComboBox {
public:
    using TComboBox::TComboBox;
    std::string ClassName() const override { return "TVzComboBox"; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool FDarkPainted = false;
};

// Its first dark pass is on WM_NCPAINT; its WM_PAINT is the base one.
class TVzSpinEdit : public TSpinEdit {
public:
    using TSpinEdit::TSpinEdit;
    std::string ClassName() const override { return "TVzSpinEdit"; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool FDarkPainted = false;
};

// Dark, it moves into a themed panel of its own on its parent and fills it without a border.
class TVzMemo : public TMemo {
public:
    using TMemo::TMemo;
    std::string ClassName() const override { return "TVzMemo"; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool FDarkPainted = false;
};

class TVzScrollBox : public TScrollBox {
public:
    using TScrollBox::TScrollBox;
    std::string ClassName() const override { return "TVzScrollBox"; }

    // Scroll actions of a form designer: they always read False and do nothing at run time.
    bool aaa_1UP() const { return false; }
    bool aaa_2DOWN() const { return false; }

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool FDarkPainted = false;
};
#endif
