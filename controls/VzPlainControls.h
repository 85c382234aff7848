// The plain controls of the component library: the system's button, drop-down list, spin
// edit, memo and scroll box, unchanged except for their first paint in the dark look (which
// switches their window theme first). The scroll box also has no horizontal bar and a large
// vertical step.
#pragma once
#ifdef _WIN32
#include "controls/mydarkmode.h"
#include "platform/forms/scrollbox.h"
#include "platform/forms/spin.h"
#include "platform/forms/stdctrls.h"

// A control of the system whose first dark pass on message Msg (instead of the base painting)
// switches the window theme and nudges the width, so that the system paints it anew.
template <typename Base, UINT Msg> class TVzDarkFirstPaint : public Base {
public:
    using Base::Base;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == Msg && this->Dark() && !FDarkPainted) {
            FDarkPainted = true;
            DarkFirstPaintNudge(*this);
            return 0;
        }
        return Base::WndProc(msg, wParam, lParam);
    }

private:
    bool FDarkPainted = false;
};

class TVzButton : public TButton {
public:
    using TButton::TButton;
    std::string ClassName() const override { return "TVzButton"; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool FDarkPainted = false;
};

class TVzComboBox : public TVzDarkFirstPaint<TComboBox, WM_PAINT> {
public:
    using TVzDarkFirstPaint::TVzDarkFirstPaint;
    std::string ClassName() const override { return "TVzComboBox"; }
};

// Its first dark pass is on WM_NCPAINT; its WM_PAINT is the base one.
class TVzSpinEdit : public TVzDarkFirstPaint<TSpinEdit, WM_NCPAINT> {
public:
    using TVzDarkFirstPaint::TVzDarkFirstPaint;
    std::string ClassName() const override { return "TVzSpinEdit"; }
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

class TVzScrollBox : public TVzDarkFirstPaint<TScrollBox, WM_PAINT> {
public:
    using TVzDarkFirstPaint::TVzDarkFirstPaint;
    std::string ClassName() const override { return "TVzScrollBox"; }

    // Scroll actions of a form designer: they always read False and do nothing at run time.
    bool aaa_1UP() const { return false; }
    bool aaa_2DOWN() const { return false; }

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;
};
#endif
