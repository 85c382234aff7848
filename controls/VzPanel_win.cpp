/*
 * Connects the portable panel painting to a real control. Setters store a value and ask for a
 * repaint; Paint copies the fields into a state, lets VzPanelPaint work out the steps, stores what
 * it decided back into the fields, then draws the background and the steps on top. SetProperty
 * feeds values from form files into the same setters, so range rules and border changes apply to
 * loaded values as well.
 */
#include "controls/VzPanel.h"

#include "controls/VzPageControl.h"
#include "controls/VzToolBar.h"
#include "controls/mycolors.h"
#include "platform/forms/forms.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"

namespace {
// Form files name the class; like a unit's initialisation, linking the unit registers it.
const bool Registered = [] {
    RegisterComponentClass<TVzPanel>("TVzPanel");
    return true;
}();
} // namespace

// TPanel's own bevels and border are off, so the edges come from the line flags alone.
TVzPanel::TVzPanel(TComponent* AOwner) : TPanel(AOwner) {
    SetBevelOuter(TPanelBevel::bvNone);
    SetBevelInner(TPanelBevel::bvNone);
    SetBorderStyle(TBorderStyle::bsNone);
}

void TVzPanel::SetMyHeaderCaptionLeft(int value) {
    if (value != FMyHeaderCaptionLeft) {
        FMyHeaderCaptionLeft = value;
        Invalidate();
    }
}

void TVzPanel::SetMyHeaderFontSize(int value) {
    if (value != FMyHeaderFontSize) {
        FMyHeaderFontSize = value;
        Invalidate();
    }
}

// There is no equality test, so assigning true again still restores the border. Widths 0 and 1
// become 1, a width of 2 or more is kept, and switching a line off does not take the border back.
void TVzPanel::SetLineFlag(bool& flag, bool value) {
    flag = value;
    if (value && BorderWidth() < 2) {
        SetBorderStyle(TBorderStyle::bsNone);
        SetBorderWidth(1);
    }
    Invalidate();
}

void TVzPanel::SetMyLineUpper(bool value) {
    SetLineFlag(FMyLineUpper, value);
}

void TVzPanel::SetMyThemeLineUpper(bool value) {
    SetLineFlag(FMyThemeLineUpper, value);
}

void TVzPanel::SetMyThemeLineLeft(bool value) {
    SetLineFlag(FMyThemeLineLeft, value);
}

void TVzPanel::SetMyThemeLineRight(bool value) {
    SetLineFlag(FMyThemeLineRight, value);
}

void TVzPanel::SetMyThemeLineBottom(bool value) {
    SetLineFlag(FMyThemeLineBottom, value);
}

// This line crosses the middle of the panel, so unlike the edge lines it reserves no border.
void TVzPanel::SetMyLineSeparator(bool value) {
    if (value != FMyLineSeparator) {
        FMyLineSeparator = value;
        Invalidate();
    }
}

// The stored colour survives dark mode. Paint passes the field itself, because VzPanelPaint makes
// the same choice for dark mode.
TColor TVzPanel::MyColorSeparator() const {
    return Dark() ? 0x666666 : FMyColorSeparator;
}

void TVzPanel::SetMyColorSeparator(TColor value) {
    if (value != FMyColorSeparator) {
        FMyColorSeparator = value;
        Invalidate();
    }
}

// Only a repaint is requested here; the background, header height and caption indent that belong
// to the theme are set during that paint.
void TVzPanel::SetMyTheme(TVzPanelTheme value) {
    if (value != FMyTheme) {
        FMyTheme = value;
        Invalidate();
    }
}

void TVzPanel::SetMyHeaderCaption(const std::string& value) {
    if (value != FMyHeaderCaption) {
        FMyHeaderCaption = value;
        Invalidate();
    }
}

// The setter turns 0 into 28, but Paint can store 0, as for a ptWizardHeader panel one pixel high
// at 96 pixels per inch.
int TVzPanel::MyHeaderHeight() const {
    return FMyHeaderHeight == 0 ? VzPanelDefaultHeaderHeight : FMyHeaderHeight;
}

