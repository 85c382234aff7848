// The panel: a painted container with bevels, a border and a centred caption.
#pragma once
#include "platform/forms/customcontrols.h"

enum class TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
enum class TBorderStyle { bsNone, bsSingle };

// The controls inside are aligned within the client area less the border width and the bevels.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* AOwner);
    std::string ClassName() const override { return "TPanel"; }

    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel bevel);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel bevel);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);
    // bsSingle: a one-pixel window border.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    // The panel shows its parent's background colour instead of its own.
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool parentBackground);

    void SetCaption(const std::string& caption) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    // Bevels, border and the caption on the background.
    void Paint() override;
    void CreateParams(TCreateParams& params) override;
    void AdjustClientRect(TRect& rect) override;
    // The colour the panel fills itself with.
    TColor PanelColor() const;

private:
    void Changed();

    TPanelBevel FBevelInner = TPanelBevel::bvNone;
    TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = TBorderStyle::bsNone;
    TAlignment FAlignment = TAlignment::taCenter;
    bool FParentBackground = false;
};
