// The themed panel: fifteen themes with their background, header gradient, line and caption
// colours, an optional header band with a caption, thin edge lines, a separator and a line along
// the top. The theme tables and the geometry of a paint are portable (VzPanelPaint); the control
// TVzPanel, a TPanel that paints itself by them, is in the Windows part.
#pragma once
#include "platform/graphics.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include "platform/forms/panels.h"
#endif

enum class TVzPanelTheme {
    ptNone,
    ptWizard,
    ptWizard2,
    ptWizardHeader,
    ptWizardHeader2,
    ptHeader,
    ptGroupBox,
    ptBlue,
    ptBlue2010,
    ptSilver,
    ptWindows,
    ptWhite,
    ptXPTabsheet,
    ptInfo,
    ptStatusbar
};

// The parent a panel takes its background from where its theme does not fix it.
enum class TVzPanelParentKind {
    Other,
    VzPanel,
    // A tab sheet whose page control uses a theme or the window background colour.
    ThemedTabSheet
};

inline constexpr int VzPanelDefaultHeaderHeight = 28;
inline constexpr TColor VzPanelDefaultSeparatorColor = 0xAA6644;

// The header height a setter stores: values below 16 or above 200 become 28.
int VzPanelHeaderHeightFor(int value);

// ---- the theme tables ----

// The background of a themed panel (not for ptNone). panelBackground: PanelBackgroundColor.
TColor VzPanelBackground(TVzPanelTheme theme, bool dark, TVzPanelParentKind parent,
                         TColor parentColor, TColor panelBackground);

struct TVzPanelGradient {
    TColor Top = clWhite;
    TColor Bottom = clWhite;
    friend bool operator==(const TVzPanelGradient&, const TVzPanelGradient&) = default;
};
// The header band's vertical gradient; panelColor is the panel's background after the theme.
TVzPanelGradient VzPanelHeaderGradient(TVzPanelTheme theme, bool dark, TColor panelColor,
                                       TColor panelBackground);

// The line under the header band.
enum class TVzPanelHeaderLine { None, Line, GroupFrame };
TVzPanelHeaderLine VzPanelHeaderLineKind(TVzPanelTheme theme);
TColor VzPanelHeaderLineColor(TVzPanelTheme theme, bool dark, TColor panelColor);

// The colour of the edge lines.
TColor VzPanelEdgeLineColor(TVzPanelTheme theme, bool dark);

struct TVzPanelCaptionStyle {
    TColor Color = clBlack;
    // Bold, or else the panel's own font style.
    bool Bold = true;
    friend bool operator==(const TVzPanelCaptionStyle&, const TVzPanelCaptionStyle&) = default;
};
TVzPanelCaptionStyle VzPanelCaptionStyle(TVzPanelTheme theme, bool dark, bool enabled);

// ---- one paint ----

// What painting reads of the panel, and the values it changes on it.
struct TVzPanelPaintState {
    TVzPanelTheme Theme = TVzPanelTheme::ptNone;
    bool Dark = false;
    bool Enabled = true;
    int Width = 0; // pixels
    int Height = 0;
    int PixelsPerInch = 96;
    TColor Color = clDefault; // painting resolves clDefault and applies the theme's background
    TVzPanelParentKind Parent = TVzPanelParentKind::Other;
    TColor ParentColor = clBtnFace;
    TColor PanelBackground = clBtnFace; // PanelBackgroundColor
    std::string HeaderCaption;
    int HeaderCaptionLeft = 8; // unscaled; ptHeader and ptGroupBox set their own
    int HeaderHeight = 28;     // unscaled; set by ptWizardHeader, ptHeader, ptGroupBox
    int HeaderFontSize = 0;    // 0 or less: UiFontSize
    bool LineUpper = false;
    bool LineSeparator = false;
    TColor ColorSeparator = VzPanelDefaultSeparatorColor;
    bool ThemeLineUpper = false;
    bool ThemeLineLeft = false;
    bool ThemeLineRight = false;
    bool ThemeLineBottom = false;
    std::string UiFontName = "Tahoma";
    int UiFontSize = 8;
};

// The font of the header caption.
struct TVzPanelCaptionFont {
    std::string Name;
    int Size = 0;
    bool Bold = true; // else the panel's own style
    TColor Color = clBlack;
    friend bool operator==(const TVzPanelCaptionFont&, const TVzPanelCaptionFont&) = default;
};

