// The menu skin's drawing and measuring on the menu's DC.
#include "controls/mySkinMenu.h"

#include "controls/mycolors.h"
#include "platform/forms/canvas.h"
#include "platform/forms/forms.h"
#include "platform/forms/imglist.h"
#include "platform/text.h"
#include "util/mytool_dpi.h"

#include <algorithm>

namespace {

// TColor keeps blue in the high byte and red in the low one, but equal bytes make these greys read
// the same either way.
constexpr TColor DarkMenuColor = 0x222222;
constexpr TColor DarkMenuText = 0xDDDDDD;
constexpr TColor DarkGrayText = 0x808080;

// The screen's menu font on the canvas.
void UseMenuFont(TCanvas& canvas) {
    // The lambda runs once, on the first call, and the name and size it returns serve every later
    // item, measured or drawn.
    static const auto font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        const int ppi = Screen ? Screen->PixelsPerInch() : 96;
        // lfHeight is negative when it gives the character height and positive when it gives the
        // cell height, so only its size is used.
        const int height = std::abs(metrics.lfMenuFont.lfHeight);
        // Pixels become points: a height of 12 at 96 pixels per inch gives 9. The lower bound of 1
        // keeps a tiny height from rounding to 0. If the system call fails, the zeroed metrics
        // give an empty name and size 0.
        return std::pair(WideToUtf8(metrics.lfMenuFont.lfFaceName),
                         height ? std::max(1, MulDiv(height, 72, ppi)) : 0);
    }();
    canvas.Font().SetName(font.first.empty() ? "default" : font.first);
    canvas.Font().SetSize(font.second);
    // Clears the bold that MenuItemDraw leaves on the font after a default item.
    canvas.Font().SetStyle({});
}

// Null when the item has no list or one of another type; both callers then treat the item as
// having no icons.
TImageList* ItemImages(const TMenuItem& item) {
    return dynamic_cast<TImageList*>(item.ImageList());
}

// Frames rect in colour with the brush in force and gives the inside.
TRect FillMenuRect(TCanvas& canvas, const TRect& rect, TColor colour) {
    // Rectangle outlines with the pen and fills with the brush, so the caller must set the brush
    // colour first.
    canvas.Pen().SetColor(colour);
    canvas.Rectangle(rect);
    return {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
}

} // namespace

// The same colour that MenuItemDraw fills dark items with, so the menu's area around the items
// matches them.
void TMyMenuSkinMgr::SetMenuBackground(TPopupMenu& menu) {
    // Made on first use and kept for the process, as every dark menu shares it.
    static const HBRUSH brush = CreateSolidBrush(DarkMenuColor);
    menu.Background = brush;
}

// Measures with the font that MenuItemDraw uses, otherwise captions would not fit the widths given
// here. Width and Height stay as they came when Sender is not a menu item.
void TMyMenuSkinMgr::MenuItemMeasure(TObject* Sender, TCanvas& ACanvas, int& Width, int& Height) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    UseMenuFont(ACanvas);
    TMenuItemMetrics metrics;
    // Holds the canvas by reference, so it may be called only while this method runs.
    metrics.TextWidth = [&ACanvas](const std::string& text) { return ACanvas.TextWidth(text); };
    metrics.TextHeight = ACanvas.TextHeight("Yy");
    // Without an image list the icon sizes keep the defaults of TMenuItemMetrics.
    if (TImageList* images = ItemImages(*item)) {
        metrics.IconWidth = images->Width();
        metrics.IconHeight = images->Height();
    }
    MeasureMenuItem(*item, metrics, Width, Height);
}

