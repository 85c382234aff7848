#include "controls/VzLinkLabel.h"

#include "controls/mycolors.h"
#include "platform/forms/canvas.h"
#include "platform/forms/forms.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzLinkLabel>("TVzLinkLabel");
    return true;
}();

} // namespace

TVzLinkLabel::TVzLinkLabel(TComponent* AOwner) : TSelfPaintedLabel(AOwner) {
    FImagesLink.OnChange = [this](TImageList*) { Invalidate(); };
    SetTransparent(true);
}

TVzLinkLabel::~TVzLinkLabel() {
    if (FImages)
        FImages->UnRegisterChanges(&FImagesLink);
}

void TVzLinkLabel::SetImages(TImageList* images) {
    ReplaceImageList(FImages, images, FImagesLink, *this);
    if (!FImages)
        FImageIndex = -1;
    Invalidate();
}

void TVzLinkLabel::SetImageIndex(int index) {
    FImageIndex = index;
    Invalidate();
}

void TVzLinkLabel::SetLeftOffset(int value) {
    FLeftOffset = value;
    Invalidate();
}

void TVzLinkLabel::SetMyAutoSize(bool value) {
    if (value == FMyAutoSize)
        return;
    FMyAutoSize = value;
    Invalidate();
}

void TVzLinkLabel::SetShowDropDown(bool value) {
    if (value == FShowDropDown)
        return;
    FShowDropDown = value;
    Invalidate();
}

void TVzLinkLabel::SetPopupOnClick(bool value) {
    FPopupOnClick = value;
    Invalidate();
}

void TVzLinkLabel::SetMenuItems(const std::string& items) {
    FMenuItems = items;
    if (FMenu) {
        Free(FMenu);
        FMenu = nullptr;
    }
    if (items.empty())
        return;
    FMenu = new TPopupMenu(this);
    FMenu->OnPopup = [this](TObject*) {
        for (TMenuItem* item : FMenu->Items()->Items())
            item->Checked = false;
        for (TMenuItem* item : FMenu->Items()->Items())
            if (item->Caption == FCaption) {
                item->Checked = true;
                break;
            }
    };
    for (const std::string& choice : LinkLabelMenuItems(items)) {
        auto* item = new TMenuItem(this);
        item->Caption = choice;
        item->RadioItem = true;
        item->OnClick = [this](TObject* sender) {
            const std::string& chosen = static_cast<TMenuItem*>(sender)->Caption;
            if (chosen == FCaption)
                return;
            SetCaption(chosen);
            if (OnMyMenuChange)
                OnMyMenuChange(this);
        };
        FMenu->Items()->Add(item);
    }
}

bool TVzLinkLabel::IsDropDown() const {
    return FMenu || (FPopupOnClick && PopupMenu);
}

void TVzLinkLabel::Click() {
    TSelfPaintedLabel::Click();
    TPopupMenu* menu = FMenu ? FMenu : FPopupOnClick ? PopupMenu : nullptr;
    if (!menu || !HandleAllocated())
        return;
    POINT at{0, Height()};
    ::ClientToScreen(Handle(), &at);
    menu->Popup(at.x, at.y);
}

void TVzLinkLabel::MouseEnter() {
    TSelfPaintedLabel::MouseEnter();
    FHover = true;
    Invalidate();
}

void TVzLinkLabel::MouseLeave() {
    TSelfPaintedLabel::MouseLeave();
    FHover = false;
    Invalidate();
}

void TVzLinkLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TSelfPaintedLabel::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FImages) {
        FImages = nullptr;
        FImageIndex = -1;
    }
    if (AComponent == PopupMenu)
        PopupMenu = nullptr;
}

void TVzLinkLabel::DrawArrow(TCanvas& c, bool withImage) {
    const int n = ScaleDpi(2);
    const int dy = withImage ? -ScaleDpi(1) : ScaleDpi(1);
    const TRect r = ClientRect();
    c.Pen().SetColor(LinkLabelArrowColor(Enabled(), FDark));
    for (int i = 0; i <= n; ++i) {
        const int y = (r.Bottom - r.Top) / 2 - n / 2 + (n - i) + dy;
        c.MoveTo(r.Right - ScaleDpi(6) - i, y);
        c.LineTo(r.Right - ScaleDpi(6) + ScaleDpi(1) + i, y);
    }
}

