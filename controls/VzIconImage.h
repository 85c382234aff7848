// The icon image: shows one image of an image list and follows the list when it changes, and
// with AutoSize takes the list's image size on its next paint.
#pragma once
#ifdef _WIN32
#include "platform/forms/extctrls.h"
#include "platform/forms/imglist.h"

class TVzIconImage : public TImage {
public:
    explicit TVzIconImage(TComponent* AOwner);
    ~TVzIconImage() override;
    std::string ClassName() const override { return "TVzIconImage"; }

    TImageList* Images() const { return FImages; }
    // Another list: the link moves to it; none makes ImageIndex -1.
    void SetImages(TImageList* images);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ImagesChanged(TImageList* Sender);
    // The picture becomes the list's image ImageIndex.
    void LoadPicture();

    TImageList* FImages = nullptr;
    int FImageIndex = -1;
    int FLastWidth = -1; // the list width the control last sized itself to; -1: a resize is due
    TChangeLink FLink;
    std::string FImagesName;
};
#endif
