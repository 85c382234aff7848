// The tab-sheet link: one entry of a side bar, a full-width label at the top of its panel with
// an image and a caption, underlined on hover; a click selects it among the links of its panel,
// shows its page of a page control and writes its caption into a panel's header. A column of
// them is a vertical tab row for a page control whose own tabs are hidden. The height rule, the
// widths and colours and the selection face are portable; the control is the Windows part.
#pragma once
#include "platform/graphics.h"

#include <vector>

// The height after the rule: at least the unscaled image height + 2 with an image list, and at
// least 18.
int TabsheetLinkHeight(int height, bool imageList, int imageHeight, int (*unscale)(int));
// Where the caption starts: 1 scaled pixel in with an image list, 6 without.
int TabsheetLinkOffset(bool imageList, int (*scale)(int));
// The width the caption needs, with the image before it when one is shown.
int TabsheetLinkNeededWidth(int captionWidth, bool imageList, bool image, int imageWidth,
                            int (*scale)(int));
TColor TabsheetLinkFontColor(bool dark, bool selected, bool enabled);
// The dark background: a touch darker on a white-themed panel.
TColor TabsheetLinkDarkColor(bool onWhitePanel);
// The selection face: a frame in this colour around the gradient rows.
inline constexpr TColor TabsheetLinkSelectionFrame = 0x7ABAF3;
// The colours of the rows top .. bottom - 1 inside the frame.
std::vector<TColor> TabsheetLinkSelectionRows(int top, int bottom);

#ifdef _WIN32
#include "platform/forms/imglist.h"
#include "platform/forms/stdctrls.h"

class TVzPanel;
class TVzTabSheet;

class TvzTabsheetLink : public TSelfPaintedLabel {
public:
    explicit TvzTabsheetLink(TComponent* AOwner);
    ~TvzTabsheetLink() override;
    std::string ClassName() const override { return "TvzTabsheetLink"; }

    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);
    // The panel whose header shows the selected link's caption.
    TVzPanel* aaa_UpdateVzPanel() const { return FUpdatePanel; }
    void Setaaa_UpdateVzPanel(TVzPanel* panel);
    // The page this link shows.
    TVzTabSheet* aaa_TabSheet() const { return FTabSheet; }
    void Setaaa_TabSheet(TVzTabSheet* sheet);
    bool Selected() const { return FSelected; }
    void SetSelected(bool selected);
    bool Hovered() const { return FHover; }

    void Loaded() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void PaintLabel(HDC dc) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ApplyHeightRule();
    // Selects this link among its panel's links and shows its page; the header only when asked.
    void SelectLink(bool updatePanel);
    TImageList* FImages = nullptr;
    int FImageIndex = -1;
    TChangeLink FImagesLink;
    TVzPanel* FUpdatePanel = nullptr;
    TVzTabSheet* FTabSheet = nullptr;
    bool FHover = false, FSelected = false;
    std::string FImagesName, FUpdatePanelName, FTabSheetName;
};
#endif
