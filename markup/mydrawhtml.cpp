#include "markup/mydrawhtml.h"

#include "markup/myhtmlentities.h"
#include "util/mytool_dpi.h"
#include "util/mytool_strings.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

// One entry of the style stack: what an opening tag changed, to be put back by a closing tag.
struct TStyle {
    TColor BrushColor;
    std::string FontName;
    std::int32_t FontSize;
    TColor FontColor;
    TFontStyles::TBits FontStyle;
};

// The texts at which "<" opens a tag; any other "<" is ordinary text.
constexpr std::array<std::string_view, 13> TagOpeners = {
    "<br>", "<b>",  "</b>",   "<u>",     "</u>",         "<i>",          "</i>",
    "<a ",  "</a>", "<font ", "</font>", "<background ", "</background>"};

constexpr TColor LinkColorLight = 0xFF0000;
constexpr TColor LinkColorDark = 0xF8B48A;

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

bool OpensTag(std::string_view text, std::size_t pos) {
    const std::string_view rest = text.substr(pos);
    return std::any_of(TagOpeners.begin(), TagOpeners.end(), [&](std::string_view opener) {
        return rest.size() >= opener.size() && EqualsNoCase(rest.substr(0, opener.size()), opener);
    });
}

// A line may break after these.
bool EndsWord(char c) {
    return c == '.' || c == ',' || c == ';' || c == '/' || c == '\\' || c == '?' || c == '!';
}