void TVzPanel::SetMyHeaderHeight(int value) {
    if (value == FMyHeaderHeight)
        return;
    FMyHeaderHeight = VzPanelHeaderHeightFor(value);
    // Under the two wizard header themes Paint derives the header from the panel's height, so the
    // panel must be resized or the new value would be overwritten. At 96 pixels per inch, 30 under
    // ptWizardHeader makes the panel 31 high, and Paint gets back 31 - 1 = 30.
    if (FMyTheme == TVzPanelTheme::ptWizardHeader)
        SetHeight(FMyHeaderHeight + 1);
    else if (FMyTheme == TVzPanelTheme::ptWizardHeader2)
        SetHeight(FMyHeaderHeight);
    Invalidate();
}

// Switching dark mode off sets no colour here; the next Paint recalculates it for every theme
// except ptNone.
void TVzPanel::SetDark(bool dark) {
    TCustomControl::SetDark(dark);
    if (dark)
        SetColor(DarkFaceColor);
}

void TVzPanel::Paint() {
    TCanvas& canvas = Canvas();
    TVzPanelPaintState s;
    s.Theme = FMyTheme;
    s.Dark = Dark();
    s.Enabled = Enabled();
    s.Width = Width();
    s.Height = Height();
    s.PixelsPerInch = ScreenPixelsPerInch();
    s.Color = Color();
    // A parent panel's colour is the one its own Paint stored, so nested panels match the theme
    // they sit on. Without a parent both casts give null and the kind stays Other.
    if (auto* parent = dynamic_cast<TVzPanel*>(FParent)) {
        s.Parent = TVzPanelParentKind::VzPanel;
        s.ParentColor = parent->Color();
    } else if (auto* sheet = dynamic_cast<TVzTabSheet*>(FParent);
               sheet && sheet->HasThemedBackground()) {
        s.Parent = TVzPanelParentKind::ThemedTabSheet;
    }
    s.PanelBackground = PanelBackgroundColor();
    s.HeaderCaption = FMyHeaderCaption;
    s.HeaderCaptionLeft = FMyHeaderCaptionLeft;
    // Read through the getter, so that a stored 0 reaches the painting as 28.
    s.HeaderHeight = MyHeaderHeight();
    s.HeaderFontSize = FMyHeaderFontSize;
    s.LineUpper = FMyLineUpper;
    s.LineSeparator = FMyLineSeparator;
    s.ColorSeparator = FMyColorSeparator;
    s.ThemeLineUpper = FMyThemeLineUpper;
    s.ThemeLineLeft = FMyThemeLineLeft;
    s.ThemeLineRight = FMyThemeLineRight;
    s.ThemeLineBottom = FMyThemeLineBottom;
    s.UiFontName = DefaultUiFontName();
    s.UiFontSize = DefaultUiFontSize();

    // Taken from the panel's font and not from the canvas, whose style useCaptionFont changes;
    // captions that are not bold fall back to it.
    const TFontStyles ownStyle = Font().Style();
    const auto useCaptionFont = [&](const TVzPanelCaptionFont& f) {
        canvas.Font().SetName(f.Name);
        canvas.Font().SetSize(f.Size);
        canvas.Font().SetStyle(f.Bold ? TFontStyles{TFontStyle::fsBold} : ownStyle);
        canvas.Font().SetColor(f.Color);
    };
    TVzPanelMeasure measure;
    measure.PanelTextHeight = [&](std::string_view text) { return canvas.TextHeight(text); };
    measure.PanelCaptionWidth = [&](std::string_view caption) {
        return CaptionWidth(canvas, caption);
    };
    // This callback leaves the caption font selected on the canvas. VzPanelPaint calls it after
    // the two panel measurements, so they are not affected.
    measure.CaptionTextHeight = [&](const TVzPanelCaptionFont& f, std::string_view text) {
        useCaptionFont(f);
        return canvas.TextHeight(text);
    };
    const std::vector<TVzPanelOp> ops = VzPanelPaint(s, measure);

    // What painting decides stays with the panel, without asking for another paint.
    FColor = s.Color;
    // The colour now belongs to the panel; following the parent's colour would replace the one the
    // theme chose.
    FParentColor = false;
    if (FMyTheme != TVzPanelTheme::ptNone)
        SetParentBackground(false);
    // The getters report the painted values from here on, such as an indent of 10 under
    // ptGroupBox.
    FMyHeaderHeight = s.HeaderHeight;
    FMyHeaderCaptionLeft = s.HeaderCaptionLeft;
    // Cleared before TPanel::Paint, which would draw it. The test keeps later paints from calling
    // SetCaption again.
    if (!FCaption.empty())
        SetCaption("");

    // Measuring may have left the caption font on the canvas, so the panel's font is put back
    // first. TPanel::Paint fills the background with the colour stored above and must come before
    // the steps, or it would cover them.
    canvas.Font().Assign(Font());
    TPanel::Paint();
    for (const TVzPanelOp& op : ops) {
        switch (op.Kind) {
        case TVzPanelOp::TKind::Polyline:
            canvas.Pen().SetColor(op.Color);
            canvas.Pen().SetWidth(1);
            canvas.Pen().SetStyle(TPenStyle::psSolid);
            canvas.Polyline(op.Points);
            break;
        case TVzPanelOp::TKind::HorizontalGradient:
            DrawHorizontalGradient(canvas, op.Rect, op.Color, op.Color2, op.Linear);
            break;
        case TVzPanelOp::TKind::VerticalGradient:
            DrawVerticalGradient(canvas, op.Rect, op.Color, op.Color2);
            break;
        case TVzPanelOp::TKind::Text: {
            useCaptionFont(op.Font);
            // A clear brush lets the header gradient show behind the letters; it is set back to
            // solid for whatever is drawn next.
            canvas.Brush().SetStyle(TBrushStyle::bsClear);
            TRect r = op.Rect;
            DrawCanvasText(canvas, op.Text, r, op.Format);
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
            break;
        }
        }
    }
}

