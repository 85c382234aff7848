// The tool bar of the class library, painted by the program: buttons (button, check, drop-down,
// button with drop part, separator, divider) in a row, each with an image of the tool bar's
// image list and an optional caption; labels placed on the tool bar stay its children. A tool
// bar's OnPaint and OnPaintButton let a skin draw it; without them it draws a plain look.
#pragma once
#include "platform/forms/customcontrols.h"
#include "platform/forms/imglist.h"
#include "platform/forms/menus.h"

enum class TToolButtonStyle {
    tbsButton,
    tbsCheck,
    tbsDropDown,
    tbsSeparator,
    tbsDivider,
    tbsButtonDrop
};
enum class TEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
using TEdgeBorders = TFlagSet<TEdgeBorder>;

class TToolButton;
// The button and its toolbar theme state: 1 normal, 2 hot, 3 pressed, 4 disabled, 5 checked,
// 6 checked and hot.
using TToolBarPaintButtonEvent = std::function<void(TToolButton* Sender, int State)>;

class TToolBar : public TCustomControl {
public:
    explicit TToolBar(TComponent* AOwner);
    std::string ClassName() const override { return "TToolBar"; }

    TImageList* Images = nullptr;
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int width);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int height);
    int Indent() const { return FIndent; }
    void SetIndent(int indent);
    bool ShowCaptions = false;
    bool List = false; // captions right of the images instead of below
    bool Wrapable = true;
    TEdgeBorders EdgeBorders{TEdgeBorder::ebTop};
    int DropDownWidth() const;
    int ButtonDropWidth() const;
    TNotifyEvent OnPaint;
    TToolBarPaintButtonEvent OnPaintButton;

    // The buttons in their order on the bar.
    std::vector<TToolButton*> Buttons() const;
    // Places the buttons from the left, Indent first, at the top.
    void LayoutButtons();

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

protected:
    void Paint() override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The controls in the order of the row; the child order here.
    virtual std::vector<TControl*> RowOrder() const { return Controls(); }

private:
    int FButtonWidth = 23;
    int FButtonHeight = 22;
    int FIndent = 1;
    std::string FImagesName;
};

class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* AOwner);
    std::string ClassName() const override { return "TToolButton"; }

    TToolButtonStyle Style = TToolButtonStyle::tbsButton;
    int ImageIndex = -1;
    bool ShowCaption = true;
    bool Down() const { return FDown; }
    void SetDown(bool down);
    TPopupMenu* DropdownMenu = nullptr;
    TToolBar* ToolBar() const;
    // The state number that the tool bar's OnPaintButton gets.
    int State() const;
    // The width the button takes on its bar.
    int PreferredWidth();

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Click() override;

protected:
    void Paint() override;

private:
    bool FDown = false;
    bool FPressed = false;
};

// The system's progress bar: Position between Min and Max.
class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* AOwner);
    std::string ClassName() const override { return "TProgressBar"; }

    int Position() const { return FPosition; }
    void SetPosition(int position);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetRange(int min, int max);

    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandle() override;

private:
    int FPosition = 0, FMin = 0, FMax = 100;
};