bool OnlyBlanks(std::string_view word) {
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

std::string StripQuotes(std::string_view value) {
    if (!value.empty() && value.front() == '"')
        value.remove_prefix(1);
    if (!value.empty() && value.back() == '"')
        value.remove_suffix(1);
    return std::string(value);
}

std::int32_t ToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// One call of DrawHtml. Positions are kept in 64 bits, so that long texts in huge fonts cannot
// overflow them; they are cut to 32 bits where they leave the painter.
class TPainter {
public:
    TPainter(TMyDrawHtmlInfo& info, IHtmlCanvas& canvas, const TRect& rect, bool wordWrap,
             TPoint mousePos, std::int32_t margin, bool dark, bool doDraw)
        : FInfo(info), FCanvas(canvas), FLeft(rect.Left), FTop(rect.Top), FRight(rect.Right),
          FWordWrap(wordWrap), FMousePos(mousePos), FMargin(margin), FDark(dark), FDoDraw(doDraw) {}

    void Run(std::string_view text);

private:
    void ReadOutsideTag(std::string_view text, std::size_t i);
    void ReadInsideTag(char c);
    void EndTag();
    void ApplyTagOnce(TMyDrawHtmlTag code);
    void ApplyTag(TMyDrawHtmlTag code);
    void ApplyAttribute(TMyDrawHtmlTag code, TMyDrawHtmlAttr attr);
    void FlushWord();
    void NewLine(std::int64_t advance);
    void StartLink();
    void CloseLink();

    TMyDrawHtmlInfo& FInfo;
    IHtmlCanvas& FCanvas;
    const std::int64_t FLeft, FTop, FRight;
    const bool FWordWrap;
    const TPoint FMousePos;
    const std::int64_t FMargin;
    const bool FDark, FDoDraw;

    std::int64_t FX = 0, FY = 0;
    std::int64_t FLineHeight = 0;  // tallest word of the current line
    std::int64_t FTallestWord = 0; // tallest word of the whole text
    std::string FWord;
    std::vector<TStyle> FStack; // newest last

    std::string FTagName, FAttrName, FAttrValue;
    bool FInTag = false, FClosing = false, FInQuotes = false;
    bool FAttrNameMode = false, FValueMode = false;
    bool FTagApplied = false;

    bool FInLink = false;
    std::int64_t FLinkLeft = 0, FLinkTop = 0; // relative to the rectangle's top-left corner
    std::string FLinkTarget;                  // the href of the open link, as written
};

void TPainter::Run(std::string_view text) {
    FInfo.Link.clear();
    FInfo.Width = 0;
    FX = FLeft + FMargin;
    FY = FTop + FMargin;
    FCanvas.SetBrushSolid(false);

    for (std::size_t i = 0; i < text.size(); ++i) {
        if (FInTag)
            ReadInsideTag(text[i]);
        else
            ReadOutsideTag(text, i);
    }

    FlushWord();
    FCanvas.SetBrushSolid(true);
    std::int64_t width = std::max<std::int64_t>(FInfo.Width, FX);
    // The last line is as high as its tallest word, at least one line of the final font.
    const std::int64_t lastLine = std::max<std::int64_t>(FLineHeight, FCanvas.TextExtent("Pp").cy);
    const std::int64_t bottomMargin = std::max<std::int64_t>(ScaleDpi(4), FMargin);
    FInfo.Width = ToInt32(width);
    FInfo.Height = ToInt32(FY - FTop + lastLine + bottomMargin);
}

void TPainter::ReadOutsideTag(std::string_view text, std::size_t i) {
    const char c = text[i];
    if (c == ' ') {
        FWord += c;
        FlushWord();
    } else if (c == '<' && OpensTag(text, i)) {
        FInTag = true;
        FTagName.clear();
        FTagApplied = false;
        FlushWord();
    } else if (EndsWord(c)) {
        FWord += c;
        FlushWord();
    } else {
        FWord += c;
    }
}

void TPainter::ReadInsideTag(char c) {
    if (c == '>') {
        EndTag();
    } else if (c == ' ' && !FInQuotes) {
        if (FValueMode)
            ApplyAttribute(DrawHtmlTagCode(FTagName), DrawHtmlAttrCode(FAttrName));
        else
            ApplyTagOnce(DrawHtmlTagCode(FTagName));
        FAttrName.clear();
        FAttrValue.clear();
        FValueMode = false;
        FAttrNameMode = true;
    } else if (c == '=' && !FInQuotes) {
        FValueMode = true;
        FAttrNameMode = false;
        FAttrValue.clear();
    } else if (c == '/' && !FInQuotes) {
        FClosing = true;
    } else {
        if (c == '"')
            FInQuotes = !FInQuotes;
        if (FValueMode)
            FAttrValue += c;
        else if (FAttrNameMode)
            FAttrName += c;
        else
            FTagName += c;
    }
}

// ">" ends the tag, inside quotes too. The quote flag and the attribute texts carry over into
// the next tag.
void TPainter::EndTag() {
    const TMyDrawHtmlTag code = DrawHtmlTagCode(FTagName);
    if (FValueMode)
        ApplyAttribute(code, DrawHtmlAttrCode(FAttrName));
    else
        ApplyTagOnce(code);
    FInTag = FAttrNameMode = FValueMode = false;
    if (code == TMyDrawHtmlTag::dtA) {
        if (!FClosing) {
            FInLink = true;
        } else {
            if (!FDoDraw && FInLink)
                CloseLink();
            FInLink = false;
            FLinkTarget.clear();
        }
    }
    FClosing = false;
}

// A tag that holds more blanks than attributes reaches the tag branch again; it takes effect
// once.
void TPainter::ApplyTagOnce(TMyDrawHtmlTag code) {
    if (FTagApplied)
        return;
    FTagApplied = true;
    ApplyTag(code);
}

void TPainter::ApplyTag(TMyDrawHtmlTag code) {
    if (code == TMyDrawHtmlTag::dtBr) {
        NewLine(FLineHeight > 0 ? FLineHeight : FCanvas.TextExtent("Pp").cy);
        return;
    }
    if (FClosing) {
        // A closing tag restores the newest entry, whatever tag pushed it.
        TColor brush = FCanvas.BrushColor();
        if (!FStack.empty()) {
            const TStyle& s = FStack.back();
            FCanvas.SetFont(
                THtmlFont{s.FontName, s.FontSize, s.FontColor, TFontStyles::FromBits(s.FontStyle)});
            brush = s.BrushColor;
            FStack.pop_back();
        }
        if (code == TMyDrawHtmlTag::dtBackground) {
            FCanvas.SetBrushColor(brush);
            FCanvas.SetBrushSolid(false);
        }
        return;
    }

    THtmlFont font = FCanvas.Font();
    FStack.push_back(
        TStyle{FCanvas.BrushColor(), font.Name, font.Size, font.Color, font.Style.Bits()});
    switch (code) {
    case TMyDrawHtmlTag::dtA:
        font.Style.Include(TFontStyle::fsUnderline);
        font.Color = FDark ? LinkColorDark : LinkColorLight;
        FCanvas.SetFont(font);
        // A link inside an open link ends the outer one here.
        if (!FDoDraw && FInLink)
            CloseLink();
        FLinkTarget.clear();
        StartLink();
        break;
    case TMyDrawHtmlTag::dtB:
        font.Style.Include(TFontStyle::fsBold);
        FCanvas.SetFont(font);
        break;
    case TMyDrawHtmlTag::dtI:
        font.Style.Include(TFontStyle::fsItalic);
        FCanvas.SetFont(font);
        break;
    case TMyDrawHtmlTag::dtU:
        font.Style.Include(TFontStyle::fsUnderline);
        FCanvas.SetFont(font);
        break;
    default:
        break;
    }
}

void TPainter::ApplyAttribute(TMyDrawHtmlTag code, TMyDrawHtmlAttr attr) {
    const std::string value = StripQuotes(FAttrValue);
    if (code == TMyDrawHtmlTag::dtFont) {
        THtmlFont font = FCanvas.Font();
        if (attr == TMyDrawHtmlAttr::daColor)
            font.Color = HtmlColorToColor(RemoveChar(value, '#'));
        else if (attr == TMyDrawHtmlAttr::daSize)
            font.Size = DigitsToIntDef(value, FCanvas.UiFontSize());
        else if (attr == TMyDrawHtmlAttr::daFace)
            font.Name = value;
        else
            return;
        FCanvas.SetFont(font);
    } else if (code == TMyDrawHtmlTag::dtBackground && attr == TMyDrawHtmlAttr::daColor) {
        FCanvas.SetBrushColor(HtmlColorToColor(RemoveChar(value, '#')));
        FCanvas.SetBrushSolid(true);
    } else if (code == TMyDrawHtmlTag::dtA && attr == TMyDrawHtmlAttr::daHref) {
        // Kept until "</a>", so that attributes of tags inside the link cannot replace it.
        FLinkTarget = FAttrValue;
    }
}

void TPainter::FlushWord() {
    if (FWord.empty())
        return;
    std::string word;
    if (FWord.find('&') == std::string::npos)
        word.swap(FWord);
    else
        word = DecodeHtmlEntities(DecodeBasicEntities(FWord), true, true);
    FWord.clear();
    const TSize extent = FCanvas.TextExtent(word);
    const std::int64_t h = extent.cy, w = extent.cx;

    if (FWordWrap && FX + w > FRight - FMargin) {
        NewLine(FLineHeight);
        // A blank that no longer fits is not carried to the next line.
        if (OnlyBlanks(word))
            return;
    }
    if (FDoDraw && !word.empty())
        FCanvas.TextOut(ToInt32(FX), ToInt32(std::max(FY, FY + FLineHeight - h)), word);
    FX += w;
    FInfo.Width = ToInt32(std::max<std::int64_t>(FInfo.Width, FX));
    FTallestWord = std::max(FTallestWord, h);
    FLineHeight = std::max(FLineHeight, h);
}

// A wrap or a line break. A link that goes on is tested line by line: its part on the line
// that ends here, then its part on the next.
void TPainter::NewLine(std::int64_t advance) {
    if (!FDoDraw && FInLink)
        CloseLink();
    FX = FLeft + FMargin;
    FY += advance;
    FLineHeight = 0;
    if (FInLink)
        StartLink();
}

void TPainter::StartLink() {
    FLinkLeft = FX - FLeft;
    FLinkTop = FY - FTop;
}

void TPainter::CloseLink() {
    const std::int64_t right = FX - FLeft;
    const std::int64_t bottom = FY + FTallestWord - FTop;
    if (FMousePos.X >= FLinkLeft && FMousePos.X < right && FMousePos.Y >= FLinkTop &&
        FMousePos.Y < bottom)
        FInfo.Link = StripQuotes(FLinkTarget);
}

} // namespace