// Paints in layers: background or selection, check mark, icon, then separator or caption and
// shortcut. Each layer covers what lies beneath it, so the order matters.
void TMyMenuSkinMgr::MenuItemDraw(TObject* Sender, TCanvas& ACanvas, const TRect& ARect,
                                  TOwnerDrawState State) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    using S = TOwnerDrawStateEnum;
    TImageList* images = ItemImages(*item);
    const TColor menuColor = Dark ? DarkMenuColor : clMenu;
    // The icon column and the text rectangle.
    const int iconWidth =
        std::max(images ? images->Width() + ScaleDpi(8) : ScaleDpi(24), ARect.Height());
    // The column is never narrower than the row is high. At scale 1, 16 pixel images in a row of
    // 22 give max(24, 22) = 24.
    const TRect icon{ARect.Left, ARect.Top, ARect.Left + iconWidth, ARect.Bottom};
    TRect text{icon.Right, ARect.Top, ARect.Right, ARect.Bottom};
    UseMenuFont(ACanvas);
    ACanvas.Font().SetColor(Dark ? DarkMenuText : clMenuText);

    // Must run after the icon column's background is filled, or the fill would cover the mark. It
    // leaves its own pen and brush colours on the canvas.
    const auto drawCheckMark = [&] {
        TRect r{icon.Left + ScaleDpi(1), icon.Top + ScaleDpi(1), icon.Right - ScaleDpi(3),
                icon.Bottom - ScaleDpi(1)};
        if (item->Enabled) {
            ACanvas.Brush().SetColor(SelectionColor);
            FillMenuRect(ACanvas, r, SelectionFrameColor);
        } else {
            ACanvas.Brush().SetColor(Dark ? LightenColor(DarkMenuColor, 20)
                                          : DarkenColor(clBtnFace, 20));
            FillMenuRect(ACanvas, r,
                         Dark ? LightenColor(DarkMenuColor, 50) : DarkenColor(clBtnFace, 50));
        }
        if (images && item->ImageIndex != -1)
            return; // the icon stands for the mark
        if (item->RadioItem) {
            const TColor c = Dark ? DarkMenuText : 0x333333;
            ACanvas.Pen().SetColor(c);
            ACanvas.Brush().SetColor(c);
            // The same offset is used across and down from the column's top left corner. For a
            // column 24 wide at scale 1, g is 11 and the circle spans 9 to 14 both ways.
            const int g = icon.Width() / 2 - ScaleDpi(1);
            ACanvas.Ellipse({icon.Left + g - ScaleDpi(2), icon.Top + g - ScaleDpi(2),
                             icon.Left + g + ScaleDpi(3), icon.Top + g + ScaleDpi(3)});
            return;
        }
        ACanvas.Pen().SetColor(Dark ? DarkMenuText : 0x555555);
        // The tick is drawn again one pixel lower on each pass to thicken it: at scale 1 that
        // makes three passes, the first through (7, 11), (9, 13) and (15, 7).
        for (int i = 0; i <= ScaleDpi(2); ++i) {
            const TPoint points[] = {{icon.Left + ScaleDpi(7), icon.Top + ScaleDpi(11) + i},
                                     {icon.Left + ScaleDpi(9), icon.Top + ScaleDpi(13) + i},
                                     {icon.Left + ScaleDpi(15), icon.Top + ScaleDpi(7) + i}};
            ACanvas.Polyline(points);
        }
    };

    // The highlight spans the icon column too. A disabled item under the cursor takes the other
    // branch and looks unselected.
    if (State.Contains(S::odSelected) && item->Enabled) {
        ACanvas.Brush().SetColor(SelectionColor);
        FillMenuRect(ACanvas, ARect, SelectionFrameColor);
        if (item->Checked)
            drawCheckMark();
    } else {
        ACanvas.Brush().SetColor(menuColor);
        ACanvas.FillRect(icon);
        if (item->Checked)
            drawCheckMark();
        // Set again because drawCheckMark may have changed the brush; without this the text area
        // would take the mark's colour.
        ACanvas.Brush().SetColor(menuColor);
        ACanvas.FillRect(text);
    }
    // Moved only after the background is filled, so that no unpainted strip stays between the icon
    // column and the caption.
    text.Left += ScaleDpi(6);
    // An index outside the list draws no icon, and the caption keeps its place because the
    // column's width does not depend on the index.
    if (images && item->ImageIndex >= 0 && item->ImageIndex < images->Count()) {
        const int x = icon.Left + ScaleDpi(3);
        const int y = icon.Top + (ARect.Height() - images->Height()) / 2;
        if (item->Enabled)
            images->Draw(ACanvas.Handle(), x, y, item->ImageIndex, true);
        else
            DrawDisabledGlyph(ACanvas, {x, y, x + images->Width(), y + images->Height()}, 0, 0,
                              *images, item->ImageIndex, Dark);
    }

    // The background is already painted here, so a separator needs only its line, which stops one
    // space's width before the right edge.
    if (item->IsLine()) {
        ACanvas.Pen().SetColor(SeparatorColor);
        const int y = text.Top + ScaleDpi(3);
        ACanvas.MoveTo(text.Left, y);
        ACanvas.LineTo(text.Right - ACanvas.TextWidth(" "), y);
        return;
    }
    // The caption, styled by its markup, and the shortcut at the right edge.
    unsigned format = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
    // Hides the underline of the access key, while the ampersand itself still is not shown.
    if (State.Contains(S::odNoAccel))
        format |= DT_HIDEPREFIX;
    // With a solid brush the text would paint its own background over the selection; the solid
    // style is put back after the shortcut.
    ACanvas.Brush().SetStyle(TBrushStyle::bsClear);
    TFontStyles style;
    if (item->Default)
        style.Include(TFontStyle::fsBold);
    if (!item->Enabled)
        ACanvas.Font().SetColor(Dark ? DarkGrayText : clGrayText);
    std::string caption = item->Caption;
    std::string shortcut;
    SplitMenuShortcut(caption, shortcut);
    const TMenuCaptionStyle markup = MenuCaptionStyle(caption, Dark);
    if (markup.Bold)
        style.Include(TFontStyle::fsBold);
    if (markup.Italic)
        style.Include(TFontStyle::fsItalic);
    // Taken after the disabled grey is chosen and before the markup's colour, so the shortcut is
    // drawn normal or grey but never in the caption's own colour.
    const TColor remembered = ACanvas.Font().Color();
    if (markup.HasColor)
        ACanvas.Font().SetColor(markup.Color);
    ACanvas.Font().SetStyle(style);
    TRect captionRect = text;
    DrawCanvasText(ACanvas, markup.Text, captionRect, format);
    ACanvas.Font().SetColor(remembered);
    // The shortcut ignores bold and italic from the markup and follows only the item's default
    // state.
    ACanvas.Font().SetStyle(item->Default ? TFontStyles{TFontStyle::fsBold} : TFontStyles{});
    if (!shortcut.empty()) {
        // Uses the row's full height like the caption, so both are centred on the same line.
        TRect shortcutRect{text.Left, text.Top, text.Right - ScaleDpi(10), text.Bottom};
        DrawCanvasText(ACanvas, shortcut, shortcutRect, format | DT_RIGHT);
    }
    ACanvas.Brush().SetStyle(TBrushStyle::bsSolid);
    // A sub-menu's arrow in the dark variant (Windows draws it in the light one).
    if (Dark && item->Count() > 0 && !State.Contains(S::odSelected)) {
        // The block is a square: in a row 22 high s is 16, so it spans 16 pixels across, from
        // Right - 17 to Right - 1, and 16 down, from Top + 2 to Bottom - 4.
        const int s = text.Height() - 6;
        ACanvas.Brush().SetColor(0x383838);
        ACanvas.Pen().SetColor(0x383838);
        ACanvas.Rectangle(text.Right - s - 1, text.Top + 2, text.Right - 1, text.Bottom - 4);
    }
}
