/*
 * Paints the speed button and runs its mouse state and popup menu. The property setters and mouse
 * handlers store a flag and invalidate, and Paint then reads all of that state. Paint lets the
 * base class draw, covers the result with the dark face and content when dark, and adds the arrow
 * and the checked frame. The automatic width is also applied there, since measuring the caption
 * takes a canvas, so a new width takes effect with the next paint and not in the setter.
 */
#include "controls/VzSpeedButton.h"

#include "controls/mycolors.h"
#include "platform/forms/canvas.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzSpeedButton>("TVzSpeedButton");
    return true;
}();

} // namespace

void DrawDropDownArrow(TCanvas& c, const TControl& button, bool centred, bool dark) {
    c.Pen().SetWidth(1);
    c.Pen().SetStyle(TPenStyle::psSolid);
    c.Pen().SetColor(DropDownArrowColor(dark, button.Enabled()));
    for (const TArrowLine& line :
         DropDownArrowLines(button.ClientWidth(), button.ClientHeight(), centred, ScaleDpi)) {
        // LineTo leaves out its end point, which matches the excluded X2: a tip from 90 to 91 sets
        // one pixel.
        c.MoveTo(line.X1, line.Y);
        c.LineTo(line.X2, line.Y);
    }
}

TVzSpeedButton::TVzSpeedButton(TComponent* AOwner) : TVzFollowerHost(AOwner) {
    SetHeight(25);
}

void TVzSpeedButton::SetMyShowDropDown(bool value) {
    FShowDropDown = value;
    Invalidate();
}

void TVzSpeedButton::SetMyPopupOnClick(bool value) {
    FPopupOnClick = value;
    Invalidate();
}

void TVzSpeedButton::SetMyAutoSize(bool value) {
    FAutoSize = value;
    Invalidate();
}

void TVzSpeedButton::SetMyChecked(bool value) {
    FChecked = value;
    Invalidate();
}

void TVzSpeedButton::Click() {
    // The base click comes first, so the menu and the flag are read as an OnClick handler left
    // them.
    TVzFollowerHost::Click();
    if (!FPopupOnClick || !PopupMenu())
        return;
    // Popup takes screen coordinates. The default point is the button's lower left corner; the
    // other lies at half height, where the arrow's room begins.
    const TPoint at =
        ClientToScreen(MyPopupOnRight ? TPoint{ClientWidth() - ScaleDpi(15), ClientHeight() / 2}
                                      : TPoint{0, Height()});
    PopupMenu()->Popup(at.X, at.Y);
}

void TVzSpeedButton::MouseEnter() {
    TVzFollowerHost::MouseEnter();
    FHover = true;
    Invalidate();
}

void TVzSpeedButton::MouseLeave() {
    TVzFollowerHost::MouseLeave();
    FHover = false;
    Invalidate();
}

void TVzSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TVzFollowerHost::MouseDown(button, shift, x, y);
    FPressed = true;
    Invalidate();
}

void TVzSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TVzFollowerHost::MouseUp(button, shift, x, y);
    FPressed = false;
    Invalidate();
}

TRect TVzSpeedButton::ContentRect() const {
    TRect r = ClientRect();
    // The same 15 scaled pixels that SpeedButtonDarkLayout keeps free for the arrow; change both
    // together, or the light and dark looks place their content differently.
    if (FShowDropDown)
        r.Right -= ScaleDpi(15);
    return r;
}

TSpeedButtonContent TVzSpeedButton::Content(TCanvas& c) const {
    TSpeedButtonContent content;
    // Without an image list, or with index -1, the image sizes stay 0, and the layout and width
    // functions take their branch for a caption alone.
    content.Image = Images() && ImageIndex() != -1;
    if (content.Image) {
        content.ImageWidth = Images()->Width();
        content.ImageHeight = Images()->Height();
    }
    content.HasCaption = !FCaption.empty();
    content.CaptionWidth = CaptionWidth(c, FCaption);
    content.TextHeight = c.TextHeight(FCaption);
    return content;
}

void TVzSpeedButton::PaintDarkContent(TCanvas& c, const TSpeedButtonContent& content) {
    c.Pen().SetColor(0x666666);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(SpeedButtonDarkFace(FPressed, FHover));
    c.Rectangle(ClientRect());
    c.Font().SetColor(Enabled() ? 0xFFFFFF : 0x666666);
    // The face needed the solid brush; the clear one lets it show behind the caption.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    const TSpeedButtonDarkLayout layout = SpeedButtonDarkLayout(
        content, ClientWidth(), Width(), Height(), FShowDropDown, Enabled(), ScaleDpi);
    if (layout.DrawCaption) {
        TRect caption = layout.Caption;
        c.DrawText(FCaption, caption, DT_SINGLELINE | DT_WORD_ELLIPSIS);
    }
    if (!content.Image)
        return;
    const TPoint at = layout.Image;
    if (Enabled())
        Images()->Draw(c.Handle(), at.X, at.Y, ImageIndex(), true);
    else
        DrawDisabledGlyph(c, {at.X, at.Y, at.X + content.ImageWidth, at.Y + content.ImageHeight}, 0,
                          0, *Images(), ImageIndex(), true);
}

void TVzSpeedButton::Paint() {
    TVzFollowerHost::Paint();
    TCanvas& c = Canvas();
    const TSpeedButtonContent content = Content(c);
    if (FDark)
        PaintDarkContent(c, content);
    // The arrow goes on after the dark face, which would otherwise cover it. It is centred only
    // when there is neither image nor caption.
    if (FShowDropDown)
        DrawDropDownArrow(c, *this, !content.Image && !content.HasCaption, FDark);
    if (FAutoSize) {
        const int w = SpeedButtonAutoWidth(content, FShowDropDown, ScaleDpi);
        // Setting the width only when it differs lets the resizing settle: the paint that follows
        // computes the same width and leaves it alone. A caption of 40 with an arrow and no image
        // gives 84 unscaled.
        if (w != Width())
            SetWidth(w);
    }
    if (FChecked) {
        c.Pen().SetColor(SpeedButtonCheckedColor(FDark));
        c.Pen().SetWidth(3);
        const std::vector<TPoint> frame = SpeedButtonCheckedFrame(ClientRect());
        c.Polyline(frame);
        // Back to one pixel, so that the thick pen of the checked frame does not carry over to
        // later drawing on this canvas.
        c.Pen().SetWidth(1);
    }
    // Comes after the automatic width, so the followers are arranged with the button at its new
    // size.
    FFollowers.ArrangeNextControlsAutoEnable(false, Enabled(), false, *this, false);
}

void TVzSpeedButton::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "myShowDropDown")
        SetMyShowDropDown(value.AsBool());
    else if (name == "myPopupOnClick")
        SetMyPopupOnClick(value.AsBool());
    else if (name == "myAutoSize")
        SetMyAutoSize(value.AsBool());
    else if (name == "myChecked")
        SetMyChecked(value.AsBool());
    else if (name == "myPopupOnRight")
        MyPopupOnRight = value.AsBool();
    else
        TVzFollowerHost::SetProperty(name, value);
}
