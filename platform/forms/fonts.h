// The font of a control: name, size in points, style and colour, and the Windows font made from
// them for the screen's pixels per inch.
#pragma once
#include "platform/graphics.h"
#include "platform/winhandles.h"

#include <functional>
#include <string>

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

    // Made on first use and kept until a property changes; the font owns it.
    HFONT Handle() const;
    // Fired after every change.
    std::function<void()> OnChange;

private:
    void Changed();

    std::string FName = "default";
    int FSize = 0;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    mutable TFontHandle FHandle;
};
