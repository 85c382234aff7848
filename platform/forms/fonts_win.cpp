/*
 * Keeps a font's properties and makes the Windows font from them only when Handle is first asked
 * for. A setter whose value differs goes through Changed, which drops the made font and tells the
 * listener; a new colour only tells the listener. The next Handle call then builds a font from the
 * current properties.
 */
#include "platform/forms/fonts.h"

#include "platform/forms/forms.h"
#include "platform/text.h"

#include <algorithm>

void TFont::SetName(const std::string& name) {
    if (name != FName) {
        FName = name;
        Changed();
    }
}

void TFont::SetSize(int size) {
    if (size != FSize) {
        FSize = size;
        Changed();
    }
}

void TFont::SetStyle(TFontStyles style) {
    if (!(style == FStyle)) {
        FStyle = style;
        Changed();
    }
}

void TFont::SetColor(TColor color) {
    if (color != FColor) {
        FColor = color;
        // The colour is no part of the Windows font: the font is kept, the listeners are told.
        if (OnChange)
            OnChange();
    }
}

// When the fonts differ, the fields are all copied before the one call of Changed, so the listener
// runs once and sees the complete new font.
void TFont::Assign(const TFont& source) {
    if (FName == source.FName && FSize == source.FSize && FStyle == source.FStyle &&
        FQuality == source.FQuality && FPitch == source.FPitch) {
        // The same font, so painting code may assign it per row without making it anew.
        SetColor(source.FColor);
        return;
    }
    FName = source.FName;
    FSize = source.FSize;
    FStyle = source.FStyle;
    FColor = source.FColor;
    FQuality = source.FQuality;
    FPitch = source.FPitch;
    Changed();
}

void TFont::SetQuality(TFontQuality quality) {
    if (quality != FQuality) {
        FQuality = quality;
        Changed();
    }
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch != FPitch) {
        FPitch = pitch;
        Changed();
    }
}

void TFont::Changed() {
    // The old font is deleted only after the listeners have taken it out of their DCs: Windows
    // does not delete a font that is still selected.
    const TFontHandle old = std::move(FHandle);
    if (OnChange)
        OnChange();
}

HFONT TFont::Handle() const {
    if (!FHandle) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        LOGFONTW lf = metrics.lfMessageFont;
        if (FName != "default" && !FName.empty()) {
            const std::wstring face = Utf8ToWide(FName).substr(0, LF_FACESIZE - 1);
            // Clears the system's face name first: "Arial" copied over "Segoe UI" would otherwise
            // read "Arial UI".
            std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
            std::copy(face.begin(), face.end(), lf.lfFaceName);
        }
        if (FSize != 0) {
            const int ppi = Screen ? Screen->PixelsPerInch() : 96;
            // Points become pixels: size 9 at 96 pixels per inch gives 9 * 96 / 72 = 12. The minus
            // sign asks for character height, without the internal leading.
            lf.lfHeight = -MulDiv(FSize, ppi, 72);
        }
        lf.lfWeight = FStyle.Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = FStyle.Contains(TFontStyle::fsItalic);
        lf.lfUnderline = FStyle.Contains(TFontStyle::fsUnderline);
        lf.lfStrikeOut = FStyle.Contains(TFontStyle::fsStrikeOut);
        lf.lfWidth = 0;
        static constexpr BYTE qualities[] = {
            DEFAULT_QUALITY,          DRAFT_QUALITY,       PROOF_QUALITY,
            NONANTIALIASED_QUALITY,   ANTIALIASED_QUALITY, CLEARTYPE_QUALITY,
            CLEARTYPE_NATURAL_QUALITY};
        // Indexed by the enumeration's value, so the table must keep the order of TFontQuality;
        // pitches likewise follows TFontPitch.
        lf.lfQuality = qualities[static_cast<int>(FQuality)];
        static constexpr BYTE pitches[] = {DEFAULT_PITCH, VARIABLE_PITCH, FIXED_PITCH};
        // The high four bits hold the font family and are kept: 0x22 with fpFixed becomes 0x21.
        if (FPitch != TFontPitch::fpDefault)
            lf.lfPitchAndFamily =
                static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | pitches[static_cast<int>(FPitch)]);
        FHandle.Reset(CreateFontIndirectW(&lf));
    }
    return FHandle.Get();
}