// Text measured for the paint: in the panel's own font, and in the caption's font.
struct TVzPanelMeasure {
    std::function<int(std::string_view text)> PanelTextHeight;
    std::function<int(std::string_view caption)> PanelCaptionWidth;
    std::function<int(const TVzPanelCaptionFont& font, std::string_view text)> CaptionTextHeight;
};

// One drawing step, in the order of painting, over the background filled with state.Color.
struct TVzPanelOp {
    enum class TKind {
        Polyline,           // Points with a one-pixel pen in Color (the last point left out)
        HorizontalGradient, // Rect from Color to Color2, Linear
        VerticalGradient,   // Rect from Color (top) to Color2
        Text                // Text in Rect with DrawTextW Format, Font, no background
    };
    TKind Kind = TKind::Polyline;
    TColor Color = clBlack;
    TColor Color2 = clBlack;
    bool Linear = true;
    TRect Rect;
    std::vector<TPoint> Points;
    std::string Text;
    unsigned Format = 0;
    TVzPanelCaptionFont Font;
};

// DrawTextW format of the header caption: single line, word ellipsis.
inline constexpr unsigned VzPanelCaptionFormat = 0x40020;

// The steps of a paint. Updates state as painting does: the colour (clDefault resolved, the
// theme's background), the header height and caption indent the theme sets.
std::vector<TVzPanelOp> VzPanelPaint(TVzPanelPaintState& state, const TVzPanelMeasure& measure);

#ifdef _WIN32
// The themed panel. It never shows the ordinary panel caption: painting clears it.
class TVzPanel : public TPanel {
public:
    explicit TVzPanel(TComponent* AOwner);
    std::string ClassName() const override { return "TVzPanel"; }

    int MyHeaderCaptionLeft() const { return FMyHeaderCaptionLeft; }
    void SetMyHeaderCaptionLeft(int value);
    int MyHeaderFontSize() const { return FMyHeaderFontSize; }
    void SetMyHeaderFontSize(int value);
    bool MyLineUpper() const { return FMyLineUpper; }
    void SetMyLineUpper(bool value);
    bool MyLineSeparator() const { return FMyLineSeparator; }
    void SetMyLineSeparator(bool value);
    // $666666 in dark mode.
    TColor MyColorSeparator() const;
    void SetMyColorSeparator(TColor value);
    TVzPanelTheme MyTheme() const { return FMyTheme; }
    void SetMyTheme(TVzPanelTheme value);
    bool MyThemeLineUpper() const { return FMyThemeLineUpper; }
    void SetMyThemeLineUpper(bool value);
    bool MyThemeLineLeft() const { return FMyThemeLineLeft; }
    void SetMyThemeLineLeft(bool value);
    bool MyThemeLineRight() const { return FMyThemeLineRight; }
    void SetMyThemeLineRight(bool value);
    bool MyThemeLineBottom() const { return FMyThemeLineBottom; }
    void SetMyThemeLineBottom(bool value);
    // Empty: no header band.
    const std::string& MyHeaderCaption() const { return FMyHeaderCaption; }
    void SetMyHeaderCaption(const std::string& value);
    // Unscaled pixels; 28 when 0.
    int MyHeaderHeight() const;
    void SetMyHeaderHeight(int value);
    // Switched on, the panel also takes the dark face colour.
    void SetDark(bool dark) override;

    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void Paint() override;

private:
    // Edge lines need a border of at least 1, so the controls inside leave them room.
    void SetLineFlag(bool& flag, bool value);

    int FMyHeaderCaptionLeft = 8;
    int FMyHeaderFontSize = 0;
    bool FMyLineUpper = false;
    bool FMyLineSeparator = false;
    TColor FMyColorSeparator = VzPanelDefaultSeparatorColor;
    TVzPanelTheme FMyTheme = TVzPanelTheme::ptNone;
    bool FMyThemeLineUpper = false;
    bool FMyThemeLineLeft = false;
    bool FMyThemeLineRight = false;
    bool FMyThemeLineBottom = false;
    std::string FMyHeaderCaption;
    int FMyHeaderHeight = VzPanelDefaultHeaderHeight;
};
#endif