void TVzLinkLabel::PaintLabel(HDC dc) {
    TCanvas c;
    const TLentCanvas lent(c, dc);
    const TRect client = ClientRect();
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(!Transparent() || !FParent ? BackgroundColor() : FParent->BackgroundColor());
    c.FillRect(client);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Font().Assign(Font());
    TFontStyles style = c.Font().Style() - TFontStyles{TFontStyle::fsUnderline};
    if (Enabled()) {
        SetCursor(FHover ? crHandPoint : crDefault);
        if (FHover || Underline)
            style = style + TFontStyles{TFontStyle::fsUnderline};
    } else {
        SetCursor(crDefault);
    }
    c.Font().SetStyle(style);
    const TLinkLabelState state = !Enabled()     ? TLinkLabelState::Disabled
                                  : FHover       ? TLinkLabelState::Hover
                                  : IsDropDown() ? TLinkLabelState::DropDown
                                                 : TLinkLabelState::Link;
    c.Font().SetColor(LinkLabelColor(state, FDark));
    unsigned flags = DT_SINGLELINE | DT_WORD_ELLIPSIS;
    const bool image = FImages && FImageIndex != -1;
    const int offset = ScaleDpi(FLeftOffset);
    if (image) {
        TRect text{offset + ScaleDpi(4) + FImages->Width(),
                   (Height() - c.TextHeight(FCaption)) / 2 - 1, Width(), Height()};
        c.DrawText(FCaption, text, flags);
        FImages->Draw(dc, offset, (Height() - FImages->Height()) / 2, FImageIndex, Enabled());
    } else {
        TRect text{offset, 0, Width(), Height()};
        c.DrawText(FCaption, text, flags);
    }
    if (!FMyAutoSize && !FShowDropDown)
        return;
    if (image) {
        if (AutoSize())
            SetAutoSize(false);
        const int w = offset + ScaleDpi(4) + FImages->Width() + CaptionWidth(c, FCaption) +
                      (FShowDropDown ? ScaleDpi(10) : 0);
        if (w != Width()) {
            SetWidth(w);
            Invalidate(); // the caption was cut to the old width: all of it again
        }
        if (Height() < FImages->Height())
            SetHeight(FImages->Height());
        if (FShowDropDown)
            DrawArrow(c, true);
    } else if (FShowDropDown) {
        if (AutoSize())
            SetAutoSize(false);
        const int w = offset + CaptionWidth(c, FCaption) + ScaleDpi(10);
        if (w != Width()) {
            SetWidth(w);
            Invalidate();
        }
        const int textHeight = c.TextHeight(FCaption);
        if (textHeight < Height())
            SetHeight(textHeight);
        DrawArrow(c, false);
    } else if (!AutoSize()) {
        SetAutoSize(true);
    }
}

void TVzLinkLabel::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Images")
        FImagesName = value.Str;
    else if (name == "ImageIndex")
        SetImageIndex(value.AsInt());
    else if (name == "myLeftOffset")
        SetLeftOffset(value.AsInt());
    else if (name == "myUnderline")
        Underline = value.AsBool();
    else if (name == "myAutoSize")
        SetMyAutoSize(value.AsBool());
    else if (name == "myShowDropDown")
        SetShowDropDown(value.AsBool());
    else if (name == "myPopupOnClick")
        SetPopupOnClick(value.AsBool());
    else if (name == "myMenuItems")
        SetMenuItems(value.Str);
    else if (name == "PopupMenu")
        FPopupMenuName = value.Str;
    else if (name == "OnMyMenuChange")
        SetEventProperty(OnMyMenuChange, name, value);
    else
        TSelfPaintedLabel::SetProperty(name, value);
}

void TVzLinkLabel::Loaded() {
    if (!FImagesName.empty())
        SetImages(FindNamedComponent<TImageList>(FImagesName, "Images"));
    if (!FPopupMenuName.empty()) {
        PopupMenu = FindNamedComponent<TPopupMenu>(FPopupMenuName, "PopupMenu");
        PopupMenu->FreeNotification(this);
    }
    FImagesName.clear();
    FPopupMenuName.clear();
    TSelfPaintedLabel::Loaded();
}
