// Standard controls: the label.
#pragma once
#include "platform/forms/controls.h"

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
};
