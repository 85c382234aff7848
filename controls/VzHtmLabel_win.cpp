#include "controls/VzHtmLabel.h"

#include "controls/VzPageControl.h"
#include "markup/gdihtmlcanvas.h"
#include "markup/mydrawhtml.h"
#include "platform/forms/forms.h"
#include "platform/forms/streaming.h"
#include "platform/text.h"
#include "util/mytool_dpi.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzHtmLabel>("TVzHtmLabel");
    return true;
}();

} // namespace

TVzHtmLabel::TVzHtmLabel(TComponent* AOwner) : TSelfPaintedLabel(AOwner), FCanvas(*this) {
    FParentColor = true;
    SetAutoSize(false);
    SetHeight(17);
}

TVzHtmLabel::~TVzHtmLabel() {
    ReleaseHandCursor();
    FCanvas.FreeHandle();
}

TVzHtmLabelLook TVzHtmLabel::Look() const {
    TVzHtmLabelLook look;
    look.Indent = FIndent;
    look.Border = FBorder;
    look.InfoStyle = FInfoStyle;
    look.Themed = FThemed;
    look.ParentColor = FParentColor;
    look.Dark = FDark;
    look.Color = BackgroundColor();
    look.BorderColor = FBorderColor;
    return look;
}

int TVzHtmLabel::GetTextIndent() const {
    return HtmLabelTextIndent(Look(), ScaleDpi);
}

std::string TVzHtmLabel::GetMarkupCaption() {
    return HtmLabelMarkupCaption(FCaption, FForceTahomaFont, Font().Name(), Font().Size());
}

void TVzHtmLabel::SetCaption(const std::string& caption) {
    TSelfPaintedLabel::SetCaption(caption);
    // Readers of the window get the text without its markup.
    if (HandleAllocated())
        SetWindowTextW(Handle(), Utf8ToWide(MarkupPlainText(caption)).c_str());
}

void TVzHtmLabel::CreateParams(TCreateParams& params) {
    TSelfPaintedLabel::CreateParams(params);
    params.Caption = Utf8ToWide(MarkupPlainText(FCaption));
}

void TVzHtmLabel::SetVisible(bool visible) {
    if (!visible)
        ReleaseHandCursor();
    TSelfPaintedLabel::SetVisible(visible);
}

void TVzHtmLabel::ReleaseHandCursor() {
    if (Screen && Screen->Cursor() == crHandPoint)
        Screen->SetCursor(Cursor());
}

void TVzHtmLabel::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "aaa_AutoSizeVertical")
        SetAutoSizeVertical(value.AsBool());
    else if (name == "aaa_Border")
        SetBorder(value.AsBool());
    else if (name == "aaa_BorderColor")
        SetBorderColor(value.AsColor());
    else if (name == "aaa_Themed")
        SetThemed(value.AsBool());
    else if (name == "aaa_ForceTahomaFont")
        SetForceTahomaFont(value.AsBool());
    else if (name == "aaa_WordWrap")
        SetWordWrap(value.AsBool());
    else if (name == "aaa_InfoStyle")
        SetInfoStyle(value.AsBool());
    else if (name == "aaa_Indent")
        SetIndent(value.AsInt());
    else if (name == "OnLinkClick")
        SetEventProperty(OnLinkClick, name, value);
    else
        TSelfPaintedLabel::SetProperty(name, value);
}

void TVzHtmLabel::Loaded() {
    // The label never sizes itself as a plain label does, also when its form file says so:
    // switched off before the base step, which would size it to the caption's plain text.
    SetAutoSize(false);
    TSelfPaintedLabel::Loaded();
}

std::string TVzHtmLabel::LinkAt(TPoint point) {
    TMyDrawHtmlInfo info;
    FCanvas.Font().Assign(Font());
    DrawHtml(info, FCanvas, ClientRect(), GetMarkupCaption(), FWordWrap, point, GetTextIndent(),
             FDark, false);
    FCanvas.FreeHandle();
    return info.Link;
}

void TVzHtmLabel::MouseMove(TShiftState shift, int x, int y) {
    TSelfPaintedLabel::MouseMove(shift, x, y);
    if (Screen)
        Screen->SetCursor(LinkAt({x, y}).empty() ? Cursor() : crHandPoint);
}

void TVzHtmLabel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TSelfPaintedLabel::MouseUp(button, shift, x, y);
    const std::string link = LinkAt({x, y});
    if (link.empty())
        return;
    if (Screen)
        Screen->SetCursor(Cursor());
    if (OnLinkClick)
        OnLinkClick(this, link);
}

void TVzHtmLabel::MouseLeave() {
    TSelfPaintedLabel::MouseLeave();
    ReleaseHandCursor();
}

void TVzHtmLabel::PaintLabel(HDC dc) {
    const TLentCanvas lent(FCanvas, dc);
    TCanvas& canvas = FCanvas;
    canvas.Font().Assign(Font());
    const TRect client = ClientRect();
    const std::string text = GetMarkupCaption();
    if (FAutoSizeVertical) {
        TMyDrawHtmlInfo info;
        DrawHtml(info, canvas, client, text, FWordWrap, {0, 0}, GetTextIndent(), FDark, false);
        canvas.Font().Assign(Font());
        if (info.Height != Height())
            SetHeight(info.Height);
    }
    std::optional<TColor> sheetColor;
    if (auto* sheet = dynamic_cast<TVzTabSheet*>(FParent)) {
        try {
            sheetColor = sheet->GetBackgroundColor();
        } catch (...) {
            sheetColor.reset(); // the label's own colour then
        }
    }
    const TVzHtmLabelLook look = Look();
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(HtmLabelBackground(look, sheetColor));
    canvas.FillRect(client);
    if (FBorder) {
        canvas.Pen().SetColor(HtmLabelFrameColor(look));
        canvas.Pen().SetStyle(TPenStyle::psSolid);
        canvas.Rectangle(client);
    }
    TMyDrawHtmlInfo info;
    DrawHtml(info, canvas, client, text, FWordWrap, {0, 0}, GetTextIndent(), FDark, true);
}