TMyDrawHtmlTag DrawHtmlTagCode(std::string_view name) {
    static constexpr std::pair<std::string_view, TMyDrawHtmlTag> codes[] = {
        {"a", TMyDrawHtmlTag::dtA},
        {"b", TMyDrawHtmlTag::dtB},
        {"br", TMyDrawHtmlTag::dtBr},
        {"font", TMyDrawHtmlTag::dtFont},
        {"i", TMyDrawHtmlTag::dtI},
        {"u", TMyDrawHtmlTag::dtU},
        {"background", TMyDrawHtmlTag::dtBackground}};
    for (const auto& [text, code] : codes)
        if (EqualsNoCase(name, text))
            return code;
    return TMyDrawHtmlTag::dtNone;
}

TMyDrawHtmlAttr DrawHtmlAttrCode(std::string_view name) {
    static constexpr std::pair<std::string_view, TMyDrawHtmlAttr> codes[] = {
        {"color", TMyDrawHtmlAttr::daColor},
        {"href", TMyDrawHtmlAttr::daHref},
        {"name", TMyDrawHtmlAttr::daName},
        {"size", TMyDrawHtmlAttr::daSize},
        {"face", TMyDrawHtmlAttr::daFace}};
    for (const auto& [text, code] : codes)
        if (EqualsNoCase(name, text))
            return code;
    return TMyDrawHtmlAttr::daNone;
}

void DrawHtml(TMyDrawHtmlInfo& info, IHtmlCanvas& canvas, const TRect& rect, std::string_view text,
              bool wordWrap, TPoint mousePos, std::int32_t margin, bool dark, bool doDraw) {
    // Line breaks in the text are dropped, not turned into blanks: only "<br>" breaks a line.
    std::string prepared = RemoveChar(RemoveChar(text, '\r'), '\n');
    prepared = ReplaceAll(prepared, "<li>", "\xE2\x80\xA2 ", true);
    if (prepared.empty() || prepared[0] != '<')
        prepared = "<font face=\"" + canvas.UiFontName() + "\" size=\"" +
                   std::to_string(canvas.UiFontSize()) + "\">" + prepared + "</font>";
    TPainter(info, canvas, rect, wordWrap, mousePos, margin, dark, doDraw).Run(prepared);
}

std::string MarkupPlainText(std::string_view markup) {
    std::string out;
    out.reserve(markup.size());
    for (size_t i = 0; i < markup.size();) {
        if (markup[i] != '<') {
            out += markup[i++];
            continue;
        }
        const size_t end = markup.find('>', i);
        if (end == std::string::npos) {
            out.append(markup.substr(i));
            break;
        }
        const std::string tag = FastLowerCase(TrimText(markup.substr(i + 1, end - i - 1)));
        const std::string name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
        if (name == "br")
            out += "\r\n";
        else if (name == "li")
            out += "\r\n\xE2\x80\xA2 ";
        i = end + 1;
    }
    return DecodeBasicEntities(DecodeHtmlEntities(out, true, true));
}