void TVzPanel::SetProperty(const std::string& name, const TFormValue& value) {
    // The names must stay in the order of TVzPanelTheme, since the position found is cast to the
    // enum: "ptBlue" is at 7 and gives ptBlue. The comparison is case-sensitive.
    static constexpr const char* themes[] = {
        "ptNone",    "ptWizard",   "ptWizard2",    "ptWizardHeader", "ptWizardHeader2",
        "ptHeader",  "ptGroupBox", "ptBlue",       "ptBlue2010",     "ptSilver",
        "ptWindows", "ptWhite",    "ptXPTabsheet", "ptInfo",         "ptStatusbar"};
    if (name == "MyHeaderCaptionLeft") {
        SetMyHeaderCaptionLeft(value.AsInt());
    } else if (name == "MyHeaderFontSize") {
        SetMyHeaderFontSize(value.AsInt());
    } else if (name == "MyLineUpper") {
        SetMyLineUpper(value.AsBool());
    } else if (name == "MyLineSeparator") {
        SetMyLineSeparator(value.AsBool());
    } else if (name == "MyColorSeparator") {
        SetMyColorSeparator(static_cast<TColor>(value.AsInt()));
    } else if (name == "MyTheme") {
        for (int i = 0; i < static_cast<int>(std::size(themes)); ++i) {
            if (value.Str == themes[i]) {
                SetMyTheme(static_cast<TVzPanelTheme>(i));
                return;
            }
        }
        // An unknown theme name stops with an error and does not fall back to ptNone.
        throw EFormError(Name() + ".MyTheme: unknown value " + value.Str);
    } else if (name == "MyThemeLineUpper") {
        SetMyThemeLineUpper(value.AsBool());
    } else if (name == "MyThemeLineLeft") {
        SetMyThemeLineLeft(value.AsBool());
    } else if (name == "MyThemeLineRight") {
        SetMyThemeLineRight(value.AsBool());
    } else if (name == "MyThemeLineBottom") {
        SetMyThemeLineBottom(value.AsBool());
    } else if (name == "MyHeaderCaption") {
        SetMyHeaderCaption(value.Str);
    } else if (name == "MyHeaderHeight") {
        // The setter resizes the panel only if the wizard header theme is already set, so the
        // result depends on whether MyTheme was assigned before.
        SetMyHeaderHeight(value.AsInt());
    } else {
        // Names not handled here belong to the base panel.
        TPanel::SetProperty(name, value);
    }
}
