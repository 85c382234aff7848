// The font of a control: name, size in points, style and colour, and the Windows font made from
// them for the screen's pixels per inch.
#pragma once
#include "platform/graphics.h"
#include "platform/winhandles.h"

#include <functional>
#include <string>

enum class TFontQuality {
    fqDefault,
    fqDraft,
    fqProof,
    fqNonAntialiased,
    fqAntialiased,
    fqCleartype,
    fqCleartypeNatural
};
enum class TFontPitch { fpDefault, fpVariable, fpFixed };

class TFont {
public:
    TFont() = default;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    // "default" and size 0 stand for the system's message font and its size.
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    int Size() const { return FSize; }
    void SetSize(int size);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    void Assign(const TFont& source);

    // How glyphs are smoothed and which pitch a substitute font must have (LOGFONT's lfQuality
    // and lfPitchAndFamily).
    TFontQuality Quality() const { return FQuality; }
    void SetQuality(TFontQuality quality);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch pitch);

    // Made on first use and kept until a property changes; the font owns it.
    HFONT Handle() const;
    // Fired after every change, while the previous Windows font still exists (so that a DC
    // holding it can let go of it first).
    std::function<void()> OnChange;

private:
    void Changed();
    TFontQuality FQuality = TFontQuality::fqDefault;
    TFontPitch FPitch = TFontPitch::fpDefault;

    std::string FName = "default";
    int FSize = 0;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    mutable TFontHandle FHandle;
};
