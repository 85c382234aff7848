// The HTML label: a label whose caption is markup, painted by the markup painter, that can
// follow the text's height, shows the hand cursor over links and reports a clicked link. The
// rules that choose its text, margin and background are portable; the label is the Windows
// part. Its window text is the caption as plain text, so that a reader of the window (a screen
// reader, a test driver) gets what the user reads.
#pragma once
#include "platform/graphics.h"

#include <optional>
#include <string>

// The caption wrapped in one font tag: "Tahoma" size 8 when forced, else the control's font.
std::string HtmLabelMarkupCaption(const std::string& caption, bool forceTahoma,
                                  const std::string& fontName, int fontSize);

struct TVzHtmLabelLook {
    int Indent = 0; // aaa_Indent, unscaled
    bool Border = false;
    bool InfoStyle = false;
    bool Themed = false;
    bool ParentColor = true;
    bool Dark = false;
    TColor Color = clBtnFace; // the control's colour
    TColor BorderColor = clBtnShadow;
};

// The text margin: aaa_Indent when above 0, else S(4) with a border, the info look or a colour
// of its own, else S(1).
int HtmLabelTextIndent(const TVzHtmLabelLook& look, int (*scale)(int));
// The background: the info look, else the tab sheet's background (sheetColor, when the label
// sits on a sheet and the sheet could tell it), else the themed face, else the control's colour;
// dark variants first.
TColor HtmLabelBackground(const TVzHtmLabelLook& look, std::optional<TColor> sheetColor);
TColor HtmLabelFrameColor(const TVzHtmLabelLook& look);

#ifdef _WIN32
#include "platform/forms/customcontrols.h"
#include "platform/forms/stdctrls.h"

#include <functional>

using TVzHtmlClickEvent = std::function<void(TObject* Sender, std::string Href)>;

class TVzHtmLabel : public TSelfPaintedLabel {
public:
    explicit TVzHtmLabel(TComponent* AOwner);
    ~TVzHtmLabel() override;
    std::string ClassName() const override { return "TVzHtmLabel"; }

    bool AutoSizeVertical() const { return FAutoSizeVertical; }
    void SetAutoSizeVertical(bool value) { Store(FAutoSizeVertical, value); }
    bool Border() const { return FBorder; }
    void SetBorder(bool value) { Store(FBorder, value); }
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value) { Store(FBorderColor, value); }
    bool Themed() const { return FThemed; }
    void SetThemed(bool value) { Store(FThemed, value); }
    bool ForceTahomaFont() const { return FForceTahomaFont; }
    void SetForceTahomaFont(bool value) { Store(FForceTahomaFont, value); }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value) { Store(FWordWrap, value); }
    bool InfoStyle() const { return FInfoStyle; }
    void SetInfoStyle(bool value) { Store(FInfoStyle, value); }
    int Indent() const { return FIndent; }
    void SetIndent(int value) { Store(FIndent, value); }

    TVzHtmlClickEvent OnLinkClick;

    // The margin the text is laid out with (the task dialog places its body with it).
    int GetTextIndent() const;
    // The caption in its font tag, as it is painted.
    std::string GetMarkupCaption();

    void SetCaption(const std::string& caption) override;
    void SetVisible(bool visible) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseLeave() override;

protected:
    void PaintLabel(HDC dc) override;
    void CreateParams(TCreateParams& params) override;

private:
    template <typename T> void Store(T& field, T value) {
        if (field == value)
            return;
        field = value;
        Invalidate();
    }
    TVzHtmLabelLook Look() const;
    // The link under a point of the client area, empty when none.
    std::string LinkAt(TPoint point);
    // The hand goes back to the label's own cursor.
    void ReleaseHandCursor();

    bool FAutoSizeVertical = false;
    bool FBorder = false;
    TColor FBorderColor = clBtnShadow;
    bool FThemed = false;
    bool FForceTahomaFont = false;
    bool FWordWrap = true;
    bool FInfoStyle = false;
    int FIndent = 0;
    TControlCanvas FCanvas;
};
#endif
